// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/pattern_code.h"

#include <gtest/gtest.h>

#include <vector>

#include "patterns/sti_image.h"

namespace purlgate {
namespace {

// Encodes one row through encodeRow into a fresh buffer. The tests read its first two bytes as the
// little-endian length L of what follows, so a whole record is L + 2 bytes.
std::vector<uint8_t> record(const std::vector<uint8_t>& stitches) {
  std::vector<uint8_t> out;
  encodeRow(stitches.data(), stitches.size(), out);
  return out;
}

// Joins times copies of group end to end, so a count of 0 or less gives an empty row; {1, 2, 2}
// taken 100 times gives the 300 stitches of the fourth case below.
std::vector<uint8_t> repeated(std::vector<uint8_t> group, int times) {
  std::vector<uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), group.begin(), group.end());
  return out;
}

struct RowCase {
  const char* name;
  std::vector<uint8_t> stitches;
  std::size_t length;             // L
  std::vector<uint8_t> expected;  // the bytes after L (all of them, or the first few when longer)
};

TEST(PatternCode, RowsEncodeAsTheConsoleReadsThem) {
  // The expected bytes read as a count of 128 + n before one stitch repeated n times, a count n
  // below 128 before n stitches as they are, and a closing 0. {1, 1, 1, 2, 3} gives 131 1, then 2
  // 2 3, then 0, so L = 6; 300 nines split into repeats of 127, 127 and 46.
  const RowCase cases[] = {
      {"literal after a repeat", {1, 1, 1, 2, 3}, 6, {131, 1, 2, 2, 3, 0}},
      {"300 equal stitches", std::vector<uint8_t>(300, 9), 7, {255, 9, 255, 9, 174, 9, 0}},
      {"literal byte turns into a repeat", {5, 6, 6, 6}, 5, {1, 5, 131, 6, 0}},
      {"1,2,2 repeated", repeated({1, 2, 2}, 100), 401, {1, 1, 130, 2, 1, 1, 130, 2}},
      {"one stitch", {7}, 3, {1, 7, 0}},
  };
  for (const RowCase& c : cases) {
    const std::vector<uint8_t> r = record(c.stitches);
    // Guards the two length bytes read below. The last comparison covers only as many bytes as
    // expected holds, so a long record is checked by its length and its first bytes.
    ASSERT_GE(r.size(), 2u) << c.name;
    EXPECT_EQ(c.length, std::size_t(r[0] | r[1] << 8)) << c.name;
    EXPECT_EQ(c.length + 2, r.size()) << c.name;
    EXPECT_EQ(c.expected, std::vector<uint8_t>(r.begin() + 2, r.begin() + 2 + c.expected.size())) << c.name;
  }
}

TEST(PatternCode, LiteralRunsStopAt127) {
  std::vector<uint8_t> row;
  // 130 alternating 1s and 2s fill one literal run of 127 and leave 2, 1, 2; the pushed 2 makes
  // the last two equal. That gives a literal of 2 at r[130] and, three bytes on, 130 for a repeat
  // of 2.
  for (int i = 0; i < 130; ++i) row.push_back(static_cast<uint8_t>(1 + i % 2));
  row.push_back(row.back());  // an equal stitch right after the split
  const std::vector<uint8_t> r = record(row);
  EXPECT_EQ(127, r[2]);
  EXPECT_EQ(2, r[2 + 128]);  // the next literal run: 2 stitches, then a repeat of 2
  EXPECT_EQ(130, r[2 + 128 + 3]);
  EncodedLayout layout;
  // As in the broken-data cases below, the header's first two bytes give the width, here 131, and
  // the next two the row count, 1.
  std::vector<uint8_t> data = {static_cast<uint8_t>(row.size()), 0, 1, 0, 0, 0};
  data.insert(data.end(), r.begin(), r.end());
  ASSERT_TRUE(checkEncodedPattern(data.data(), data.size(), layout));
  EXPECT_EQ(2, layout.colours);
}

