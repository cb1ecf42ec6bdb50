// SPDX-License-Identifier: GPL-3.0-or-later
#include "prepare/png_writer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

// A 5 x 3 picture in three colours, no two rows alike.
IndexedPicture threeColours() {
  IndexedPicture p;
  p.width = 5;
  p.height = 3;
  p.palette = {{255, 255, 255}, {200, 30, 40}, {10, 20, 160}};
  p.pixels = {0, 1, 2, 1, 0,  //
              2, 2, 0, 0, 1,  //
              1, 0, 0, 0, 2};
  return p;
}

TEST(PngWriter, WrittenPictureReadsBackAsTheSameStitches) {
  test::ScratchDir dir;
  const IndexedPicture p = threeColours();
  const std::string path = dir.file("out.png");
  ASSERT_TRUE(writeIndexedPng(path, p));

  Result<StiImage> loaded = loadPatternFile(path, false);
  ASSERT_TRUE(loaded) << errorText(loaded.error());
  StiPtr image = loaded->release();
  EXPECT_EQ(5, stiStitches(image.get()));
  EXPECT_EQ(3, stiRows(image.get()));
  // Each stitch keeps the colour of its pixel (palette entries are blue, green, red); the top row of the
  // picture is the last row of the stitch image.
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 5; ++x) {
      const uint8_t* entry = stiPaletteEntry(image.get(), stiStitchData(image.get())[(2 - y) * 5 + x]);
      const auto& want = p.palette[p.pixels[y * 5 + x]];
      EXPECT_EQ(want[0], entry[2]) << x << "," << y;
      EXPECT_EQ(want[1], entry[1]) << x << "," << y;
      EXPECT_EQ(want[2], entry[0]) << x << "," << y;
    }
}

TEST(PngWriter, RefusesAPictureThatIsNotWhole) {
  IndexedPicture p = threeColours();
  p.pixels[7] = 3;  // beyond the palette
  EXPECT_EQ(ErrorCode::badArgument, encodeIndexedPng(p).error().code);
  p = threeColours();
  p.pixels.pop_back();
  EXPECT_EQ(ErrorCode::badArgument, encodeIndexedPng(p).error().code);
  p = threeColours();
  p.palette.clear();
  EXPECT_EQ(ErrorCode::badArgument, encodeIndexedPng(p).error().code);
}

}  // namespace
}  // namespace purlgate
