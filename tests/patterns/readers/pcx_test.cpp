// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Settings that header() turns into a 128-byte PCX header; fields left alone give an 8-bit,
// one-plane, 1 x 1 picture with a zero 16-colour palette.
struct PcxHeader {
  int bitsPerPixel = 8;
  int width = 1, height = 1;
  int planes = 1;
  int bytesPerLine = 0;  // 0: the least the width needs
  uint8_t palette16[48] = {};
};

// Builds the header only, so callers append the coded lines and any trailing palette. Byte 0 and
// byte 2 are the fields the refusal cases call manufacturer and encoding; 16-bit fields go low
// byte first.
Bytes header(const PcxHeader& h) {
  Bytes b(128, 0);
  b[0] = 10;
  b[1] = 5;
  b[2] = 1;
  b[3] = static_cast<uint8_t>(h.bitsPerPixel);
  auto put16 = [&](int at, int v) {
    b[at] = v & 255;
    b[at + 1] = (v >> 8) & 255;
  };
  put16(4, 3);  // xmin, ymin not 0: the size is max - min + 1
  put16(6, 7);
  // With xmin 3 a width of 40 gives xmax 42, and 42 - 3 + 1 brings the reader back to 40.
  put16(8, 3 + h.width - 1);
  put16(10, 7 + h.height - 1);
  std::memcpy(&b[16], h.palette16, 48);
  b[65] = static_cast<uint8_t>(h.planes);
  int bpl = h.bytesPerLine;
  // The least a line can hold: a one-bit plane of width 3 needs (3 + 7) / 8 = 1 byte, an 8-bit
  // plane one byte per stitch; a caller asks for padding by setting bytesPerLine.
  if (bpl == 0) bpl = h.bitsPerPixel == 1 ? (h.width + 7) / 8 : h.width;
  put16(66, bpl);
  return b;
}

// Plain run-length coding of each plane line on its own; values with the two top bits set become runs.
void encodeLine(Bytes& out, const Bytes& line) {
  // Runs stop at 63 because the count lives in the six bits under the 192 mark. A lone value with
  // both top bits set must still go out as a run of one, or the reader would take it for a count:
  // {5, 5, 200} becomes 194, 5, 193, 200.
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = 1;
    while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
    if (n > 1 || (line[i] & 192) == 192) {
      out.push_back(static_cast<uint8_t>(192 | n));
      out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
    i += n;
  }
}

// Stitches are read row by row from kStiStitchOffset, and each palette entry holds blue, green,
// red in its first three bytes, so colour() turns them round.
struct Loaded {
  int result = 0;
  StiPtr image;
  uint32_t size = 0;
  const uint8_t* p() const { return image.get(); }
  int stitch(int row, int s) const { return p()[kStiStitchOffset + row * stiStitches(p()) + s]; }
  std::vector<int> colour(int index) const {
    const uint8_t* e = stiPaletteEntry(p(), index);
    return {e[2], e[1], e[0]};  // red, green, blue
  }
};

// The image is handed to a StiPtr, so it is freed with the Loaded; on failure `out` stays null and
// image stays empty.
Loaded readPcx(Bytes bytes) {
  Loaded l;
  uint8_t* out = nullptr;
  l.result = ReadPcx(nullptr, &out, &l.size, "x.pcx", bytes.data(), static_cast<uint32_t>(bytes.size()));
  l.image.reset(out);
  return l;
}

