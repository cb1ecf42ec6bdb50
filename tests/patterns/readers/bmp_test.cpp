// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

using test::Bytes;
using test::makeBmp;
using test::readBytes;

// Checks ReadBmp on bitmaps built in memory by test::makeBmp and read through test::readBytes,
// which gives back the code, the image, its size and stitch lookup by row and stitch. Palette
// depths of 1, 4 and 8 bits must return the stored indices with the colour table copied. 24- and
// 32-bit pixels are numbered by first appearance, bottom row first, and colours after the 256th
// share index 0. grey(n) builds a table of n four-byte entries where entry i holds i, so a copied
// entry shows by its value.
Bytes grey(int n) {
  Bytes p;
  for (int i = 0; i < n; ++i) p.insert(p.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  return p;
}

struct DepthCase {
  int depth;
  Bytes row;                  // one stored row, unpadded
  std::vector<uint8_t> want;  // stitches of that row
};

// Rows are read from the most significant bits: at depth 1, 0xA5 0x80 gives 1 0 1 0 0 1 0 1 then 1
// 0. At depth 4, 0x12 0x3F 0xE0 gives 1 2 3 15 14 0, the high nibble being the earlier stitch.
TEST(ReadBmp, EachPaletteDepthGivesIndices) {
  const DepthCase cases[] = {
      {1, {0xA5, 0x80}, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0}},
      {4, {0x12, 0x3F, 0xE0, 0x00, 0x00}, {1, 2, 3, 15, 14, 0, 0, 0, 0, 0}},
      {8, {9, 8, 7, 6, 5, 4, 3, 2, 1, 200}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 200}},
  };
  for (const auto& c : cases) {
    const int entries = 1 << c.depth;
    auto r = readBytes(ReadBmp, makeBmp(10, 2, c.depth, {c.row, c.row}, grey(entries)));
    ASSERT_EQ(0, r.code) << c.depth;
    EXPECT_EQ(2, stiRows(r.p()));
    EXPECT_EQ(10, stiStitches(r.p()));
    for (int s = 0; s < 10; ++s)
      EXPECT_EQ(c.want[s], r.stitch(1, s)) << "depth " << c.depth << " stitch " << s;
    // Palette copied, entry 255 white.
    EXPECT_EQ(entries - 1 == 255 ? 255 : entries - 1, stiPaletteEntry(r.p(), entries - 1)[2]);
    EXPECT_EQ(255, stiPaletteEntry(r.p(), 255)[0]);
    EXPECT_EQ(255, stiPaletteEntry(r.p(), 255)[2]);
    // The result is 1041 bytes plus one byte per stitch, here 10 stitches by 2 rows.
    EXPECT_EQ(1041u + 20, r.size);
  }
}

// Bitmap rows are stored bottom first, and the first stored row becomes row 0, so row 2 holds the
// third stored row.
TEST(ReadBmp, RowsKeepTheirOrderBottomFirst) {
  auto r = readBytes(ReadBmp, makeBmp(2, 3, 8, {{1, 1}, {2, 2}, {3, 3}}, grey(256)));
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(1, r.stitch(0, 0));
  EXPECT_EQ(3, r.stitch(2, 1));
}

TEST(ReadBmp, TrueColourIsNumberedInOrderOfAppearance) {
  // Bottom-left red, then green, red, blue.
  const Bytes row0 = {0, 0, 255, 0, 255, 0};
  const Bytes row1 = {0, 0, 255, 255, 0, 0};
  auto r = readBytes(ReadBmp, makeBmp(2, 2, 24, {row0, row1}));
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(0, r.stitch(0, 0));
  EXPECT_EQ(1, r.stitch(0, 1));
  EXPECT_EQ(0, r.stitch(1, 0));
  EXPECT_EQ(2, r.stitch(1, 1));
  // Entries keep the file's blue, green, red order, so red lands in the third byte and blue in the
  // first.
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 0)[2]);  // red
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 1)[1]);  // green
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 2)[0]);  // blue
  EXPECT_EQ(2, r.p()[kStiColourCount]);          // the most colours in one row
}

// The two pixels match in their first three bytes and differ only in the fourth.
TEST(ReadBmp, ThirtyTwoBitColoursDifferInTheFourthByte) {
  const Bytes row = {1, 2, 3, 0, 1, 2, 3, 9};
  auto r = readBytes(ReadBmp, makeBmp(2, 1, 32, {row}));
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(0, r.stitch(0, 0));
  EXPECT_EQ(1, r.stitch(0, 1));
}

TEST(ReadBmp, ColoursAfterThe256thGetIndexZero) {
  Bytes row;
  for (int i = 0; i < 300; ++i) row.insert(row.end(), {uint8_t(i), uint8_t(i >> 8), 7});
  auto r = readBytes(ReadBmp, makeBmp(300, 1, 24, {row}));
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(254, r.stitch(0, 254));
  EXPECT_EQ(255, r.stitch(0, 255));
  EXPECT_EQ(0, r.stitch(0, 256));
  EXPECT_EQ(0, r.stitch(0, 299));
  // Entry 255 is whitened although colour 255 is in use.
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 255)[0]);
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 255)[1]);
}

