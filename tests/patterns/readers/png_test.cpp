// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "patterns/loader.h"
#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

using test::Bytes;
using test::readBytes;

// --- A small PNG writer for the fixtures --------------------------------------------------------------

void putBe32(Bytes& b, uint32_t v) {
  // Appends v as four bytes with the most significant byte first, the byte order PNG uses for
  // chunk lengths, CRCs and IHDR fields; for example, 300 becomes 00 00 01 2C.
  for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
}

// Builds one chunk in this order: the length of the data alone, the four-letter type, the data,
// and a CRC-32 taken over type and data but not over the length. With badCrc set, only the lowest
// bit of the CRC is flipped, so the chunk is well formed in every other way but fails the check.
Bytes chunk(const char* type, const Bytes& data, bool badCrc = false) {
  Bytes b;
  putBe32(b, static_cast<uint32_t>(data.size()));
  // Only the first four characters of type are taken, so type must point to at least four.
  Bytes typeAndData(type, type + 4);
  typeAndData.insert(typeAndData.end(), data.begin(), data.end());
  b.insert(b.end(), typeAndData.begin(), typeAndData.end());
  // crc32(0, nullptr, 0) returns zlib's starting value, so each chunk's CRC starts afresh rather
  // than carrying on from an earlier one.
  uint32_t crc = crc32(crc32(0, nullptr, 0), typeAndData.data(), static_cast<uInt>(typeAndData.size()));
  putBe32(b, badCrc ? crc ^ 1 : crc);
  return b;
}

// IHDR data is 13 bytes: width, height, then depth, colour type, compression, filter and
// interlace. The parameters put interlace before compression and filter, so most callers can give
// interlace alone and leave the other two at 0.
Bytes ihdr(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0, int compression = 0,
           int filter = 0) {
  Bytes d;
  putBe32(d, width);
  putBe32(d, height);
  d.insert(d.end(),
           {uint8_t(depth), uint8_t(colourType), uint8_t(compression), uint8_t(filter), uint8_t(interlace)});
  return chunk("IHDR", d);
}

// Wraps raw in a zlib stream with compress. n goes in as the buffer capacity from compressBound
// and comes back as the length actually written, which the resize then keeps.
Bytes zlibOf(const Bytes& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(n);
  compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(n);
  return out;
}

// Prefixes the eight-byte PNG signature and joins the chunks in the order given. IEND is added
// only if the caller passes it, so tests can build files with chunks missing or out of order.
Bytes png(std::initializer_list<Bytes> chunks) {
  Bytes b = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
  return b;
}

// IEND carries no data, so its chunk is exactly 12 bytes (length, type and CRC); the refusal tests
// rely on this when they cut 12 bytes off a file.
Bytes iend() {
  return chunk("IEND", {});
}

// An image as unfiltered rows of packed samples (top first).
struct Picture {
  // Dimensions and the PNG depth and colour type, exactly as they will be written into IHDR.
  uint32_t width, height;
  int depth, colourType;
  // Each row holds width pixels packed as PNG stores them, without the leading filter byte; below
  // 8 bits, the pixels of a row fill each byte from its most significant bit.
  std::vector<Bytes> rows;
};