// 40 x 30 one-bit picture in one plane; each scan line packs 40 stitches into 5 bytes, and the
// check reads scan line i back from row 29 - i, because rows count from the bottom of the picture.
TEST(PcxReader, MonochromeKeepsOrientationAndColourCountZero) {
  // 40 x 30: scan line i (top first) has stitch x set when (x + i) % 3 == 0.
  PcxHeader h;
  h.bitsPerPixel = 1;
  h.width = 40;
  h.height = 30;
  Bytes file = header(h);
  for (int i = 0; i < 30; ++i) {
    Bytes line(5, 0);
    for (int x = 0; x < 40; ++x)
      if ((x + i) % 3 == 0) line[x / 8] |= 128 >> (x % 8);
    encodeLine(file, line);
  }
  const Loaded l = readPcx(file);
  ASSERT_EQ(0, l.result);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(stiImageSize(30, 40), l.size);
  EXPECT_EQ(30, stiRows(l.p()));
  EXPECT_EQ(40, stiStitches(l.p()));
  for (int i = 0; i < 30; ++i)
    for (int x = 0; x < 40; ++x) ASSERT_EQ((x + i) % 3 == 0 ? 1 : 0, l.stitch(29 - i, x)) << i << "," << x;
  // A one-plane, one-bit picture reports no colour count; entry 0 is black and entries 1 and 255
  // white.
  EXPECT_EQ(0, l.p()[kStiColourCount]);
  EXPECT_EQ((std::vector<int>{0, 0, 0}), l.colour(0));
  EXPECT_EQ((std::vector<int>{255, 255, 255}), l.colour(1));
  EXPECT_EQ((std::vector<int>{255, 255, 255}), l.colour(255));
}

TEST(PcxReader, PlanesOfOneBitAddUpToSixteenColours) {
  // 16 x 1, four planes: stitch x has the value x, so plane p holds bit p of x.
  PcxHeader h;
  h.bitsPerPixel = 1;
  h.width = 16;
  h.planes = 4;
  for (int i = 0; i < 16; ++i) {
    h.palette16[3 * i] = static_cast<uint8_t>(i * 16);       // red
    h.palette16[3 * i + 1] = static_cast<uint8_t>(i);        // green
    h.palette16[3 * i + 2] = static_cast<uint8_t>(255 - i);  // blue
  }
  Bytes file = header(h);
  for (int p = 0; p < 4; ++p) {
    // Each plane line of 16 one-bit stitches takes 2 bytes; the reader adds bit p of plane p into
    // the stitch value, so stitch 5 gets 1 from plane 0 and 4 from plane 2.
    Bytes line(2, 0);
    for (int x = 0; x < 16; ++x)
      if (x & (1 << p)) line[x / 8] |= 128 >> (x % 8);
    encodeLine(file, line);
  }
  const Loaded l = readPcx(file);
  ASSERT_TRUE(l.image);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(x, l.stitch(0, x));
    // The stitch value picks a header palette entry as stored: entry x is red 16x, green x, blue
    // 255 - x.
    EXPECT_EQ((std::vector<int>{x * 16, x, 255 - x}), l.colour(x));
  }
  EXPECT_EQ(16, l.p()[kStiColourCount]);
}

TEST(PcxReader, TwoPlanesOfOneBitUseTheHeaderPalette) {
  PcxHeader h;
  h.bitsPerPixel = 1;
  h.width = 4;
  h.planes = 2;
  // Palette byte 9 is the red of entry 3, as each entry takes three bytes.
  h.palette16[9] = 200;  // entry 3 red
  Bytes file = header(h);
  // Both bytes have their top bits clear, so they stand as literals without run coding. Stitch 3
  // has bit 1 in both planes: 1 + 2 = 3.
  file.push_back(0x50);  // plane 0: 0101
  file.push_back(0x30);  // plane 1: 0011
  const Loaded l = readPcx(file);
  ASSERT_TRUE(l.image);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}),
            (std::vector<int>{l.stitch(0, 0), l.stitch(0, 1), l.stitch(0, 2), l.stitch(0, 3)}));
  EXPECT_EQ((std::vector<int>{200, 0, 0}), l.colour(3));
}

