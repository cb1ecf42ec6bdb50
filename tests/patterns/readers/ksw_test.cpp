// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "patterns/text_palette.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Bytes = std::vector<uint8_t>;
using Rows = std::vector<std::vector<int>>;

// A KSW file; `stored` holds the packed rows, top row first.
Bytes kswFile(int width, int height, const Bytes& stored) {
  // The 66-byte header is all zero except the two leading bytes, which the reader checks (changing
  // the second is refused below), and the width and height as little-endian 16-bit values at
  // offsets 4 and 6; the stored rows follow straight after it.
  Bytes b(66, 0);
  b[0] = 'A';
  b[1] = 'V';
  b[4] = width & 0xFF;
  b[5] = width >> 8;
  b[6] = height & 0xFF;
  b[7] = height >> 8;
  test::appendBytes(b, stored);
  return b;
}

// Packs rows given top first, one colour number per stitch.
Bytes pack(const Rows& topFirst) {
  // Two stitches share each byte, the first in the high nibble and the second in the low one; an
  // odd last stitch gets 0 in the low nibble, so the row {1, 2, 3} packs to 0x12, 0x30.
  Bytes b;
  for (const auto& row : topFirst)
    for (std::size_t x = 0; x < row.size(); x += 2)
      b.push_back(static_cast<uint8_t>(row[x] << 4 | (x + 1 < row.size() ? row[x + 1] : 0)));
  return b;
}

// The reader's return code, the image it hands over and the size it reports, kept together so each
// case can check all three.
struct Result {
  int code = 0;
  StiPtr image;
  uint32_t size = 0;
};

