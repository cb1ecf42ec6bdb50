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

using Result = test::ReadResult;

// Runs ReadMt through test::readBytes with a .mt path.
Result readMt(Bytes bytes) {
  return test::readBytes(ReadMt, std::move(bytes), "t.mt");
}

Rows rowsOf(const uint8_t* image) {
  Rows rows;
  for (int r = 0; r < stiRows(image); ++r) {
    const uint8_t* row = stiStitchData(image) + r * stiStitches(image);
    rows.emplace_back(row, row + stiStitches(image));
  }
  return rows;
}

// Builds a zero row of the given width with each listed (column, value) pair set.
std::vector<int> with(int width, std::initializer_list<std::pair<int, int>> set) {
  std::vector<int> row(width, 0);
  for (auto [x, v] : set) row[x] = v;
  return row;
}

TEST(MtReader, DecodesBitPlanes) {
  struct Case {
    const char* what;
    Bytes file;
    Rows rows;
    int result;
  };
  // The first two bytes are the width, high byte first, and each group of eight stitches takes
  // four bytes: three bit planes, lowest bit for the first stitch and plane k adding 1 << k, then
  // an unused byte. So 0x01, 0x01, 0x81 give stitch 0 the value 7 and stitch 7 the value 4. Bytes
  // left over after the last whole row are dropped.
  const Case cases[] = {
      {"one row of 16",
       {0x00, 0x10, 0x01, 0x02, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00},
       {with(16, {{0, 1}, {1, 2}, {15, 1}})},
       3},
      {"third plane and the unused byte",
       {0x00, 0x08, 0x01, 0x01, 0x81, 0xFF},
       {with(8, {{0, 7}, {7, 4}})},
       3},
      {"width 10: only two stitches of the second group",
       {0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00},
       {with(10, {{8, 5}, {9, 5}})},
       2},
      {"whole rows only", {0x00, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, {with(16, {{0, 1}})}, 2},
      {"two rows, file order kept", {0x00, 0x01, 1, 0, 0, 0, 0, 1, 0, 0}, {{1}, {2}}, 1},
      {"width only", {0x00, 0x05}, {}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Result res = readMt(k.file);
    ASSERT_EQ(k.result, res.code);
    EXPECT_EQ(k.rows, rowsOf(res.image.get()));
    // The return code and the colour count stored in the header must agree in every case.
    EXPECT_EQ(k.result, res.image.get()[kStiColourCount]);
  }
}

TEST(MtReader, PaletteAndBackground) {
  // 0xFE leaves stitch 0 at 0 and sets stitches 1 to 7 in the first plane, and the value with more
  // stitches, 1, becomes the background.
  Result res = readMt({0x00, 0x08, 0xFE, 0x00, 0x00, 0x00});  // 0 once, 1 seven times
  ASSERT_EQ(2, res.code);
  const uint8_t* p = res.image.get();
  EXPECT_EQ(1, p[kStiBackground]);
  EXPECT_EQ(0, p[kStiBackgroundOrigin]);
  const uint8_t* e = stiPaletteEntry(p, 1);
  // Entry 1 gets the fixed colour 0, 16, 240 with 0x50 in its fourth byte, and the unused entry 15
  // is grey 128 with 0.
  EXPECT_EQ((std::vector<int>{0, 16, 240, 0x50}), (std::vector<int>{e[0], e[1], e[2], e[3]}));
  e = stiPaletteEntry(p, 15);
  EXPECT_EQ((std::vector<int>{128, 128, 128, 0}), (std::vector<int>{e[0], e[1], e[2], e[3]}));
}

TEST(MtReader, RefusesBadLengthsAndWidthZero) {
  // Refused are five picture bytes, where every accepted file above carries a multiple of four; a
  // single byte with no room for the width; and width 0.
  for (const Bytes& file : {Bytes{0x00, 0x10, 1, 2, 3, 4, 5}, Bytes{0x00}, Bytes{0x00, 0x00, 1, 2, 3, 4}}) {
    Result res = readMt(file);
    EXPECT_EQ(kErrFormat, res.code);
    EXPECT_FALSE(res.image);
  }
}

TEST(MtReader, ExampleLoads) {
  const test::LoadedFile r = test::loadFile(PURLGATE_SOURCE_DIR "/examples/diamonds.mt");
  const uint8_t* image = r.p();
  ASSERT_TRUE(image);
  EXPECT_GE(r.code, 2);
}

}  // namespace
}  // namespace purlgate