TEST(PcxReader, PaletteOf256ColoursWithEntry255Whitened) {
  PcxHeader h;
  h.width = 3;
  h.height = 2;
  Bytes file = header(h);
  encodeLine(file, {5, 5, 200});  // top
  encodeLine(file, {0, 255, 7});  // bottom
  // After the coded lines, 8-bit pictures end in the byte 12 and 768 palette bytes; red of entry i
  // is i here, green 1 and blue 2.
  file.push_back(12);
  Bytes palette(768, 0);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = 1;
    palette[3 * i + 2] = 2;
  }
  palette[765] = 255;  // entry 255 red
  palette[766] = 0;
  palette[767] = 0;
  file.insert(file.end(), palette.begin(), palette.end());
  const Loaded l = readPcx(file);
  ASSERT_TRUE(l.image);
  // The top scan line {5, 5, 200} lands in row 1 and the bottom one in row 0.
  EXPECT_EQ(0, l.stitch(0, 0));
  EXPECT_EQ(255, l.stitch(0, 1));
  EXPECT_EQ(7, l.stitch(0, 2));
  EXPECT_EQ(5, l.stitch(1, 0));
  EXPECT_EQ(200, l.stitch(1, 2));
  EXPECT_EQ((std::vector<int>{200, 1, 2}), l.colour(200));
  // Entry 255 comes out white even though the file's palette makes it red.
  EXPECT_EQ((std::vector<int>{255, 255, 255}), l.colour(255));
  EXPECT_EQ(3, l.p()[kStiColourCount]);
  // rowsMore: index 5 (1 row, 2 stitches) does not replace index 0 (1 row, 1 stitch), as it would with
  // rowsAtLeast, because it is in no more rows.
  EXPECT_EQ(0, l.p()[kStiBackground]);
  EXPECT_EQ(kEntryUsed | kEntryBackground, stiPaletteEntry(l.p(), 0)[3]);
  EXPECT_EQ(kEntryUsed, stiPaletteEntry(l.p(), 5)[3]);
}

// Each scan line is three plane lines, red, green, blue. The top line is blue then red and the
// bottom one red then green, so by first sight from the top left blue is 0, red 1 and green 2.
TEST(PcxReader, TrueColourNumbersColoursFromTheTopLeft) {
  PcxHeader h;
  h.width = 2;
  h.height = 2;
  h.planes = 3;
  Bytes file = header(h);
  // Top line: blue, red. Bottom line: red, green. Planes are red, green, blue.
  encodeLine(file, {0, 255});
  encodeLine(file, {0, 0});
  encodeLine(file, {255, 0});
  encodeLine(file, {255, 0});
  encodeLine(file, {0, 255});
  encodeLine(file, {0, 0});
  const Loaded l = readPcx(file);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(0, l.stitch(1, 0));  // top left, in the last row
  EXPECT_EQ(1, l.stitch(1, 1));
  EXPECT_EQ(1, l.stitch(0, 0));
  EXPECT_EQ(2, l.stitch(0, 1));
  EXPECT_EQ((std::vector<int>{0, 0, 255}), l.colour(0));
  EXPECT_EQ((std::vector<int>{255, 0, 0}), l.colour(1));
  EXPECT_EQ((std::vector<int>{0, 255, 0}), l.colour(2));
}

