// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/png_inflate.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace purlgate::png_detail {

// The Adler-32 checksum that ends a zlib stream, continued over n more bytes. zlib's own loop takes one byte
// at a time and costs as much as inflating a picture of large plain areas; this one takes 16 bytes a step.
uint32_t adler32Update(uint32_t adler, const uint8_t* p, std::size_t n) {
#if defined(__SSE2__)
  constexpr uint32_t kBase = 65521;
  constexpr std::size_t kGroup = 16, kBlockGroups = 256;  // the lane sums of a block stay within 32 bits
  uint64_t a = adler & 0xFFFF, b = adler >> 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (n >= kGroup) {
    // Over G groups of 16 bytes x[g][j], a grows by the sum of the bytes and b by 16 G a plus the sum of
    // x[g][j] (16 (G - 1 - g) + 16 - j). `earlier` adds up, group by group, the byte sums of the groups
    // before, which makes the part with G - 1 - g; `weighted` the part with 16 - j.
    const std::size_t groups = std::min(n / kGroup, kBlockGroups);
    __m128i sum = zero, earlier = zero, weighted = zero;
    for (std::size_t g = 0; g < groups; ++g, p += kGroup) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      earlier = _mm_add_epi32(earlier, sum);
      sum = _mm_add_epi32(sum, _mm_sad_epu8(x, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weightsHigh));
    }
    alignas(16) uint32_t s[4], e[4], w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(s), sum);
    _mm_store_si128(reinterpret_cast<__m128i*>(e), earlier);
    _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
    const uint64_t bytes = uint64_t{s[0]} + s[2];  // the two sums of eight bytes
    const uint64_t later = uint64_t{e[0]} + e[2];
    b = (b + groups * kGroup * a + kGroup * later + uint64_t{w[0]} + w[1] + w[2] + w[3]) % kBase;
    a = (a + bytes) % kBase;
    n -= groups * kGroup;
  }
  for (std::size_t i = 0; i < n; ++i) {
    a += p[i];
    b += a;
  }
  return static_cast<uint32_t>(((b % kBase) << 16) | (a % kBase));
#else
  return static_cast<uint32_t>(adler32_z(adler, p, n));
#endif
}

}  // namespace purlgate::png_detail

namespace purlgate::png_detail {

namespace {

// Reads bits in the order deflate packs them, from where ISA-L stands: the bits it holds, the bytes it kept
// of a header that ran past the end of its input, the rest of the chunk it reads, then the chunks after it.
// Nothing is consumed: ISA-L reads the same bits again.
class BitPeek {
 public:
  BitPeek(uint64_t held, int heldBits, const uint8_t* kept, std::size_t keptBytes, const uint8_t* current,
          std::size_t currentBytes, const std::vector<const uint8_t*>& data,
          const std::vector<std::size_t>& lengths, std::size_t nextChunk)
      : buf_(heldBits >= 64  ? held
             : heldBits <= 0 ? 0
                             : held & ((uint64_t{1} << heldBits) - 1)),
        count_(std::max(heldBits, 0)),
        kept_(kept, keptBytes),
        current_(current, currentBytes),
        data_(data),
        lengths_(lengths),
        chunk_(nextChunk) {}

  // The next n bits (at most 16); false when the data ends first.
  bool bits(int n, uint32_t& v) {
    while (count_ < n) {
      uint8_t b;
      if (!byte(b)) return false;
      buf_ |= uint64_t{b} << count_;
      count_ += 8;
    }
    v = static_cast<uint32_t>(buf_ & ((uint64_t{1} << n) - 1));
    buf_ >>= n;
    count_ -= n;
    return true;
  }
  // Skips to the next byte boundary of the stream.
  void align() {
    buf_ >>= count_ % 8;
    count_ -= count_ % 8;
  }

  // Where the last byte taken came from.
  enum Source { held, kept, current, later };
  Source source() const { return source_; }
  // With source() current: the bytes of the current chunk taken.
  std::size_t currentTaken() const { return current_.taken; }
  // With source() held: the held bits not taken.
  int heldLeft() const { return count_; }

 private:
  struct Span {
    Span(const uint8_t* p, std::size_t n) : p(p), n(n) {}
    const uint8_t* p;
    std::size_t n, taken = 0;
    bool next(uint8_t& b) {
      if (taken == n) return false;
      b = p[taken++];
      return true;
    }
  };
  bool byte(uint8_t& b) {
    if (kept_.next(b)) return source_ = kept, true;
    if (current_.next(b)) return source_ = current, true;
    source_ = later;
    while (chunk_ < data_.size() && chunkPos_ == lengths_[chunk_]) {
      ++chunk_;
      chunkPos_ = 0;
    }
    if (chunk_ >= data_.size()) return false;
    b = data_[chunk_][chunkPos_++];
    return true;
  }