TEST(ReadBmp, RepeatedRowsAreNumberedAsAnyOther) {
  // 300 colours in rows that repeat, some only in their padding: the stitches are those of numbering every
  // pixel in turn, bottom row first, colours after the 256th getting index 0.
  for (int depth : {24, 32}) {
    const int width = 150, bytes = depth / 8;
    auto rowOf = [&](int first) {
      Bytes row;
      for (int x = 0; x < width; ++x) {
        const int c = (first + x) % 300;
        row.insert(row.end(), {uint8_t(c), uint8_t(c >> 8), 7});
        if (depth == 32) row.push_back(1);
      }
      return row;
    };
    const std::vector<Bytes> rows = {rowOf(0), rowOf(0), rowOf(150), rowOf(0), rowOf(150), rowOf(150)};
    Bytes file = makeBmp(width, static_cast<int>(rows.size()), depth, rows);
    // At depth 24 a row of 150 pixels takes 450 bytes padded to 452, and the top row is stored
    // last, so this is the last padding byte of the row before it; the stitches must stay the
    // same.
    if (depth == 24) file[file.size() - 452 - 1] = 0x5A;  // padding of the next to last row
    auto r = readBytes(ReadBmp, file);
    ASSERT_EQ(0, r.code) << depth;

    std::vector<uint32_t> seen;
    for (std::size_t y = 0; y < rows.size(); ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = rows[y].data() + bytes * x;
        const uint32_t colour = p[0] | (p[1] << 8) | (p[2] << 16);
        auto at = std::find(seen.begin(), seen.end(), colour);
        if (at == seen.end()) seen.push_back(colour);
        const std::size_t n = std::find(seen.begin(), seen.end(), colour) - seen.begin();
        ASSERT_EQ(n < 256 ? n : 0, r.stitch(static_cast<int>(y), x))
            << depth << " row " << y << " pixel " << x;
      }
    // Every row holds 150 different colours, and colour 200, stored as 200, 0, 7, keeps its 7 in
    // the third byte of its entry.
    EXPECT_EQ(150, r.p()[kStiColourCount]) << depth;
    EXPECT_EQ(7, stiPaletteEntry(r.p(), 200)[2]) << depth;
  }
}

// The colour table is found after whatever header size is given, so 40-, 108- and 124-byte headers
// all yield entry 1 as 40, 50, 60.
TEST(ReadBmp, ColourTableFollowsALargerHeader) {
  for (uint32_t header : {40u, 108u, 124u}) {
    Bytes palette = {10, 20, 30, 0, 40, 50, 60, 0};
    auto r = readBytes(ReadBmp, makeBmp(8, 1, 1, {{0x0F}}, palette, header));
    ASSERT_EQ(0, r.code) << header;
    EXPECT_EQ(40, stiPaletteEntry(r.p(), 1)[0]) << header;
    EXPECT_EQ(60, stiPaletteEntry(r.p(), 1)[2]) << header;
  }
}

TEST(ReadBmp, BadInputIsRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    int code;
  };
  Bytes good = makeBmp(4, 2, 8, {{1, 2, 3, 4}, {1, 2, 3, 4}}, grey(256));
  // Copies the good file and writes v over n little-endian bytes at off, so each case damages one
  // header field.
  auto with = [&](std::size_t off, uint32_t v, int n) {
    Bytes b = good;
    test::putLe(b, off, v, n);
    return b;
  };
  Bytes truncated = good;
  truncated.resize(truncated.size() - 5);
  const Case cases[] = {
      {"short", Bytes(53, 'B'), -4},
      {"not BM", with(0, 'X', 1), -4},
      {"16 bits", with(28, 16, 2), -5},
      {"2 bits", with(28, 2, 2), -5},
      {"width 0", with(18, 0, 4), -4},
      {"height 0", with(22, 0, 4), -4},
      {"top-down", with(22, uint32_t(-2), 4), -4},
      {"compressed", with(30, 1, 4), -4},
      {"core header", with(14, 12, 4), -4},
      {"truncated pixels", truncated, -4},
      {"pixel offset past the end", with(10, 0xFFFFFFF0u, 4), -4},
      {"huge width", with(18, 0xFFFF, 4), -4},
      {"huge height", with(22, 0xFFFF, 4), -4},
  };
  for (const auto& c : cases) {
    auto r = readBytes(ReadBmp, c.bytes);
    EXPECT_EQ(c.code, r.code) << c.name;
    EXPECT_FALSE(r.image) << c.name;
  }
}

// With null output pointers, a failed read must leave no broken.sti beside the input, and a
// missing file gives -3 rather than -4.
TEST(ReadBmp, FailureLeavesNoSideFile) {
  test::ScratchDir dir;
  const std::string path = dir.file("broken.bmp");
  ASSERT_TRUE(writeWholeFile(path, reinterpret_cast<const uint8_t*>("BMxx"), 4));
  EXPECT_EQ(-4, ReadBmp(nullptr, nullptr, nullptr, path.c_str(), nullptr, 0));
  EXPECT_FALSE(std::filesystem::exists(dir.file("broken.sti")));
  EXPECT_EQ(-3, ReadBmp(nullptr, nullptr, nullptr, dir.file("missing.bmp").c_str(), nullptr, 0));
}

}  // namespace
}  // namespace purlgate