// Copies stitches in without a bound, so they must fit the rows by width area, then sets the flags
// byte.
StiPtr image(uint16_t rows, uint16_t width, const std::vector<uint8_t>& stitches, uint8_t flags = 0,
             std::size_t extra = 0) {
  StiPtr img = allocStiImage(rows, width, extra);
  std::copy(stitches.begin(), stitches.end(), stiStitchData(img.get()));
  img.get()[kStiFlags] = flags;
  return img;
}

TEST(PatternCode, ColourPatternsAreRaisedBy48UntilNoZeroOr255) {
  struct Case {
    std::vector<uint8_t> in, out;
  } cases[] = {
      {{1, 1, 1, 2, 3}, {1, 1, 1, 2, 3}},
      {{0, 15, 3}, {48, 63, 51}},
      {{48, 63}, {48, 63}},
      {{207, 0}, {47, 96}},  // the first raise gives 255, so twice
  };
  for (const Case& c : cases) {
    StiPtr img = image(1, static_cast<uint16_t>(c.in.size()), c.in);
    ASSERT_TRUE(adaptStitchValues(img.get(), stiImageSize(1, c.in.size())));
    EXPECT_EQ(c.out, std::vector<uint8_t>(stiStitchData(img.get()), stiStitchData(img.get()) + c.in.size()));
  }
  // Values that put a 0 into every one of the 16 raises: refused.
  std::vector<uint8_t> all;
  // As bytes these are 48 times -k mod 256, so after j raises element k is 48 times (j - k) mod
  // 256. That is 0 when j = k, so each raise count from 0 to 15 leaves a 0.
  for (int k = 0; k < 16; ++k) all.push_back(static_cast<uint8_t>(256 - 48 * k));  // 0, 208, 160, ...
  StiPtr img = image(1, 16, all);
  EXPECT_FALSE(adaptStitchValues(img.get(), stiImageSize(1, 16)));
}

TEST(PatternCode, SymbolPatternsKeepOnlyTheirRowStitches) {
  // Row byte 7, stitches 33 35 34, no H, J or 138: 7 255 7.
  StiPtr img = image(1, 3, {33, 35, 34}, kStiLace, 1);
  stiSetExtra(img.get(), kExtraRowByte);
  // Index 3 lies one past the row's three stitches, in the byte that the extra of 1 adds.
  stiStitchData(img.get())[3] = 7;
  ASSERT_TRUE(adaptStitchValues(img.get(), stiImageSize(1, 3, 1)));
  EXPECT_EQ((std::vector<uint8_t>{7, 255, 7}),
            std::vector<uint8_t>(stiStitchData(img.get()), stiStitchData(img.get()) + 3));

  // An H selects filling with 0; without a row-byte block 33 and 34 keep their codes.
  StiPtr h = image(2, 2, {33, 72, 34, 138}, kStiTechnique);
  ASSERT_TRUE(adaptStitchValues(h.get(), stiImageSize(2, 2)));
  EXPECT_EQ((std::vector<uint8_t>{33, 0, 34, 0}),
            std::vector<uint8_t>(stiStitchData(h.get()), stiStitchData(h.get()) + 4));
}

TEST(PatternCode, CheckRefusesBrokenData) {
  const std::vector<uint8_t> good = {3, 0, 1, 0, 0, 0, 4, 0, 131, 1, 0, 0};  // wrong: end byte early
  EncodedLayout layout;
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    bool ok;
  } cases[] = {
      {"whole", {3, 0, 1, 0, 0, 0, 3, 0, 131, 1, 0}, true},
      {"too short for the header", {3, 0, 1, 0, 0}, false},
      {"row missing", {3, 0, 2, 0, 0, 0, 3, 0, 131, 1, 0}, false},
      {"runs past the end", {3, 0, 1, 0, 0, 0, 3, 0, 3, 1, 2}, false},
      {"no end byte", {3, 0, 1, 0, 0, 0, 3, 0, 131, 1, 9}, false},
      {"L disagrees with the record", {3, 0, 1, 0, 0, 0, 9, 0, 131, 1, 0}, false},
      {"end byte before the row is full", good, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ok, checkEncodedPattern(c.data.data(), c.data.size(), layout)) << c.name;
}

}  // namespace
}  // namespace purlgate