TEST(PcxReader, RunsCarryOverIntoTheNextPlaneAndLine) {
  // 8-bit true colour, 3 x 2: one run of 7 fills red (3), green (3) and the first blue byte; the next run
  // of 4 fills the last two blue bytes and spills into the second scan line.
  PcxHeader h;
  h.width = 3;
  h.height = 2;
  h.planes = 3;
  Bytes file = header(h);
  // Runs of 7, 4, 0 and 7 bytes: 18 in all, two lines of three planes of three. The run of zero
  // adds nothing, and the last run fills the rest of red and every byte of green and blue.
  const Bytes data = {192 | 7, 10, 192 | 4, 20, 192 | 0, 99, 192 | 7, 30};
  file.insert(file.end(), data.begin(), data.end());
  const Bytes before = file;
  const Loaded l = readPcx(file);
  ASSERT_EQ(0, l.result);
  ASSERT_TRUE(l.image);
  // Top line: red 10 10 10, green 10 10 10, blue 10 20 20 -> colours A A' A'... numbered 0, 1, 1.
  // Bottom line: red 20 20 30, green 30 30 30, blue 30 30 30.
  EXPECT_EQ(0, l.stitch(1, 0));
  EXPECT_EQ(1, l.stitch(1, 1));
  EXPECT_EQ(1, l.stitch(1, 2));
  EXPECT_EQ(2, l.stitch(0, 0));
  EXPECT_EQ(2, l.stitch(0, 1));
  EXPECT_EQ(3, l.stitch(0, 2));
  EXPECT_EQ((std::vector<int>{10, 10, 10}), l.colour(0));
  EXPECT_EQ((std::vector<int>{10, 10, 20}), l.colour(1));
  EXPECT_EQ((std::vector<int>{20, 30, 30}), l.colour(2));
  EXPECT_EQ((std::vector<int>{30, 30, 30}), l.colour(3));
  EXPECT_EQ(before, file) << "the caller's bytes stay as they were";
}

TEST(PcxReader, OnlyTheFirstWidthPixelsOfAPaddedLineBecomeStitches) {
  PcxHeader h;
  h.bitsPerPixel = 1;
  h.width = 3;
  h.height = 2;
  h.bytesPerLine = 2;
  Bytes file = header(h);
  // Width 3 with 2 bytes per line: 0xA0 gives 1, 0, 1 and 0x40 gives 0, 1, 0; the rest of each
  // first byte and the padding byte 0xFF are not stitches.
  encodeLine(file, {0xA0, 0xFF});
  encodeLine(file, {0x40, 0xFF});
  const Loaded l = readPcx(file);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(stiImageSize(2, 3), l.size);
  EXPECT_EQ((std::vector<int>{1, 0, 1}), (std::vector<int>{l.stitch(1, 0), l.stitch(1, 1), l.stitch(1, 2)}));
  EXPECT_EQ((std::vector<int>{0, 1, 0}), (std::vector<int>{l.stitch(0, 0), l.stitch(0, 1), l.stitch(0, 2)}));
}

