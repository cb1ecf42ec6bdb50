// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "patterns/text_palette.h"
#include "test_support.h"

namespace purlgate {
namespace {

struct Read {
  int code;
  StiPtr image;
  uint32_t size;
};

Read readCutBytes(std::vector<uint8_t> bytes) {
  uint8_t* out = nullptr;
  uint32_t size = 0;
  const int code = ReadCut(nullptr, &out, &size, "t.cut", bytes.data(), static_cast<uint32_t>(bytes.size()));
  return {code, StiPtr(out), size};
}

Read readCutFile(const std::string& path) {
  uint8_t* out = nullptr;
  uint32_t size = 0;
  const int code = ReadCut(nullptr, &out, &size, path.c_str(), nullptr, 0);
  return {code, StiPtr(out), size};
}

// A file of the given size whose coded rows (top row first) are given as raw bytes after the header.
std::vector<uint8_t> cutFile(uint16_t width, uint16_t rows, std::vector<uint8_t> coded) {
  std::vector<uint8_t> f = {
      uint8_t(width & 0xFF), uint8_t(width >> 8), uint8_t(rows & 0xFF), uint8_t(rows >> 8), 0, 0};
  test::appendBytes(f, coded);
  return f;
}

// One row of literal stitches.
std::vector<uint8_t> literalRow(std::vector<uint8_t> stitches) {
  std::vector<uint8_t> r = {0, 0, uint8_t(stitches.size())};
  test::appendBytes(r, stitches);
  r.push_back(0);
  return r;
}

std::string row(const uint8_t* img, int r) {
  std::string text;
  for (int s = 0; s < stiStitches(img); ++s) {
    if (s) text += ',';
    text += std::to_string(stiStitchData(img)[r * stiStitches(img) + s]);
  }
  return text;
}

std::vector<int> colour(const uint8_t* img, int index) {
  const uint8_t* e = stiPaletteEntry(img, index);
  return {e[2], e[1], e[0]};  // red, green, blue
}

TEST(Cut, RunsLiteralsAndRowOrder) {
  std::vector<uint8_t> coded = {0, 0, 133, 9, 3, 1, 2, 3, 128};  // five 9s, then 1 2 3; end byte 128
  std::vector<uint8_t> second = literalRow({4, 4, 4, 4, 4, 4, 4, 4});
  coded.insert(coded.end(), second.begin(), second.end());
  Read r = readCutBytes(cutFile(8, 2, coded));
  ASSERT_TRUE(r.image);
  const uint8_t* img = r.image.get();
  EXPECT_EQ("4,4,4,4,4,4,4,4", row(img, 0));  // the file's top row comes last
  EXPECT_EQ("9,9,9,9,9,1,2,3", row(img, 1));
  EXPECT_EQ(4, r.code);  // the colour count
  EXPECT_EQ(stiImageSize(2, 8), r.size);
}

TEST(Cut, GroupsEndAtTheRowEnd) {
  // The run of 10 stops after 4 stitches; the literal group of 3 stops after 2 and its last byte is not
  // taken, so the next byte is the end byte.
  Read r = readCutBytes(cutFile(4, 2, {0, 0, 138, 5, 0, 0, 0, 2, 1, 1, 3, 6, 7, 128}));
  ASSERT_TRUE(r.image) << r.code;
  EXPECT_EQ("5,5,5,5", row(r.image.get(), 1));
  EXPECT_EQ("1,1,6,7", row(r.image.get(), 0));
}

TEST(Cut, RefusesDamagedRows) {
  const struct {
    std::vector<uint8_t> file;
    int code;
  } cases[] = {
      {cutFile(2, 1, {0, 0, 0, 1, 0}), kErrVariant6},          // a count of 0
      {cutFile(2, 1, {0, 0, 130, 1, 1}), kErrVariant5},        // an end byte that is no row end
      {cutFile(2, 1, {0, 0, 130, 1}), kErrFormat},             // ends before the end byte
      {cutFile(2, 2, {0, 0, 130, 1, 0}), kErrFormat},          // ends before the second row
      {cutFile(60000, 60000, {0, 0, 130, 1, 0}), kErrFormat},  // size far beyond the data
      {{2, 0, 1, 0, 1, 0, 0, 0, 130, 1, 0}, kErrFormat},       // field at 4 not 0
  };
  for (const auto& c : cases) {
    Read r = readCutBytes(c.file);
    EXPECT_EQ(c.code, r.code);
    EXPECT_FALSE(r.image);
  }
}

TEST(Cut, BuiltInColoursInOrderOfNumber) {
  Read r = readCutBytes(cutFile(3, 1, literalRow({20, 7, 3})));
  ASSERT_TRUE(r.image);
  const uint8_t* img = r.image.get();
  EXPECT_EQ((std::vector<int>{255, 0, 0}), colour(img, 3));
  EXPECT_EQ((std::vector<int>{0, 255, 0}), colour(img, 7));
  EXPECT_EQ((std::vector<int>{0, 0, 255}), colour(img, 20));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), colour(img, 4));
  EXPECT_EQ((std::vector<int>{255, 255, 255}), colour(img, 255));