// Samples per pixel by colour type: RGB (2) has 3, grey with alpha (4) has 2, RGBA (6) has 4; grey
// (0), indexed (3) and any other value have 1.
int samples(int colourType) {
  return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

// Filters each row r with the type typeOf(r), the way an encoder would.
template <typename TypeOf>
Bytes filterRowsAs(const std::vector<Bytes>& rows, std::size_t bpp, TypeOf typeOf) {
  // For each row, writes the filter type byte and then each byte minus its predictor. a is the
  // byte bpp to the left, b the byte above and c the byte above-left; any of them outside the
  // image counts as 0, as PNG defines at the left edge and on the first row.
  Bytes out;
  // prior stays empty for the first row, so b and c read 0 there.
  Bytes prior;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Bytes& row = rows[r];
    // A type outside 0..4 matches none of the cases below and leaves the row unfiltered, while the
    // byte written still claims that type.
    const int type = typeOf(r);
    out.push_back(static_cast<uint8_t>(type));
    for (std::size_t i = 0; i < row.size(); ++i) {
      // a looks back bpp bytes, not one pixel's width in bits; for depths below 8, bpp is 1, so a
      // is simply the previous byte.
      const int a = i >= bpp ? row[i - bpp] : 0, b = prior.empty() ? 0 : prior[i];
      const int c = i >= bpp && !prior.empty() ? prior[i - bpp] : 0;
      int predictor = 0;
      if (type == 1) predictor = a;
      if (type == 2) predictor = b;
      // Average takes the floor of (a + b) / 2 in int, so a sum up to 510 does not wrap before the
      // division.
      if (type == 3) predictor = (a + b) / 2;
      if (type == 4) {
        // Paeth picks whichever neighbour is closest to a + b - c, with ties going first to a and
        // then to b. For example, a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c is chosen.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      // The difference wraps modulo 256 through the cast; a decoder adds the same predictor back
      // modulo 256.
      out.push_back(static_cast<uint8_t>(row[i] - predictor));
    }
    // prior holds the unfiltered row, because every predictor works on the raw bytes of the row
    // above, not on its filtered bytes.
    prior = row;
  }
  return out;
}

// Filters each row with the type (row + firstFilter) % 5.
Bytes filterRows(const std::vector<Bytes>& rows, std::size_t bpp, int firstFilter) {
  // With firstFilter 0, the rows run None, Sub, Up, Average, Paeth, None and so on; with
  // firstFilter 2 they start at Up. Any five consecutive rows therefore use each filter once.
  return filterRowsAs(rows, bpp, [&](std::size_t r) { return static_cast<int>((r + firstFilter) % 5); });
}

// Bytes per whole pixel, rounded up to one for depths below 8, as PNG's filters count them: 1-bit
// grey gives 1, 8-bit RGB gives 3 and 16-bit RGBA gives 8.
std::size_t bytesPerPixel(const Picture& p) {
  return ((p.depth + 7) / 8) * samples(p.colourType);
}

// Pixel x of a packed row of samples narrower than a byte.
int packedPixel(const Bytes& row, uint32_t x, int depth) {
  // Locates the pixel by its bit position. For example, depth 2 and x 3 give bit 6: byte 0,
  // shifted right by 8-2-6=0 and masked with 3, which leaves the lowest two bits.
  const uint32_t bit = x * depth;
  return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
}

Bytes adam7Data(const Picture& p, int firstFilter) {
  // The Adam7 passes, each as {x start, y start, x step, y step}. Together the seven passes reach
  // every pixel of each 8 by 8 block exactly once, so every pixel of the picture lands in exactly
  // one pass.
  static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  const std::size_t bpp = bytesPerPixel(p);
  Bytes out;
  for (const auto& ps : pass) {
    std::vector<Bytes> rows;
    // Only the rows of the picture that this pass touches are visited; a y start beyond the height
    // gives the pass no rows.
    for (uint32_t y = ps[1]; y < p.height; y += ps[3]) {
      Bytes row;
      uint32_t n = 0;
      // n counts the pixels taken so far in this pass row, so pixels narrower than a byte are
      // repacked from the first bit of the new row, whatever x they came from.
      for (uint32_t x = ps[0]; x < p.width; x += ps[2], ++n) {
        if (p.depth >= 8) {
          // At depths 8 and 16, whole pixels of bpp bytes are copied as they are.
          row.insert(row.end(), p.rows[y].begin() + x * bpp, p.rows[y].begin() + (x + 1) * bpp);
          continue;
        }
        const uint32_t bit = n * p.depth;
        // A fresh zero byte opens whenever the bit count reaches a byte boundary; later pixels are
        // ORed into it.
        if (bit % 8 == 0) row.push_back(0);
        row.back() |= packedPixel(p.rows[y], x, p.depth) << (8 - p.depth - bit % 8);
      }
      // When the pass's x start lies beyond the width, its rows are empty and are dropped, so the
      // pass writes no filter bytes at all.
      if (!row.empty()) rows.push_back(row);
    }
    // Each pass is filtered as an image of its own: filterRows starts with no prior row, so the
    // first row of every pass has nothing above it, and the filter types restart from firstFilter.
    const Bytes f = filterRows(rows, bpp, firstFilter);
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

// Filters the rows, plainly or in Adam7 order, and compresses them into a single IDAT. A non-empty
// plte goes into a PLTE chunk between IHDR and IDAT, and IEND closes the file.
Bytes encode(const Picture& p, const Bytes& plte = {}, bool interlace = false, int firstFilter = 0) {
  const Bytes raw = interlace ? adam7Data(p, firstFilter) : filterRows(p.rows, bytesPerPixel(p), firstFilter);
  Bytes b = png({ihdr(p.width, p.height, p.depth, p.colourType, interlace ? 1 : 0)});
  if (!plte.empty()) {
    const Bytes c = chunk("PLTE", plte);
    b.insert(b.end(), c.begin(), c.end());
  }
  // IDAT and then IEND are appended in that order.
  for (const Bytes& c : {chunk("IDAT", zlibOf(raw)), iend()}) b.insert(b.end(), c.begin(), c.end());
  return b;
}

// A colour compared in red, green, blue order; the defaulted == compares all three fields.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The stitch value at (row, s) indexes the image's palette. The entry is stored blue, green, red,
// so it is reversed here. Row 0 is the bottom row of the picture, which is why the tests read the
// PNG's first row at height - 1.
Rgb colourOf(const test::ReadResult& r, int row, int s) {
  const uint8_t* e = stiPaletteEntry(r.p(), r.stitch(row, s));
  return {e[2], e[1], e[0]};
}

// Builds n RGB entries whose red is i*7 wrapped to a byte by the cast, with green 255 - i and blue
// i; the tests' pal lambda masks red with 255 to match the wrap.
Bytes paletteOf(int n) {
  Bytes p;
  for (int i = 0; i < n; ++i) test::appendBytes(p, {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i)});
  return p;
}

// --- Colour types and bit depths -----------------------------------------------------------------------

struct KindCase {
  const char* name;
  Picture picture;
  Bytes plte;
  // The bits per pixel PngToDib is expected to choose for the bitmap, which may differ from the
  // PNG depth, as with 2-bit grey becoming 4.
  int bitmapDepth;
  std::vector<int> top, bottom;  // expected stitch values, left to right
  std::vector<Rgb> topColours;   // expected colours of the top row
};

// For each case, checks the header, offset and size of PngToDib's bitmap, then the stitch values
// and colours ReadPng makes. PNG rows run from the top, while stitch rows count from the bottom.
TEST(PngReader, EachColourTypeAndDepthBecomesTheRightBitmap) {
  const Rgb k{0, 0, 0}, w{255, 255, 255};
  auto grey = [](int g) { return Rgb{g, g, g}; };
  auto pal = [](int i) { return Rgb{(i * 7) & 255, 255 - i, i}; };
  // For example, in "grey 1" the top row byte 0x60 is 0110, giving stitches 0, 1, 1, 0 in black
  // and white. In "RGB 8", numbering starts at the bottom row: (1,2,3) gets 0 and (4,5,6) gets 1;
  // then the top row's (9,8,7) gets 2, and its (1,2,3) reuses 0.
  const std::vector<KindCase> cases = {
      {"grey 1", {4, 2, 1, 0, {{0x60}, {0x90}}}, {}, 1, {0, 1, 1, 0}, {1, 0, 0, 1}, {k, w, w, k}},
      {"grey 2",
       {4, 2, 2, 0, {{0x1B}, {0xE4}}},
       {},
       4,
       {0, 1, 2, 3},
       {3, 2, 1, 0},
       {grey(0), grey(64), grey(128), grey(255)}},
      {"grey 4",
       {4, 2, 4, 0, {{0x05, 0xAF}, {0xF0, 0x00}}},
       {},
       4,
       {0, 5, 10, 15},
       {15, 0, 0, 0},
       {grey(0), grey(85), grey(170), grey(255)}},
      {"grey 8",
       {4, 2, 8, 0, {{0, 100, 200, 254}, {1, 1, 1, 1}}},
       {},
       8,
       {0, 100, 200, 254},
       {1, 1, 1, 1},
       {grey(0), grey(100), grey(200), grey(254)}},
      {"grey 16 takes the high byte",
       {4, 2, 16, 0, {{0, 0xFF, 100, 1, 200, 0x80, 9, 9}, {1, 0, 1, 0, 1, 0, 1, 0}}},
       {},
       8,
       {0, 100, 200, 9},
       {1, 1, 1, 1},
       {grey(0), grey(100), grey(200), grey(9)}},
      {"indexed 1",
       {4, 2, 1, 3, {{0x50}, {0xF0}}},
       paletteOf(2),
       1,
       {0, 1, 0, 1},
       {1, 1, 1, 1},
       {pal(0), pal(1), pal(0), pal(1)}},
      {"indexed 2 with a short palette",
       {4, 2, 2, 3, {{0x1B}, {0x00}}},
       paletteOf(5),
       4,
       {0, 1, 2, 3},
       {0, 0, 0, 0},
       {pal(0), pal(1), pal(2), pal(3)}},
      {"indexed 4",
       {4, 2, 4, 3, {{0x0F, 0x7A}, {0x11, 0x11}}},
       paletteOf(16),
       4,
       {0, 15, 7, 10},
       {1, 1, 1, 1},
       {pal(0), pal(15), pal(7), pal(10)}},
      {"indexed 8",
       {4, 2, 8, 3, {{3, 250, 0, 17}, {1, 1, 1, 1}}},
       paletteOf(256),
       8,
       {3, 250, 0, 17},
       {1, 1, 1, 1},
       {pal(3), pal(250), pal(0), pal(17)}},
      // True colour is numbered in order of appearance from the bottom row up.
      {"RGB 8",
       {2, 2, 8, 2, {{9, 8, 7, 1, 2, 3}, {1, 2, 3, 4, 5, 6}}},
       {},
       24,
       {2, 0},
       {0, 1},
       {{9, 8, 7}, {1, 2, 3}}},
      {"RGB 16",
       {2, 2, 16, 2, {{9, 0, 8, 0, 7, 0, 1, 5, 2, 5, 3, 5}, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}}},
       {},
       24,
       {2, 0},
       {0, 1},
       {{9, 8, 7}, {1, 2, 3}}},
      // Pixels that differ in alpha alone are different colours.
      {"grey with alpha 8", {2, 1, 8, 4, {{50, 255, 50, 0}}}, {}, 32, {0, 1}, {}, {grey(50), grey(50)}},
      {"grey with alpha 16",
       {2, 1, 16, 4, {{50, 1, 255, 1, 50, 1, 0, 1}}},
       {},
       32,
       {0, 1},
       {},
       {grey(50), grey(50)}},
      {"RGB with alpha 8",
       {2, 1, 8, 6, {{1, 2, 3, 255, 1, 2, 3, 9}}},
       {},
       32,
       {0, 1},
       {},
       {{1, 2, 3}, {1, 2, 3}}},
      {"RGB with alpha 16",
       {2, 1, 16, 6, {{1, 0, 2, 0, 3, 0, 255, 0, 1, 9, 2, 9, 3, 9, 9, 9}}},
       {},
       32,
       {0, 1},
       {},
       {{1, 2, 3}, {1, 2, 3}}},
  };
  for (const KindCase& c : cases) {
    const Bytes file = encode(c.picture, c.plte);
    uint8_t* bitmap = nullptr;
    std::size_t size = 0, offset = 0;
    ASSERT_EQ(kPngOk, PngToDib(file.data(), file.size(), &bitmap, &size, &offset)) << c.name;
    // Palette entries number 2^depth for bitmaps of up to 8 bits (2 for 1 bit, 16 for 4 bits, 256
    // for 8 bits); 24- and 32-bit bitmaps have none.
    const std::size_t entries = c.bitmapDepth <= 8 ? std::size_t{1} << c.bitmapDepth : 0;
    // Bitmap rows are padded to whole 4-byte units. For example, width 4 at 24 bits is 96 bits, so
    // (96+31)/32*4 gives 12 bytes; width 4 at 1 bit gives 4 bytes. At 32 bits, 4 * width is
    // already a multiple of four.
    const std::size_t stride =
        c.bitmapDepth == 32 ? 4 * c.picture.width : ((c.picture.width * c.bitmapDepth + 31) / 32) * 4;
    // The bitmap starts with a 40-byte BITMAPINFOHEADER, and byte 14 is the low byte of its
    // bits-per-pixel field.
    EXPECT_EQ(c.bitmapDepth, bitmap[14]) << c.name;
    // The pixels start after the 40-byte header and 4 bytes (blue, green, red, 0) for each palette
    // entry.
    EXPECT_EQ(40 + 4 * entries, offset) << c.name;
    EXPECT_EQ(offset + stride * c.picture.height, size) << c.name;
    // The caller owns the bitmap PngToDib hands out and releases it with std::free.
    std::free(bitmap);

    // The same file goes through ReadPng under the name x.png; a code of 0 means the stitch image
    // was made.
    auto r = readBytes(ReadPng, file, "x.png");
    ASSERT_EQ(0, r.code) << c.name;
    ASSERT_TRUE(r.image) << c.name;
    ASSERT_EQ(c.picture.height, stiRows(r.p())) << c.name;
    const int top = static_cast<int>(c.picture.height) - 1;
    for (std::size_t x = 0; x < c.top.size(); ++x) {
      EXPECT_EQ(c.top[x], r.stitch(top, x)) << c.name << " top " << x;
      EXPECT_EQ(c.topColours[x], colourOf(r, top, x)) << c.name << " colour " << x;
    }
    for (std::size_t x = 0; x < c.bottom.size(); ++x) EXPECT_EQ(c.bottom[x], r.stitch(0, x)) << c.name;
  }
}

// The bitmap of a 2-bit grey picture has 4 bits, so its palette table has 16 entries of 4 bytes
// each (64 bytes). The four grey levels are 0, 64, 128 and 255, not 0, 85, 170 and 255, and the
// other twelve entries are expected to be all zero.
TEST(PngReader, GreyLevelsOfTwoBitsAreNotEquallySpaced) {
  // The byte 0x1B is 00 01 10 11, so the one row holds the levels 0, 1, 2 and 3 from left to
  // right.
  const Bytes file = encode({4, 1, 2, 0, {{0x1B}}});
  uint8_t* bitmap = nullptr;
  std::size_t size = 0, offset = 0;
  ASSERT_EQ(kPngOk, PngToDib(file.data(), file.size(), &bitmap, &size, &offset));
  const Bytes table(bitmap + 40, bitmap + 40 + 64);
  std::free(bitmap);
  Bytes want(64, 0);
  const uint8_t levels[4] = {0, 64, 128, 255};
  // Each entry is blue, green, red and a reserved byte; grey sets the same level in the first
  // three and leaves the fourth at 0.
  for (int i = 0; i < 4; ++i) want[4 * i] = want[4 * i + 1] = want[4 * i + 2] = levels[i];
  EXPECT_EQ(want, table);
}

// --- Filters and interlacing ----------------------------------------------------------------------------

Picture pattern(uint32_t width, uint32_t height, int depth, int colourType) {
  // Fills every row with bytes that depend on both the row and the column, so each filter produces
  // differences that are not trivial.
  Picture p{width, height, depth, colourType, {}};
  // The row length is rounded up to whole bytes: width 13 at 1 bit gives 2 bytes, and width 13 in
  // 16-bit RGB gives 78 bytes.
  const std::size_t n = (width * depth * samples(colourType) + 7) / 8;
  for (uint32_t y = 0; y < height; ++y) {
    Bytes row(n);
    // The value wraps only through the cast to a byte. The unused bits at the end of a packed row
    // are filled as well.
    for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>((y * 37 + i * 11 + (i * y) % 7) * 13);
    p.rows.push_back(row);
  }
  return p;
}

// For each depth and colour type, the picture read plainly with filter 0 first is the reference.
// Every starting filter, with and without Adam7, must give the very same stitch image bytes.
TEST(PngReader, FiltersAndInterlacingGiveTheSameImage) {
  struct Case {
    int depth, colourType;
  };
  for (const Case c :
       {Case{1, 0}, Case{2, 0}, Case{4, 0}, Case{8, 0}, Case{16, 0}, Case{1, 3}, Case{2, 3}, Case{4, 3},
        Case{8, 3}, Case{8, 2}, Case{16, 2}, Case{8, 4}, Case{8, 6}, Case{16, 6}}) {
    // Rows that repeat too: the plain picture takes a row like the one above from it, the interlaced one
    // cannot.
    Picture repeating = pattern(13, 11, c.depth, c.colourType);
    // Rows whose number is not a multiple of three copy the row above, so Up and Paeth find
    // identical rows to work from.
    for (uint32_t y = 1; y < repeating.height; ++y)
      if (y % 3 != 0) repeating.rows[y] = repeating.rows[y - 1];
    // Rows like the one two above and unlike the one between: the last pass of the interlaced picture
    // holds the odd rows, one after the other.
    Picture alternating = pattern(13, 11, c.depth, c.colourType);
    // From row 2 on, each row copies row 0 or row 1 according to its parity, so every row matches
    // the one two above it.
    for (uint32_t y = 2; y < alternating.height; ++y) alternating.rows[y] = alternating.rows[y % 2];
    for (const Picture& p : {pattern(13, 11, c.depth, c.colourType), repeating, alternating}) {
      // Indexed pictures get a palette with an entry for every index their depth can hold, so no
      // index in the pattern falls outside it.
      const Bytes plte = c.colourType == 3 ? paletteOf(1 << c.depth) : Bytes{};
      auto plain = readBytes(ReadPng, encode(p, plte, false, 0));
      ASSERT_TRUE(plain.image) << c.depth << "/" << c.colourType;
      const Bytes want(plain.p(), plain.p() + plain.size);
      // Five starting filters times two layouts gives ten encodings of each picture.
      for (int first = 0; first < 5; ++first)
        for (bool interlace : {false, true}) {
          auto r = readBytes(ReadPng, encode(p, plte, interlace, first));
          ASSERT_TRUE(r.image) << c.depth << "/" << c.colourType << " filter " << first << " adam7 "
                               << interlace;
          EXPECT_EQ(want, Bytes(r.p(), r.p() + r.size))
              << c.depth << "/" << c.colourType << " filter " << first << " adam7 " << interlace;
        }
    }
  }
}

// The stitch image as the BMP reader makes it from the bitmap of the picture.
Bytes throughBitmap(const Bytes& file) {
  // Makes the stitch image by a second route: PngToDib's bitmap, behind a 14-byte BMP file header,
  // read by ReadBmp. Any failure along the way gives empty bytes, which the caller asserts
  // against.
  uint8_t* dib = nullptr;
  std::size_t dibSize = 0, pixelOffset = 0;
  if (PngToDib(file.data(), file.size(), &dib, &dibSize, &pixelOffset) != kPngOk) return {};
  Bytes bmp(14);
  bmp[0] = 'B';
  bmp[1] = 'M';
  // bfSize and bfOffBits are little-endian 32-bit fields at offsets 2 and 10 of the file header;
  // both include the header's own 14 bytes.
  const uint32_t fileSize = static_cast<uint32_t>(14 + dibSize),
                 offset = static_cast<uint32_t>(14 + pixelOffset);
  // Writes each of the two fields low byte first, one byte per step.
  for (int i = 0; i < 4; ++i) {
    bmp[2 + i] = static_cast<uint8_t>(fileSize >> (8 * i));
    bmp[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
  }
  bmp.insert(bmp.end(), dib, dib + dibSize);
  std::free(dib);
  auto r = readBytes(ReadBmp, bmp);
  return r.image ? Bytes(r.p(), r.p() + r.size) : Bytes{};
}

// The filter sequence follows a plan that repeats down the ten rows, so that runs of Average and
// Paeth, alone or mixed with the others, are all decoded and compared with the same picture
// encoded with the usual filter cycle.
TEST(PngReader, RowsOfAverageAndPaethAreUndoneAsOneRowAtATime) {
  // Rows of Average and Paeth one after the other are undone two at a time: every order of the two, the
  // other filters between them, 3- and 4-byte pixels, and widths where a row's last pixel ends the data.
  const std::vector<std::vector<int>> plans = {{4}, {3}, {3, 4}, {4, 3}, {4, 4, 3, 2, 4, 1, 3, 0, 3}};
  // Only 8-bit RGB and RGBA are used, so pixels are 3 or 4 bytes; width 1 makes each row a single
  // pixel.
  for (const int colourType : {2, 6})
    for (const uint32_t width : {1u, 2u, 3u, 17u})
      for (const std::vector<int>& plan : plans) {
        const Picture p = pattern(width, 10, 8, colourType);
        const Bytes raw =
            filterRowsAs(p.rows, bytesPerPixel(p), [&](std::size_t r) { return plan[r % plan.size()]; });
        Bytes file = png({ihdr(width, 10, 8, colourType, 0)});
        for (const Bytes& c : {chunk("IDAT", zlibOf(raw)), iend()})
          file.insert(file.end(), c.begin(), c.end());
        // The reference is the same picture encoded with the usual five-filter cycle.
        auto want = readBytes(ReadPng, encode(p));
        auto got = readBytes(ReadPng, file);
        ASSERT_TRUE(want.image);
        ASSERT_TRUE(got.image) << colourType << " width " << width << " plan " << plan.size();
        EXPECT_EQ(Bytes(want.p(), want.p() + want.size), Bytes(got.p(), got.p() + got.size))
            << colourType << " width " << width << " plan " << plan.size();
      }
}

// Compares ReadPng's image for pictures with more than 256 colours against the image the BMP
// reader makes from PngToDib's bitmap, plainly and with Adam7, each starting from the Sub filter.
TEST(PngReader, PicturesOfMoreThan256ColoursAreNumberedAsTheirBitmapIs) {
  // Samples of a photograph: every byte its own, from a fixed seed.
  uint32_t seed = 21;
  // A linear congruential generator with a fixed seed, so the noise is the same on every run; each
  // call returns bits 16 to 23 of the new state.
  auto noise = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  auto picture = [&](uint32_t width, uint32_t height, int depth, int colourType) {
    Picture p{width, height, depth, colourType, {}};
    for (uint32_t y = 0; y < height; ++y) {
      // Bytes per row are width * samples * depth / 8, which is exact because only depths 8 and 16
      // are used.
      Bytes row(width * samples(colourType) * depth / 8);
      for (uint8_t& b : row) b = noise();
      p.rows.push_back(row);
    }
    return p;
  };
  // 256 colours in the upper rows; the bottom row brings the others.
  Picture lateColours{40, 30, 8, 2, {}};
  for (uint32_t y = 0; y < 30; ++y) {
    Bytes row;
    for (uint32_t x = 0; x < 40; ++x) {
      // Rows 0 to 28 cycle through the values 0 to 255, as the colours (c, 0, 7). The last row
      // uses 1000 + x, whose red and green bytes give 40 colours unseen above.
      const uint32_t c = y + 1 < 30 ? (y * 40 + x) % 256 : 1000 + x;
      row.insert(row.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), 7});
    }
    lateColours.rows.push_back(row);
  }
  // One colour a row over rows so wide that the rows kept of the bottom do not hold 256 of them.
  Picture colourARow{1100, 300, 8, 2, {}};
  for (uint32_t y = 0; y < 300; ++y) {
    Bytes row;
    for (uint32_t x = 0; x < 1100; ++x)
      row.insert(row.end(), {static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8), 99});
    colourARow.rows.push_back(row);
  }
  // The 257th colour midway; below it the colours of the upper rows come back, rows repeat the row above,
  // and the bottom row has fewer than 256 colours.
  Picture colourComesBack{40, 30, 8, 6, {}};
  for (uint32_t y = 0; y < 30; ++y) {
    Bytes row;
    for (uint32_t x = 0; x < 40; ++x) {
      // Rows 0 to 9 reuse values below 256, and rows 10 to 14 bring new ones from 1000 up. From
      // row 15, y / 3 repeats the row pattern in threes; for example, row 29 gives 63 + x, which
      // was already seen in the upper rows.
      const uint32_t c = y < 10 ? (y * 40 + x) % 256 : y < 15 ? 1000 + y * 40 + x : ((y / 3) * 7 + x) % 256;
      row.insert(row.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), 7, 255});
    }
    colourComesBack.rows.push_back(row);
  }
  // Noise above, and below it two colours in a checker of more runs than the reader keeps of the bottom.
  Picture checkeredBottom = picture(1000, 120, 8, 2);
  // Rows 20 to 119 are overwritten with grey 200 or 10, alternating by x + y, so each of those
  // rows is 1000 runs of one pixel.
  for (uint32_t y = 20; y < 120; ++y)
    for (uint32_t x = 0; x < 1000; ++x) {
      const uint8_t v = (x + y) % 2 ? 200 : 10;
      checkeredBottom.rows[y][3 * x] = checkeredBottom.rows[y][3 * x + 1] =
          checkeredBottom.rows[y][3 * x + 2] = v;
    }
  struct Case {
    const char* name;
    Picture picture;
  };
  const Case cases[] = {{"RGB noise", picture(64, 40, 8, 2)},
                        {"two colours checkered below the noise", checkeredBottom},
                        {"the upper rows' colours again below the 257th", colourComesBack},
                        {"RGB noise, 16 bits", picture(23, 17, 16, 2)},
                        {"grey and alpha noise", picture(37, 21, 8, 4)},
                        {"RGBA noise", picture(29, 19, 8, 6)},
                        {"RGBA noise, 16 bits", picture(20, 20, 16, 6)},
                        {"the 257th colour in the bottom row", lateColours},
                        {"one colour a row", colourARow}};
  for (const Case& c : cases)
    for (bool interlace : {false, true}) {
      // Adam7 and plain encodings both start from the Sub filter.
      const Bytes file = encode(c.picture, {}, interlace, 1);
      const Bytes want = throughBitmap(file);
      ASSERT_FALSE(want.empty()) << c.name;
      auto r = readBytes(ReadPng, file);
      ASSERT_TRUE(r.image) << c.name << " adam7 " << interlace;
      EXPECT_EQ(want, Bytes(r.p(), r.p() + r.size)) << c.name << " adam7 " << interlace;
    }
}

