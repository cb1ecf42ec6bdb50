// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures into the prepare step by their content: every format a phone, the web or a paint program saves,
// whatever the file is called; what a picture is (a photo or a chart) told by its colours, not its format;
// and files that claim more than they can hold.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <spng.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/encode.h>
#include <webp/types.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "patterns/reader_io.h"
#include "prepare/picture_kind.h"
#include "prepare/png_writer.h"
#include "prepare/prepare.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;

// A picture as RGB, top row first.
struct Rgb {
  uint32_t w = 0, h = 0;
  Bytes px;
};

// A "photo": a smooth diagonal ramp of 200 colours (few enough for a GIF or an indexed PNG).
Rgb photo(uint32_t w, uint32_t h) {
  Rgb r{w, h, {}};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t i = (x + y) * 199 / (w + h - 2);
      r.px.insert(r.px.end(),
                  {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2 + 40)});
    }
  return r;
}

// A chart: 4 colours, each row holding all of them in runs of 3 stitches.
Rgb chart(uint32_t w, uint32_t h) {
  static const uint8_t kColours[4][3] = {{240, 240, 240}, {200, 30, 40}, {20, 20, 20}, {30, 90, 200}};
  Rgb r{w, h, {}};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* c = kColours[(x / 3 + y) % 4];
      r.px.insert(r.px.end(), c, c + 3);
    }
  return r;
}

// The left half red, the right half blue, the bottom quarter white.
Rgb halves(uint32_t w, uint32_t h) {
  Rgb r{w, h, {}};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const bool white = y >= h * 3 / 4, red = x < w / 2;
      r.px.insert(r.px.end(),
                  {static_cast<uint8_t>(white || red ? 230 : 20), static_cast<uint8_t>(white ? 230 : 20),
                   static_cast<uint8_t>(white || !red ? 230 : 20)});
    }
  return r;
}

// The picture's colours as a palette and indices (at most 256 colours).
IndexedPicture indexed(const Rgb& r) {
  IndexedPicture p;
  p.width = r.w;
  p.height = r.h;
  for (std::size_t i = 0; i < r.px.size(); i += 3) {
    const std::array<uint8_t, 3> c{r.px[i], r.px[i + 1], r.px[i + 2]};
    auto at = std::find(p.palette.begin(), p.palette.end(), c);
    if (at == p.palette.end()) at = p.palette.insert(at, c);
    p.pixels.push_back(static_cast<uint8_t>(at - p.palette.begin()));
  }
  return p;
}

bool writePng(const std::string& path, const Rgb& r) {
  return writeIndexedPng(path, indexed(r)).ok();
}

