// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/sti_to_bmp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "test_support.h"

namespace purlgate {
namespace {

// Holds the return code and output bytes of one StiToBmp call, and reads the BMP header fields the
// tests check: width at offset 18, height at 22, pixel data size at 34, file size at 2, pixel
// offset at 10 and palette count at 46. Pixels start at 1078, which is the 14-byte file header,
// the 40-byte info header and 256 four-byte palette entries.
struct Picture {
  int code = 0;
  std::vector<uint8_t> bytes;
  // Little-endian read of four bytes. The top byte is widened to uint32_t first, so that shifting
  // a value of 128 or more by 24 cannot overflow a signed int.
  uint32_t u32(std::size_t off) const {
    return bytes[off] | (bytes[off + 1] << 8) | (bytes[off + 2] << 16) | (uint32_t(bytes[off + 3]) << 24);
  }
  uint32_t width() const { return u32(18); }
  uint32_t height() const { return u32(22); }
  // Row length is taken as data size over height. For example, 99 stitches at scale 2 give 198
  // pixels, padded to 200 bytes, and 200 * 122 / 122 = 200.
  uint32_t stride() const { return u32(34) / height(); }
  // Pixel (x, y) with y counted from the bottom.
  uint8_t at(uint32_t x, uint32_t y) const { return bytes[1078 + y * stride() + x]; }
  // The 8 x 8 cell at cell column cx, cell row cy, as glyph rows top first.
  std::vector<std::string> cell(uint32_t cx, uint32_t cy, uint8_t set) const {
    std::vector<std::string> rows;
    // BMP rows are stored bottom-up, so y runs from 7 down to 0 to give the glyph rows top first.
    for (int y = 7; y >= 0; --y) {
      std::string row;
      // A pixel equal to set shows as '#'. Any other value, grid or ground alike, shows as '.'.
      for (int x = 0; x < 8; ++x) row += at(8 * cx + x, 8 * cy + y) == set ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
};

// Null output and input paths ask StiToBmp to convert the buffer in memory and hand back a newly
// allocated picture. The picture is copied and released with std::free. If no buffer comes back,
// bytes stays empty and every header read would be out of range.
Picture draw(const StiPtr& image, std::size_t size) {
  Picture p;
  uint8_t* out = nullptr;
  uint32_t outSize = 0;
  p.code = StiToBmp(nullptr, &out, &outSize, nullptr, image.get(), static_cast<uint32_t>(size), 0);
  if (out) {
    p.bytes.assign(out, out + outSize);
    std::free(out);
  }
  return p;
}

// Every stitch gets value and the flags byte is set. The extra bytes asked of allocStiImage are
// not written by the memset, which covers only rows * stitches.
StiPtr filled(uint32_t rows, uint32_t stitches, uint8_t value, uint8_t flags = 0, std::size_t extra = 0) {
  StiPtr img = allocStiImage(rows, stitches, extra);
  std::memset(stiStitchData(img.get()), value, std::size_t(rows) * stitches);
  img.get()[kStiFlags] = flags;
  return img;
}

// Width follows stitches and height follows rows. 25x25 gives 8 pixels per stitch, 26x10 drops to
// 4 and 60x60 to 2. A 61x99 pattern is 198 wide with rows padded to 200, and 101x5 is 1 per
// stitch, padded to 8. Framed 10x12 adds one cell on each side, so (12+2)*8 = 112 by (10+2)*8 =
// 96. Lace and technique patterns keep 8 per stitch even at 400x300.
TEST(StiToBmp, FormAndSizeFollowThePattern) {
  struct Case {
    uint32_t rows, stitches;
    uint8_t flags;
    uint32_t width, height, stride;
  };
  const Case cases[] = {
      {25, 25, 0, 200, 200, 200},  // cells
      {26, 10, 0, 40, 104, 40},    // scale 4
      {60, 60, 0, 120, 120, 120},  // scale 2
      {61, 99, 0, 198, 122, 200},  // scale 2, row of 2 * 100 bytes
      {101, 5, 0, 5, 101, 8},      // scale 1
      {10, 12, kStiFramed, 112, 96, 112},
      {400, 300, kStiLace, 2400, 3200, 2400},
      {400, 300, kStiLace | kStiFramed, 2400, 3200, 2400},
      {30, 30, kStiTechnique, 240, 240, 240},
  };
  for (const auto& c : cases) {
    StiPtr img = filled(c.rows, c.stitches, 3, c.flags);
    Picture p = draw(img, stiImageSize(c.rows, c.stitches));
    ASSERT_EQ(0, p.code);
    EXPECT_EQ(c.width, p.width()) << c.rows << "x" << c.stitches;
    EXPECT_EQ(c.height, p.height()) << c.rows << "x" << c.stitches;
    EXPECT_EQ(c.stride, p.stride()) << c.rows << "x" << c.stitches;
    // The file holds the 1078 bytes before the pixels plus stride * height, with nothing after.
    EXPECT_EQ(1078u + c.stride * c.height, p.bytes.size());
    EXPECT_EQ(p.bytes.size(), p.u32(2)) << "the file size in the header";
    EXPECT_EQ(1078u, p.u32(10));
    EXPECT_EQ(256u, p.u32(46));
  }
}

TEST(StiToBmp, ColourCellsAndScaledShapes) {
  StiPtr small = filled(2, 2, 7);
  Picture p = draw(small, stiImageSize(2, 2));
  const std::vector<std::string> stitchCell = {"#.....#.", "##...##.", "###.###.", "###.###.",
                                               "###.###.", "###.###.", ".##.##..", "..#.#..."};
  // Cell (1,1) is the top-right stitch, since cell rows count from the bottom.
  EXPECT_EQ(stitchCell, p.cell(1, 1, 7));
  // Pixel (1,7) is the top row of the bottom-left cell, where the glyph row "#.....#." is clear at
  // x = 1.
  EXPECT_EQ(254, p.at(1, 7));             // clear pixels are grid ink
  // Palette entries start at 54, four bytes each, with blue first. Entry 253 is read here.
  EXPECT_EQ(128, p.bytes[54 + 4 * 253]);  // grey entry in the cell picture

  // A 26x10 pattern is drawn at 4 pixels per stitch. Each 4x4 block shows a shape in the stitch
  // value on 254.
  StiPtr big = filled(26, 10, 9);
  Picture q = draw(big, stiImageSize(26, 10));
  // 4 x 4 shape rows top first: .#.# .#.# .### ..#.
  const char* shape[4] = {".#.#", ".#.#", ".###", "..#."};
  // shape is listed top first, while at counts from the bottom, so row y of shape is pixel row 3 -
  // y.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(shape[y][x] == '#' ? 9 : 254, q.at(x, 3 - y)) << x << "," << y;
}

// Values 33 and 35 are drawn as glyphs in an ink colour on the background colour. 99 is no glyph,
// so its whole cell takes 99.
TEST(StiToBmp, SymbolsUseInkAndGround) {
  StiPtr img = filled(1, 3, 33, kStiLace);
  stiStitchData(img.get())[1] = 35;
  stiStitchData(img.get())[2] = 99;  // not a symbol: plain cell in its own value
  img.get()[kStiBackground] = 5;
  Picture p = draw(img, stiImageSize(1, 3));
  const std::vector<std::string> hole = {"........", "...###..", "..#...#.", ".#.....#",
                                         ".#.....#", ".#.....#", "..#...#.", "...###.."};
  // Cell 1 holds stitch 35. Its ink is 255 while the ground is colour 5 at its default.
  EXPECT_EQ(hole, p.cell(1, 0, 255));
  // Pixel (8,0) is the bottom-left of cell 1, clear in the glyph, so it shows the ground.
  EXPECT_EQ(5, p.at(8, 0));  // ground
  // Pixel (16,7) is the top-left of cell 2, which is filled with the plain value 99.
  EXPECT_EQ(99, p.at(0 + 16, 7));

  // A white background: ink becomes 254.
  stiSetColour(img.get(), 5, 255, 255, 255);
  Picture w = draw(img, stiImageSize(1, 3));
  EXPECT_EQ(hole, w.cell(1, 0, 254));
}

// Two extra bytes after a 2x1 lace pattern give each row its own ground, row 0 first. Pixel row 0
// is the bottom of row 0 and pixel row 8 is the bottom of row 1.
TEST(StiToBmp, RowByteBlockChoosesGroundPerRow) {
  StiPtr img = filled(2, 1, 33, kStiLace, 2);
  stiStitchData(img.get())[2] = 11;  // row 0 ground
  stiStitchData(img.get())[3] = 12;  // row 1 ground
  Picture p = draw(img, stiImageSize(2, 1, 2));
  EXPECT_EQ(11, p.at(0, 0));
  EXPECT_EQ(12, p.at(0, 8));
  // A feeder-sized block is not taken for row bytes.
  StiPtr feeders = filled(2, 1, 33, kStiLace, 12);
  feeders.get()[kStiBackground] = 4;
  Picture f = draw(feeders, stiImageSize(2, 1, 12));
  EXPECT_EQ(4, f.at(0, 8));
}

// A framed 10x12 pattern has a margin cell around it. These checks compare margin cells, in grid
// ink 254, with the expected marks: left column rows 4, 5 and 10, below stitch 5, and the two top
// corners.
TEST(StiToBmp, FramedPictureCarriesMarks) {
  StiPtr img = filled(10, 12, 2, kStiFramed);
  Picture p = draw(img, stiImageSize(10, 12));
  ASSERT_EQ(112u, p.width());
  const std::vector<std::string> mark4 = {"########", ".......#", ".......#", ".......#",
                                          ".......#", ".......#", ".......#", ".......#"};
  const std::vector<std::string> mark1 = {"....####", ".......#", ".......#", ".......#",
                                          ".......#", ".......#", ".......#", ".......#"};
  const std::vector<std::string> mark7(8, ".......#");
  EXPECT_EQ(mark4, p.cell(0, 5, 254));
  EXPECT_EQ(mark4, p.cell(0, 10, 254));
  EXPECT_EQ(mark1, p.cell(0, 4, 254));
  EXPECT_EQ(mark7, p.cell(5, 0, 254));                                      // below stitch 5
  EXPECT_EQ(mark7, p.cell(0, 11, 254));                                     // top-left corner
  EXPECT_EQ(std::vector<std::string>(8, "........"), p.cell(13, 11, 254));  // top-right: nothing
  // Pixel (9,15) is the top row, second column, of cell (1,1), the first stitch inside the margin.
  EXPECT_EQ(253, p.at(8 + 1, 8 + 7));                                       // grid of a framed cell is grey
}

// Data that is not a stitch image, and an image cut short of its stitches, both give 4 and no
// buffer. A missing input file and an output file in a folder that does not exist both give -3.
TEST(StiToBmp, RefusesWhatIsNoStitchImage) {
  uint8_t junk[2000] = {'S', 't', 'x', 0};
  uint8_t* out = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(4, StiToBmp(nullptr, &out, &size, nullptr, junk, sizeof junk, 0));
  StiPtr img = filled(10, 10, 1);
  EXPECT_EQ(4, StiToBmp(nullptr, &out, &size, nullptr, img.get(), 1041 + 50, 0));  // stitches missing
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(-3, StiToBmp(nullptr, &out, &size, "/nonexistent/x.sti", nullptr, 0, 0));
  test::ScratchDir dir;
  EXPECT_EQ(-3, StiToBmp(dir.file("no/dir.bmp").c_str(), nullptr, nullptr, nullptr, img.get(),
                         static_cast<uint32_t>(stiImageSize(10, 10)), 0));
}

}  // namespace
}  // namespace purlgate
