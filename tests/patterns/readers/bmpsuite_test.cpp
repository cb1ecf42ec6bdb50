// SPDX-License-Identifier: GPL-3.0-or-later
// The BMP suite: outside files that check the bitmap reader against the world.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

const std::string kSuite = std::string(PURLGATE_SOURCE_DIR) + "/tests/data/bmpsuite/";

test::ReadResult readFile(const std::string& path) {
  test::ReadResult r;
  uint8_t* out = nullptr;
  r.code = ReadBmp(nullptr, &out, &r.size, path.c_str(), nullptr, 0);
  r.image.reset(out);
  return r;
}

// The picture as ImageMagick decodes it: RGB triples, top row first. Empty when convert is missing.
std::vector<uint8_t> referencePixels(const std::string& path) {
  test::ScratchDir dir;
  const std::string out = dir.file("ref.rgb");
  const std::string cmd = "convert '" + path + "' -depth 8 rgb:'" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  std::vector<uint8_t> bytes;
  readWholeFile(out, bytes);
  return bytes;
}

TEST(BmpSuite, GoodFilesLoadWithTheirColoursOrAreRefusedByKind) {
  // Forms the reader does not take: compressed, top-down, OS/2 headers, 16 bits, unusual bit masks.
  const std::map<std::string, int> refused = {
      {"pal4rle.bmp", -4},      {"pal8rle.bmp", -4},    {"pal8topdown.bmp", -4},
      {"pal8os2.bmp", -4},      {"rgb16.bmp", -5},      {"rgb16-565.bmp", -5},
      {"rgb16-565pal.bmp", -5}, {"rgb16bfdef.bmp", -5}, {"rgb32bf.bmp", -4},
  };
  if (!std::filesystem::exists(kSuite)) GTEST_SKIP() << "no BMP suite at " << kSuite;
  const bool haveConvert = std::system("command -v convert >/dev/null 2>&1") == 0;
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite + "g")) {
    const std::string name = entry.path().filename();
    auto r = readFile(entry.path());
    auto it = refused.find(name);
    if (it != refused.end()) {
      EXPECT_EQ(it->second, r.code) << name;
      continue;
    }
    ASSERT_EQ(0, r.code) << name;
    if (!haveConvert) continue;
    const std::vector<uint8_t> ref = referencePixels(entry.path());
    const int rows = stiRows(r.p()), width = stiStitches(r.p());
    ASSERT_EQ(std::size_t(rows) * width * 3, ref.size()) << name;
    const bool trueColour = name.rfind("rgb", 0) == 0;
    int mismatches = 0;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t v = r.stitch(rows - 1 - y, x);
        // Entry 255 is whitened; in true colour, colours after the 256th share index 0.
        if (v == 255 || (trueColour && v == 0)) continue;
        const uint8_t* e = stiPaletteEntry(r.p(), v);
        const uint8_t* want = &ref[(std::size_t(y) * width + x) * 3];
        if (e[2] != want[0] || e[1] != want[1] || e[0] != want[2]) ++mismatches;
      }
    }
    EXPECT_EQ(0, mismatches) << name;
    ++compared;
  }
  if (haveConvert) {
    EXPECT_GE(compared, 15);
  }
}

TEST(BmpSuite, QuestionableAndBadFilesNeverCrash) {
  if (!std::filesystem::exists(kSuite)) GTEST_SKIP() << "no BMP suite at " << kSuite;
  for (const char* folder : {"q", "b"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kSuite + folder)) {
      auto r = readFile(entry.path());
      EXPECT_EQ(r.code == 0, static_cast<bool>(r.image)) << entry.path();
      EXPECT_LE(r.code, 0) << entry.path();
    }
  }
  // Damage the reader must see.
  for (const char* name : {"badbitcount.bmp", "badrle.bmp", "badwidth.bmp", "reallybig.bmp", "rgb16-880.bmp",
                           "rletopdown.bmp", "shortfile.bmp"})
    EXPECT_LT(readFile(kSuite + "b/" + name).code, 0) << name;
}

}  // namespace
}  // namespace purlgate
