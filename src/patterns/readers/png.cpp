// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures as patterns. The picture is decoded into a bitmap in memory and read by the BMP reader, so
// stitch values and colours follow the same rules as for a BMP file.
#include "patterns/readers/png.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/colour_numbering.h"
#include "patterns/reader_io.h"
#include "patterns/readers/png_inflate.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"

namespace purlgate {

namespace {

using png_detail::FastInflater;
using png_detail::ZlibInflater;

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kPiece = 131072;
constexpr uint32_t kMaxDimension = 0x7FFFFFFF;

struct MallocFree {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, MallocFree>;

uint8_t* allocBytes(std::size_t n) {
  return static_cast<uint8_t*>(std::malloc(n ? n : 1));
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
};

// The colour types of the header.
constexpr int kGrey = 0, kTrueColour = 2, kIndexed = 3, kGreyAlpha = 4, kTrueColourAlpha = 6;

// Bytes of one sample: 16-bit samples take two.
std::size_t bytesPerSample(const Header& h) {
  return h.depth == 16 ? 2 : 1;
}

constexpr std::size_t kBmpColourTableBytes = 1024;  // 256 entries of blue, green, red, 0
constexpr uint32_t kIhdrLength = 13;
constexpr std::size_t kChunkOverhead = 12;  // length, type and CRC

int samplesPerPixel(int colourType) {
  switch (colourType) {
    case kTrueColour:
      return 3;
    case kGreyAlpha:
      return 2;
    case kTrueColourAlpha:
      return 4;
    default:
      return 1;
  }
}

bool supported(const Header& h) {
  const int d = h.depth;
  switch (h.colourType) {
    case kGrey:
      return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case kIndexed:
      return d == 1 || d == 2 || d == 4 || d == 8;
    case kTrueColour:
    case kGreyAlpha:
    case kTrueColourAlpha:
      return d == 8 || d == 16;
    default:
      return false;
  }
}

// Bits per pixel of the bitmap made for each supported kind.
int bitmapDepth(const Header& h) {
  switch (h.colourType) {
    case kTrueColour:
      return 24;
    case kGreyAlpha:
    case kTrueColourAlpha:
      return 32;
    default:
      return h.depth == 2 ? 4 : h.depth == 16 ? 8 : h.depth;
  }
}

// Bytes of one filtered PNG row of w pixels (without its filter-type byte).
std::size_t pngRowBytes(const Header& h, std::size_t w) {
  return (w * h.depth * samplesPerPixel(h.colourType) + 7) / 8;
}

std::size_t bitmapRowBytes(int depth, std::size_t w) {
  return ((w * depth + 31) / 32) * 4;
}

// One pass of the image: all of it, or one of the seven Adam7 passes.
struct Pass {
  uint32_t x0, y0, dx, dy;
  uint32_t columns(uint32_t width) const { return width > x0 ? (width - x0 + dx - 1) / dx : 0; }
  uint32_t rows(uint32_t height) const { return height > y0 ? (height - y0 + dy - 1) / dy : 0; }
};
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The filter types of a row.
constexpr uint8_t kFilterSub = 1, kFilterUp = 2, kFilterAverage = 3, kFilterPaeth = 4;

// The Paeth predictor without branches: on photographs which of the three wins is not foreseeable.
inline uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int bOrC = pb <= pc ? b : c;
  return static_cast<uint8_t>(pa <= std::min(pb, pc) ? a : bOrC);
}

// Undoes the filter of one row of n bytes in place, B bytes a pixel (n a multiple of B); prior is the
// unfiltered row above (all zero above the first row). The bytes of the pixel to the left are carried in
// variables rather than read back from the row, so that each byte waits only for its own arithmetic; the
// first pixel, which has nothing to its left, is done apart so that the loops test nothing.
template <std::size_t B>
void unfilterPixels(uint8_t type, uint8_t* row, const uint8_t* prior, std::size_t n) {
  if (n < B) return;
  uint8_t a[B], c[B];
  switch (type) {
    case kFilterSub:
      for (std::size_t k = 0; k < B; ++k) a[k] = row[k];
      for (std::size_t i = B; i < n; i += B)
        for (std::size_t k = 0; k < B; ++k) row[i + k] = a[k] = static_cast<uint8_t>(row[i + k] + a[k]);
      break;
    case kFilterUp:
      for (std::size_t i = 0; i < n; ++i) row[i] += prior[i];
      break;
    case kFilterAverage:
      for (std::size_t k = 0; k < B; ++k) a[k] = row[k] = static_cast<uint8_t>(row[k] + prior[k] / 2);
      for (std::size_t i = B; i < n; i += B)
        for (std::size_t k = 0; k < B; ++k)
          row[i + k] = a[k] = static_cast<uint8_t>(row[i + k] + ((a[k] + prior[i + k]) >> 1));
      break;
    case kFilterPaeth:
      for (std::size_t k = 0; k < B; ++k) {  // Paeth of (0, up, 0) is up
        a[k] = row[k] = static_cast<uint8_t>(row[k] + prior[k]);
        c[k] = prior[k];
      }
      for (std::size_t i = B; i < n; i += B)
        for (std::size_t k = 0; k < B; ++k) {
          const uint8_t b = prior[i + k];
          row[i + k] = a[k] = static_cast<uint8_t>(row[i + k] + paeth(a[k], b, c[k]));
          c[k] = b;
        }
      break;
    default:  // None, and types the standard does not know, leave the row as it is
      break;
  }
}

// Undoes the filter of one row; bpp is 1, 2, 3, 4, 6 or 8 and n a multiple of it.
void unfilter(uint8_t type, uint8_t* row, const uint8_t* prior, std::size_t n, std::size_t bpp) {
  switch (bpp) {
    case 1:
      return unfilterPixels<1>(type, row, prior, n);
    case 2:
      return unfilterPixels<2>(type, row, prior, n);
    case 3:
      return unfilterPixels<3>(type, row, prior, n);
    case 4:
      return unfilterPixels<4>(type, row, prior, n);
    case 6:
      return unfilterPixels<6>(type, row, prior, n);
    default:
      return unfilterPixels<8>(type, row, prior, n);
  }
}

#if defined(__SSE2__)
// Two rows of 3- or 4-byte pixels undone together: each pixel of a row filtered by Sub, Average or Paeth
// waits for the pixel to its left, so one row leaves the processor idle between them, but the lower row's
// pixel j - 1 needs only what is known once the upper row's pixel j - 1 is, and goes beside the upper row's
// pixel j. The two pixels ride in one register, 16 bits a byte: the upper row's in the low half, the lower
// row's in the high; each half takes the predictor of its row's filter. Gives the same bytes as
// unfilterPixels. `upper` is followed in memory by the lower row's filter type byte and `prior` by at least
// one byte, as the rows of decodeRows are.
template <std::size_t B>
void unfilterTwoRows(uint8_t upperType, uint8_t* upper, uint8_t lowerType, uint8_t* lower,
                     const uint8_t* prior, std::size_t n) {
  const __m128i zero = _mm_setzero_si128(), byteMask = _mm_set1_epi16(0xFF);
  const __m128i lowHalf = _mm_set_epi32(0, 0, -1, -1);
  // The lanes of the halves whose row has filter `type`.
  auto lanesOf = [&](uint8_t type) {
    return _mm_set_epi32(lowerType == type ? -1 : 0, lowerType == type ? -1 : 0, upperType == type ? -1 : 0,
                         upperType == type ? -1 : 0);
  };
  const __m128i sub = lanesOf(kFilterSub), up = lanesOf(kFilterUp), average = lanesOf(kFilterAverage),
                paethLanes = lanesOf(kFilterPaeth);
  const bool anyPaeth = upperType == kFilterPaeth || lowerType == kFilterPaeth;
  auto load4 = [](const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(v));
  };
  auto loadLast = [](const uint8_t* p) {  // the last pixel of the lower row: nothing may be read after it
    uint32_t v = 0;
    for (std::size_t k = 0; k < B; ++k) v |= uint32_t{p[k]} << (8 * k);
    return _mm_cvtsi32_si128(static_cast<int>(v));
  };
  auto store = [](uint8_t* p, uint32_t v) {
    if constexpr (B == 4) {
      std::memcpy(p, &v, 4);
    } else {
      const uint16_t low = static_cast<uint16_t>(v);
      std::memcpy(p, &low, 2);
      p[2] = static_cast<uint8_t>(v >> 16);
    }
  };
  auto paethOf = [&](__m128i a, __m128i b, __m128i c) {
    __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
    __m128i pc = _mm_add_epi16(pa, pb);
    pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
    pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
    pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    const __m128i useA = _mm_cmpeq_epi16(smallest, pa), useB = _mm_cmpeq_epi16(smallest, pb);
    // a where pa is the smallest, else b where pb is, else c: as paeth() chooses
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
    return _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, bOrC));
  };
  const std::size_t pixels = n / B;
  // x: the pixels just made, [upper j - 1 | lower j - 2]; above: [prior j - 1 | upper j - 2].
  __m128i x = zero, above = zero;
  for (std::size_t j = 0; j <= pixels; ++j) {
    const bool upperPixel = j<pixels, lowerPixel = j> 0;
    const __m128i priorJ = upperPixel ? _mm_unpacklo_epi8(load4(prior + j * B), zero) : zero;
    const __m128i filteredUpper = upperPixel ? load4(upper + j * B) : zero;
    const __m128i filteredLower = !lowerPixel  ? zero
                                  : j < pixels ? load4(lower + (j - 1) * B)
                                               : loadLast(lower + (j - 1) * B);
    const __m128i filtered = _mm_unpacklo_epi8(_mm_unpacklo_epi32(filteredUpper, filteredLower), zero);
    const __m128i b = _mm_unpacklo_epi64(priorJ, x);  // [prior j | upper j - 1]
    __m128i predicted = _mm_or_si128(_mm_and_si128(sub, x), _mm_and_si128(up, b));
    predicted = _mm_or_si128(predicted, _mm_and_si128(average, _mm_srli_epi16(_mm_add_epi16(x, b), 1)));
    if (anyPaeth) predicted = _mm_or_si128(predicted, _mm_and_si128(paethLanes, paethOf(x, b, above)));
    x = _mm_and_si128(_mm_add_epi16(filtered, predicted), byteMask);
    if (!lowerPixel) x = _mm_and_si128(x, lowHalf);  // nothing left of the lower row's first pixel
    above = b;
    const __m128i bytes = _mm_packus_epi16(x, x);
    if (upperPixel) store(upper + j * B, static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)));
    if (lowerPixel)
      store(lower + (j - 1) * B, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4))));
  }
}
#endif