// Every colour, as 8-bit RGB.
bool writeTruePng(const std::string& path, const Rgb& r) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = r.w;
  ihdr.height = r.h;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  if (spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
      spng_encode_image(ctx.get(), r.px.data(), r.px.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
    return false;
  std::size_t length = 0;
  int error = 0;
  void* png = spng_get_png_buffer(ctx.get(), &length, &error);
  const bool ok = png && writeWholeFile(path, static_cast<const uint8_t*>(png), length);
  std::free(png);
  return ok;
}

bool writePpm(const std::string& path, const Rgb& r) {
  Bytes b = test::textBytes("P6\n" + std::to_string(r.w) + " " + std::to_string(r.h) + "\n255\n");
  b.insert(b.end(), r.px.begin(), r.px.end());
  return writeWholeFile(path, b.data(), b.size());
}

bool writeBmp(const std::string& path, const Rgb& r) {
  const std::size_t stride = (r.w * 3 + 3) & ~3u, size = 54 + stride * r.h;
  Bytes b(size, 0);
  auto put = [&](std::size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, static_cast<uint32_t>(size), 4), put(10, 54, 4), put(14, 40, 4), put(18, r.w, 4), put(22, r.h, 4);
  put(26, 1, 2), put(28, 24, 2);
  for (uint32_t y = 0; y < r.h; ++y)
    for (uint32_t x = 0; x < r.w; ++x) {
      const uint8_t* s = &r.px[(std::size_t{r.h - 1 - y} * r.w + x) * 3];
      uint8_t* d = &b[54 + y * stride + 3 * x];
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
  return writeWholeFile(path, b.data(), b.size());
}

bool writeGif(const std::string& path, const Rgb& r) {
  const IndexedPicture p = indexed(r);
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  GifColorType colours[256] = {};
  for (std::size_t i = 0; i < p.palette.size(); ++i)
    colours[i] = {p.palette[i][0], p.palette[i][1], p.palette[i][2]};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  bool ok =
      EGifPutScreenDesc(gif, static_cast<int>(r.w), static_cast<int>(r.h), 8, 0, map) == GIF_OK &&
      EGifPutImageDesc(gif, 0, 0, static_cast<int>(r.w), static_cast<int>(r.h), false, nullptr) == GIF_OK;
  for (uint32_t y = 0; ok && y < r.h; ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(&p.pixels[std::size_t{y} * r.w]),
                     static_cast<int>(r.w)) == GIF_OK;
  GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool writeJpeg(const std::string& path, const Rgb& r) {
  std::unique_ptr<void, int (*)(void*)> tj(tjInitCompress(), tjDestroy);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj.get(), r.px.data(), static_cast<int>(r.w), 0, static_cast<int>(r.h), TJPF_RGB, &out,
                  &size, TJSAMP_444, 95, 0) != 0)
    return false;
  const bool ok = writeWholeFile(path, out, size);
  tjFree(out);
  return ok;
}

bool writeWebp(const std::string& path, const Rgb& r) {
  uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessRGB(r.px.data(), static_cast<int>(r.w), static_cast<int>(r.h),
                                                 static_cast<int>(r.w * 3), &out);
  const bool ok = size > 0 && writeWholeFile(path, out, size);
  WebPFree(out);
  return ok;
}

bool writeTiff(const std::string& path, const Rgb& r) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, r.w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, r.h);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 7);
  bool ok = true;
  for (uint32_t y = 0; ok && y < r.h; ++y)
    ok = TIFFWriteScanline(t, const_cast<uint8_t*>(&r.px[std::size_t{y} * r.w * 3]), y, 0) == 1;
  TIFFClose(t);
  return ok;
}

// A HEIC is not made here (x265 keeps memory that the leak checker reports): the fixture holds halves(64,
// 48).
bool writeHeif(const std::string& path, const Rgb& r) {
  if (r.w != 64 || r.h != 48) return false;
  Bytes b;
  return readWholeFile(std::string(PURLGATE_SOURCE_DIR) + "/tests/fixtures/prepare/halves-libheif.heic", b) &&
         writeWholeFile(path, b.data(), b.size());
}

using Writer = std::function<bool(const std::string&, const Rgb&)>;

TEST(PictureDecode, APhotoFollowsTheGaugeAndAChartKeepsItsCellsWhateverTheFormat) {
  test::ScratchDir dir;
  struct Format {
    const char* name;
    Writer write;
    bool exact;  // keeps every colour as it is (a chart stays a chart)
  };
  const Format formats[] = {{"png", writePng, true}, {"gif", writeGif, true},   {"ppm", writePpm, true},
                            {"bmp", writeBmp, true}, {"jpg", writeJpeg, false}, {"webp", writeWebp, true},
                            {"tif", writeTiff, true}};
  PrepareOptions o;
  o.gauge = {30, 40};
  for (const Format& f : formats) {
    // The same 200 x 200 photo at 100 stitches: 133 rows from every format.
    const std::string photoPath = dir.file(std::string("photo.") + f.name);
    ASSERT_TRUE(f.write(photoPath, photo(200, 200))) << f.name;
    const auto p = decodePicture(photoPath);
    ASSERT_TRUE(p.ok()) << f.name << ": " << p.error().reason;
    EXPECT_FALSE(p->stitches) << f.name;
    EXPECT_GT(p->colourCount, kMaxChartColours) << f.name;
    o.width = 100;
    EXPECT_EQ(133u, patternSize(*p, o)->rows) << f.name;
    // Without a width a photo is 40 cm wide: 120 stitches at 30 stitches to 10 cm.
    o.width = 0;
    EXPECT_EQ(120u, patternSize(*p, o)->stitches) << f.name;

    if (!f.exact) continue;
    const std::string chartPath = dir.file(std::string("chart.") + f.name);
    ASSERT_TRUE(f.write(chartPath, chart(60, 40))) << f.name;
    const auto c = decodePicture(chartPath);
    ASSERT_TRUE(c.ok()) << f.name << ": " << c.error().reason;
    EXPECT_TRUE(c->stitches) << f.name;
    EXPECT_EQ(4u, c->colourCount) << f.name;
    const auto size = patternSize(*c, o);
    EXPECT_EQ(60u, size->stitches) << f.name;
    EXPECT_EQ(40u, size->rows) << f.name;
  }
}