  uint64_t buf_;
  int count_;
  Span kept_, current_;
  const std::vector<const uint8_t*>& data_;
  const std::vector<std::size_t>& lengths_;
  std::size_t chunk_, chunkPos_ = 0;
  Source source_ = held;
};

// Whether a set of code lengths makes a code that zlib takes: never over-subscribed; complete, except for a
// literal/length or distance code whose longest code is one bit (a single code), and a distance code with no
// codes at all.
bool codeLengthsTaken(const uint8_t* lengths, int n, bool codeLengthCode) {
  int count[16] = {};
  for (int i = 0; i < n; ++i) ++count[lengths[i]];
  int longest = 15;
  while (longest > 0 && count[longest] == 0) --longest;
  if (longest == 0) return !codeLengthCode;
  int left = 1;
  for (int len = 1; len <= 15; ++len) {
    left = 2 * left - count[len];
    if (left < 0) return false;
  }
  return left == 0 || (!codeLengthCode && longest == 1);
}

// The code-length code, decoded a bit at a time: it is complete and at most 7 bits long.
class CodeLengthCode {
 public:
  explicit CodeLengthCode(const uint8_t* lengths) {
    for (int s = 0; s < 19; ++s) ++count_[lengths[s]];
    int offset[8] = {};
    for (int len = 1; len < 7; ++len) offset[len + 1] = offset[len] + count_[len];
    for (int s = 0; s < 19; ++s)
      if (lengths[s]) symbol_[offset[lengths[s]]++] = static_cast<uint8_t>(s);
  }
  // The next symbol, or -1 when the data ends.
  int decode(BitPeek& in) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 7; ++len) {
      uint32_t bit;
      if (!in.bits(1, bit)) return -1;
      code |= static_cast<int>(bit);
      const int n = count_[len];
      if (code - first < n) return symbol_[index + code - first];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  int count_[8] = {};
  uint8_t symbol_[19] = {};
};

// Reads one block header by zlib's rules; false when zlib would refuse it or the data ends within it.
bool blockHeaderTaken(BitPeek& in, bool& last) {
  uint32_t v = 0;
  if (!in.bits(1, v)) return false;
  last = v != 0;
  if (!in.bits(2, v)) return false;
  switch (v) {
    case 0: {  // stored: the length and its complement, from the next byte boundary
      in.align();
      uint32_t length = 0, complement = 0;
      return in.bits(16, length) && in.bits(16, complement) && length == (~complement & 0xFFFF);
    }
    case 1:  // the fixed codes
      return true;
    case 2:
      break;
    default:
      return false;
  }
  uint32_t hlit = 0, hdist = 0, hclen = 0;
  if (!in.bits(5, hlit) || !in.bits(5, hdist) || !in.bits(4, hclen)) return false;
  const int lengthCodes = static_cast<int>(hlit) + 257, distanceCodes = static_cast<int>(hdist) + 1;
  if (lengthCodes > 286 || distanceCodes > 30) return false;
  static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  uint8_t codeLengths[19] = {};
  for (uint32_t i = 0; i < hclen + 4; ++i) {
    if (!in.bits(3, v)) return false;
    codeLengths[kOrder[i]] = static_cast<uint8_t>(v);
  }
  if (!codeLengthsTaken(codeLengths, 19, true)) return false;
  const CodeLengthCode code(codeLengths);
  uint8_t lengths[286 + 30] = {};
  const int total = lengthCodes + distanceCodes;
  for (int have = 0; have < total;) {
    const int symbol = code.decode(in);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[have++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t repeated = 0;
    uint32_t copies = 0;
    if (symbol == 16) {
      if (have == 0 || !in.bits(2, v)) return false;
      repeated = lengths[have - 1];
      copies = 3 + v;
    } else if (symbol == 17) {
      if (!in.bits(3, v)) return false;
      copies = 3 + v;
    } else {
      if (!in.bits(7, v)) return false;
      copies = 11 + v;
    }
    if (have + static_cast<int>(copies) > total) return false;
    for (; copies > 0; --copies) lengths[have++] = repeated;
  }
  return lengths[256] != 0 && codeLengthsTaken(lengths, lengthCodes, false) &&
         codeLengthsTaken(lengths + lengthCodes, distanceCodes, false);
}

}  // namespace

bool FastInflater::start() {
  uint8_t header[2];
  for (uint8_t& b : header) {
    if (z_.avail_in == 0 && !feed()) return false;
    b = *z_.next_in++;
    --z_.avail_in;
  }
  const int method = header[0] & 15, window = header[0] >> 4;
  if (method != 8 || window > 7 || (header[0] * 256 + header[1]) % 31 != 0 || (header[1] & 32)) return false;
  uint8_t* const next = z_.next_in;
  const uint32_t left = z_.avail_in;
  isal_inflate_init(&z_);
  z_.next_in = next;
  z_.avail_in = left;
  z_.crc_flag = ISAL_DEFLATE;  // the checksum is ours
  z_.hist_bits = static_cast<uint32_t>(window + 8);
  return true;
}

// Inflates into out, at most n bytes, until they are made or the stream ends; false on damaged data or when
// the data ends first.
bool FastInflater::step(uint8_t* out, uint32_t n, uint32_t& got) {
  z_.next_out = out;
  z_.avail_out = n;
  stepStart_ = out;
  got = 0;
  for (;;) {
    if (z_.avail_in == 0) feed();
    const uint8_t* const inBefore = z_.next_in;
    const uint32_t outBefore = z_.avail_out;
    const std::size_t chunkBefore = next_;
    const int stateBefore = z_.block_state, heldBefore = z_.read_in_length;
    const bool ok = call();
    got = n - z_.avail_out;
    if (!ok) return false;
    if (ended_ || z_.avail_out == 0) return remember(out, got), true;
    // A call that took nothing and made nothing would do so again: the data ends within the stream.
    if (z_.next_in == inBefore && z_.avail_out == outBefore && next_ == chunkBefore &&
        z_.block_state == stateBefore && z_.read_in_length == heldBefore)
      return false;
  }
}

// Keeps the last 32 KiB of what was handed out: the caller changes its rows once it has them.
void FastInflater::remember(const uint8_t* from, std::size_t n) {
  constexpr std::size_t kWindow = sizeof history_;
  if (n >= kWindow) {
    std::memcpy(history_, from + n - kWindow, kWindow);
    historyBytes_ = kWindow;
    return;
  }
  const std::size_t keep = std::min(historyBytes_, kWindow - n);
  std::memmove(history_, history_ + historyBytes_ - keep, keep);
  std::memcpy(history_ + keep, from, n);
  historyBytes_ = keep + n;
}

// One call of ISA-L. At a block header the header is read first; unless it starts the last block, ISA-L is
// given the input up to the header's end only, so that it reads this header and no other, and once it has
// read it the block is marked as the last, so that ISA-L stops at its end.
bool FastInflater::call() {
  uint32_t heldBackBytes = 0;  // input after the header's end, kept from ISA-L for this call
  uint64_t heldBackBits = 0;   // bits it held after the header's end, likewise
  int heldBackCount = 0;
  if (atHeader_) {
    BitPeek in(z_.read_in, z_.read_in_length, z_.tmp_in_buffer, static_cast<std::size_t>(z_.tmp_in_size),
               z_.next_in, z_.avail_in, data_, lengths_, next_);
    bool last = false;
    if (!blockHeaderTaken(in, last)) return false;
    atHeader_ = false;
    stopSet_ = false;
    if (!last) {
      switch (in.source()) {
        case BitPeek::held: {
          // The header ends among the bits ISA-L holds: it keeps those up to the byte boundary after it.
          if (z_.tmp_in_size > 0) return false;
          heldBackCount = in.heldLeft() / 8 * 8;
          if (heldBackCount > 0) {
            const int kept = z_.read_in_length - heldBackCount;
            heldBackBits = (z_.read_in >> kept) & ((uint64_t{1} << heldBackCount) - 1);
            z_.read_in &= (uint64_t{1} << kept) - 1;
            z_.read_in_length = kept;
          }
          heldBackBytes = z_.avail_in;
          z_.avail_in = 0;
          break;
        }
        case BitPeek::kept:  // ISA-L keeps only what a header needs: not expected
          return false;
        case BitPeek::current:
          heldBackBytes = z_.avail_in - static_cast<uint32_t>(in.currentTaken());
          z_.avail_in -= heldBackBytes;
          break;
        case BitPeek::later:  // ISA-L keeps the part it has and is called again for the rest
          break;
      }
    }
  }
  uint8_t* const from = z_.next_out;
  const int r = isal_inflate(&z_);
  z_.avail_in += heldBackBytes;
  if (heldBackCount > 0) {
    if (z_.read_in_length + heldBackCount > 64) return false;
    z_.read_in |= heldBackBits << z_.read_in_length;
    z_.read_in_length += heldBackCount;
  }
  const uint32_t made = static_cast<uint32_t>(z_.next_out - from);
  check_ = adler32Update(check_, from, made);
  produced_ += made;
  if (r != ISAL_DECOMP_OK) return false;
  switch (z_.block_state) {
    case ISAL_BLOCK_NEW_HDR:
    case ISAL_BLOCK_HDR:
      atHeader_ = true;
      return true;
    case ISAL_BLOCK_CODED:
    case ISAL_BLOCK_TYPE0:
      if (!stopSet_) {
        lastBlock_ = z_.bfinal != 0;
        z_.bfinal = 1;
        stopSet_ = true;
      }
      return true;
    case ISAL_BLOCK_INPUT_DONE:
      // The block has ended; what ISA-L has not handed out yet comes with the next call.
      return lastBlock_ || !stopSet_ ? true : atBlockEnd();
    case ISAL_BLOCK_FINISH:
      if (lastBlock_ || !stopSet_) return checkTrailer();
      return atBlockEnd();
    default:
      return false;
  }
}

// ISA-L stopped at the end of a block that is not the last. It takes this for the end of the stream, and the
// window it keeps for the next block need not be the last 32 KiB of output: after writing straight into our
// buffer it may still hold an older one. So the window is made here, from what it handed out before this step
// (kept by remember) and in it, and what it has not handed out yet follows it. Then it goes on with the next
// header.
bool FastInflater::atBlockEnd() {
  constexpr std::size_t kWindow = ISAL_DEF_HIST_SIZE;
  const std::size_t pending = static_cast<std::size_t>(z_.tmp_out_valid - z_.tmp_out_processed);
  const std::size_t now = static_cast<std::size_t>(z_.next_out - stepStart_);
  const std::size_t processed = static_cast<std::size_t>(z_.tmp_out_processed);
  // The last k bytes handed out, to dst.
  auto lastOutput = [&](uint8_t* dst, std::size_t k) {
    const std::size_t fromNow = std::min(now, k), fromBefore = k - fromNow;
    std::memcpy(dst, history_ + historyBytes_ - fromBefore, fromBefore);
    std::memcpy(dst + fromBefore, z_.next_out - fromNow, fromNow);
  };
  const std::size_t window = std::min(kWindow, historyBytes_ + now);
  if (window + pending <= sizeof z_.tmp_out_buffer) {
    std::memmove(z_.tmp_out_buffer + window, z_.tmp_out_buffer + processed, pending);
    lastOutput(z_.tmp_out_buffer, window);
    z_.tmp_out_processed = static_cast<int32_t>(window);
    z_.tmp_out_valid = static_cast<int32_t>(window + pending);
  } else {
    // No room to move what is pending: the bytes before it are made right where they are.
    const std::size_t k = std::min(window, processed);
    lastOutput(z_.tmp_out_buffer + processed - k, k);
  }
  z_.block_state = ISAL_BLOCK_NEW_HDR;
  z_.bfinal = 0;
  atHeader_ = true;
  return true;
}

// After the last block: the Adler-32 checksum of everything inflated, from the next byte boundary.
bool FastInflater::checkTrailer() {
  BitPeek in(z_.read_in, z_.read_in_length, z_.tmp_in_buffer, static_cast<std::size_t>(z_.tmp_in_size),
             z_.next_in, z_.avail_in, data_, lengths_, next_);
  in.align();
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t b = 0;
    if (!in.bits(8, b)) return false;
    stored = (stored << 8) | b;
  }
  if (stored != check_) return false;
  ended_ = true;
  return true;
}

bool FastInflater::feed() {
  while (next_ < data_.size() && lengths_[next_] == 0) ++next_;
  if (next_ == data_.size()) return false;
  // A chunk holds at most 2^31 - 1 bytes, so its length fits the counter.
  z_.next_in = const_cast<uint8_t*>(data_[next_]);
  z_.avail_in = static_cast<uint32_t>(lengths_[next_]);
  ++next_;
  return true;
}

}  // namespace purlgate::png_detail
