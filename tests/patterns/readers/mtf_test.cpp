// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;
using Rows = std::vector<std::vector<int>>;

// The 160-byte header is zero except the row count and width as little-endian 16-bit values at
// offsets 64 and 66; the run bytes follow from 160.
Bytes mtfFile(int rows, int width, const Bytes& runs) {
  Bytes b(160, 0);
  b[64] = rows & 0xFF;
  b[65] = rows >> 8;
  b[66] = width & 0xFF;
  b[67] = width >> 8;
  test::appendBytes(b, runs);
  return b;
}

using Result = test::ReadResult;

Result readMtf(Bytes bytes) {
  return test::readBytes(ReadMtf, std::move(bytes), "t.mtf");
}

Rows rowsOf(const uint8_t* image) {
  Rows rows;
  for (int r = 0; r < stiRows(image); ++r) {
    const uint8_t* row = stiStitchData(image) + r * stiStitches(image);
    rows.emplace_back(row, row + stiStitches(image));
  }
  return rows;
}

// Expands (value, count) pairs into one row.
std::vector<int> runs(std::initializer_list<std::pair<int, int>> list) {
  std::vector<int> row;
  for (auto [value, count] : list) row.insert(row.end(), count, value);
  return row;
}

TEST(MtfReader, DecodesRuns) {
  struct Case {
    const char* what;
    int rows, width;
    Bytes data;
    Rows want;
    int colours;
  };
  // 0x0F gives eight stitches of 1, 0x10 one stitch of 2 and 0x3F a run of 7 cut at the 3-stitch
  // row end, the next row starting from the next byte. Bytes with the high bit set, such as 0x94
  // and 0xAC, take their length from the next byte plus one, so 0xAC 0xFE then 0xAC 0x2C give 255
  // + 45 = 300 stitches, while 0xFF as the length gives none.
  const Case cases[] = {
      {"short run, then a zero run cut at the row end", 1, 10, {0x0F, 0xC4}, {runs({{1, 8}, {0, 2}})}, 2},
      {"long run", 1, 12, {0x94, 0x09, 0x7A}, {runs({{5, 10}, {15, 2}})}, 2},
      {"long run of zero length", 1, 3, {0x94, 0xFF, 0x08}, {runs({{1, 1}, {0, 2}})}, 2},
      {"low bits of a long run are ignored", 1, 2, {0x97, 0x01}, {runs({{5, 2}})}, 1},
      {"each row starts afresh", 2, 3, {0x3F, 0x10}, {runs({{7, 3}}), runs({{2, 1}, {0, 2}})}, 2},
      {"300 stitches of one colour", 1, 300, {0xAC, 0xFE, 0xAC, 0x2C}, {runs({{11, 300}})}, 1},
      {"runs end early: the rest stays 0", 2, 4, {0x09}, {runs({{1, 2}, {0, 2}}), runs({{0, 4}})}, 2},
      {"no rows", 0, 5, {0x09}, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Result res = readMtf(mtfFile(k.rows, k.width, k.data));
    ASSERT_EQ(k.colours, res.code);
    EXPECT_EQ(k.want, rowsOf(res.image.get()));
    // The return code and the colour count stored in the header must agree in every case.
    EXPECT_EQ(k.colours, res.image.get()[kStiColourCount]);
  }
}

TEST(MtfReader, BackgroundGivenAndNoEntryFlags) {
  Result res = readMtf(mtfFile(1, 4, {0x0B}));
  ASSERT_EQ(1, res.code);
  const uint8_t* p = res.image.get();
  // This reader takes background 0 as given, origin 1, unlike the KSW reader's origin 0.
  EXPECT_EQ(0, p[kStiBackground]);
  EXPECT_EQ(1, p[kStiBackgroundOrigin]);
  // None of the 256 entries carries any flag in its fourth byte, not even the background entry.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(0, stiPaletteEntry(p, i)[3]) << i;
  const uint8_t* e = stiPaletteEntry(p, 6);
  // Entry 6 must come out as 0, 85, 170.
  EXPECT_EQ((std::vector<int>{0, 85, 170}), (std::vector<int>{e[0], e[1], e[2]}));
}

TEST(MtfReader, ShortFiles) {
  // Shorter than the run data: all stitches 0.
  Bytes b = mtfFile(2, 3, {});
  // 100 bytes end before the 160-byte header does, yet the size at 64 to 67 is present, so the
  // file is read with every stitch left at 0.
  b.resize(100);
  Result res = readMtf(b);
  ASSERT_EQ(1, res.code);
  EXPECT_EQ((Rows{{0, 0, 0}, {0, 0, 0}}), rowsOf(res.image.get()));
  // No room for the size at all.
  b.resize(67);
  EXPECT_EQ(kErrFormat, readMtf(b).code);
  // A size that no data could fill is refused, not allocated.
  EXPECT_EQ(kErrFormat, readMtf(mtfFile(65535, 65535, {0xFF})).code);
}

TEST(MtfReader, ExampleLoads) {
  const test::LoadedFile r = test::loadFile(PURLGATE_SOURCE_DIR "/examples/border.mtf");
  const uint8_t* image = r.p();
  ASSERT_TRUE(image);
  EXPECT_GE(r.code, 2);
}

}  // namespace
}  // namespace purlgate