TEST(PcxReader, RefusesWhatItCannotRead) {
  PcxHeader mono;
  mono.bitsPerPixel = 1;
  mono.width = 8;
  mono.height = 2;
  // A valid 8 x 2 monochrome file with one byte per line; 0x0F and 0x0E have their top bits clear
  // and stand as literals. Each case below changes or cuts it, or builds a header alike.
  const Bytes good = [&] {
    Bytes b = header(mono);
    b.push_back(0x0F);
    b.push_back(0x0E);
    return b;
  }();
  ASSERT_EQ(0, readPcx(good).result);

  struct Case {
    const char* name;
    Bytes file;
    int code;
  };
  auto changed = [&](int at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  Bytes shortLines = header(mono);
  shortLines[66] = 0;
  PcxHeader fourBit = mono;
  fourBit.bitsPerPixel = 4;
  PcxHeader fourBitNoLines = fourBit;
  fourBitNoLines.height = 0;
  const Bytes noLines = header(fourBitNoLines);  // ymax = ymin - 1
  PcxHeader huge = mono;
  huge.width = 65535;
  huge.height = 65535;
  PcxHeader palette8 = mono;
  palette8.bitsPerPixel = 8;
  palette8.width = 2;
  palette8.height = 1;
  Bytes noPalette = header(palette8);
  // Two 8-bit stitches and the file ends: no 12 and no 768-byte palette after them.
  noPalette.push_back(1);
  noPalette.push_back(2);
  const std::vector<Case> cases = {
      {"manufacturer", changed(0, 11), kErrFormat},
      {"encoding", changed(2, 0), kErrFormat},
      {"short header", Bytes(good.begin(), good.begin() + 100), kErrFormat},
      {"data ends early", Bytes(good.begin(), good.end() - 1), kErrFormat},
      {"run without its value",
       [&] {
         Bytes b = header(mono);
         b.push_back(0x0F);
         // 0xC1 opens a run of one as the last byte, with no value after it.
         b.push_back(0xC1);
         return b;
       }(),
       kErrFormat},
      {"lines shorter than the width", shortLines, kErrFormat},
      {"no planes", changed(65, 0), kErrFormat},
      {"five planes", changed(65, 5), kErrFormat},
      {"xmax two below xmin", changed(8, 1), kErrFormat},
      {"4 bits per pixel",
       [&] {
         Bytes b = header(fourBit);
         b.push_back(0);
         b.push_back(0);
         return b;
       }(),
       kErrVariant6},
      {"absurd size from a small file", header(huge), kErrFormat},
      {"256 colours without a palette", noPalette, kErrFormat},
  };
  for (const Case& c : cases) {
    const Loaded l = readPcx(c.file);
    EXPECT_EQ(c.code, l.result) << c.name;
    EXPECT_FALSE(l.image) << c.name;
  }

  // A picture without scan lines has no bit depth to judge.
  const Loaded empty = readPcx(noLines);
  EXPECT_EQ(0, empty.result);
  ASSERT_TRUE(empty.image);
  EXPECT_EQ(0, stiRows(empty.p()));
  EXPECT_EQ(stiImageSize(0, 8), empty.size);
}

TEST(PcxReader, TrueColourWithMoreThan256ColoursIsRefused) {
  PcxHeader h;
  h.width = 257;
  h.planes = 3;
  Bytes file = header(h);
  // 257 stitches with red x; x = 256 stores red 0 like stitch 0 but differs by green 1, so there
  // are 257 different colours, one more than a palette holds.
  Bytes red(257), green(257, 0), blue(257, 0);
  for (int x = 0; x < 257; ++x) {
    red[x] = static_cast<uint8_t>(x);
    green[x] = x == 256 ? 1 : 0;
  }
  encodeLine(file, red);
  encodeLine(file, green);
  encodeLine(file, blue);
  const Loaded l = readPcx(file);
  EXPECT_EQ(kErrFormat, l.result);
  EXPECT_FALSE(l.image);
}

// --- Pictures written by ImageMagick -------------------------------------------------------------------

bool haveConvert() {
  // std::system returns 0 only when the shell ran the command and it exited with 0.
  return std::system("convert -version >/dev/null 2>&1") == 0;
}

std::string tempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  // The process id in the name keeps test runs going at the same time from sharing files.
  return std::string(dir && *dir ? dir : "/tmp") + "/purlgate-pcx-" + std::to_string(::getpid()) + "-" + name;
}

struct Rgb {
  int r, g, b;
  // The defaulted comparison lets EXPECT_EQ compare whole colours.
  bool operator==(const Rgb&) const = default;
};

// A 4 x 3 picture as a plain PPM: top row red, green, blue, white; middle row all black; bottom row
// white, white, white, red.
const Rgb kPicture[3][4] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 0, 0}},
};

std::string writePpm() {
  const std::string path = tempPath("picture.ppm");
  std::FILE* f = std::fopen(path.c_str(), "w");
  // Plain PPM: the P3 magic, width 4, height 3, maximum 255, then one red, green, blue triple per
  // pixel, top row first.
  std::fprintf(f, "P3\n4 3\n255\n");
  for (const auto& row : kPicture)
    for (const Rgb& c : row) std::fprintf(f, "%d %d %d\n", c.r, c.g, c.b);
  std::fclose(f);
  return path;
}

// Looks the stitch value up in the palette and returns red, green, blue.
Rgb colourAt(const Loaded& l, int row, int s) {
  const uint8_t* e = stiPaletteEntry(l.p(), l.stitch(row, s));
  return {e[2], e[1], e[0]};
}