// Undoes the filters of two rows one after the other (`lower` after `upper`), together where that is faster;
// false when it is not, and nothing is done.
bool unfilterTwo(uint8_t upperType, uint8_t* upper, uint8_t lowerType, uint8_t* lower, const uint8_t* prior,
                 std::size_t n, std::size_t bpp) {
#if defined(__SSE2__)
  // Worth it where both rows wait pixel by pixel (Average, Paeth): a row of Up or None takes no time alone.
  auto waits = [](uint8_t t) { return t == kFilterAverage || t == kFilterPaeth; };
  if (!waits(upperType) || !waits(lowerType) || n < 2 * bpp) return false;
  if (bpp == 3) return unfilterTwoRows<3>(upperType, upper, lowerType, lower, prior, n), true;
  if (bpp == 4) return unfilterTwoRows<4>(upperType, upper, lowerType, lower, prior, n), true;
#else
  (void)upperType, (void)upper, (void)lowerType, (void)lower, (void)prior, (void)n, (void)bpp;
#endif
  return false;
}

// Copies pixel `column` of an unfiltered PNG row to pixel x of a bitmap row.
void placePixel(const Header& h, const uint8_t* src, uint32_t column, uint8_t* dst, uint32_t x) {
  const std::size_t c = column;
  switch (h.colourType) {
    case kGrey:
    case kIndexed:
      switch (h.depth) {
        case 1: {
          const uint8_t bit = (src[c / 8] >> (7 - c % 8)) & 1;
          dst[x / 8] |= bit << (7 - x % 8);
          break;
        }
        case 2: {
          const uint8_t v = (src[c / 4] >> (6 - 2 * (c % 4))) & 3;
          dst[x / 2] |= x % 2 == 0 ? v << 4 : v;
          break;
        }
        case 4: {
          const uint8_t v = c % 2 == 0 ? src[c / 2] >> 4 : src[c / 2] & 15;
          dst[x / 2] |= x % 2 == 0 ? v << 4 : v;
          break;
        }
        case 8:
          dst[x] = src[c];
          break;
        default:
          dst[x] = src[2 * c];
          break;
      }
      break;
    case kTrueColour: {
      const std::size_t s = bytesPerSample(h);
      const uint8_t* p = src + 3 * s * c;
      uint8_t* q = dst + 3 * std::size_t{x};
      q[0] = p[2 * s];
      q[1] = p[s];
      q[2] = p[0];
      break;
    }
    case kGreyAlpha: {
      const std::size_t s = bytesPerSample(h);
      const uint8_t* p = src + 2 * s * c;
      uint8_t* q = dst + 4 * std::size_t{x};
      q[0] = q[1] = q[2] = p[0];
      q[3] = p[s];
      break;
    }
    default: {  // kTrueColourAlpha
      const std::size_t s = bytesPerSample(h);
      const uint8_t* p = src + 4 * s * c;
      uint8_t* q = dst + 4 * std::size_t{x};
      q[0] = p[2 * s];
      q[1] = p[s];
      q[2] = p[0];
      q[3] = p[3 * s];
      break;
    }
  }
}