// Reading each 16-bit sample must match reading its first, high byte at 8 bits; the 16-bit picture
// is also interlaced and starts at Up, so the paths taken differ.
TEST(PngReader, SixteenBitsGiveTheImageOfTheirHighBytes) {
  const Picture wide = pattern(9, 7, 16, 6);
  Picture narrow{9, 7, 8, 6, {}};
  for (const Bytes& row : wide.rows) {
    Bytes high;
    // Takes every other byte from the start, which is the high byte of each big-endian 16-bit
    // sample.
    for (std::size_t i = 0; i < row.size(); i += 2) high.push_back(row[i]);
    narrow.rows.push_back(high);
  }
  auto a = readBytes(ReadPng, encode(wide, {}, true, 2));
  auto b = readBytes(ReadPng, encode(narrow));
  ASSERT_TRUE(a.image);
  ASSERT_TRUE(b.image);
  EXPECT_EQ(Bytes(b.p(), b.p() + b.size), Bytes(a.p(), a.p() + a.size));
}

TEST(PngReader, ImagesSmallerThanAnAdam7BlockKeepEveryPixel) {
  // Width and height 1 to 3: several passes are empty and contribute no rows at all.
  for (uint32_t w = 1; w <= 3; ++w)
    for (uint32_t h = 1; h <= 3; ++h) {
      // In these sizes, passes whose x or y start lies past the edge contribute nothing; for a 1
      // by 1 picture, only the first pass holds a pixel.
      const Picture p = pattern(w, h, 8, 2);
      auto a = readBytes(ReadPng, encode(p, {}, true, 4));
      auto b = readBytes(ReadPng, encode(p));
      ASSERT_TRUE(a.image) << w << "x" << h;
      EXPECT_EQ(Bytes(b.p(), b.p() + b.size), Bytes(a.p(), a.p() + a.size)) << w << "x" << h;
    }
}

