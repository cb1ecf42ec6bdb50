// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/png_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

namespace purlgate::png_detail {
namespace {

using test::Bytes;

// --- Deflate streams written bit by bit -----------------------------------------------------------

struct BitWriter {
  Bytes out;
  uint32_t acc = 0;
  int n = 0;
  void bits(uint32_t v, int count) {
    for (int i = 0; i < count; ++i) {
      acc |= ((v >> i) & 1) << n;
      if (++n == 8) flush();
    }
  }
  // Huffman codes go most significant bit first.
  void code(uint32_t c, int length) {
    for (int i = length - 1; i >= 0; --i) bits((c >> i) & 1, 1);
  }
  void flush() {
    if (n == 0) return;
    out.push_back(static_cast<uint8_t>(acc));
    acc = 0;
    n = 0;
  }
};

// Canonical codes of a set of lengths, whether or not it adds up.
std::vector<uint32_t> canonical(const std::vector<int>& lengths) {
  int count[16] = {};
  for (int l : lengths) ++count[l];
  count[0] = 0;
  uint32_t next[16] = {};
  for (int l = 1; l < 16; ++l) next[l] = (next[l - 1] + count[l - 1]) << 1;
  std::vector<uint32_t> codes(lengths.size());
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

// Code-length codes: 0..15 of 4 bits (complete, no repeats); with repeats 0..15 of 5 bits, 16 of 2 and 17,
// 18 of 3; and the repeat-capable one without 16 and 18, which does not add up.
std::vector<int> plainCodeLengths() {
  std::vector<int> c(19, 0);
  for (int s = 0; s < 16; ++s) c[s] = 4;
  return c;
}
std::vector<int> repeatCodeLengths() {
  std::vector<int> c(19, 5);
  c[16] = 2;
  c[17] = c[18] = 3;
  return c;
}

struct Dynamic {
  std::vector<int> lit;   // lengths of literal/length codes 0..
  std::vector<int> dist;  // lengths of distance codes
  std::vector<int> cl = plainCodeLengths();
  std::vector<std::pair<int, int>> sequence;  // code-length symbols and their extra bits; empty: one a length
  std::string text;                           // literals, then the end of the block
};

void writeDynamic(BitWriter& w, bool last, const Dynamic& d) {
  w.bits(last, 1);
  w.bits(2, 2);
  w.bits(static_cast<uint32_t>(d.lit.size() - 257), 5);
  w.bits(static_cast<uint32_t>(d.dist.size() - 1), 5);
  w.bits(15, 4);
  static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (int s : kOrder) w.bits(static_cast<uint32_t>(d.cl[s]), 3);
  const std::vector<uint32_t> clCodes = canonical(d.cl);
  std::vector<std::pair<int, int>> sequence = d.sequence;
  if (sequence.empty()) {
    for (int l : d.lit) sequence.push_back({l, 0});
    for (int l : d.dist) sequence.push_back({l, 0});
  }
  static const int kExtra[3] = {2, 3, 7};
  for (auto [symbol, extra] : sequence) {
    w.code(clCodes[symbol], d.cl[symbol]);
    if (symbol >= 16) w.bits(static_cast<uint32_t>(extra), kExtra[symbol - 16]);
  }
  const std::vector<uint32_t> litCodes = canonical(d.lit);
  for (unsigned char c : d.text) w.code(litCodes[c], d.lit[c]);
  if (d.lit.size() > 256 && d.lit[256]) w.code(litCodes[256], d.lit[256]);
}

// Fixed codes: a literal/length symbol, a distance code.
void fixedSymbol(BitWriter& w, int s) {
  if (s < 144)
    w.code(0x30 + s, 8);
  else if (s < 256)
    w.code(0x190 + s - 144, 9);
  else if (s < 280)
    w.code(s - 256, 7);
  else
    w.code(0xC0 + s - 280, 8);
}

// A zlib stream round deflate data: the header (window 2^(8 + cinfo)) and the Adler-32 of `content`.
Bytes zlibStream(BitWriter w, const Bytes& content, int cinfo = 7) {
  w.flush();
  const int cmf = (cinfo << 4) | 8;
  // Sized once and filled in place: GCC 12 at -O3 takes an insert after a two-byte start for a copy past
  // the end of the start (-Warray-bounds).
  Bytes s(2 + w.out.size());
  s[0] = static_cast<uint8_t>(cmf);
  s[1] = static_cast<uint8_t>(31 - (cmf * 256) % 31);
  std::copy(w.out.begin(), w.out.end(), s.begin() + 2);
  const uLong a = adler32(adler32(0, nullptr, 0), content.data(), static_cast<uInt>(content.size()));
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<uint8_t>(a >> (8 * i)));
  return s;
}

Bytes bytesOf(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// Lengths for literals 'a' (1 bit), 'b' and the end of the block (2 bits each): a complete set.
std::vector<int> abLengths() {
  std::vector<int> lit(257, 0);
  lit['a'] = 1;
  lit['b'] = 2;
  lit[256] = 2;
  return lit;
}

Bytes oneDynamicBlock(const Dynamic& d) {
  BitWriter w;
  writeDynamic(w, true, d);
  return zlibStream(w, bytesOf(d.text));
}

struct Verdict {
  bool taken = false;
  Bytes out;
};

template <typename Inflater>
Verdict inflateWhole(const Bytes& s, std::size_t split) {
  const std::vector<const uint8_t*> data = {s.data(), s.data() + split};
  const std::vector<std::size_t> lengths = {split, s.size() - split};
  Verdict v;
  Inflater z(data, lengths);
  if (!z.start()) return v;
  for (;;) {
    const std::size_t before = z.produced();
    v.out.resize(before + 4096);
    const auto r = z.read(v.out.data() + before, 4096);
    if (r == Inflater::failed) return v;
    if (r == Inflater::streamEnded) {
      v.out.resize(z.produced());
      v.taken = true;
      return v;
    }
  }
}

// Both inflaters over the stream cut into two chunks at every place: the same verdict and the same bytes.
void expectZlibsVerdict(const Bytes& s, bool zlibTakes, const std::string& what) {
  for (std::size_t split = 0; split <= s.size(); ++split) {
    const Verdict slow = inflateWhole<ZlibInflater>(s, split);
    const Verdict fast = inflateWhole<FastInflater>(s, split);
    ASSERT_EQ(slow.taken, zlibTakes) << what << ", cut at " << split;
    ASSERT_EQ(fast.taken, slow.taken) << what << ", cut at " << split;
    if (fast.taken) {
      ASSERT_EQ(fast.out, slow.out) << what << ", cut at " << split;
    }
  }
}

TEST(FastInflater, TakesExactlyTheBlockHeadersZlibTakes) {
  std::vector<int> twoDistances = {1, 1};  // complete
  struct Case {
    const char* what;
    Dynamic block;
    bool zlibTakes;
  };
  std::vector<Case> cases;
  cases.push_back({"complete codes", {abLengths(), twoDistances, plainCodeLengths(), {}, "abba"}, true});
  cases.push_back(
      {"a single distance code of one bit", {abLengths(), {1}, plainCodeLengths(), {}, "ab"}, true});
  cases.push_back({"no distance codes at all", {abLengths(), {0}, plainCodeLengths(), {}, "ba"}, true});
  cases.push_back(
      {"distance codes that do not add up", {abLengths(), {2, 2}, plainCodeLengths(), {}, "ab"}, false});
  cases.push_back({"too many distance codes", {abLengths(), {1, 1, 1}, plainCodeLengths(), {}, "ab"}, false});
  {
    std::vector<int> lit = abLengths();
    lit['b'] = 0;  // 'a' of 1 bit and the end of 2: half a code left over
    cases.push_back({"literal codes that do not add up", {lit, {1}, plainCodeLengths(), {}, "aa"}, false});
    std::vector<int> only(257, 0);
    only[256] = 1;
    cases.push_back({"only the end of the block, of one bit", {only, {1}, plainCodeLengths(), {}, ""}, true});
    std::vector<int> noEnd = abLengths();
    noEnd[256] = 0;
    noEnd['c'] = 2;
    cases.push_back({"no end-of-block code", {noEnd, {1}, plainCodeLengths(), {}, "ab"}, false});
  }
  {
    std::vector<int> cl(19, 0);  // 0..15 of 5 bits: only half the code is used
    for (int s = 0; s < 16; ++s) cl[s] = 5;
    cases.push_back(
        {"a code-length code that does not add up", {abLengths(), twoDistances, cl, {}, "ab"}, false});
  }
  {
    // 'a'..'b' as lengths, the zeros between by repeats: 97 zeros, 1, 2, 256 - 99 zeros, 2, then two 1s.
    const std::vector<std::pair<int, int>> good = {{18, 97 - 11}, {1, 0}, {2, 0}, {18, 138 - 11},
                                                   {18, 19 - 11}, {2, 0}, {1, 0}, {16, 0}};
    Dynamic d{abLengths(), twoDistances, repeatCodeLengths(), good, "abab"};
    // {16, 0} repeats the 1 three times: one more distance code than there are.
    cases.push_back({"a repeat past the last length", d, false});
    d.sequence.back() = {1, 0};
    cases.push_back({"repeats of zeros", d, true});
    d.sequence.insert(d.sequence.begin(), {16, 0});
    cases.push_back({"a repeat with nothing before it", d, false});
  }
  for (const Case& c : cases) expectZlibsVerdict(oneDynamicBlock(c.block), c.zlibTakes, c.what);
}

TEST(FastInflater, ChecksTheHeaderOfEveryBlockAndTheEndOfTheStream) {
  const Dynamic good{abLengths(), {1, 1}, plainCodeLengths(), {}, "abba"};
  Dynamic bad = good;
  bad.dist = {2, 2};
  BitWriter fixedThenBad;  // a fixed block, a stored one, then the bad header
  fixedThenBad.bits(0, 1);
  fixedThenBad.bits(1, 2);
  fixedSymbol(fixedThenBad, 'x');
  fixedSymbol(fixedThenBad, 256);
  fixedThenBad.bits(0, 3);
  fixedThenBad.flush();
  for (int b : {1, 0, 0xFE, 0xFF, int{'y'}}) fixedThenBad.out.push_back(static_cast<uint8_t>(b));
  BitWriter goodThenGood = fixedThenBad;
  writeDynamic(fixedThenBad, true, bad);
  writeDynamic(goodThenGood, true, good);
  expectZlibsVerdict(zlibStream(fixedThenBad, bytesOf("xyabba")), false, "a bad header in the third block");
  const Bytes whole = zlibStream(goodThenGood, bytesOf("xyabba"));
  expectZlibsVerdict(whole, true, "three good blocks");

  Bytes badSum = whole;
  // at(), not back(): GCC 12 at -O3 follows back() into an empty vector it cannot rule out (-Warray-bounds).
  badSum.at(badSum.size() - 1) ^= 1;
  expectZlibsVerdict(badSum, false, "a wrong checksum");
  expectZlibsVerdict(Bytes(whole.begin(), whole.end() - 1), false, "a checksum cut short");
  Bytes badStored = whole;
  badStored[2 + 3] ^= 0x10;  // the stored block's length, no longer the complement of the next two bytes
  expectZlibsVerdict(badStored, false, "a stored length that its complement denies");

  BitWriter fixed;  // symbols the fixed code has but deflate does not use
  fixed.bits(1, 1);
  fixed.bits(1, 2);
  fixedSymbol(fixed, 286);
  expectZlibsVerdict(zlibStream(fixed, {}), false, "length symbol 286");
  BitWriter farDistance;
  farDistance.bits(1, 1);
  farDistance.bits(1, 2);
  fixedSymbol(farDistance, 'a');
  fixedSymbol(farDistance, 257);  // length 3
  farDistance.code(30, 5);
  expectZlibsVerdict(zlibStream(farDistance, {}), false, "distance code 30");
  BitWriter beforeStart;
  beforeStart.bits(1, 1);
  beforeStart.bits(1, 2);
  fixedSymbol(beforeStart, 'a');
  fixedSymbol(beforeStart, 257);
  beforeStart.code(1, 5);  // distance 2, one byte before the start
  fixedSymbol(beforeStart, 256);
  expectZlibsVerdict(zlibStream(beforeStart, bytesOf("a")), false, "a distance before the start");
}

// Streams of the differential test (bench/inflate_diff) that ISA-L took and zlib refuses.
// The reader reads its rows a batch at a time and changes them once read; ISA-L writes most of them straight
// into the batch. At every block's end the window must still be the last 32 KiB of the stream, whatever the
// batches: once, a window gone stale made a smooth picture's later distances look too far back.
TEST(FastInflater, WindowHoldsAcrossBatchesThatAreChangedOnceRead) {
  // A smooth picture's rows: slowly changing bytes with a little noise, in many blocks of zlib's making.
  const std::size_t width = 3 * 1500, rows = 400;
  Bytes raw(rows * width);
  uint32_t seed = 5;
  for (std::size_t y = 0; y < rows; ++y)
    for (std::size_t x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      raw[y * width + x] =
          static_cast<uint8_t>(128 + 60 * std::sin(x / 300.0 + y / 50.0) + ((seed >> 16) % 3));
    }
  uLongf n = compressBound(raw.size());
  Bytes stream(n);
  ASSERT_EQ(compress2(stream.data(), &n, raw.data(), raw.size(), 6), Z_OK);
  stream.resize(n);
  const std::vector<const uint8_t*> data = {stream.data()};
  const std::vector<std::size_t> lengths = {stream.size()};
  for (const std::size_t batch : {1000, 12001, 60005, 65536, 100000, 1000000}) {
    FastInflater z(data, lengths);
    ASSERT_TRUE(z.start());
    Bytes out(batch);
    for (std::size_t at = 0; at < raw.size(); at += batch) {
      const std::size_t k = std::min(batch, raw.size() - at);
      ASSERT_EQ(z.read(out.data(), k), FastInflater::filled) << "batch " << batch << " at " << at;
      ASSERT_EQ(0, std::memcmp(out.data(), raw.data() + at, k)) << "batch " << batch << " at " << at;
      std::memset(out.data(), 0xA5, k);
    }
    EXPECT_EQ(z.finish(4096), kPngOk) << "batch " << batch;
  }
}

TEST(FastInflater, RefusesTheStreamsFoundByTheDifferentialTest) {
  const std::filesystem::path folder = std::filesystem::path(PURLGATE_SOURCE_DIR) / "tests/fixtures/inflate";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t split : {std::size_t{0}, s.size() / 3, s.size() / 2}) {
      EXPECT_FALSE(inflateWhole<ZlibInflater>(s, split).taken) << entry.path();
      EXPECT_FALSE(inflateWhole<FastInflater>(s, split).taken) << entry.path();
    }
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace purlgate::png_detail