// Places one unfiltered row of a pass into its bitmap row; whole rows of 8-bit samples go without the
// per-pixel dispatch.
void placeRow(const Header& h, const Pass& pass, const uint8_t* row, uint32_t cols, uint8_t* dst) {
  if (pass.dx == 1 && h.depth == 8) {
    switch (h.colourType) {
      case kGrey:
      case kIndexed:
        std::memcpy(dst, row, cols);
        return;
      case kTrueColour:
        for (uint32_t x = 0; x < cols; ++x, row += 3, dst += 3) {
          dst[0] = row[2];
          dst[1] = row[1];
          dst[2] = row[0];
        }
        return;
      case kTrueColourAlpha:
        for (uint32_t x = 0; x < cols; ++x, row += 4, dst += 4) {
          dst[0] = row[2];
          dst[1] = row[1];
          dst[2] = row[0];
          dst[3] = row[3];
        }
        return;
      default:
        break;
    }
  }
  for (uint32_t c = 0; c < cols; ++c) placePixel(h, row, c, dst, pass.x0 + c * pass.dx);
}

// Pixel values of Bits bits (1, 2 or 4), one byte each: whole bytes through a table of what each byte
// unpacks to, then the pixels of a last part byte.
template <int Bits>
void unpackBytes(const uint8_t* row, uint32_t cols, uint8_t* dst) {
  constexpr int kPerByte = 8 / Bits;
  static const auto table = [] {
    std::array<std::array<uint8_t, kPerByte>, 256> t{};
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < kPerByte; ++i) t[b][i] = (b >> (8 - Bits * (i + 1))) & ((1 << Bits) - 1);
    return t;
  }();
  const uint32_t whole = cols / kPerByte;
  uint32_t i = 0;
#if defined(__SSE2__)
  if constexpr (Bits == 4) {  // 16 bytes at a time: the high halves and the low halves, interleaved
    const __m128i low = _mm_set1_epi8(15);
    for (; i + 16 <= whole; i += 16, dst += 32) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
      const __m128i hi = _mm_and_si128(_mm_srli_epi16(x, 4), low), lo = _mm_and_si128(x, low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(hi, lo));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpackhi_epi8(hi, lo));
    }
  }
#endif
  for (; i < whole; ++i, dst += kPerByte) std::memcpy(dst, table[row[i]].data(), kPerByte);
  for (uint32_t i = 0; i < cols - whole * kPerByte; ++i) dst[i] = table[row[whole]][i];
}

// Pixel values of 1, 2, 4 or 8 bits, or the high bytes of 16-bit ones, one byte each, dx apart; the depth is
// chosen once a row, not once a pixel.
void unpackRow(int depth, const uint8_t* row, uint32_t cols, uint8_t* dst, uint32_t dx) {
  if (dx == 1 && depth < 8) {
    switch (depth) {
      case 1:
        return unpackBytes<1>(row, cols, dst);
      case 2:
        return unpackBytes<2>(row, cols, dst);
      default:
        return unpackBytes<4>(row, cols, dst);
    }
  }
  switch (depth) {
    case 1:
      for (uint32_t c = 0; c < cols; ++c, dst += dx) *dst = (row[c / 8] >> (7 - c % 8)) & 1;
      break;
    case 2:
      for (uint32_t c = 0; c < cols; ++c, dst += dx) *dst = (row[c / 4] >> (6 - 2 * (c % 4))) & 3;
      break;
    case 4:
      for (uint32_t c = 0; c < cols; ++c, dst += dx) *dst = (row[c / 2] >> (c % 2 == 0 ? 4 : 0)) & 15;
      break;
    case 8:
      for (uint32_t c = 0; c < cols; ++c, dst += dx) *dst = row[c];
      break;
    default:
      for (uint32_t c = 0; c < cols; ++c, dst += dx) *dst = row[2 * c];
      break;
  }
}

void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

Error pngError(int code) {
  switch (code) {
    case kPngInflateFailed:
      return makeError(ErrorCode::badCompression, "the image data cannot be decompressed");
    case kPngBadArguments:
      return makeError(ErrorCode::badArgument, "no PNG data");
    case kPngNotPng:
      return makeError(ErrorCode::badInput, "not a PNG file");
    case kPngBadCrc:
      return makeError(ErrorCode::badChecksum, "a chunk's checksum does not match");
    case kPngNoMemory:
      return makeError(ErrorCode::noMemory, "not enough memory for the picture");
    default:
      return makeError(ErrorCode::unsupported, "malformed or unsupported kind of PNG");
  }
}

int pngCode(const Error& error) {
  switch (error.code) {
    case ErrorCode::badCompression:
      return kPngInflateFailed;
    case ErrorCode::badArgument:
      return kPngBadArguments;
    case ErrorCode::badInput:
      return kPngNotPng;
    case ErrorCode::badChecksum:
      return kPngBadCrc;
    case ErrorCode::noMemory:
    case ErrorCode::tooLarge:
      return kPngNoMemory;
    default:
      return kPngUnsupported;
  }
}

Status inflateAll(const uint8_t* compressed, std::size_t length, uint8_t** outData, std::size_t* outLength,
                  std::size_t maxLength) {
  if (!outData || !outLength || (!compressed && length)) return pngError(kPngInflateFailed);
  Buffer piece(allocBytes(kPiece));
  std::size_t capacity = length ? length : 1, used = 0;
  Buffer result(allocBytes(capacity));
  if (!piece || !result) return pngError(kPngNoMemory);

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return pngError(kPngInflateFailed);
  struct Ender {
    z_stream* z;
    ~Ender() { inflateEnd(z); }
  } ender{&z};

  bool ended = false;
  for (std::size_t fed = 0; fed < length && !ended;) {
    const std::size_t n = length - fed < kPiece ? length - fed : kPiece;
    z.next_in = const_cast<Bytef*>(compressed + fed);
    z.avail_in = static_cast<uInt>(n);
    fed += n;
    do {
      z.next_out = piece.get();
      z.avail_out = static_cast<uInt>(kPiece);
      const int r = inflate(&z, Z_NO_FLUSH);
      if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_STREAM_ERROR)
        return pngError(kPngInflateFailed);
      const std::size_t produced = kPiece - z.avail_out;
      if (produced > maxLength - used) return pngError(kPngNoMemory);
      if (used + produced > capacity) {
        // Doubling keeps large images from being copied over and over.
        std::size_t grown = capacity * 2 > used + produced ? capacity * 2 : used + produced;
        if (grown > maxLength) grown = maxLength;
        uint8_t* p = static_cast<uint8_t*>(std::realloc(result.get(), grown));
        if (!p) return pngError(kPngNoMemory);
        result.release();
        result.reset(p);
        capacity = grown;
      }
      if (produced) std::memcpy(result.get() + used, piece.get(), produced);
      used += produced;
      if (r == Z_STREAM_END) {
        ended = true;
        break;
      }
    } while (z.avail_out == 0);
  }
  if (!ended) return pngError(kPngInflateFailed);

  if (used != capacity) {
    if (uint8_t* p = static_cast<uint8_t*>(std::realloc(result.get(), used ? used : 1))) {
      result.release();
      result.reset(p);
    }
  }
  *outData = result.release();
  *outLength = used;
  return success();
}