// A window smaller than 32 KiB and a distance beyond it, within what was inflated in one go: zlib takes
// it, and so does the reader, though its fast inflater refuses such distances and zlib reads the file again.
TEST(PngReader, DistancesBeyondASmallWindowReadAsZlibReadsThem) {
  // A single 600-pixel grey row. Pixels 0 to 299 are i % 251, pixels 300 to 557 repeat the pixels
  // 300 before them, and the rest are i * 7, so one match of length 258 at distance 300 covers the
  // middle.
  Picture p{600, 1, 8, 0, {Bytes(600)}};
  for (std::size_t i = 0; i < 600; ++i)
    p.rows[0][i] = static_cast<uint8_t>(i < 300 ? i % 251 : i < 558 ? p.rows[0][i - 300] : i * 7);
  Bytes deflated;
  uint32_t acc = 0;
  int n = 0;
  // Packs bits into bytes from the least significant bit up, pushing each byte once eight bits are
  // filled; n and acc keep the partial byte between calls.
  auto bits = [&](uint32_t v, int count) {  // least significant first
    for (int i = 0; i < count; ++i) {
      acc |= ((v >> i) & 1) << n;
      if (++n == 8) deflated.push_back(static_cast<uint8_t>(acc)), acc = 0, n = 0;
    }
  };
  // Writes a code from its most significant bit down, one bit at a time through bits.
  auto code = [&](uint32_t c, int length) {  // Huffman codes go most significant bit first
    for (int i = length - 1; i >= 0; --i) bits((c >> i) & 1, 1);
  };
  // Fixed Huffman literals: values 0 to 143 have 8-bit codes from 0x30, and 144 to 255 have 9-bit
  // codes from 0x190.
  auto literal = [&](int v) { v < 144 ? code(0x30 + v, 8) : code(0x190 + v - 144, 9); };
  bits(1, 1);  // the last block
  // A block type of 1 selects the fixed codes, so no code tables are sent.
  bits(1, 2);  // fixed codes
  literal(0);  // filter None
  for (std::size_t i = 0; i < 300; ++i) literal(p.rows[0][i]);
  // Length symbol 285 means exactly 258 bytes; its fixed code is 0xC5 in 8 bits, with no extra
  // bits.
  code(0xC5, 8);  // length 258
  // Distance code 16 covers 257 to 384, with 7 extra bits giving the offset from 257.
  code(16, 5);    // distance 257 + 43 = 300
  // Extra bits go least significant bit first, unlike the Huffman code before them.
  bits(43, 7);
  // The 258 copied bytes cover pixels 300 to 557, so literals resume at pixel 558.
  for (std::size_t i = 558; i < 600; ++i) literal(p.rows[0][i]);
  // The end-of-block symbol 256 has the all-zero 7-bit fixed code.
  code(0, 7);  // end of block
  // Flushes the last partial byte, with its unused high bits left as zero.
  if (n) deflated.push_back(static_cast<uint8_t>(acc));
  Bytes raw = {0};
  raw.insert(raw.end(), p.rows[0].begin(), p.rows[0].end());
  // CMF 0x08 means method 8 with CINFO 0, a window of 2^8 bytes. 0x081D is 2077 = 31 * 67, so the
  // header passes zlib's check.
  Bytes idat = {0x08, 0x1D};  // deflate, a window of 256 bytes
  idat.insert(idat.end(), deflated.begin(), deflated.end());
  // The Adler-32 of the uncompressed stream, filter byte included, ends the zlib stream
  // big-endian.
  putBe32(idat,
          static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), raw.data(), static_cast<uInt>(raw.size()))));
  auto a = readBytes(ReadPng, png({ihdr(600, 1, 8, 0), chunk("IDAT", idat), iend()}));
  auto b = readBytes(ReadPng, encode(p));
  ASSERT_TRUE(a.image) << a.code;
  EXPECT_EQ(Bytes(b.p(), b.p() + b.size), Bytes(a.p(), a.p() + a.size));
}

