// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// Holds what one read returned: the code, the image the reader handed over (owned from then on),
// and the size that was reported; bytes() copies all size bytes, so two reads can be compared
// whole, header and palette included.
struct Result {
  int code = 0;
  StiPtr image;
  uint32_t size = 0;
  std::vector<uint8_t> bytes() const { return Bytes(image.get(), image.get() + size); }
};

// The bytes are taken by value so they stay alive through the call, and are passed as in-memory
// data under the fixed name "t.pnm"; whatever pointer the reader leaves in image is owned by the
// result, and the refusal test expects it to stay null on failure.
Result readPnm(Bytes bytes) {
  Result r;
  uint8_t* image = nullptr;
  r.code = ReadPnm(nullptr, &image, &r.size, "t.pnm", bytes.data(), static_cast<uint32_t>(bytes.size()));
  r.image.reset(image);
  return r;
}
// Copies the text byte for byte, so the raw rasters built with an explicit std::string length
// reach the reader unchanged.
Result readPnm(const std::string& text) {
  return readPnm(Bytes(text.begin(), text.end()));
}

// Image rows bottom first, as numbers.
std::vector<std::vector<int>> rowsOf(const uint8_t* image) {
  std::vector<std::vector<int>> rows;
  // The stitch data holds stiRows runs of stiStitches bytes each; widening each byte to int makes
  // a failed comparison print numbers rather than characters.
  for (int r = 0; r < stiRows(image); ++r) {
    const uint8_t* row = stiStitchData(image) + r * stiStitches(image);
    rows.emplace_back(row, row + stiStitches(image));
  }
  return rows;
}

using Rows = std::vector<std::vector<int>>;