int InflateAll(const uint8_t* compressed, std::size_t length, uint8_t** outData, std::size_t* outLength,
               std::size_t maxLength) {
  const Status inflated = inflateAll(compressed, length, outData, outLength, maxLength);
  return inflated ? kPngOk : pngCode(inflated.error());
}

namespace {

// What the chunk walk finds.
struct PngFile {
  Header h;
  const uint8_t* palette = nullptr;
  std::size_t paletteEntries = 0;
  std::vector<const uint8_t*> idatData;
  std::vector<std::size_t> idatLengths;
  const Pass* passes = kWhole;
  int passCount = 1;
};

int walkChunks(const uint8_t* data, std::size_t size, PngFile& f) {
  ByteCursor in(data, size);
  if (!in.matches(0, kSignature, 8)) return kPngNotPng;
  Header& h = f.h;
  bool haveHeader = false, firstChunk = true, haveIdat = false;
  for (std::size_t pos = 8;;) {
    if (!in.has(pos, kChunkOverhead)) return kPngUnsupported;
    const uint32_t length = in.u32beAt(pos);
    if (length > in.size() - pos - kChunkOverhead) return kPngUnsupported;
    const uint8_t* typeAndData = in.span(pos + 4, 4 + std::size_t{length});
    const uint32_t crc = in.u32beAt(pos + 8 + length);
    if (!typeAndData || crc32(crc32(0, nullptr, 0), typeAndData, 4 + length) != crc) return kPngBadCrc;
    const uint8_t* chunk = typeAndData + 4;
    const bool isFirst = firstChunk;
    firstChunk = false;
    pos += kChunkOverhead + std::size_t{length};

    if (std::memcmp(typeAndData, "IHDR", 4) == 0) {
      if (!isFirst || length != kIhdrLength) return kPngUnsupported;
      ByteCursor ihdr(chunk, length);
      h.width = ihdr.u32be();
      h.height = ihdr.u32be();
      h.depth = ihdr.u8();
      h.colourType = ihdr.u8();
      const int compression = ihdr.u8(), filter = ihdr.u8();
      h.interlace = ihdr.u8();
      if (h.width == 0 || h.height == 0 || h.width > kMaxDimension || h.height > kMaxDimension ||
          !supported(h) || compression != 0 || filter != 0 || h.interlace > 1)
        return kPngUnsupported;
      haveHeader = true;
    } else if (std::memcmp(typeAndData, "PLTE", 4) == 0) {
      f.palette = chunk;
      f.paletteEntries = length / 3;
    } else if (std::memcmp(typeAndData, "IDAT", 4) == 0) {
      if (haveHeader && h.colourType == kIndexed && !f.palette) return kPngUnsupported;
      haveIdat = true;
      f.idatData.push_back(chunk);
      f.idatLengths.push_back(length);
    } else if (std::memcmp(typeAndData, "IEND", 4) == 0) {
      break;
    }
  }
  if (!haveHeader || !haveIdat || (h.colourType == kIndexed && !f.palette)) return kPngUnsupported;
  f.passes = h.interlace ? kAdam7 : kWhole;
  f.passCount = h.interlace ? 7 : 1;

  // What the image data must hold, checked against what memory may hold before anything large is made.
  std::size_t needed = 0;
  for (int p = 0; p < f.passCount; ++p) {
    const std::size_t cols = f.passes[p].columns(h.width), rows = f.passes[p].rows(h.height);
    if (cols == 0 || rows == 0) continue;
    const std::size_t line = 1 + pngRowBytes(h, cols);
    if (rows > (kPngMaxBytes - needed) / line) return kPngNoMemory;
    needed += rows * line;
  }
  return kPngOk;
}

// Rows are inflated a batch at a time: one call to zlib per row would copy every row into its window as well.
constexpr std::size_t kBatchBytes = 65536;

// Inflates and unfilters the rows pass by pass and hands each to place(pass, y, row, above, columns), where
// above is the unfiltered row before it in its pass, or null for the first row of a pass.
template <typename Inflater = ZlibInflater, typename Place>
int decodeRows(const PngFile& f, Place&& place) {
  const Header& h = f.h;
  Inflater z(f.idatData, f.idatLengths);
  if (!z.start()) return kPngInflateFailed;
  std::size_t widest = 0;
  for (int p = 0; p < f.passCount; ++p) {
    const std::size_t cols = f.passes[p].columns(h.width);
    if (cols && f.passes[p].rows(h.height)) widest = std::max(widest, pngRowBytes(h, cols));
  }
  const std::size_t batchRows = std::max<std::size_t>(1, kBatchBytes / (1 + widest));
  // The row above the batch (the last row of the batch before), then the batch.
  std::vector<uint8_t> buffer((1 + batchRows) * (1 + widest));
  uint8_t* const aboveBatch = buffer.data();
  uint8_t* const batch = buffer.data() + 1 + widest;
  const std::size_t bpp = ((h.depth + 7) / 8) * samplesPerPixel(h.colourType);
  bool complete = true;
  for (int p = 0; p < f.passCount && complete; ++p) {
    const Pass& pass = f.passes[p];
    const uint32_t cols = pass.columns(h.width), rows = pass.rows(h.height);
    if (cols == 0 || rows == 0) continue;
    const std::size_t n = pngRowBytes(h, cols), line = 1 + n;
    std::memset(aboveBatch, 0, line);  // the row above the first row of a pass counts as 0
    for (uint32_t r = 0; r < rows && complete;) {
      const std::size_t k = std::min<std::size_t>(batchRows, rows - r);
      const typename Inflater::Outcome got = z.read(batch, k * line);
      if (got == Inflater::failed) return kPngInflateFailed;
      if (got == Inflater::streamEnded) {
        complete = false;
        break;
      }
      // The batch's filters undone (two rows at a time where that is faster), then its rows placed.
      const uint8_t* above = aboveBatch + 1;
      for (std::size_t i = 0; i < k;) {
        uint8_t* row = batch + i * line;
        if (i + 1 < k && unfilterTwo(row[0], row + 1, row[line], row + line + 1, above, n, bpp)) {
          above = row + line + 1;
          i += 2;
        } else {
          unfilter(row[0], row + 1, above, n, bpp);
          above = row + 1;
          ++i;
        }
      }
      above = aboveBatch + 1;
      for (std::size_t i = 0; i < k; ++i, ++r) {
        const uint8_t* row = batch + i * line;
        place(pass, pass.y0 + r * pass.dy, row + 1, r == 0 ? nullptr : above, cols);
        above = row + 1;
      }
      std::memcpy(aboveBatch, above - 1, line);
    }
  }
  // A little more than the image needs is tolerated; a stream that inflates far beyond it is not.
  if (const int r = z.finish(kPiece); r != kPngOk) return r;
  return complete ? kPngOk : kPngUnsupported;
}

// The colour table of the bitmap: entries (blue, green, red, 0).
void fillColourTable(const PngFile& f, std::size_t tableEntries, uint8_t* table) {
  const Header& h = f.h;
  auto setEntry = [&](std::size_t i, uint8_t r, uint8_t g, uint8_t b) {
    table[4 * i] = b;
    table[4 * i + 1] = g;
    table[4 * i + 2] = r;
  };
  if (h.colourType == kIndexed) {
    const std::size_t n = f.paletteEntries < tableEntries ? f.paletteEntries : tableEntries;
    for (std::size_t i = 0; i < n; ++i)
      setEntry(i, f.palette[3 * i], f.palette[3 * i + 1], f.palette[3 * i + 2]);
  } else if (h.colourType == kGrey) {
    static constexpr uint8_t kGrey2[4] = {0, 64, 128, 255};
    for (std::size_t i = 0; i < 4 && h.depth == 2; ++i) setEntry(i, kGrey2[i], kGrey2[i], kGrey2[i]);
    if (h.depth != 2) {
      const int step = 255 / static_cast<int>(tableEntries - 1);
      for (std::size_t i = 0; i < tableEntries; ++i) {
        const uint8_t g = static_cast<uint8_t>(i * step);
        setEntry(i, g, g, g);
      }
    }
  }
}

}  // namespace