TEST(PictureDecode, TheKnittersChoiceOverridesTheGuess) {
  test::ScratchDir dir;
  ASSERT_TRUE(writePng(dir.file("chart.png"), chart(60, 40)));
  ASSERT_TRUE(writePng(dir.file("photo.png"), photo(90, 60)));
  const auto c = decodePicture(dir.file("chart.png"));
  const auto p = decodePicture(dir.file("photo.png"));
  ASSERT_TRUE(c.ok() && p.ok());
  struct Case {
    const SourcePicture* source;
    CellMode cells;
    uint32_t stitches, rows;
  };
  const Case cases[] = {
      {&*c, CellMode::guess, 60, 40}, {&*c, CellMode::picture, 60, 53},  {&*c, CellMode::stitches, 60, 40},
      {&*p, CellMode::guess, 90, 80}, {&*p, CellMode::stitches, 90, 60}, {&*p, CellMode::picture, 90, 80},
  };
  for (const Case& k : cases) {
    PrepareOptions o;
    o.cells = k.cells;
    const auto size = patternSize(*k.source, o);
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(k.stitches, size->stitches) << static_cast<int>(k.cells);
    EXPECT_EQ(k.rows, size->rows) << static_cast<int>(k.cells);
  }
}

TEST(PictureDecode, ReadsThePicturesPhonesAndTheWebSaveByTheirContent) {
  test::ScratchDir dir;
  const Rgb picture = halves(64, 48);
  struct Format {
    const char* name;
    Writer write;
  };
  const Format formats[] = {
      {"webp", writeWebp}, {"tiff", writeTiff}, {"heif", writeHeif}, {"jpeg", writeJpeg}};
  for (const Format& f : formats) {
    // Saved under a name that says PNG: the content decides.
    const std::string path = dir.file(std::string(f.name) + ".png");
    if (!f.write(path, picture)) {
      ADD_FAILURE() << "cannot make a " << f.name << " picture here";
      continue;
    }
    const auto s = decodePicture(path);
    ASSERT_TRUE(s.ok()) << f.name << ": " << s.error().reason;
    EXPECT_EQ(64u, s->fullWidth) << f.name;
    EXPECT_EQ(48u, s->fullHeight) << f.name;
    EXPECT_TRUE(s->warning.empty()) << f.name;
    auto at = [&](uint32_t x, uint32_t y) { return &s->rgb[(std::size_t{y} * s->width + x) * 3]; };
    const uint8_t* red = at(5, 5);
    const uint8_t* blue = at(58, 5);
    const uint8_t* white = at(30, 44);
    EXPECT_TRUE(red[0] > 180 && red[1] < 70 && red[2] < 70) << f.name;
    EXPECT_TRUE(blue[0] < 70 && blue[1] < 70 && blue[2] > 180) << f.name;
    EXPECT_TRUE(white[0] > 180 && white[1] > 180 && white[2] > 180) << f.name;

    // Cut short or garbled, each is refused with a reason, never a fault.
    Bytes bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    Bytes junk = bytes;
    for (std::size_t i = 16; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 131);
    for (const Bytes& b : {Bytes(bytes.begin(), bytes.begin() + bytes.size() / 3), junk}) {
      ASSERT_TRUE(writeWholeFile(path, b.data(), b.size()));
      const auto bad = decodePicture(path);
      if (bad.ok()) {
        EXPECT_FALSE(bad->warning.empty()) << f.name;  // a JPEG gives what it could read, and says so
      } else {
        EXPECT_FALSE(bad.error().reason.empty()) << f.name;
      }
    }
  }
}