// In the first case, the file's tokens after the header are 1 0 1 0 1 0, so the top row is 1 0 1
// and the bottom row is 0 1 0, which is listed first. In the raw bitmap, A5 gives 10100101 and C0
// gives 11, and the six padding bits of the last byte are dropped. In the last case,
// "1#comment\n2" reads as width 12, because the comment is skipped without ending the number.
TEST(PnmReader, DecodesEachKind) {
  struct Case {
    const char* what;
    std::string file;
    Rows rows;  // bottom row first
    int background;
  };
  const Case cases[] = {
      {"plain bitmap, line ends anywhere", "P1\n3 2\n1\n0 1\n0 1 0", {{0, 1, 0}, {1, 0, 1}}, 0},
      {"plain bitmap, pixels without white space", "P1 4 1 0110", {{0, 1, 1, 0}}, 0},
      {"raw bitmap, most significant bit first",
       std::string("P4 10 1\n\xA5\xC0", 10),
       {{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}},
       0},
      {"plain greymap is scaled", "P2 2 1 15 15 1", {{255, 31}}, 31},
      {"raw greymap is not scaled", std::string("P5 2 1 15 \x0F\x01", 12), {{15, 1}}, 1},
      {"plain greymap with maximum 255 is unchanged", "P2 3 1 255 0 128 255", {{0, 128, 255}}, 0},
      {"plain pixmap numbers colours", "P3 3 1 255 9 9 9 1 2 3 9 9 9", {{0, 1, 0}}, 0},
      {"comment between width and height", "P2 # size follows\n2 # rows\n1 255 7 8", {{7, 8}}, 7},
      {"comment inside a number",
       "P2 1#comment\n2 1 255 1 2 3 4 5 6 7 8 9 10 11 12",
       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Result res = readPnm(k.file);
    ASSERT_EQ(0, res.code);
    EXPECT_EQ(k.rows, rowsOf(res.image.get()));
    // kStiBackground is an offset into the image header, read there as a single byte.
    EXPECT_EQ(k.background, res.image.get()[kStiBackground]);
  }
}

TEST(PnmReader, Palettes) {
  // Both pixels are 1, so only entry 1 appears in the raster; the checks on entry 0 show it is
  // still filled and flagged.
  Result bits = readPnm("P1 2 1 1 1");
  ASSERT_EQ(0, bits.code);
  const uint8_t* p = bits.image.get();
  EXPECT_EQ(0, stiPaletteEntry(p, 0)[0]);
  EXPECT_EQ(0x10, stiPaletteEntry(p, 0)[3]);  // black stays flagged although unused
  EXPECT_EQ(255, stiPaletteEntry(p, 1)[2]);
  EXPECT_EQ(0x50, stiPaletteEntry(p, 1)[3]);

  Result grey = readPnm("P2 2 1 255 0 77");
  ASSERT_EQ(0, grey.code);
  // With maximum 255, a grey of 77 is stored at entry 77 as equal blue, green and red.
  const uint8_t* e = stiPaletteEntry(grey.image.get(), 77);
  EXPECT_EQ((std::vector<int>{77, 77, 77}), (std::vector<int>{e[0], e[1], e[2]}));

  Result colour = readPnm("P3 1 1 255 10 20 30");
  ASSERT_EQ(0, colour.code);
  // Entries are laid out as blue, green, red, then a flag byte, so the file's 10 20 30 comes back
  // reversed, with the used flag 0x50.
  e = stiPaletteEntry(colour.image.get(), 0);
  EXPECT_EQ((std::vector<int>{30, 20, 10, 0x50}), (std::vector<int>{e[0], e[1], e[2], e[3]}));
}

TEST(PnmReader, PixmapWithMoreColoursThanNumbers) {
  // Pixel i has red i/256, green i%256 and blue 7, so all 300 pixels differ.
  std::string text = "P6 300 1 255\n";
  for (int i = 0; i < 300; ++i) {
    text += static_cast<char>(i / 256);
    text += static_cast<char>(i % 256);
    text += static_cast<char>(7);
  }
  text += std::string();
  Result res = readPnm(text);
  ASSERT_EQ(0, res.code);
  const uint8_t* row = stiStitchData(res.image.get());
  // The first 254 colours take 0 to 253 in order; colours 254 to 299 all share 254, and no pixel
  // reaches 255.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(i < 254 ? i : 254, row[i]) << i;
  // Entry 254 holds the last colour that shared it, pixel 299: blue 7, green 43, red 1.
  const uint8_t* last = stiPaletteEntry(res.image.get(), 254);
  EXPECT_EQ(7, last[0]);
  EXPECT_EQ(299 % 256, last[1]);
  EXPECT_EQ(299 / 256, last[2]);
}

TEST(PnmReader, RepeatedPixmapRowsAreNumberedAsAnyOther) {
  // 300 colours in rows that repeat: numbered in turn from the top row, the 255th and later colours
  // sharing 254, whose entry holds the last of them met.
  const int width = 400;
  // Pixel x has colour (first + x/2) % 300, with red c>>8, green c&0xFF and blue 9, so a row of
  // 400 pixels carries 200 colours in pairs: rowOf(0) gives 0 to 199, and rowOf(100) gives 100 to
  // 299.
  auto rowOf = [&](int first) {  // runs of two pixels of one colour
    std::string row;
    for (int x = 0; x < width; ++x) {
      const int c = (first + x / 2) % 300;
      row += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF), 9};
    }
    return row;
  };
  const std::vector<std::string> rows = {rowOf(0), rowOf(0), rowOf(100), rowOf(100), rowOf(100), rowOf(0)};
  std::string text = "P6 " + std::to_string(width) + " " + std::to_string(rows.size()) + " 255\n";
  for (const std::string& row : rows) text += row;
  Result res = readPnm(text);
  ASSERT_EQ(0, res.code);
  const Rows got = rowsOf(res.image.get());

  // The expected numbering is rebuilt the way the reader is meant to number: colours in order of
  // first meeting, file rows top first, with every index from 254 up clamped to 254. Here the last
  // clamped colour met is 299, at the end of the fifth row.
  std::vector<int> seen;
  int lastOther = -1;
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (int x = 0; x < width; ++x) {
      // The colour is recovered from the red and green bytes of the row text; blue is always 9.
      const int c = (static_cast<uint8_t>(rows[y][3 * x]) << 8) | static_cast<uint8_t>(rows[y][3 * x + 1]);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
      int n = static_cast<int>(std::find(seen.begin(), seen.end(), c) - seen.begin());
      if (n >= 254) {
        n = 254;
        lastOther = c;
      }
      // got is bottom row first, so file row y is image row rows.size()-1-y.
      ASSERT_EQ(n, got[rows.size() - 1 - y][x]) << "row " << y << " pixel " << x;
    }
  ASSERT_GE(lastOther, 0);
  const uint8_t* e = stiPaletteEntry(res.image.get(), 254);
  EXPECT_EQ((std::vector<int>{9, lastOther & 0xFF, lastOther >> 8}), (std::vector<int>{e[0], e[1], e[2]}));
}

TEST(PnmReader, RefusesBadHeadersAndShortRasters) {
  // The short rasters each lack samples: five of six bitmap pixels, one of two grey samples, no
  // blue, three of the four P4 bytes (width 9 needs two bytes per row), three of four P5 bytes and
  // two of three P6 bytes.
  const struct {
    std::string file;
    int code;
  } cases[] = {
      {"P7 1 1 255 x", kErrFormat},
      {"Q1 1 1 1", kErrFormat},
      {"P", kErrFormat},
      {"P1 3 2", kErrFormat},            // no white space after the last number
      {"P2 3 2 #", kErrFormat},          // the maximum never comes
      {"P1 3 2 1 0 1 0 1", kErrFormat},  // one pixel short
      {"P1 2 1 1 2", kErrFormat},        // a bitmap pixel is 0 or 1
      {"P2 2 1 255 1", kErrFormat},
      {"P3 1 1 255 1 2", kErrFormat},
      {std::string("P4 9 2 \xFF\x80\xFF", 10), kErrFormat},
      {"P5 2 2 255 abc", kErrFormat},
      {"P6 1 1 255 ab", kErrFormat},
      {"P5 65535 65535 255 x", kErrTooLarge},  // more stitches than a pattern may have
      {"P1 65535 65535 1", kErrTooLarge},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    Result res = readPnm(k.file);
    EXPECT_EQ(k.code, res.code);
    // A refused read must also leave no image behind.
    EXPECT_FALSE(res.image);
  }
}

