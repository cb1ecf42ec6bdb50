// SPDX-License-Identifier: GPL-3.0-or-later
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "patterns/loader.h"
#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

using test::Bytes;
using test::readBytes;

// --- GIF fixtures written with giflib's encoder ---------------------------------------------------------

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Frame {
  int width, height;
  std::vector<uint8_t> pixels;  // top row first
  bool interlace = false;
  std::vector<Rgb> localColours;  // empty: the global colour map
};

int writeToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

ColorMapObject* colourMap(const std::vector<Rgb>& colours) {
  std::vector<GifColorType> c;
  for (const Rgb& x : colours) c.push_back({x.r, x.g, x.b});
  return GifMakeMapObject(static_cast<int>(c.size()), c.data());
}

// A GIF of the frames (the screen is as large as the first); the extension block shows that those are
// passed over.
Bytes makeGif(const std::vector<Rgb>& globalColours, const std::vector<Frame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeToBytes, &error);
  EXPECT_TRUE(gif);
  ColorMapObject* global = globalColours.empty() ? nullptr : colourMap(globalColours);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(GIF_OK, EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 8, 0, global));
  const GifByteType comment[] = "made for a test";
  EXPECT_EQ(GIF_OK, EGifPutComment(gif, reinterpret_cast<const char*>(comment)));
  for (const Frame& f : frames) {
    ColorMapObject* local = f.localColours.empty() ? nullptr : colourMap(f.localColours);
    // giflib's encoder keeps a copy of the previous frame's colour map and drops it without freeing.
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
    EXPECT_EQ(GIF_OK, EGifPutImageDesc(gif, 0, 0, f.width, f.height, f.interlace, local));
    std::vector<int> order;
    if (f.interlace) {
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < f.height; y += step[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> line(f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
      EXPECT_EQ(GIF_OK, EGifPutLine(gif, line.data(), f.width));
    }
    GifFreeMapObject(local);
  }
  EXPECT_EQ(GIF_OK, EGifCloseFile(gif, &error));
  GifFreeMapObject(global);
  return out;
}

Rgb colourOf(const test::ReadResult& r, int row, int s) {
  const uint8_t* e = stiPaletteEntry(r.p(), r.stitch(row, s));
  return {e[2], e[1], e[0]};
}

const std::vector<Rgb> kFour = {{200, 0, 0}, {0, 150, 0}, {0, 0, 100}, {10, 20, 30}};

// 10 rows (more than one interlace group of 8) of 3 pixels; row y holds y % 4, (y + 1) % 4, (y + 2) % 4.
Frame tenRows(bool interlace) {
  Frame f{3, 10, {}, interlace, {}};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 3; ++x) f.pixels.push_back(static_cast<uint8_t>((y + x) % 4));
  return f;
}

TEST(GifReader, PixelsAreColourIndicesTheRightWayUp) {
  for (bool interlace : {false, true}) {
    const auto r = readBytes(ReadGif, makeGif(kFour, {tenRows(interlace)}));
    ASSERT_EQ(0, r.code) << interlace;
    ASSERT_TRUE(r.image);
    EXPECT_EQ(stiImageSize(10, 3), r.size);
    ASSERT_EQ(10, stiRows(r.p()));
    ASSERT_EQ(3, stiStitches(r.p()));
    // The top row of the picture is the last row of the pattern.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ((y + x) % 4, r.stitch(9 - y, x)) << interlace << " " << x << "," << y;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kFour[i], colourOf(r, 9 - i, 0));
    // Every index is in 8 of the 10 rows; the statistics pass marks them used and picks a background.
    EXPECT_EQ(3, r.p()[kStiColourCount]);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.flagsOf(i) & kEntryUsed) << i;
    // Entry 255 is white as with the other palette pictures.
    EXPECT_EQ((Rgb{255, 255, 255}), (Rgb{stiPaletteEntry(r.p(), 255)[2], stiPaletteEntry(r.p(), 255)[1],
                                         stiPaletteEntry(r.p(), 255)[0]}));
  }
}

TEST(GifReader, FirstFrameOnlyWithItsOwnColours) {
  Frame first = tenRows(false);
  first.localColours = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  Frame second{2, 2, {3, 3, 3, 3}, false, {}};
  const auto r = readBytes(ReadGif, makeGif(kFour, {first, second}));
  ASSERT_TRUE(r.image);
  EXPECT_EQ(10, stiRows(r.p()));
  EXPECT_EQ(3, stiStitches(r.p()));
  EXPECT_EQ((Rgb{4, 5, 6}), colourOf(r, 9, 1));
  // Without a global colour map the local one serves alone.
  const auto local = readBytes(ReadGif, makeGif({}, {first}));
  ASSERT_TRUE(local.image);
  EXPECT_EQ((Rgb{10, 11, 12}), colourOf(local, 9 - 3, 0));
}

TEST(GifReader, RefusesWhatIsNoPicture) {
  const Bytes good = makeGif(kFour, {tenRows(false)});
  Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  // A screen and a trailer but no frame.
  Bytes noFrame(good.begin(), good.begin() + 13 + 12);
  noFrame.push_back(0x3B);
  // A frame of 65535 x 65535 pixels in a few bytes: refused before anything is decoded.
  const Bytes huge = {'G', 'I', 'F', '8',  '9', 'a', 1, 0, 1,    0,    0x80, 0,    0, 0, 0, 0,
                      255, 255, 255, 0x2C, 0,   0,   0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 0, 0x3B};
  const struct {
    const char* what;
    Bytes bytes;
    int code;
  } cases[] = {
      {"too short", test::textBytes("GIF8"), kErrFormat},
      {"text", test::textBytes("GIF? no, just words in a file"), kErrFormat},
      {"cut in the pixels", cut, kErrFormat},
      {"no frame", noFrame, kErrFormat},
      {"huge frame", huge, kErrTooLarge},
  };
  for (const auto& c : cases) {
    const auto r = readBytes(ReadGif, c.bytes);
    EXPECT_EQ(c.code, r.code) << c.what;
    EXPECT_FALSE(r.image) << c.what;
  }
}

TEST(GifReader, LoadedByExtensionAndMadeByImageMagick) {
  if (std::system("convert -version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's convert is not installed";
  test::ScratchDir dir;
  // 4 x 3: top row red, green, blue, white; middle row black; bottom row white, white, white, red.
  const Rgb picture[3][4] = {
      {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 0, 0}},
  };
  std::string text = "P3\n4 3\n255\n";
  for (const auto& row : picture)
    for (const Rgb& c : row)
      text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
  const Bytes ppm = test::textBytes(text);
  ASSERT_TRUE(writeWholeFile(dir.file("picture.ppm"), ppm.data(), ppm.size()));
  for (const char* options : {""}) {
    const std::string gif = dir.file("Picture.GIF");
    const std::string cmd =
        std::string("convert '") + dir.file("picture.ppm") + "' " + options + "'" + gif + "' >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    const test::LoadedFile r = test::loadFile(gif);
    ASSERT_TRUE(r.image) << options << " code " << r.code;
    ASSERT_EQ(3, stiRows(r.p()));
    ASSERT_EQ(4, stiStitches(r.p()));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(picture[y][x], colourOf(r, 2 - y, x)) << options << x << "," << y;
    // Same colour, same stitch value.
    EXPECT_EQ(r.stitch(2, 0), r.stitch(0, 3));
    EXPECT_EQ(r.stitch(1, 0), r.stitch(1, 3));
  }
}

}  // namespace
}  // namespace purlgate