// A PNG's signature and header chunk, for a picture of w x h pixels (8-bit RGB), then one small IDAT.
Bytes pngHeader(uint32_t w, uint32_t h, bool interlaced) {
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int k = 3; k >= 0; --k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
  b.insert(b.end(), {8, 2, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
  // The header's checksum, as zlib's crc32 gives it, computed here bit by bit.
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 12; i < b.size(); ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  for (int k = 3; k >= 0; --k) b.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  b.insert(b.end(), {0, 0, 0, 8, 'I', 'D', 'A', 'T', 0x78, 0xDA, 0xED, 0xC1, 0x01, 0x0D, 0, 0, 0, 0, 0, 0});
  return b;
}

TEST(PictureDecode, RefusesWhatTheFileCannotHoldBeforeAllocatingIt) {
  test::ScratchDir dir;
  // A 69-byte interlaced PNG that claims 8192 x 8192 pixels, and a PNG header over the pixel cap.
  const Bytes claims[] = {pngHeader(8192, 8192, true), pngHeader(8192, 8192, false),
                          pngHeader(20000, 20000, false)};
  for (const Bytes& b : claims) {
    ASSERT_TRUE(writeWholeFile(dir.file("claim.png"), b.data(), b.size()));
    const auto s = decodePicture(dir.file("claim.png"));
    ASSERT_FALSE(s.ok());
    EXPECT_NE(std::string::npos,
              s.error().reason.find(b[18] == 0x4E ? "larger than this program takes"
                                                  : "too short for the picture of 8192 x 8192"))
        << s.error().reason;
  }

  // A small progressive JPEG whose frame header is made to claim 8192 x 8192.
  std::unique_ptr<void, int (*)(void*)> tj(tjInitCompress(), tjDestroy);
  const Rgb small = photo(64, 64);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  ASSERT_EQ(0, tjCompress2(tj.get(), small.px.data(), 64, 0, 64, TJPF_RGB, &out, &size, TJSAMP_444, 90,
                           TJFLAG_PROGRESSIVE));
  Bytes jpeg(out, out + size);
  tjFree(out);
  Bytes huge = jpeg;
  for (std::size_t i = 2; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC2) {
      huge[i + 5] = huge[i + 7] = 0x20;
      huge[i + 6] = huge[i + 8] = 0x00;
      break;
    }
  const auto h = decodeJpeg(huge.data(), huge.size());
  ASSERT_FALSE(h.ok());
  EXPECT_EQ("the JPEG file is too short for the picture of 8192 x 8192 pixels it claims", h.error().reason);

  // More than 1000 scans: the last scan of a progressive JPEG repeated 1000 times.
  std::size_t lastScan = 0;
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;
  ASSERT_GT(lastScan, 0u);
  const Bytes scan(jpeg.begin() + static_cast<long>(lastScan), jpeg.end() - 2);
  Bytes many(jpeg.begin(), jpeg.end() - 2);
  for (int k = 0; k < 1000; ++k) many.insert(many.end(), scan.begin(), scan.end());
  many.insert(many.end(), {0xFF, 0xD9});
  const auto m = decodeJpeg(many.data(), many.size());
  ASSERT_FALSE(m.ok());
  EXPECT_EQ("the JPEG file is damaged: it has more than 1000 scans", m.error().reason);
}

TEST(PictureDecode, OnlyTheFirstExifBlockCounts) {
  std::unique_ptr<void, int (*)(void*)> tj(tjInitCompress(), tjDestroy);
  const Rgb r = halves(64, 48);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  ASSERT_EQ(0, tjCompress2(tj.get(), r.px.data(), 64, 0, 48, TJPF_RGB, &out, &size, TJSAMP_444, 90, 0));
  Bytes jpeg(out, out + size);
  tjFree(out);
  // An XMP block (not EXIF), then EXIF blocks: the first says "turned right" (6), the thousand after it
  // "turned left" (8).
  auto app1 = [](const Bytes& body) {
    // Sized once and filled: GCC 12 at -O3 misreads an insert after a four-byte start as out of bounds.
    Bytes b(body.size() + 4);
    b[0] = 0xFF;
    b[1] = 0xE1;
    b[2] = static_cast<uint8_t>((body.size() + 2) >> 8);
    b[3] = static_cast<uint8_t>(body.size() + 2);
    std::copy(body.begin(), body.end(), b.begin() + 4);
    return b;
  };
  auto exif = [](uint8_t orientation) {
    return Bytes{'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42,          0, 8, 0, 0, 0, 1, 0,
                 0x12, 0x01, 3,   0,   1, 0, 0,   0,   orientation, 0, 0, 0, 0, 0, 0, 0};
  };
  Bytes blocks = app1(test::textBytes(std::string("http://ns.adobe.com/xap/1.0/") + '\0' + "<x/>"));
  const Bytes first = app1(exif(6)), later = app1(exif(8));
  blocks.insert(blocks.end(), first.begin(), first.end());
  for (int k = 0; k < 1000; ++k) blocks.insert(blocks.end(), later.begin(), later.end());
  jpeg.insert(jpeg.begin() + 2, blocks.begin(), blocks.end());
  const auto s = decodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_TRUE(s.ok()) << s.error().reason;
  EXPECT_EQ(6, s->orientation);
  EXPECT_EQ(48u, s->fullWidth);
  EXPECT_TRUE(s->warning.empty()) << s->warning;
}

// Smooth fields of colour in four quadrants of different hues, with fine grain: a photo as the scaler sees
// it.
Rgb quadrants(uint32_t w, uint32_t h) {
  Rgb r{w, h, {}};
  uint32_t seed = 7;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const int q = (x < w / 2 ? 0 : 1) + (y < h / 3 ? 0 : 2);
      static const int kBase[4][3] = {{200, 40, 40}, {40, 160, 60}, {40, 60, 200}, {230, 210, 60}};
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1664525 + 1013904223;
        const int v = kBase[q][c] + static_cast<int>((x + 2 * y) % 40) - 20 + static_cast<int>(seed >> 29);
        r.px.push_back(static_cast<uint8_t>(std::clamp(v, 0, 255)));
      }
    }
  return r;
}

