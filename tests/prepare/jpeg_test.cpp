// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG pictures into the prepare step: the kinds cameras and programs write, the orientation a camera
// records, scaled decoding, and damaged files.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <memory>

#include "patterns/reader_io.h"
#include "prepare/prepare.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;

// A w x h picture: the left half red, the right half blue, the bottom quarter white.
Bytes halves(int w, int h) {
  Bytes rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
      const bool white = y >= h * 3 / 4, red = x < w / 2;
      p[0] = white || red ? 230 : 20;
      p[1] = white ? 230 : 20;
      p[2] = white || !red ? 230 : 20;
    }
  return rgb;
}

enum class Kind { baseline, progressive, grey, cmyk };

Bytes makeJpeg(const Bytes& rgb, int w, int h, Kind kind) {
  std::unique_ptr<void, int (*)(void*)> tj(tjInitCompress(), tjDestroy);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  Bytes input = rgb;
  int format = TJPF_RGB, sampling = TJSAMP_420, flags = 0;
  if (kind == Kind::progressive) flags = TJFLAG_PROGRESSIVE;
  if (kind == Kind::grey) sampling = TJSAMP_GRAY;
  if (kind == Kind::cmyk) {
    // Ink amounts, stored inverted as the Adobe marker that libjpeg writes with them says.
    format = TJPF_CMYK;
    sampling = TJSAMP_444;
    input.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
      const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
      const int k = 255 - std::max({r, g, b});
      const int scale = 255 - k;
      input[4 * i] = static_cast<uint8_t>(scale ? 255 - (scale - r) * 255 / scale : 255);
      input[4 * i + 1] = static_cast<uint8_t>(scale ? 255 - (scale - g) * 255 / scale : 255);
      input[4 * i + 2] = static_cast<uint8_t>(scale ? 255 - (scale - b) * 255 / scale : 255);
      input[4 * i + 3] = static_cast<uint8_t>(255 - k);
    }
  }
  EXPECT_EQ(0, tjCompress2(tj.get(), input.data(), w, 0, h, format, &out, &size, sampling, 95, flags))
      << tjGetErrorStr2(tj.get());
  Bytes jpeg(out, out + size);
  tjFree(out);
  return jpeg;
}