// --- What is ignored -------------------------------------------------------------------------------------

TEST(PngReader, AncillaryChunksSplitDataAndTrailingBytesChangeNothing) {
  const Picture p = pattern(5, 4, 8, 2);
  // 8-bit RGB has 3 bytes per pixel; the filter types cycle from Sub.
  const Bytes raw = filterRows(p.rows, 3, 1);
  const Bytes z = zlibOf(raw);
  const Bytes hdr = ihdr(5, 4, 8, 2);
  const Bytes plain = png({hdr, chunk("IDAT", z), iend()});
  auto want = readBytes(ReadPng, plain);
  ASSERT_TRUE(want.image);
  const Bytes wantBytes(want.p(), want.p() + want.size);

  Bytes afterEnd = plain;
  afterEnd.insert(afterEnd.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  // The compressed stream is split at its middle byte for the IDAT variants below.
  const Bytes firstHalf(z.begin(), z.begin() + z.size() / 2), secondHalf(z.begin() + z.size() / 2, z.end());
  // Each variant carries the same image data as plain. They differ in ancillary chunks (tRNS with
  // its six-byte RGB form), a chunk type with an uppercase first letter, IDAT split at various
  // points including inside the four checksum bytes, or data after IEND.
  const std::vector<std::pair<const char*, Bytes>> variants = {
      {"tRNS, gAMA and tEXt", png({hdr, chunk("gAMA", {0, 1, 0x86, 0xA0}), chunk("tRNS", {0, 1, 0, 2, 0, 3}),
                                   chunk("tEXt", {'a', 0, 'b'}), chunk("IDAT", z), iend()})},
      {"unknown critical chunk", png({hdr, chunk("ZZZZ", {1, 2}), chunk("IDAT", z), iend()})},
      {"data split over three IDAT chunks",
       png({hdr, chunk("IDAT", firstHalf), chunk("IDAT", {}), chunk("IDAT", secondHalf), iend()})},
      // The stream's checksum, its last four bytes, spread over chunks.
      {"checksum split over three IDAT chunks",
       png({hdr, chunk("IDAT", Bytes(z.begin(), z.end() - 3)), chunk("IDAT", Bytes(z.end() - 3, z.end() - 1)),
            chunk("IDAT", {}), chunk("IDAT", Bytes(z.end() - 1, z.end())), iend()})},
      {"checksum alone in the last IDAT chunk", png({hdr, chunk("IDAT", Bytes(z.begin(), z.end() - 4)),
                                                     chunk("IDAT", Bytes(z.end() - 4, z.end())), iend()})},
      {"bytes after IEND", afterEnd},
  };
  // Every variant must give exactly the bytes of the plain file.
  for (const auto& [name, file] : variants) {
    auto r = readBytes(ReadPng, file);
    ASSERT_TRUE(r.image) << name;
    EXPECT_EQ(wantBytes, Bytes(r.p(), r.p() + r.size)) << name;
  }
}

TEST(PngReader, TheLastPaletteCountsAndOnlyWhatTheTableHolds) {
  // 1-bit indexed: a first palette is replaced by the second; entries beyond two are left out.
  Bytes second = paletteOf(2);
  // Adds two more entries, so the second palette has four while a 1-bit image uses two.
  second.insert(second.end(), {1, 2, 3, 4, 5, 6});
  // The IDAT holds one row: filter byte 0, then 0x40, whose bits 01 give the pixels indices 0 and
  // 1.
  const Bytes file = png({ihdr(2, 1, 1, 3), chunk("PLTE", {9, 9, 9, 8, 8, 8}), chunk("PLTE", second),
                          chunk("IDAT", zlibOf({0, 0x40})), iend()});
  uint8_t* bitmap = nullptr;
  std::size_t size = 0, offset = 0;
  ASSERT_EQ(kPngOk, PngToDib(file.data(), file.size(), &bitmap, &size, &offset));
  // 48 is the 40-byte header plus two 4-byte entries, the count a 1-bit bitmap holds.
  EXPECT_EQ(48u, offset);
  // The second palette's entries (0,255,0) and (7,254,1) appear as blue, green, red and a zero
  // byte; nothing of the first palette remains.
  EXPECT_EQ((Bytes{0, 255, 0, 0, 1, 254, 7, 0}), Bytes(bitmap + 40, bitmap + 48));
  std::free(bitmap);
}

TEST(PngReader, PalettesOfAnyLengthAndIndicesBeyondThemBlack) {
  // 8 bits with 200 entries (as paint programs save them), 4 bits with 3, 1 bit with 1.
  struct Case {
    int depth, entries;
    Bytes row;  // one row of 4 pixels, packed
    std::vector<int> indices;
  };
  // The 4-bit row 0x12 0x3F gives indices 1, 2, 3 and 15, so 3 and 15 lie beyond 3 entries. In the
  // 2-bit row, indices 2 and 3 lie beyond 2 entries, and in the 1-bit row, index 1 lies beyond 1
  // entry.
  const Case cases[] = {
      {8, 200, {0, 199, 200, 255}, {0, 199, 200, 255}},
      {4, 3, {0x12, 0x3F}, {1, 2, 3, 15}},
      {2, 2, {0x1B}, {0, 1, 2, 3}},
      {1, 1, {0x50}, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    const Picture p{4, 1, c.depth, 3, {c.row}};
    const auto r = readBytes(ReadPng, encode(p, paletteOf(c.entries)));
    ASSERT_TRUE(r.image) << c.depth << " bits, " << c.entries << " entries, code " << r.code;
    for (int x = 0; x < 4; ++x) {
      const int i = c.indices[x];
      EXPECT_EQ(i, r.stitch(0, x)) << c.depth << " " << x;
      // Index 255 is expected to be white even beyond a 200-entry palette; any other index beyond
      // the palette is expected to be black.
      const Rgb want = i == 255        ? Rgb{255, 255, 255}
                       : i < c.entries ? Rgb{(i * 7) & 255, 255 - i, i}
                                       : Rgb{0, 0, 0};
      EXPECT_EQ(want, colourOf(r, 0, x)) << c.depth << " bits, index " << i;
    }
  }
}

// --- Refusals ---------------------------------------------------------------------------------------------

TEST(PngToDib, RefusesWithItsCodes) {
  // A 3 by 2 picture in 8-bit grey: two rows of a filter byte and three samples.
  const Picture p = pattern(3, 2, 8, 0);
  const Bytes z = zlibOf(filterRows(p.rows, 1, 0));
  const Bytes hdr = ihdr(3, 2, 8, 0);
  const Bytes good = png({hdr, chunk("IDAT", z), iend()});
  // Eight zero bytes: two rows of a filter byte and three indices for the 3 by 2 8-bit indexed
  // headers below.
  const Bytes zIndexed = zlibOf({0, 0, 0, 0, 0, 0, 0, 0});
  auto truncatedZlib = z;
  // Dropping five bytes removes the Adler-32 and the last byte of the compressed data.
  truncatedZlib.resize(z.size() - 5);
  auto garbage = z;
  // 0x12 has compression method 2 in its low four bits, where deflate is 8.
  garbage[0] = 0x12;
  auto badChecksum = z;
  // Flips one bit of the Adler-32's last byte, leaving the data itself intact.
  badChecksum.back() ^= 1;
  // Four bytes, where two rows of 1 + 3 bytes need eight.
  const Bytes tooLittle = zlibOf({0, 1, 2, 3});
  auto cutOff = good;
  // The 12 bytes cut are exactly the IEND chunk.
  cutOff.resize(good.size() - 12);  // IEND missing
  auto cutMidChunk = good;
  // Cutting 14 bytes removes IEND and the last two bytes of IDAT's CRC.
  cutMidChunk.resize(good.size() - 14);
  // Skips the 8 bytes of length and type and keeps 12 of IHDR's 13 data bytes, wrapped as a valid
  // chunk of the wrong length.
  Bytes shortIhdr = chunk("IHDR", Bytes(hdr.begin() + 8, hdr.begin() + 20));

  struct Case {
    const char* name;
    Bytes file;
    int code;
  };
  const std::vector<Case> cases = {
      {"7 bytes", Bytes(good.begin(), good.begin() + 7), kPngNotPng},
      {"not the signature",
       [&] {
         Bytes b = good;
         b[1] = 'Q';
         return b;
       }(),
       kPngNotPng},
      {"CRC of an ancillary chunk", png({hdr, chunk("tEXt", {'a', 0}, true), chunk("IDAT", z), iend()}),
       kPngBadCrc},
      {"CRC of IDAT", png({hdr, chunk("IDAT", z, true), iend()}), kPngBadCrc},
      {"CRC of IEND", png({hdr, chunk("IDAT", z), chunk("IEND", {}, true)}), kPngBadCrc},
      {"IHDR after another chunk", png({chunk("tEXt", {'a', 0}), hdr, chunk("IDAT", z), iend()}),
       kPngUnsupported},
      {"second IHDR", png({hdr, hdr, chunk("IDAT", z), iend()}), kPngUnsupported},
      {"IHDR of 12 bytes", png({shortIhdr, chunk("IDAT", z), iend()}), kPngUnsupported},
      {"no IHDR", png({chunk("IDAT", z), iend()}), kPngUnsupported},
      {"width 0", png({ihdr(0, 2, 8, 0), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"height 0", png({ihdr(3, 0, 8, 0), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"width above 2^31 - 1", png({ihdr(0x80000000u, 2, 8, 0), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"grey of 3 bits", png({ihdr(3, 2, 3, 0), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"RGB of 4 bits", png({ihdr(3, 2, 4, 2), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"indexed of 16 bits", png({ihdr(3, 2, 16, 3), chunk("PLTE", paletteOf(4)), chunk("IDAT", z), iend()}),
       kPngUnsupported},
      {"colour type 5", png({ihdr(3, 2, 8, 5), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"compression method 1", png({ihdr(3, 2, 8, 0, 0, 1), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"filter method 1", png({ihdr(3, 2, 8, 0, 0, 0, 1), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"interlace method 2", png({ihdr(3, 2, 8, 0, 2), chunk("IDAT", z), iend()}), kPngUnsupported},
      {"indexed without PLTE", png({ihdr(3, 2, 8, 3), chunk("IDAT", zIndexed), iend()}), kPngUnsupported},
      {"PLTE only after IDAT",
       png({ihdr(2, 2, 1, 3), chunk("IDAT", zIndexed), chunk("PLTE", paletteOf(2)), iend()}),
       kPngUnsupported},
      {"PLTE of no entries", png({ihdr(3, 2, 8, 3), chunk("PLTE", {}), chunk("IDAT", zIndexed), iend()}),
       kPngUnsupported},
      {"no IDAT", png({hdr, iend()}), kPngUnsupported},
      {"no IEND", cutOff, kPngUnsupported},
      {"cut inside a chunk", cutMidChunk, kPngUnsupported},
      {"chunk length beyond the file",
       [&] {
         Bytes b = good;
         // Offset 33 is 8 signature bytes plus the 25-byte IHDR chunk, the first byte of IDAT's
         // big-endian length field.
         b[33] = 0x7F;  // length of the IDAT chunk
         return b;
       }(),
       kPngUnsupported},
      {"rows missing from the data", png({hdr, chunk("IDAT", tooLittle), iend()}), kPngUnsupported},
      {"zlib stream cut short", png({hdr, chunk("IDAT", truncatedZlib), iend()}), kPngInflateFailed},
      {"not a zlib stream", png({hdr, chunk("IDAT", garbage), iend()}), kPngInflateFailed},
      {"wrong checksum of the data", png({hdr, chunk("IDAT", badChecksum), iend()}), kPngInflateFailed},
      {"wrong checksum spread over two IDAT chunks",
       png({hdr, chunk("IDAT", Bytes(badChecksum.begin(), badChecksum.end() - 2)),
            chunk("IDAT", Bytes(badChecksum.end() - 2, badChecksum.end())), iend()}),
       kPngInflateFailed},
      {"empty IDAT", png({hdr, chunk("IDAT", {}), iend()}), kPngInflateFailed},
      // The header asks for far more than memory may hold; nothing that large is allocated.
      {"absurd size", png({ihdr(0x7FFFFFFF, 0x7FFFFFFF, 16, 6), chunk("IDAT", z), iend()}), kPngNoMemory},
      {"absurd height", png({ihdr(1, 0x7FFFFFFF, 8, 0), chunk("IDAT", z), iend()}), kPngNoMemory},
  };
  for (const Case& c : cases) {
    // The pointer is set to its own address, so any write by a failing call shows up in the check
    // below.
    uint8_t* bitmap = reinterpret_cast<uint8_t*>(&bitmap);
    // size and offset start at 77, though only the bitmap pointer is checked afterwards.
    std::size_t size = 77, offset = 77;
    EXPECT_EQ(c.code, PngToDib(c.file.data(), c.file.size(), &bitmap, &size, &offset)) << c.name;
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&bitmap), bitmap) << c.name << ": nothing handed out";

    // The same file through ReadPng must give no image and a negative code.
    auto r = readBytes(ReadPng, c.file, "x.png");
    EXPECT_FALSE(r.image) << c.name;
    EXPECT_LT(r.code, 0) << c.name;
  }

  uint8_t* bitmap = nullptr;
  std::size_t size = 0, offset = 0;
  // A null data pointer, a zero size and a null output pointer are each refused with
  // kPngBadArguments; the good file then succeeds with the same output variables.
  EXPECT_EQ(kPngBadArguments, PngToDib(nullptr, 10, &bitmap, &size, &offset));
  EXPECT_EQ(kPngBadArguments, PngToDib(good.data(), 0, &bitmap, &size, &offset));
  EXPECT_EQ(kPngBadArguments, PngToDib(good.data(), good.size(), nullptr, &size, &offset));
  ASSERT_EQ(kPngOk, PngToDib(good.data(), good.size(), &bitmap, &size, &offset));
  std::free(bitmap);
}

TEST(PngReader, FailuresHandNothingOutAndWriteNothing) {
  test::ScratchDir dir;
  const std::string path = dir.file("not.png");
  const Bytes text = test::textBytes("this is no picture at all");
  ASSERT_TRUE(writeWholeFile(path, text.data(), text.size()));
  // Text under a .png name is refused as a format error, and no .sti side file appears next to it.
  EXPECT_EQ(kErrFormat, ReadPng(nullptr, nullptr, nullptr, path.c_str(), nullptr, 0));
  EXPECT_FALSE(std::filesystem::exists(dir.file("not.sti")));
  // A path to no file gives kErrFile rather than a format error.
  EXPECT_EQ(kErrFile, ReadPng(nullptr, nullptr, nullptr, dir.file("missing.png").c_str(), nullptr, 0));

  // The side file of a good picture.
  const Bytes good = encode(pattern(3, 2, 8, 0));
  const std::string goodPath = dir.file("good.png");
  ASSERT_TRUE(writeWholeFile(goodPath, good.data(), good.size()));
  EXPECT_EQ(0, ReadPng(nullptr, nullptr, nullptr, goodPath.c_str(), nullptr, 0));
  // The side file of a 3 by 2 picture must be exactly the size stiImageSize gives for 2 rows of 3
  // stitches.
  EXPECT_EQ(stiImageSize(2, 3), std::filesystem::file_size(dir.file("good.sti")));

  // Wider than a pattern can be: refused before decoding.
  const Bytes wide = png({ihdr(70000, 1, 1, 0), chunk("IDAT", zlibOf(Bytes(8752, 0))), iend()});
  auto r = readBytes(ReadPng, wide);
  EXPECT_EQ(kErrTooLarge, r.code);
  EXPECT_FALSE(r.image);
}

// --- Pictures written by ImageMagick -------------------------------------------------------------------

// A 4 x 3 picture: top row red, green, blue, white; middle row black; bottom row white, white, white, red.
const Rgb kPicture[3][4] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 0, 0}},
};

TEST(PngReader, PicturesWrittenByImageMagick) {
  // The test is skipped rather than failed when convert cannot run.
  if (std::system("convert -version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's convert is not installed";
  test::ScratchDir dir;
  const std::string ppm = dir.file("picture.ppm");
  {
    // An ASCII PPM (P3): 4 wide, 3 high, maximum value 255, with pixels listed from the top row.
    std::string text = "P3\n4 3\n255\n";
    for (const auto& row : kPicture)
      for (const Rgb& c : row)
        text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
    const Bytes b = test::textBytes(text);
    ASSERT_TRUE(writeWholeFile(ppm, b.data(), b.size()));
  }
  const std::string png = dir.file("picture.png");
  auto load = [&](const std::string& options) {
    // Each options string ends by opening a quote and naming an output format, such as 'PNG24:, so
    // this line adds the path and closes the quote.
    const std::string cmd = "convert '" + ppm + "' " + options + png + "' >/dev/null 2>&1";
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    return test::loadFile(png);
  };
  // RGB, RGB with alpha, 16-bit RGB, each also interlaced.
  for (const char* options :
       {"'PNG24:", "'PNG32:", "'PNG48:", "-interlace PNG 'PNG24:", "-interlace PNG 'PNG64:"}) {
    const auto r = load(options);
    ASSERT_TRUE(r.image) << options << " code " << r.code;
    ASSERT_EQ(3, stiRows(r.p()));
    ASSERT_EQ(4, stiStitches(r.p()));
    // kPicture row 0 is the top, while stitch rows count from the bottom, hence 2 - y.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(kPicture[y][x], colourOf(r, 2 - y, x)) << options << " " << x << "," << y;
  }
  // Grey: black stays black and white stays white, the right way up.
  const auto grey = load("-colorspace gray 'PNG:");
  ASSERT_TRUE(grey.image);
  // The middle row is black; the bottom left and top right pixels are white.
  EXPECT_EQ((Rgb{0, 0, 0}), colourOf(grey, 1, 2));
  EXPECT_EQ((Rgb{255, 255, 255}), colourOf(grey, 0, 0));
  EXPECT_EQ((Rgb{255, 255, 255}), colourOf(grey, 2, 3));
  // ImageMagick writes palettes of just the colours used.
  for (const char* options : {"'PNG8:", "-interlace PNG 'PNG8:"}) {
    const auto palette = load(options);
    ASSERT_TRUE(palette.image) << options;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(kPicture[y][x], colourOf(palette, 2 - y, x)) << options << " " << x << "," << y;
  }
}

// --- InflateAll -------------------------------------------------------------------------------------------

TEST(InflateAll, ReturnsExactlyTheDecompressedBytes) {
  // Covers an empty stream, one byte, and outputs well beyond 64 KiB.
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{131072}, std::size_t{400000}}) {
    Bytes raw(n);
    for (std::size_t i = 0; i < n; ++i) raw[i] = static_cast<uint8_t>(i * 31 + i / 1000);
    const Bytes z = zlibOf(raw);
    uint8_t* out = nullptr;
    // length starts at 99, so the empty case proves that a length of 0 is written.
    std::size_t length = 99;
    ASSERT_EQ(kPngOk, InflateAll(z.data(), z.size(), &out, &length)) << n;
    ASSERT_EQ(n, length);
    // Contents are compared only when there are bytes to compare.
    EXPECT_TRUE(n == 0 || std::memcmp(out, raw.data(), n) == 0) << n;
    std::free(out);
  }
  // More output than allowed counts as running out of memory.
  const Bytes z = zlibOf(Bytes(300000, 7));
  uint8_t* out = nullptr;
  std::size_t length = 0;
  // The fifth argument caps the output; 300000 bytes against a cap of 200000 gives kPngNoMemory
  // and leaves out null.
  EXPECT_EQ(kPngNoMemory, InflateAll(z.data(), z.size(), &out, &length, 200000));
  EXPECT_EQ(nullptr, out);
  // FLG 0xBB sets the preset-dictionary bit (0x20), and 0x78BB is a multiple of 31, so only the
  // dictionary request stands in the way.
  const Bytes dictionary = {0x78, 0xBB, 0, 0, 0, 1};  // asks for a preset dictionary
  EXPECT_EQ(kPngInflateFailed, InflateAll(dictionary.data(), dictionary.size(), &out, &length));
}

}  // namespace
}  // namespace purlgate