TEST(PictureDecode, StreamingGivesThePatternTheWholePictureGives) {
  test::ScratchDir dir;
  const Rgb picture = quadrants(1200, 900);
  ASSERT_TRUE(writeJpeg(dir.file("photo.jpg"), picture));
  ASSERT_TRUE(writeTruePng(dir.file("photo.png"), picture));
  // EXIF orientation 6 on the JPEG: the crop is in the upright picture's pixels.
  Bytes jpeg;
  ASSERT_TRUE(readWholeFile(dir.file("photo.jpg"), jpeg));
  const Bytes exif{0xFF, 0xE1, 0,    32, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1,
                   0,    0x12, 0x01, 3,  0,   1,   0,   0,   0, 6, 0,   0,   0,  0, 0, 0, 0, 0};
  jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
  ASSERT_TRUE(writeWholeFile(dir.file("turned.jpg"), jpeg.data(), jpeg.size()));

  struct Case {
    const char* file;
    uint32_t width;
    uint32_t crop[4];
    int rotate;
  };
  const Case cases[] = {
      {"photo.jpg", 100, {0, 0, 0, 0}, 0},          {"photo.jpg", 60, {300, 200, 800, 500}, 0},
      {"photo.jpg", 80, {100, 50, 900, 700}, 90},   {"photo.png", 100, {0, 0, 0, 0}, 0},
      {"photo.png", 60, {300, 200, 800, 500}, 270}, {"turned.jpg", 70, {100, 300, 600, 800}, 0},
      {"turned.jpg", 70, {0, 0, 0, 0}, 180},        {"photo.jpg", 250, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    PrepareOptions o;
    o.width = c.width;
    o.cropX = c.crop[0], o.cropY = c.crop[1], o.cropW = c.crop[2], o.cropH = c.crop[3];
    o.rotate = c.rotate;
    const auto whole = decodePicture(dir.file(c.file));
    ASSERT_TRUE(whole.ok()) << c.file;
    const auto expected = preparePattern(*whole, o);
    ASSERT_TRUE(expected.ok()) << c.file << ": " << expected.error().reason;
    PrepareOptions streamedOptions = o;
    const auto streamed = decodePictureFor(dir.file(c.file), streamedOptions);
    ASSERT_TRUE(streamed.ok()) << c.file << ": " << streamed.error().reason;
    EXPECT_EQ(0u, streamedOptions.cropW);
    // Reduced where the pattern is a small part of the picture; 250 stitches of 1200 pixels need them all.
    if (c.width < 250) {
      EXPECT_LT(std::size_t{streamed->width} * streamed->height,
                std::size_t{whole->width} * whole->height / 4)
          << c.file << " width " << c.width;
    }
    const auto got = preparePattern(*streamed, streamedOptions);
    ASSERT_TRUE(got.ok()) << c.file << ": " << got.error().reason;
    ASSERT_EQ(expected->pattern.width, got->pattern.width) << c.file;
    ASSERT_EQ(expected->pattern.height, got->pattern.height) << c.file;
    // Stitch by stitch, the colours agree (the quadrants' borders may fall a stitch apart).
    std::size_t far = 0;
    const std::size_t n = got->pattern.pixels.size();
    for (std::size_t i = 0; i < n; ++i) {
      const auto& a = expected->pattern.palette[expected->pattern.pixels[i]];
      const auto& b = got->pattern.palette[got->pattern.pixels[i]];
      int d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a[k] - b[k]));
      if (d > 40) ++far;
    }
    EXPECT_LT(far * 100, n * 3) << c.file << " width " << c.width << " rotate " << c.rotate << ": " << far
                                << " of " << n;
  }
}