// PngToDib with `headroom` spare bytes in front of the bitmap (the bitmap starts at *outBitmap + headroom).
static Status pngToDib(const uint8_t* data, std::size_t size, uint8_t** outBitmap, std::size_t* outSize,
                       std::size_t* outPixelOffset, std::size_t headroom) {
  if (!data || !size || !outBitmap || !outSize || !outPixelOffset) return pngError(kPngBadArguments);
  PngFile f;
  if (const int r = walkChunks(data, size, f); r != kPngOk) return pngError(r);
  const Header& h = f.h;

  const int depth = bitmapDepth(h);
  const std::size_t tableEntries = depth <= 8 ? std::size_t{1} << depth : 0;
  const std::size_t stride = bitmapRowBytes(depth, h.width);
  const std::size_t pixelOffset = 40 + 4 * tableEntries;
  if (stride > (kPngMaxBytes - pixelOffset) / h.height) return pngError(kPngNoMemory);
  const std::size_t bitmapSize = pixelOffset + stride * h.height;

  // The bitmap, with room in front for whoever wraps it.
  Buffer block(static_cast<uint8_t*>(std::calloc(headroom + bitmapSize, 1)));
  if (!block) return pngError(kPngNoMemory);
  uint8_t* bmp = block.get() + headroom;

  // PNG row y becomes bitmap row height - 1 - y.
  const int decoded =
      decodeRows(f, [&](const Pass& pass, uint32_t y, const uint8_t* row, const uint8_t*, uint32_t cols) {
        placeRow(h, pass, row, cols, bmp + pixelOffset + std::size_t{h.height - 1 - y} * stride);
      });
  if (decoded != kPngOk) return pngError(decoded);

  if (h.colourType == kIndexed && f.paletteEntries == 0) return pngError(kPngUnsupported);
  putLe32(bmp, 40);
  putLe32(bmp + 4, h.width);
  putLe32(bmp + 8, h.height);
  bmp[12] = 1;  // planes
  bmp[14] = static_cast<uint8_t>(depth);
  fillColourTable(f, tableEntries, bmp + 40);

  *outBitmap = block.release();
  *outSize = bitmapSize;
  *outPixelOffset = pixelOffset;
  return success();
}

