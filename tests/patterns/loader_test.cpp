// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

struct Loaded {
  LoadResult result;
  StiPtr image;
  uint32_t size = 0;
};

Loaded load(const std::string& path, bool useSample) {
  Loaded l;
  uint8_t* image = nullptr;
  l.result = loadPatternFile(path.c_str(), &image, &l.size, useSample);
  l.image.reset(image);
  return l;
}

TEST(Loader, ExtensionIsAfterTheLastDotOfTheWholePath) {
  EXPECT_EQ("PAT", patternExtension("/a/b.c/HEART.PAT"));
  EXPECT_EQ("patterns/heart", patternExtension("/home/my.patterns/heart"));
  EXPECT_EQ("", patternExtension("/home/heart"));
  EXPECT_EQ(findPatternReader("pat"), findPatternReader("PAT"));
  EXPECT_EQ(PatternReader{readBmp}, findPatternReader("Bpt"));
  EXPECT_EQ(PatternReader{readPcx}, findPatternReader("qpa"));
  EXPECT_FALSE(findPatternReader("ksl"));
  EXPECT_FALSE(findPatternReader(""));
}

TEST(Loader, OutcomesAndTheSampleFallback) {
  test::ScratchDir dir;
  const std::string junk = "not a pattern at all";
  for (const char* name : {"readme.txt", "LiesMich.TXT", "notes.txt", "heart.xyz"})
    writeWholeFile(dir.file(name), reinterpret_cast<const uint8_t*>(junk.data()), junk.size());
  std::filesystem::create_directory(dir.file("my.patterns"));
  writeWholeFile(dir.file("my.patterns/heart"), reinterpret_cast<const uint8_t*>("x"), 1);

  struct Case {
    std::string path;
    bool useSample;
    LoadOutcome outcome;
    int rows;  // of the loaded image
  };
  const Case cases[] = {
      {dir.file("readme.txt"), true, LoadOutcome::loaded, 25},
      {dir.file("LiesMich.TXT"), true, LoadOutcome::loaded, 25},
      {dir.file("readme.txt"), false, LoadOutcome::readerFailed, 0},
      {dir.file("notes.txt"), true, LoadOutcome::readerFailed, 0},
      {dir.file("heart.xyz"), true, LoadOutcome::unknownExtension, 0},
      {dir.file("my.patterns/heart"), true, LoadOutcome::unknownExtension, 0},
      {"heart", true, LoadOutcome::noExtension, 0},
  };
  for (const auto& c : cases) {
    Loaded l = load(c.path, c.useSample);
    EXPECT_EQ(c.outcome, l.result.outcome) << c.path;
    EXPECT_EQ(c.rows != 0, static_cast<bool>(l.image)) << c.path;
    if (l.image) {
      EXPECT_EQ(c.rows, stiRows(l.image.get())) << c.path;
    }
  }
}

TEST(Loader, ReadmeThatIsAPatternIsShownUnchanged) {
  test::ScratchDir dir;
  const std::string text = "Fernstitch\n0110\n";
  writeWholeFile(dir.file("README.txt"), reinterpret_cast<const uint8_t*>(text.data()), text.size());
  Loaded l = load(dir.file("README.txt"), true);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(1, stiRows(l.image.get()));
}

TEST(ReaderOutput, ThreeModes) {
  test::ScratchDir dir;
  const std::string text = "Fernstitch\n0110\n";
  const std::string in = dir.file("band.txt");
  writeWholeFile(in, reinterpret_cast<const uint8_t*>(text.data()), text.size());

  // Mode 3: the side file beside the input.
  ASSERT_EQ(0, ReadTxt(nullptr, nullptr, nullptr, in.c_str(), nullptr, 0));
  std::vector<uint8_t> side;
  ASSERT_TRUE(readWholeFile(dir.file("band.sti"), side));
  // Mode 1: the named file, same bytes.
  ASSERT_EQ(0, ReadTxt(dir.file("out.sti").c_str(), nullptr, nullptr, in.c_str(), nullptr, 0));
  std::vector<uint8_t> named;
  ASSERT_TRUE(readWholeFile(dir.file("out.sti"), named));
  EXPECT_EQ(side, named);
  // Mode 2: handed over, same bytes again.
  Loaded l = load(in, false);
  ASSERT_TRUE(l.image);
  EXPECT_EQ(side, std::vector<uint8_t>(l.image.get(), l.image.get() + l.size));
  // An output file that cannot be created.
  EXPECT_EQ(-3, ReadTxt(dir.file("no/such/folder.sti").c_str(), nullptr, nullptr, in.c_str(), nullptr, 0));
}

}  // namespace
}  // namespace purlgate