TEST(PictureDecode, AReducedLogoKeepsItsOwnColours) {
  // Two colours in diagonal bands, 1000 pixels wide: held reduced, its edges blend, but the pattern takes the
  // logo's own two colours.
  test::ScratchDir dir;
  Rgb logo{1000, 800, {}};
  for (uint32_t y = 0; y < logo.h; ++y)
    for (uint32_t x = 0; x < logo.w; ++x) {
      const bool ink = ((x + y) / 37) % 2 == 0;
      logo.px.insert(logo.px.end(),
                     {static_cast<uint8_t>(ink ? 20 : 250), static_cast<uint8_t>(ink ? 60 : 240),
                      static_cast<uint8_t>(ink ? 140 : 200)});
    }
  ASSERT_TRUE(writePng(dir.file("logo.png"), logo));
  PrepareOptions o;
  o.width = 80;
  o.colours = 2;
  const auto s = decodePictureFor(dir.file("logo.png"), o);
  ASSERT_TRUE(s.ok()) << s.error().reason;
  EXPECT_LT(s->width, 1000u);
  EXPECT_EQ(2u, s->colourCount);
  const auto r = preparePattern(*s, o);
  ASSERT_TRUE(r.ok()) << r.error().reason;
  ASSERT_EQ(2u, r->pattern.palette.size());
  for (const auto& c : r->pattern.palette)
    EXPECT_TRUE((c == std::array<uint8_t, 3>{20, 60, 140}) || (c == std::array<uint8_t, 3>{250, 240, 200}));
}

}  // namespace
}  // namespace purlgate