// Files written by the Netpbm tools read the same as our own fixtures.
class NetpbmTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // All four tools must be found through the shell, or the test is skipped before any directory
    // is made.
    if (std::system("command -v pnmtoplainpnm >/dev/null 2>&1 && command -v pnmtopnm >/dev/null 2>&1 && "
                    "command -v ppmmake >/dev/null 2>&1 && command -v pbmmake >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "the netpbm tools are not installed";
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array rather than a
    // literal.
    char pattern[] = "/tmp/purlgate-pnm-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override {
    // dir_ stays empty when SetUp skipped, so nothing is removed then.
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  // Runs the command through the shell, sending its output to the same file each time and dropping
  // its errors; a failing command is recorded without stopping the test, and whatever bytes were
  // read are still returned.
  Bytes run(const std::string& command) {
    const std::string out = path("out");
    EXPECT_EQ(0, std::system((command + " > '" + out + "' 2>/dev/null").c_str())) << command;
    Bytes b;
    EXPECT_TRUE(readWholeFile(out, b));
    return b;
  }
  std::string dir_;
};

// Each fixture is written to disk and read directly, then converted to its raw form by pnmtopnm
// and to its plain form by pnmtoplainpnm; all three images must agree byte for byte.
TEST_F(NetpbmTools, RawAndPlainTwinsOfOurFixturesReadTheSame) {
  const char* fixtures[] = {
      "P1\n# a comment\n5 3\n1 0 1 1 0\n0 1 1 0 1\n1 1 1 0 0\n",
      "P2\n4 2 # width and height\n255\n0 10 200 255\n90 10 0 7\n",
      "P3\n# colours\n3 2\n255\n255 0 0 0 255 0 0 0 255\n255 0 0 1 2 3 255 255 255\n",
  };
  for (const char* text : fixtures) {
    SCOPED_TRACE(text);
    const std::string ours = path("ours.pnm");
    ASSERT_TRUE(writeWholeFile(ours, reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
    Result mine = readPnm(std::string(text));
    ASSERT_EQ(0, mine.code);
    Result raw = readPnm(run("pnmtopnm '" + ours + "'"));
    ASSERT_EQ(0, raw.code);
    EXPECT_EQ(mine.bytes(), raw.bytes());
    Result plain = readPnm(run("pnmtoplainpnm '" + ours + "'"));
    ASSERT_EQ(0, plain.code);
    EXPECT_EQ(mine.bytes(), plain.bytes());
  }
}

TEST_F(NetpbmTools, MadePicturesMatchHandWrittenOnes) {
  // rgb:ff/80/00 fills the 4 by 2 picture with 255 128 0, matching the hand-written P3 below.
  Result made = readPnm(run("ppmmake rgb:ff/80/00 4 2"));
  Result ours =
      readPnm("P3 4 2 255 255 128 0 255 128 0 255 128 0 255 128 0 255 128 0 255 128 0 255 128 0 255 128 0");
  ASSERT_EQ(0, made.code);
  ASSERT_EQ(0, ours.code);
  EXPECT_EQ(ours.bytes(), made.bytes());

  Result grey = readPnm(run("pbmmake -gray 4 2"));
  // The pbmmake output is compared with this hand-written checkerboard: 0 1 0 1 over 1 0 1 0.
  Result checks = readPnm("P1 4 2 0 1 0 1 1 0 1 0");
  ASSERT_EQ(0, grey.code);
  ASSERT_EQ(0, checks.code);
  EXPECT_EQ(checks.bytes(), grey.bytes());
}

TEST(PnmReader, ExamplesLoad) {
  for (const char* name :
       {"stripes.pbm", "stripes-plain.pbm", "ramp.pgm", "flowers.ppm", "flowers-plain.ppm"}) {
    SCOPED_TRACE(name);
    // The examples go through test::loadFile rather than ReadPnm, and only the presence of an
    // image is checked.
    const test::LoadedFile r = test::loadFile((std::string(PURLGATE_SOURCE_DIR "/examples/") + name).c_str());
    const uint8_t* image = r.p();
    EXPECT_TRUE(image);
  }
}

}  // namespace
}  // namespace purlgate