int PngToDib(const uint8_t* data, std::size_t size, uint8_t** outBitmap, std::size_t* outSize,
             std::size_t* outPixelOffset) {
  try {
    const Status decoded = pngToDib(data, size, outBitmap, outSize, outPixelOffset, 0);
    return decoded ? kPngOk : pngCode(decoded.error());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return kPngNoMemory;
}

namespace {

// Where the stitches go: the image, its rows bottom up, and the counts of the rows made whole so far.
struct StitchTarget {
  const Header& h;
  uint8_t* image;
  uint8_t* stitches;
  std::size_t width;
  StiRowCounter counter;
  // Whole rows are counted as they are made; the rows of an interlaced picture are only whole at the end.
  bool countRows;
  uint8_t* row(uint32_t y) const { return stitches + std::size_t{h.height - 1 - y} * width; }
};

// Grey and palette pictures: the stitches are the pixel values.
template <typename Inflater>
int readIndexedRows(const PngFile& f, StitchTarget& t) {
  const Header& h = f.h;
  return decodeRows<Inflater>(
      f, [&](const Pass& pass, uint32_t y, const uint8_t* row, const uint8_t*, uint32_t cols) {
        uint8_t* dst = t.row(y) + pass.x0;
        if (pass.dx == 1 && h.depth == 8)
          std::memcpy(dst, row, cols);
        else
          unpackRow(h.depth, row, cols, dst, pass.dx);
        if (t.countRows && h.depth < 8)
          t.counter.addPackedRow(t.row(y), row, h.depth, h.width);
        else if (t.countRows)
          t.counter.addRow(t.row(y), h.width);
      });
}

// The colours of true-colour rows as the BMP reader keys them, numbered.
class TrueColourRows {
 public:
  TrueColourRows(const Header& h, ColourNumbering& numbering)
      : h_(h), sample_(bytesPerSample(h)), numbering_(numbering) {}
  // The colour of pixel c: blue, green, red and, for 32-bit pixels, alpha.
  uint32_t keyOf(const uint8_t* row, uint32_t c) const {
    const std::size_t s = sample_;
    if (h_.colourType == kTrueColour) {
      const uint8_t* p = row + 3 * s * c;
      return p[2 * s] | (p[s] << 8) | (uint32_t{p[0]} << 16);
    }
    if (h_.colourType == kGreyAlpha) {
      const uint8_t* p = row + 2 * s * c;
      return p[0] | (p[0] << 8) | (uint32_t{p[0]} << 16) | (uint32_t{p[s]} << 24);
    }
    const uint8_t* p = row + 4 * s * c;
    return p[2 * s] | (p[s] << 8) | (uint32_t{p[0]} << 16) | (uint32_t{p[3 * s]} << 24);
  }
  // Numbers the pixels of one row into dst. With `exact`, colours that are not numbered take 0; without,
  // false as soon as a 257th colour is met.
  bool number(const uint8_t* row, uint32_t cols, uint8_t* dst, uint32_t dx, bool exact) const {
    if (h_.colourType == kTrueColour && sample_ == 1) {  // the common kind, without the choices of keyOf
      for (uint32_t c = 0; c < cols; ++c, dst += dx, row += 3) {
        const int n = numbering_.number(row[2] | (row[1] << 8) | (uint32_t{row[0]} << 16));
        if (n < 0 && !exact) return false;
        *dst = static_cast<uint8_t>(n < 0 ? 0 : n);
      }
      return true;
    }
    for (uint32_t c = 0; c < cols; ++c, dst += dx) {
      const int n = numbering_.number(keyOf(row, c));
      if (n < 0 && !exact) return false;
      *dst = static_cast<uint8_t>(n < 0 ? 0 : n);
    }
    return true;
  }

 private:
  const Header& h_;
  std::size_t sample_;
  ColourNumbering& numbering_;
};

// The colour keys of a picture of more than 256 colours, held until the last row is read: the low byte of
// each pixel's key in its stitch, the others (green and red, and alpha for pictures with alpha) beside it,
// in the order of the stitches.
class KeyPlane {
 public:
  KeyPlane(std::size_t pixels, bool alpha) : high_(alpha ? 3 : 2), bytes_(pixels * high_) {}
  void put(uint8_t* stitches, std::size_t i, uint32_t key) {
    stitches[i] = static_cast<uint8_t>(key);
    uint8_t* p = bytes_.data() + i * high_;
    p[0] = static_cast<uint8_t>(key >> 8);
    p[1] = static_cast<uint8_t>(key >> 16);
    if (high_ == 3) p[2] = static_cast<uint8_t>(key >> 24);
  }
  uint32_t key(const uint8_t* stitches, std::size_t i) const {
    const uint8_t* p = bytes_.data() + i * high_;
    const uint32_t low = stitches[i] | (p[0] << 8) | (uint32_t{p[1]} << 16);
    return high_ == 3 ? low | (uint32_t{p[2]} << 24) : low;
  }
  // Copies the keys of n pixels from pixel `from` to pixel `to` (the stitches are copied by the caller).
  void copy(std::size_t to, std::size_t from, std::size_t n) {
    std::memcpy(bytes_.data() + to * high_, bytes_.data() + from * high_, n * high_);
  }
  // Numbers the n pixels from `start` with their keys: colours that are not numbered take 0.
  void numberPixels(uint8_t* stitches, std::size_t start, std::size_t n, ColourNumbering& numbering) const {
    if (high_ == 2) return numberPixels<2>(stitches, start, n, numbering);
    numberPixels<3>(stitches, start, n, numbering);
  }
  // Pixel c of an 8-bit RGB row, for c below cols, to the pixels at, at + dx ...: the common kind, without
  // the choices of TrueColourRows::keyOf.
  void putRgbRow(uint8_t* stitches, std::size_t at, uint32_t dx, const uint8_t* row, uint32_t cols) {
    uint8_t* p = bytes_.data() + at * 2;
    for (uint32_t c = 0; c < cols; ++c, row += 3, at += dx, p += 2 * std::size_t{dx}) {
      stitches[at] = row[2];
      p[0] = row[1];
      p[1] = row[0];
    }
  }

 private:
  template <std::size_t High>
  void numberPixels(uint8_t* stitches, std::size_t start, std::size_t n, ColourNumbering& numbering) const {
    const uint8_t* p = bytes_.data() + start * High;
    uint8_t* s = stitches + start;
    for (std::size_t i = 0; i < n; ++i, p += High) {
      uint32_t key = s[i] | (p[0] << 8) | (uint32_t{p[1]} << 16);
      if constexpr (High == 3) key |= uint32_t{p[2]} << 24;
      const int number = numbering.number(key);
      s[i] = static_cast<uint8_t>(number < 0 ? 0 : number);
    }
  }
  std::size_t high_;
  std::vector<uint8_t> bytes_;
};

// True colour, each pixel's colour key kept: once a 257th colour is met no numbering made so far can hold,
// so from then on each pixel's colour key is kept (KeyPlane; the pixels numbered before get the keys of their
// numbers), and when the last row is read the first 256 colours from the bottom are found and every pixel
// numbered with them, each row counted as it is done. Two bytes a pixel (three with alpha) beside the
// stitches: only for the rare picture whose bottom rows held too few colours in too many runs for
// readTrueColourRows.
template <typename Inflater>
int readTrueColourKeyed(const PngFile& f, StitchTarget& t, ColourNumbering& numbering) {
  const Header& h = f.h;
  const std::size_t width = t.width, rowBytes = pngRowBytes(h, h.width);
  const std::size_t pixels = std::size_t{h.height} * width;
  const TrueColourRows colours(h, numbering);
  std::unique_ptr<KeyPlane> keys;
  // Gives every pixel numbered so far its colour's key: in an interlaced picture any pixel may be, the
  // pixels not yet decoded are written again later.
  auto startKeys = [&](uint32_t rowsDone) {
    keys = std::make_unique<KeyPlane>(pixels, h.colourType != kTrueColour);
    const std::size_t from = h.interlace ? 0 : std::size_t{h.height - rowsDone} * width;
    for (std::size_t i = from; i < pixels; ++i) keys->put(t.stitches, i, numbering.colour(t.stitches[i]));
  };
  int decoded = decodeRows<Inflater>(
      f, [&](const Pass& pass, uint32_t y, const uint8_t* row, const uint8_t* above, uint32_t cols) {
        uint8_t* dst = t.row(y) + pass.x0;
        const bool sameAsAbove = pass.dx == 1 && above && std::memcmp(row, above, rowBytes) == 0;
        if (!keys) {
          if (sameAsAbove) {
            // The same pixels as the row above in its pass: the colours are numbered already.
            std::memcpy(dst, dst + std::size_t{pass.dy} * width, width);
            if (t.countRows) t.counter.addRow(t.row(y), h.width);
            return;
          }
          if (colours.number(row, cols, dst, pass.dx, false)) {
            if (t.countRows) t.counter.addRow(t.row(y), h.width);
            return;
          }
          startKeys(y);
        }
        const std::size_t at = static_cast<std::size_t>(dst - t.stitches);
        if (sameAsAbove) {
          const std::size_t up = at + std::size_t{pass.dy} * width;
          std::memcpy(dst, dst + std::size_t{pass.dy} * width, width);
          keys->copy(at, up, width);
          return;
        }
        if (h.colourType == kTrueColour && h.depth == 8) {
          keys->putRgbRow(t.stitches, at, pass.dx, row, cols);
          return;
        }
        for (uint32_t c = 0; c < cols; ++c)
          keys->put(t.stitches, at + std::size_t{c} * pass.dx, colours.keyOf(row, c));
      });
  if (decoded != kPngOk || !keys) return decoded;

  // The first 256 colours from the bottom row up; the stitches are held bottom row first.
  ColourNumbering bottomUp(256);
  for (std::size_t i = 0; i < pixels && bottomUp.count() < 256; ++i)
    bottomUp.number(keys->key(t.stitches, i));
  numbering = bottomUp;
  t.counter = StiRowCounter();
  t.countRows = true;
  for (uint32_t r = 0; r < h.height; ++r) {
    const std::size_t start = std::size_t{r} * width;
    keys->numberPixels(t.stitches, start, width, numbering);
    t.counter.addRow(t.stitches + start, h.width);
  }
  return kPngOk;
}

// The colours of the bottom rows of a picture, read top first, as the keys of the runs of one colour in each
// row (the first 256 colours from the bottom are found in them in the same order as in the pixels): the
// newest rows, in at most `budget` keys, and always the newest row whole.
class BottomRuns {
 public:
  explicit BottomRuns(std::size_t budget) : budget_(budget) {}
  // Adds row y (one more than the row added before), its pixel c's colour key keyOf(c).
  template <typename KeyOf>
  void add(uint32_t y, uint32_t cols, KeyOf&& keyOf) {
    std::vector<uint32_t> runs;
    if (!spare_.empty()) {
      runs = std::move(spare_.back());
      spare_.pop_back();
    }
    runs.clear();
    for (uint32_t c = 0; c < cols; ++c) {
      const uint32_t key = keyOf(c);
      if (runs.empty() || runs.back() != key) runs.push_back(key);
    }
    total_ += runs.size();
    rows_.push_back(std::move(runs));
    top_ = y + 1 - static_cast<uint32_t>(rows_.size());
    while (rows_.size() > 1 && total_ > budget_) {
      total_ -= rows_.front().size();
      spare_.push_back(std::move(rows_.front()));
      rows_.pop_front();
      ++top_;
    }
  }
  // The first row held.
  uint32_t top() const { return top_; }
  // Numbers the colours held from the bottom row up, until `numbering` is full.
  void numberFromBottom(ColourNumbering& numbering) const {
    for (std::size_t r = rows_.size(); r-- > 0 && numbering.count() < 256;)
      for (const uint32_t key : rows_[r]) numbering.number(key);
  }

 private:
  std::size_t budget_, total_ = 0;
  uint32_t top_ = 0;
  std::deque<std::vector<uint32_t>> rows_;
  std::vector<std::vector<uint32_t>> spare_;
};

// The bottom rows of a picture of more than 256 colours are held in at most this many colour keys: enough
// for the first 256 colours from the bottom of every picture but one whose bottom rows hold fewer colours in
// more runs than that.
constexpr std::size_t kKeptKeys = 64 * 1024;
// While the image data is read the first time, only this many rows at the bottom are looked at: the first
// 256 colours from the bottom of a photograph are in its last row. A picture that needs more is looked at
// whole in a pass of its own.
constexpr uint32_t kBottomRows = 64;

// True colour. The BMP reader numbers colours in order of first appearance from the bottom row up; the rows
// arrive top first. While the picture has at most 256 colours they are numbered as they come and renumbered
// at the end (renumberFromBottom). Once a 257th colour is met no numbering made so far can hold: from then on
// only the colours of the bottom rows are kept (BottomRuns; an interlaced picture's bottom rows come in
// pieces, so their keys are kept whole from the start), the first 256 colours from the bottom are found in
// them, and the picture is read a second time and numbered with them. Beside the file and the stitches this
// takes at most 256 KiB of kept keys. When the last 64 rows hold fewer than 256 colours, the bottom rows are
// found in a pass of their own; a picture whose bottom 256 KiB of runs hold fewer is read keyed
// (readTrueColourKeyed).
template <typename Inflater>
int readTrueColourRows(const PngFile& f, StitchTarget& t, ColourNumbering& numbering) {
  const Header& h = f.h;
  const std::size_t width = t.width, rowBytes = pngRowBytes(h, h.width);
  const TrueColourRows colours(h, numbering);
  auto keyOf = [&](const uint8_t* row) {
    return [&colours, row](uint32_t c) { return colours.keyOf(row, c); };
  };
  BottomRuns bottom(kKeptKeys);
  const uint32_t lookFrom = h.height - std::min(h.height, kBottomRows);
  // An interlaced picture's bottom rows, their keys whole.
  const uint32_t keptRows =
      h.interlace ? static_cast<uint32_t>(std::clamp<std::size_t>(kKeptKeys / width, 1, h.height)) : 0;
  const uint32_t firstKept = h.height - keptRows;
  std::vector<uint32_t> kept(std::size_t{keptRows} * width);
  bool tooMany = false;
  const int decoded = decodeRows<Inflater>(
      f, [&](const Pass& pass, uint32_t y, const uint8_t* row, const uint8_t* above, uint32_t cols) {
        if (h.interlace && y >= firstKept) {
          uint32_t* dst = kept.data() + std::size_t{y - firstKept} * width + pass.x0;
          for (uint32_t c = 0; c < cols; ++c, dst += pass.dx) *dst = colours.keyOf(row, c);
        }
        if (tooMany) {
          if (!h.interlace && y >= lookFrom) bottom.add(y, cols, keyOf(row));
          return;
        }
        uint8_t* dst = t.row(y) + pass.x0;
        if (pass.dx == 1 && above && std::memcmp(row, above, rowBytes) == 0) {
          // The same pixels as the row above in its pass: the colours are numbered already.
          std::memcpy(dst, dst + std::size_t{pass.dy} * width, width);
        } else if (!colours.number(row, cols, dst, pass.dx, false)) {
          tooMany = true;
          if (h.interlace || y < lookFrom) return;
          // The bottom rows above, numbered already, then this one.
          for (uint32_t r = lookFrom; r < y; ++r) {
            const uint8_t* numbered = t.row(r);
            bottom.add(r, cols, [&](uint32_t c) { return numbering.colour(numbered[c]); });
          }
          bottom.add(y, cols, keyOf(row));
          return;
        }
        if (t.countRows) t.counter.addRow(t.row(y), h.width);
      });
  if (decoded != kPngOk || !tooMany) return decoded;

  // The first 256 colours from the bottom row up.
  ColourNumbering bottomUp(256);
  bool found = false;
  if (h.interlace) {
    for (uint32_t y = h.height; y-- > firstKept && bottomUp.count() < 256;) {
      const uint32_t* keys = kept.data() + std::size_t{y - firstKept} * width;
      for (std::size_t x = 0; x < width; ++x) bottomUp.number(keys[x]);
    }
    found = bottomUp.count() == 256 || firstKept == 0;
  } else {
    bottom.numberFromBottom(bottomUp);
    found = bottomUp.count() == 256 || bottom.top() == 0;
    if (!found && bottom.top() == lookFrom) {
      // The last rows held too few colours: the bottom rows, as many as the kept keys hold.
      bottom = BottomRuns(kKeptKeys);
      const int looked =
          decodeRows<Inflater>(f, [&](const Pass&, uint32_t y, const uint8_t* row, const uint8_t*,
                                      uint32_t cols) { bottom.add(y, cols, keyOf(row)); });
      if (looked != kPngOk) return looked;
      bottomUp = ColourNumbering(256);
      bottom.numberFromBottom(bottomUp);
      found = bottomUp.count() == 256 || bottom.top() == 0;
    }
  }
  kept = std::vector<uint32_t>();
  bottom = BottomRuns(0);
  t.counter = StiRowCounter();
  if (!found) {
    numbering = ColourNumbering(256);
    return readTrueColourKeyed<Inflater>(f, t, numbering);
  }
  numbering = bottomUp;
  return decodeRows<Inflater>(
      f, [&](const Pass& pass, uint32_t y, const uint8_t* row, const uint8_t* above, uint32_t cols) {
        uint8_t* dst = t.row(y) + pass.x0;
        if (pass.dx == 1 && above && std::memcmp(row, above, rowBytes) == 0)
          std::memcpy(dst, dst + std::size_t{pass.dy} * width, width);
        else
          colours.number(row, cols, dst, pass.dx, true);
        if (t.countRows) t.counter.addRow(t.row(y), h.width);
      });
}

// True colour was numbered as the rows came: renumbered in order of first appearance from image row 0 (the
// bottom row) up, and the colours written in that order.
void renumberFromBottom(const Header& h, StitchTarget& t, const ColourNumbering& numbering) {
  const int count = numbering.count();
  int renumber[256];
  std::fill(renumber, renumber + 256, -1);
  int found = 0;
  const std::size_t total = std::size_t{h.height} * t.width;
  for (std::size_t i = 0; i < total && found < count; ++i)
    if (renumber[t.stitches[i]] < 0) renumber[t.stitches[i]] = found++;
  bool same = true;
  for (int i = 0; i < count; ++i) same = same && renumber[i] == i;
  if (!same) {
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(renumber[i] < 0 ? 0 : renumber[i]);
    for (std::size_t i = 0; i < total; ++i) t.stitches[i] = map[t.stitches[i]];
    t.counter.renumber(map);
  }
  const bool alpha = h.colourType != kTrueColour;
  for (int i = 0; i < count; ++i) {
    const uint32_t c = numbering.colour(i);
    uint8_t* e = stiPaletteEntry(t.image, renumber[i]);
    e[0] = c & 0xFF;
    e[1] = (c >> 8) & 0xFF;
    e[2] = (c >> 16) & 0xFF;
    e[3] = alpha ? c >> 24 : 0;
  }
}

// The stitch image straight from the PNG, without the bitmap: the stitch values and colours are those that
// the BMP reader gives the bitmap PngToDib makes, byte for byte.
template <typename Inflater>
int pngToStiWith(const uint8_t* data, std::size_t size, StiPtr& out) {
  PngFile f;
  if (const int r = walkChunks(data, size, f); r != kPngOk) return r;
  const Header& h = f.h;
  StiPtr owner = allocStiImage(h.height, h.width);
  if (!owner) return kPngNoMemory;
  StitchTarget t{h, owner.get(), stiStitchData(owner.get()), h.width, StiRowCounter(), !h.interlace};
  const bool trueColour =
      h.colourType == kTrueColour || h.colourType == kGreyAlpha || h.colourType == kTrueColourAlpha;
  ColourNumbering numbering(256);
  const int decoded =
      trueColour ? readTrueColourRows<Inflater>(f, t, numbering) : readIndexedRows<Inflater>(f, t);
  if (decoded != kPngOk) return decoded;
  if (h.colourType == kIndexed && f.paletteEntries == 0) return kPngUnsupported;

  if (trueColour) {
    renumberFromBottom(h, t, numbering);
  } else {
    const int depth = bitmapDepth(h);
    uint8_t table[kBmpColourTableBytes] = {};
    fillColourTable(f, std::size_t{1} << depth, table);
    std::memcpy(stiPaletteEntry(t.image, 0), table, 4u << depth);
  }
  // As the BMP reader ends.
  t.image[kStiBackground] = 255;
  t.image[kStiColourCount] = 255;
  stiSetColour(t.image, 255, 255, 255, 255);
  if (t.countRows)
    t.counter.finish(t.image, FinishVariant::rowsAtLeast);
  else
    finishStiImage(t.image, FinishVariant::rowsAtLeast);
  out = std::move(owner);
  return kPngOk;
}

// The fast inflater refuses every stream that zlib refuses, and also a few that zlib takes (distances beyond
// a window smaller than 32 KiB): those are read again with zlib.
int pngToSti(const uint8_t* data, std::size_t size, StiPtr& out) {
  const int r = pngToStiWith<FastInflater>(data, size, out);
  return r == kPngInflateFailed ? pngToStiWith<ZlibInflater>(data, size, out) : r;
}

}  // namespace

namespace {

// A PNG failure as the pattern reader reports it: running out of memory, or a file it cannot read.
Error pngReadFailure(int code) {
  Error error = pngError(code);
  if (error.code != ErrorCode::noMemory) error.code = ErrorCode::badInput;
  return error;
}

}  // namespace

// A stitch image holds at most 65535 rows and stitches and kStiMaxStitches in all. The size is judged from
// the header, before any image data is decompressed or the rest of the file read: a small file can claim a
// huge picture, and a huge one says so in its first 24 bytes.
Status checkPngHead(std::span<const uint8_t> head, std::size_t) {
  ByteCursor in(head.data(), head.size());
  if (in.matches(0, kSignature, 8) && in.matches(12, "IHDR", 4) && in.has(16, 8)) {
    const uint32_t width = in.u32beAt(16), height = in.u32beAt(20);
    if (width > 0xFFFF || height > 0xFFFF)
      return readFailure(ErrorCode::tooLarge, "picture of %u x %u pixels is larger than a pattern can be",
                         width, height);
    if (!stiSizeAllowed(height, width)) return refuseStiSize(height, width);
  }
  return success();
}

Result<StiImage> readPng(std::span<const uint8_t> bytes, const ReaderContext&) {
  if (Status head = checkPngHead(bytes, bytes.size()); !head) return std::move(head.error());

  StiPtr image;
  const int direct = pngToSti(bytes.data(), bytes.size(), image);
  if (direct != kPngOk) return pngReadFailure(direct);
  const std::size_t imageSize = stiImageSize(stiRows(image.get()), stiStitches(image.get()));
  return StiImage(std::move(image), imageSize);
}

}  // namespace purlgate