// An EXIF block with the orientation tag, put right after the start marker.
Bytes withOrientation(Bytes jpeg, int orientation, bool bigEndian) {
  Bytes tiff = bigEndian ? Bytes{'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
                                 0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, static_cast<uint8_t>(orientation),
                                 0,    0,    0, 0,  0, 0}
                         : Bytes{'I',
                                 'I',
                                 42,
                                 0,
                                 8,
                                 0,
                                 0,
                                 0,
                                 1,
                                 0,
                                 0x12,
                                 0x01,
                                 3,
                                 0,
                                 1,
                                 0,
                                 0,
                                 0,
                                 static_cast<uint8_t>(orientation),
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
  Bytes app1{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  app1[2] = static_cast<uint8_t>((app1.size() - 2) >> 8);
  app1[3] = static_cast<uint8_t>(app1.size() - 2);
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

// The colour of the upright picture at (x, y), read through an unscaled two-colour-free prepare.
std::array<uint8_t, 3> pixelOf(const SourcePicture& s, uint32_t x, uint32_t y) {
  PrepareOptions o;
  o.colours = 3;
  o.gauge = {40, 40};
  const auto r = preparePattern(s, o);
  EXPECT_TRUE(r.ok()) << r.error().reason;
  if (!r.ok()) return {};
  return r->pattern.palette[r->pattern.pixels[std::size_t(y) * r->pattern.width + x]];
}

bool near(const std::array<uint8_t, 3>& c, int r, int g, int b) {
  return std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40;
}

TEST(PrepareJpeg, DecodesTheKindsProgramsWrite) {
  const Bytes rgb = halves(64, 48);
  for (Kind kind : {Kind::baseline, Kind::progressive, Kind::grey, Kind::cmyk}) {
    const Bytes jpeg = makeJpeg(rgb, 64, 48, kind);
    const auto s = decodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_TRUE(s.ok()) << static_cast<int>(kind) << ": " << s.error().reason;
    EXPECT_EQ(64u, s->fullWidth);
    EXPECT_EQ(48u, s->fullHeight);
    const auto topLeft = pixelOf(*s, 5, 5), topRight = pixelOf(*s, 58, 5), bottom = pixelOf(*s, 30, 44);
    if (kind == Kind::grey) {
      EXPECT_EQ(topLeft[0], topLeft[2]);
      EXPECT_GT(bottom[0], topLeft[0] + 50);
    } else {
      EXPECT_TRUE(near(topLeft, 230, 20, 20)) << static_cast<int>(kind) << " " << int(topLeft[0]) << ","
                                              << int(topLeft[1]) << "," << int(topLeft[2]);
      EXPECT_TRUE(near(topRight, 20, 20, 230)) << static_cast<int>(kind);
      EXPECT_TRUE(near(bottom, 230, 230, 230)) << static_cast<int>(kind);
    }
  }
}

TEST(PrepareJpeg, ReadsFilesMadeByOtherPrograms) {
  // tests/fixtures/prepare/README.md tells how each was made.
  for (const char* name :
       {"baseline-cjpeg.jpg", "progressive-cjpeg.jpg", "grey-cjpeg.jpg", "cmyk-imagemagick.jpg"}) {
    const auto s = decodePicture(std::string(PURLGATE_SOURCE_DIR) + "/tests/fixtures/prepare/" + name);
    ASSERT_TRUE(s.ok()) << name << ": " << s.error().reason;
    EXPECT_EQ(64u, s->fullWidth) << name;
    EXPECT_EQ(32u, s->fullHeight) << name;
    const auto left = pixelOf(*s, 5, 5), right = pixelOf(*s, 58, 5), bottom = pixelOf(*s, 30, 29);
    if (std::string(name).find("grey") != std::string::npos) {
      EXPECT_EQ(left[0], left[2]) << name;
      EXPECT_GT(bottom[0], left[0] + 50) << name;
    } else {
      EXPECT_TRUE(near(left, 230, 20, 20)) << name;
      EXPECT_TRUE(near(right, 20, 20, 230)) << name;
      EXPECT_TRUE(near(bottom, 230, 230, 230)) << name;
    }
  }
}

TEST(PrepareJpeg, HonoursTheOrientationTheCameraRecorded) {
  // Held as 64 x 48, left half red. Orientation 6 shows it turned right: the red half on top, the white
  // quarter on the left; 8 turns it left: red below, white on the right; 3 turns it over.
  const Bytes plain = makeJpeg(halves(64, 48), 64, 48, Kind::baseline);
  struct Case {
    int orientation;
    bool bigEndian;
    uint32_t w, h;
    std::array<int, 2> red, white;  // a point in each, upright
  };
  const Case cases[] = {
      {1, false, 64, 48, {5, 5}, {30, 44}},  {6, true, 48, 64, {30, 5}, {3, 30}},
      {6, false, 48, 64, {30, 5}, {3, 30}},  {8, false, 48, 64, {30, 58}, {44, 30}},
      {3, false, 64, 48, {58, 40}, {30, 3}}, {2, true, 64, 48, {58, 5}, {30, 44}},
  };
  for (const Case& c : cases) {
    const Bytes jpeg = withOrientation(plain, c.orientation, c.bigEndian);
    const auto s = decodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_TRUE(s.ok()) << s.error().reason;
    EXPECT_EQ(c.w, s->fullWidth) << c.orientation;
    EXPECT_EQ(c.h, s->fullHeight) << c.orientation;
    EXPECT_TRUE(near(pixelOf(*s, c.red[0], c.red[1]), 230, 20, 20)) << c.orientation;
    EXPECT_TRUE(near(pixelOf(*s, c.white[0], c.white[1]), 230, 230, 230)) << c.orientation;
  }
}

TEST(PrepareJpeg, ALargePictureIsDecodedSmallerForASmallPattern) {
  const Bytes jpeg = makeJpeg(halves(800, 600), 800, 600, Kind::baseline);
  PrepareOptions o;
  o.width = 50;  // 50 x 50 stitches: 1/4 gives 200 x 150, 1/8 would keep too few rows (75)
  const auto s = decodeJpeg(jpeg.data(), jpeg.size(), &o);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(200u, s->width);
  EXPECT_EQ(150u, s->height);
  EXPECT_EQ(800u, s->fullWidth);
  // A crop is given in the picture's own pixels whatever size it was decoded at.
  o.cropX = 400, o.cropY = 0, o.cropW = 400, o.cropH = 300;
  o.width = 40;
  const auto r = preparePattern(*s, o);
  ASSERT_TRUE(r.ok());
  for (const auto& c : r->summary.colours) EXPECT_TRUE(near(c, 20, 20, 230));  // only blue lies there
  o.width = 300;
  EXPECT_EQ(800u, decodeJpeg(jpeg.data(), jpeg.size(), &o)->width);
}

TEST(PrepareJpeg, RefusesDamagedFiles) {
  const Bytes good = makeJpeg(halves(64, 48), 64, 48, Kind::baseline);
  Bytes junk = good;
  for (std::size_t i = 2; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37);
  const Bytes cases[] = {{},
                         {0xFF, 0xD8},
                         Bytes(good.begin(), good.begin() + 60),
                         junk,
                         test::textBytes("this is no picture at all")};
  for (const Bytes& b : cases) {
    const auto s = decodeJpeg(b.data(), b.size());
    ASSERT_FALSE(s.ok()) << b.size();
    // Junk may claim any size; a claim beyond the cap is refused as too large before it is believed.
    EXPECT_TRUE(s.error().code == ErrorCode::badInput || s.error().code == ErrorCode::tooLarge) << b.size();
    EXPECT_FALSE(s.error().reason.empty());
  }
  // A file cut off in its image data, or with bytes changed in it, still gives its picture, as every viewer
  // shows it, but says what is wrong with it.
  EXPECT_TRUE(decodeJpeg(good.data(), good.size())->warning.empty());
  std::size_t scan = 0;
  while (scan + 1 < good.size() && !(good[scan] == 0xFF && good[scan + 1] == 0xDA)) ++scan;
  const Bytes cut(good.begin(), good.begin() + (scan + good.size()) / 2);
  const auto s = decodeJpeg(cut.data(), cut.size());
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(64u, s->width);
  EXPECT_EQ("the JPEG file is cut short", s->warning);
  Bytes changed = good;
  // Bytes of the entropy-coded data changed, none to or next to a marker's 0xFF.
  for (std::size_t i = scan + 20; i < changed.size() - 2; i += 7)
    if (changed[i] != 0xFF && changed[i - 1] != 0xFF && (changed[i] ^ 0x5A) != 0xFF) changed[i] ^= 0x5A;
  const auto c = decodeJpeg(changed.data(), changed.size());
  ASSERT_TRUE(c.ok()) << c.error().reason;
  EXPECT_EQ(0u, c->warning.find("the JPEG file is damaged: ")) << c->warning;

  // A header that claims a picture far beyond the cap is refused before anything is allocated.
  Bytes huge = good;
  for (std::size_t i = 2; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // start of frame: height and width follow the precision
      huge[i + 5] = huge[i + 7] = 0x7F;
      huge[i + 6] = huge[i + 8] = 0xFF;
      break;
    }
  const auto h = decodeJpeg(huge.data(), huge.size());
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(ErrorCode::tooLarge, h.error().code);
}

TEST(PrepareJpeg, ReadsFilesByTheirContent) {
  test::ScratchDir dir;
  const Bytes jpeg = makeJpeg(halves(64, 48), 64, 48, Kind::baseline);
  for (const char* name : {"photo.jpg", "photo.JPEG", "photo.png", "photo"}) {
    ASSERT_TRUE(writeWholeFile(dir.file(name), jpeg.data(), jpeg.size()));
    const auto s = decodePicture(dir.file(name));
    ASSERT_TRUE(s.ok()) << name;
    EXPECT_FALSE(s->stitches);
  }
  const auto missing = decodePicture(dir.file("missing.jpg"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(ErrorCode::fileError, missing.error().code);
  EXPECT_EQ(ENOENT, missing.error().sysErrno);
}

}  // namespace
}  // namespace purlgate