// The path is passed along with the bytes because the reader looks beside it for a palette file,
// as the palette tests below rely on.
Result readKsw(Bytes bytes, const char* path = "t.ksw") {
  Result r;
  uint8_t* image = nullptr;
  r.code = ReadKsw(nullptr, &image, &r.size, path, bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
  // The image is handed to StiPtr at once so it is freed even when a later assertion fails; it
  // stays null when the reader refuses the file.
  r.image.reset(image);
  return r;
}

// Copies the stitch data row by row in stored order, each row stiStitches long, so rows[0] is the
// image's row 0.
Rows rowsOf(const uint8_t* image) {
  Rows rows;
  for (int r = 0; r < stiRows(image); ++r) {
    const uint8_t* row = stiStitchData(image) + r * stiStitches(image);
    rows.emplace_back(row, row + stiStitches(image));
  }
  return rows;
}

TEST(KswReader, UnpacksAndCuts) {
  struct Case {
    const char* what;
    int width, height;
    Bytes stored;
    Rows rows;  // bottom first, after cutting
  };
  // In the first case the bytes unpack top first to 1 2 0 0, an empty row and 3 4 5 0; the image
  // holds them bottom first, drops the fourth column that no row uses and keeps the empty middle
  // row because a used row lies above it. An all-empty picture still yields one stitch of 0, while
  // zero rows or zero columns yield an empty image.
  const Case cases[] = {
      {"empty middle row stays, width cut to 3",
       4,
       3,
       {0x12, 0x00, 0x00, 0x00, 0x34, 0x50},
       {{3, 4, 5}, {0, 0, 0}, {1, 2, 0}}},
      {"empty top rows are cut", 4, 3, {0x00, 0x00, 0x00, 0x00, 0x34, 0x50}, {{3, 4, 5}}},
      {"odd width, last low half unused", 3, 1, {0x12, 0x3F}, {{1, 2, 3}}},
      {"all empty keeps one stitch", 4, 2, {0, 0, 0, 0}, {{0}}},
      {"widest row decides",
       6,
       2,
       {0x10, 0x00, 0x00, 0x00, 0x00, 0x01},
       {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0}}},
      {"no rows", 4, 0, {}, {}},
      {"no columns", 0, 5, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Result res = readKsw(kswFile(k.width, k.height, k.stored));
    ASSERT_EQ(0, res.code);
    EXPECT_EQ(k.rows, rowsOf(res.image.get()));
    // The expected width is taken from the first wanted row, and is 0 when the image has no rows.
    const std::size_t width = k.rows.empty() ? 0 : k.rows[0].size();
    EXPECT_EQ(width, stiStitches(res.image.get()));
    // The reported size follows the dimensions after cutting, not the width and height in the
    // header.
    EXPECT_EQ(stiImageSize(static_cast<uint32_t>(k.rows.size()), static_cast<uint32_t>(width)), res.size);
  }
}

TEST(KswReader, BackgroundByStatisticsOrCorners) {
  struct Case {
    const char* what;
    Rows topFirst;
    int background;
  };
  // Every picture is four stitches wide and packed top first, so the corners are the first and
  // last stitches of the first and last rows; in the third case they are 2, 1, 5 and 1, which
  // differ, and 5 covers four stitches against two for 2.
  const Case cases[] = {
      // 0 covers more stitches, but the four corners agree on 7.
      {"corners win", {{7, 0, 0, 7}, {0, 0, 0, 0}, {7, 0, 0, 7}}, 7},
      {"corners differ: statistics", {{7, 0, 0, 7}, {0, 0, 0, 0}, {7, 0, 0, 1}}, 0},
      // 2 and 5 are in every row; the later value has more stitches and wins on equal rows.
      {"equal rows, more stitches", {{2, 5, 5, 1}, {5, 2, 5, 1}}, 5},
      {"equal rows, fewer stitches", {{2, 2, 5, 1}, {5, 2, 2, 1}}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Result res = readKsw(kswFile(4, static_cast<int>(k.topFirst.size()), pack(k.topFirst)));
    ASSERT_EQ(0, res.code);
    const uint8_t* p = res.image.get();
    EXPECT_EQ(k.background, p[kStiBackground]);
    // This reader reports background origin 0, whereas the MTF reader reports 1 for a background
    // it takes as given.
    EXPECT_EQ(0, p[kStiBackgroundOrigin]);
    // Exactly one of the 16 palette entries, the chosen background, carries kEntryBackground in
    // its fourth byte.
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(i == k.background, (stiPaletteEntry(p, i)[3] & kEntryBackground) != 0) << i;
  }
}

TEST(KswReader, RefusesDamagedFiles) {
  // At four stitches two bytes make one row, so three rows need exactly these six bytes and
  // dropping one leaves the last row short.
  const Bytes good = kswFile(4, 3, {1, 2, 3, 4, 5, 6});
  Bytes shortRows(good.begin(), good.end() - 1);
  Bytes otherMagic = good;
  otherMagic[1] = 'W';
  // A header claiming 65535 by 65535 stitches with only two bytes of data must be refused rather
  // than allocated.
  Bytes huge = kswFile(65535, 65535, {1, 2});
  for (const Bytes* b : {&shortRows, &otherMagic, &huge}) {
    Result res = readKsw(*b);
    EXPECT_EQ(kErrFormat, res.code);
    EXPECT_FALSE(res.image);
  }
  // Five bytes end well inside the 66-byte header.
  EXPECT_EQ(kErrFormat, readKsw(Bytes{'A', 'V', 0, 0, 4}).code);
}

class KspPalette : public ::testing::Test {
 protected:
  // Each test gets its own fresh directory so that palette and pattern files can be written side
  // by side; TearDown deletes it with rm -rf.
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/purlgate-ksw-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

TEST_F(KspPalette, UsedOnlyWhenExactly134Bytes) {
  const Bytes ksw = kswFile(2, 1, {0x12});
  // Palette files one byte short of or one byte over 134 must be ignored in favour of the text
  // palette.
  for (std::size_t size : {133u, 134u, 135u}) {
    SCOPED_TRACE(size);
    const std::string base = dir_ + "/p" + std::to_string(size);
    Bytes ksp(size, 0);
    for (int i = 0; i < 16; ++i) {
      // Palette entries start at offset 66 and take four bytes each, stored red, green, blue; the
      // image keeps blue, green, red, so entry 2 must read 202, 102, 12.
      ksp[66 + 4 * i] = static_cast<uint8_t>(10 + i);   // red
      ksp[67 + 4 * i] = static_cast<uint8_t>(100 + i);  // green
      ksp[68 + 4 * i] = static_cast<uint8_t>(200 + i);  // blue
    }
    ASSERT_TRUE(writeWholeFile(base + ".ksp", ksp.data(), ksp.size()));
    ASSERT_TRUE(writeWholeFile(base + ".ksw", ksw.data(), ksw.size()));
    uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    // With null data and zero length the reader loads the .ksw from the path itself.
    ASSERT_EQ(0, ReadKsw(nullptr, &image, &imageSize, (base + ".ksw").c_str(), nullptr, 0, 1));
    StiPtr owner(image);
    const uint8_t* e = stiPaletteEntry(image, 2);
    if (size == 134) {
      EXPECT_EQ((std::vector<int>{202, 102, 12}), (std::vector<int>{e[0], e[1], e[2]}));
    } else {
      EXPECT_EQ((std::vector<int>{kTextPalette[2].blue, kTextPalette[2].green, kTextPalette[2].red}),
                (std::vector<int>{e[0], e[1], e[2]}));
    }
    // The fourth byte of entry 2 is 0x10 whichever palette supplied the colours.
    EXPECT_EQ(0x10, e[3]);
  }
}

// A capitalised pattern name must find the capitalised .KSP beside it; the red byte of entry 1, at
// 66 + 4, shows up as the third byte of image entry 1.
TEST_F(KspPalette, CapitalExtensionBesideCapitalPattern) {
  const Bytes ksw = kswFile(2, 1, {0x12});
  Bytes ksp(134, 0);
  ksp[66 + 4] = 77;
  ASSERT_TRUE(writeWholeFile(dir_ + "/ROSE.KSP", ksp.data(), ksp.size()));
  ASSERT_TRUE(writeWholeFile(dir_ + "/ROSE.KSW", ksw.data(), ksw.size()));
  Result res = readKsw(ksw, (dir_ + "/ROSE.KSW").c_str());
  ASSERT_EQ(0, res.code);
  EXPECT_EQ(77, stiPaletteEntry(res.image.get(), 1)[2]);
}

TEST(KswReader, ExampleLoadsWithItsPalette) {
  // Loads through the full loader, not by calling ReadKsw directly.
  const test::LoadedFile r = test::loadFile(PURLGATE_SOURCE_DIR "/examples/tulip.ksw");
  const uint8_t* image = r.p();
  ASSERT_TRUE(image);
  // The example's palette differs from the text palette in entry 1.
  const uint8_t* e = stiPaletteEntry(image, 1);
  EXPECT_NE((std::vector<int>{kTextPalette[1].blue, kTextPalette[1].green, kTextPalette[1].red}),
            (std::vector<int>{e[0], e[1], e[2]}));
}

}  // namespace
}  // namespace purlgate