  // Seventeen numbers: the seventeenth starts the list again; 255 in use keeps its built-in colour.
  std::vector<uint8_t> many;
  for (int v = 0; v < 16; ++v) many.push_back(static_cast<uint8_t>(v + 100));
  many.push_back(255);
  Read wrap = readCutBytes(cutFile(17, 1, literalRow(many)));
  ASSERT_TRUE(wrap.image);
  const Bgr& first = kShiftedTextPalette[0];
  EXPECT_EQ((std::vector<int>{first.red, first.green, first.blue}), colour(wrap.image.get(), 255));
  const Bgr& last = kShiftedTextPalette[15];
  EXPECT_EQ((std::vector<int>{last.red, last.green, last.blue}), colour(wrap.image.get(), 115));
}

class CutPalette : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/purlgate-cut-XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    root_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string folder(const std::string& rel) {
    const std::string path = root_ + "/" + rel;
    std::filesystem::create_directories(path);
    return path;
  }
  // A palette file whose entry 1 has the given red value.
  void palette(const std::string& path, uint8_t red, std::size_t size = 200, uint8_t magic = 227) {
    std::vector<uint8_t> p(size, 0);
    p[0] = 65;
    p[1] = 72;
    p[2] = magic;
    if (size > 50) p[46 + 4] = red;
    ASSERT_TRUE(writeWholeFile(path, p.data(), p.size()));
  }
  std::string pattern(const std::string& path) {
    std::vector<uint8_t> f = cutFile(2, 1, literalRow({1, 2}));
    EXPECT_TRUE(writeWholeFile(path, f.data(), f.size()));
    return path;
  }
  int redOfEntry1(const std::string& patternPath) {
    Read r = readCutFile(patternPath);
    EXPECT_TRUE(r.image);
    return r.image ? colour(r.image.get(), 1)[0] : -1;
  }
  std::string root_;
};

constexpr int kBuiltInRed = 255;  // entry 1 is the first used number: red in the built-in colours

TEST_F(CutPalette, SearchOrder) {
  const std::string a = folder("a");
  palette(a + "/heart.pal", 11);
  palette(a + "/2000.pal", 22);
  EXPECT_EQ(11, redOfEntry1(pattern(a + "/heart.cut")));
  EXPECT_EQ(22, redOfEntry1(pattern(a + "/other.cut")));

  // Only a folder named E8000... or ME... (any case) looks in the "col" folder beside it.
  palette(folder("col") + "/@@temp.pal", 33);
  EXPECT_EQ(33, redOfEntry1(pattern(folder("e8000Work") + "/p.cut")));
  EXPECT_EQ(33, redOfEntry1(pattern(folder("Mepatterns") + "/p.cut")));
  EXPECT_EQ(kBuiltInRed, redOfEntry1(pattern(folder("patterns") + "/p.cut")));
  EXPECT_EQ(kBuiltInRed, redOfEntry1(pattern(folder("E800") + "/p.cut")));
}

TEST_F(CutPalette, UnusablePaletteGivesBuiltInColours) {
  const std::string a = folder("a");
  palette(a + "/short.pal", 11, 100);
  palette(a + "/magic.pal", 11, 200, 228);
  palette(a + "/2000.pal", 22);
  // The search stops at the first file that exists, usable or not.
  EXPECT_EQ(kBuiltInRed, redOfEntry1(pattern(a + "/short.cut")));
  EXPECT_EQ(kBuiltInRed, redOfEntry1(pattern(a + "/magic.cut")));
}

TEST_F(CutPalette, EntriesSkipTheBlockHeads) {
  std::vector<uint8_t> p(1600, 0);
  p[0] = 65;
  p[1] = 72;
  p[2] = 227;
  p[40] = 1;    // entry 0 blue
  p[508] = 9;   // would be entry 78's blue without the skip
  p[512] = 78;  // entry 78 blue
  p[516] = 77;  // entry 78 red
  p[1536] = 5;  // entry 248 blue (the third skip)
  const std::string a = folder("a");
  ASSERT_TRUE(writeWholeFile(a + "/big.pal", p.data(), p.size()));
  Read r = readCutFile(pattern(a + "/big.cut"));
  ASSERT_TRUE(r.image);
  const uint8_t* img = r.image.get();
  EXPECT_EQ(1, stiPaletteEntry(img, 0)[0]);
  EXPECT_EQ(78, stiPaletteEntry(img, 78)[0]);
  EXPECT_EQ(77, stiPaletteEntry(img, 78)[2]);
  EXPECT_EQ(5, stiPaletteEntry(img, 248)[0]);
  // Entries 0 to 254 came from the file; 255 is not used and turns white.
  EXPECT_EQ((std::vector<int>{255, 255, 255}), colour(img, 255));
}

TEST_F(CutPalette, InMemoryUsesTheScratchPaletteInTheTempFolder) {
  const std::string runtime = folder("run");
  const char* old = getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ASSERT_EQ(0, mkdir((runtime + "/purlgate").c_str(), 0700));
  palette(runtime + "/purlgate/@@temp.pal", 44);
  Read r = readCutBytes(cutFile(2, 1, literalRow({1, 2})));
  if (old)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(r.image);
  EXPECT_EQ(44, colour(r.image.get(), 1)[0]);
}

}  // namespace
}  // namespace purlgate