TEST(PcxReader, PicturesWrittenByImageMagick) {
  if (!haveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const std::string ppm = writePpm();
  struct Case {
    const char* options;
    const char* extension;
  };
  // Palette and true-colour forms; the loader reaches the same reader for both extensions.
  for (const Case& c :
       {Case{"-type Palette", "pcx"}, Case{"-type TrueColor", "pcx"}, Case{"-type Palette", "qpa"}}) {
    const std::string pcx = tempPath(std::string("picture.") + c.extension);
    // Paths sit inside single quotes so the shell takes them whole; the PCX: prefix names the
    // output format whatever the extension.
    const std::string cmd = "convert '" + ppm + "' " + c.options + " 'PCX:" + pcx + "' >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    Loaded l;
    // Goes through the file loader, which picks the reader from the path, so the .qpa file reaches
    // the PCX reader too.
    test::LoadedFile r = test::loadFile(pcx);
    l.size = r.size;
    l.image = std::move(r.image);
    ASSERT_TRUE(l.image) << c.options << " code " << r.code;
    ASSERT_EQ(3, stiRows(l.p()));
    ASSERT_EQ(4, stiStitches(l.p()));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const Rgb want = kPicture[y][x];
        // Picture row y is read from stitch row 2 - y, as the bottom of the picture is row 0.
        const Rgb got = colourAt(l, 2 - y, x);
        EXPECT_EQ(want, got) << c.options << " picture row " << y << " column " << x << ": " << got.r << ","
                             << got.g << "," << got.b;
      }
    std::remove(pcx.c_str());
  }

  std::remove(ppm.c_str());
}

// netpbm writes pictures of few colours in planes of one bit: two colours in one plane (black and white),
// up to 16 in several planes with the header palette.
TEST(PcxReader, PlanarPicturesWrittenByNetpbm) {
  if (std::system("ppmtopcx --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "netpbm's ppmtopcx is not installed";
  const std::string ppm = writePpm();
  const std::string pcx = tempPath("planar.pcx");
  // The PPM holds five colours, and the netpbm file must give each pixel back its own colour.
  ASSERT_EQ(0, std::system(("ppmtopcx '" + ppm + "' >'" + pcx + "' 2>/dev/null").c_str()));
  Loaded l;
  test::LoadedFile loaded = test::loadFile(pcx);
  l.size = loaded.size;
  l.image = std::move(loaded.image);
  ASSERT_TRUE(l.image);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(kPicture[y][x], colourAt(l, 2 - y, x)) << y << "," << x;
  EXPECT_EQ(4, l.p()[kStiColourCount]);

  // Black and white: "1 0 0 1" on top, "0 1 1 0" below (PBM 1 is black).
  const std::string pbm = tempPath("mono.pbm");
  std::FILE* f = std::fopen(pbm.c_str(), "w");
  // PBM 1 is black: the top row 1 0 0 1 lands in stitch row 1 and reads black, white; the bottom
  // row lands in row 0.
  std::fprintf(f, "P1\n4 2\n1 0 0 1\n0 1 1 0\n");
  std::fclose(f);
  ASSERT_EQ(0, std::system(("ppmtopcx '" + pbm + "' >'" + pcx + "' 2>/dev/null").c_str()));
  Loaded m;
  loaded = test::loadFile(pcx);
  m.size = loaded.size;
  m.image = std::move(loaded.image);
  ASSERT_TRUE(m.image);
  // One plane of one bit again gives a colour count of 0, as in the monochrome test above.
  EXPECT_EQ(0, m.p()[kStiColourCount]);
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  EXPECT_EQ(black, colourAt(m, 1, 0));
  EXPECT_EQ(white, colourAt(m, 1, 1));
  EXPECT_EQ(white, colourAt(m, 0, 0));
  EXPECT_EQ(black, colourAt(m, 0, 1));
  std::remove(pbm.c_str());
  std::remove(pcx.c_str());
  std::remove(ppm.c_str());
}

}  // namespace
}  // namespace purlgate
