// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/loader.h"
#include "patterns/readers/readers.h"
#include "test_support.h"

namespace purlgate {
namespace {

using test::readBytes;
using test::textBytes;

// Runs ReadTxt on the text's bytes.
test::ReadResult readText(const std::string& text) {
  return readBytes(ReadTxt, textBytes(text));
}

// The built-in sample's rows with one more character after each.
std::string sampleRowsWith(const std::string& header, char memo) {
  std::string text(reinterpret_cast<const char*>(builtinSampleText()), builtinSampleSize());
  std::string out = "Fernstitch\r\n" + header;
  // Skips the sample's first line: 10 magic characters plus CR LF. Each later row must end in CR
  // LF.
  std::size_t pos = 12;
  while (pos < text.size()) {
    const auto end = text.find("\r\n", pos);
    out += text.substr(pos, end - pos) + memo + "\r\n";
    pos = end + 2;
  }
  return out;
}

TEST(ReadTxt, BuiltinSampleFigures) {
  auto r = readBytes(ReadTxt, test::Bytes(builtinSampleText(), builtinSampleText() + builtinSampleSize()));
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(25, stiRows(r.p()));
  EXPECT_EQ(28, stiStitches(r.p()));
  // 1041 header bytes plus 25 × 28 = 700 stitches.
  EXPECT_EQ(1041u + 700, r.size);
  EXPECT_EQ(2, r.p()[kStiColourCount]);
  EXPECT_EQ(48, r.p()[kStiBackground]);
  EXPECT_EQ(0, r.p()[kStiFlags]);
  EXPECT_EQ(0u, stiExtraFlags(r.p()));
  // The two digits become values 48 and 49. 48 is background and used (16 | 64 = 80); 49 is only
  // used (16).
  EXPECT_EQ(80, r.flagsOf(48));
  EXPECT_EQ(16, r.flagsOf(49));
  for (int i = 0; i < 700; ++i) EXPECT_TRUE(stiStitchData(r.p())[i] == 48 || stiStitchData(r.p())[i] == 49);
  // Text palette in 48 to 63, entry 255 white.
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 48)[0]);
  EXPECT_EQ(128, stiPaletteEntry(r.p(), 48)[1]);
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 255)[1]);
}

TEST(ReadTxt, FirstTextRowIsTheTopRow) {
  auto r = readText("Marlowcraft\n012\n345\n");
  ASSERT_EQ(0, r.code);
  EXPECT_EQ('3', r.stitch(0, 0));
  EXPECT_EQ('2', r.stitch(1, 2));
}

TEST(ReadTxt, MemoModeTwoColourButNotZeroBased) {
  // The memo character '3' follows every row, so each row becomes 28 stitches plus one memo
  // character.
  auto r = readText(sampleRowsWith("$memo\r\n", '3'));
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(28, stiStitches(r.p()));
  // Memo mode adds 13 bytes after the 700 stitches, and the row-colour extra flag marks them.
  EXPECT_EQ(1041u + 700 + 13, r.size);
  EXPECT_TRUE(stiTestExtra(r.p(), kExtraRowColour));
  const uint8_t* block = stiStitchData(r.p()) + 700;
  for (int k = 0; k < 12; ++k) EXPECT_EQ(51, block[k]);
  EXPECT_EQ(3, block[12]);
  for (int i = 0; i < 700; ++i) EXPECT_TRUE(stiStitchData(r.p())[i] == 0 || stiStitchData(r.p())[i] == 3);
  EXPECT_EQ(48, r.p()[kStiBackground]);
  EXPECT_EQ(80, r.flagsOf(48));
  EXPECT_EQ(16, r.flagsOf(49));
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 0)[0]);  // colours of 48..63 copied to 0..15
  EXPECT_EQ(0, r.p()[kStiFlags]);
}

TEST(ReadTxt, MemoModeZeroBased) {
  // A memo character of '0' makes the values zero-based, which moves the palette and the
  // background to 15.
  auto r = readText(sampleRowsWith("$memo\r\n", '0'));
  ASSERT_EQ(0, r.code);
  const uint8_t* s = stiStitchData(r.p());
  // Top text row of the sample is all "0", bottom row all "1".
  EXPECT_EQ(0, s[0]);
  EXPECT_EQ(15, s[24 * 28]);
  EXPECT_EQ(15, r.p()[kStiBackground]);
  // The kind byte is 16 here, against 0 when the memo character is '3'.
  EXPECT_EQ(16, r.p()[kStiFlags]);
  EXPECT_EQ(80, r.flagsOf(15));
  EXPECT_EQ(80, r.flagsOf(48));
  EXPECT_EQ(16, r.flagsOf(49));
  EXPECT_EQ(0, r.flagsOf(0) & 80);
  EXPECT_EQ(255, stiPaletteEntry(r.p(), 0)[2]);  // shifted palette: entry 0 red
  EXPECT_EQ(128, stiPaletteEntry(r.p(), 15)[1]);
}

TEST(ReadTxt, FeedersModeKeepsSixCharactersPerRow) {
  // Each row is 4 stitches followed by 6 feeder characters.
  auto r = readText("Fernstitch\n$feeders\n0101A0B0C0\n1010D0E0F0\n");
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(4, stiStitches(r.p()));
  EXPECT_TRUE(stiTestExtra(r.p(), kExtraFeeder));
  // The 12 feeder bytes follow the 2 × 4 stitches. The bottom row's D, E and F come first, each
  // followed by a 0.
  const uint8_t* feeders = stiStitchData(r.p()) + 8;
  const uint8_t want[12] = {'D', 0, 'E', 0, 'F', 0, 'A', 0, 'B', 0, 'C', 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(want[i], feeders[i]) << i;
  EXPECT_EQ(1041u + 8 + 12, r.size);
}

TEST(ReadTxt, PreambleDirectivesAndComments) {
  // An unknown directive is passed over with a remark for the caller to show; comments say nothing.
  const std::string text = "Fernstitch\r\n% a comment\r\n$colours 4\r\n%% start\r\n01\r\n% inside\r\n10";
  const Result<StiImage> r = readPatternBytes(readTxt, textBytes(text), ReaderContext{});
  ASSERT_TRUE(r) << errorText(r.error());
  EXPECT_EQ(0, readerNumber(*r));
  EXPECT_EQ(2, r->rows());
  ASSERT_EQ(1u, r->remarks().size());
  EXPECT_EQ("Text conversion", r->remarks()[0].caption);
  EXPECT_EQ("Discarded $colours 4", r->remarks()[0].text);
}

TEST(ReadTxt, MemoDirectiveFollowedByRowOnSameLine) {
  // The row text may follow $memo on the same line; its last character is the memo, so each row is
  // 3 stitches wide.
  auto r = readText("Fernstitch\n$memo0113\n0111\n");
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(2, stiRows(r.p()));
  EXPECT_EQ(3, stiStitches(r.p()));
}

// Characters other than colour digits make a symbol pattern. It has kind byte 128, background 255,
// colour count 0, and the entry for the most used character is marked 80.
TEST(ReadTxt, SymbolPatterns) {
  struct Case {
    const char* text;
    int rows, width;
    int marked;  // entry with flags 80
  };
  const Case cases[] = {
      {"Fernstitch\n01#\n010\n", 2, 3, 33},
      {"Fernstitch\n!\"!\n\"!!\n", 2, 3, '"'},
      {"Fernstitch\n%% nothing\n", 0, 0, 33},
      {"Brindlecard\nA/A\n", 1, 3, 33},
  };
  for (const auto& c : cases) {
    auto r = readText(c.text);
    ASSERT_EQ(0, r.code) << c.text;
    EXPECT_EQ(c.rows, stiRows(r.p())) << c.text;
    EXPECT_EQ(c.width, stiStitches(r.p())) << c.text;
    EXPECT_EQ(128, r.p()[kStiFlags]) << c.text;
    EXPECT_EQ(80, r.flagsOf(c.marked)) << c.text;
    EXPECT_EQ(255, r.p()[kStiBackground]) << c.text;
    EXPECT_EQ(0, r.p()[kStiColourCount]) << c.text;
  }
}

TEST(ReadTxt, SymbolPatternKeepsSymbolsInMemoMode) {
  auto r = readText("Fernstitch\n$memo\n!#!5\n");
  ASSERT_EQ(0, r.code);
  EXPECT_EQ('#', r.stitch(0, 1));
  // The fourth character, the memo, goes into the row-colour block as the value 5.
  EXPECT_EQ(5, stiStitchData(r.p())[3]);  // row-colour block
}

TEST(ReadTxt, RefusedTexts) {
  // A 1024-byte line is refused, while the 1023-byte line at the end still reads.
  const std::string longLine(1024, '0');
  struct Case {
    const char* name;
    std::string text;
    int code;
  };
  const Case cases[] = {
      {"rows of 10 and 11", "Fernstitch\n0123456789\n01234567890\n", -7},
      {"colour out of range", "Fernstitch\n01A\n", -7},
      {"magic in other case", "fernstitch\n01\n", -4},
      {"short file", "Fern", -4},
      {"line of 1024 bytes", "Fernstitch\n" + longLine + "\n", -7},
      {"feeder rows too short", "Fernstitch\n$feeders\n0101\n", -7},
  };
  for (const auto& c : cases) {
    auto r = readText(c.text);
    EXPECT_EQ(c.code, r.code) << c.name;
    EXPECT_FALSE(r.image) << c.name;
  }
  const std::string longest = "Fernstitch\n" + std::string(1023, '1') + "\n";
  EXPECT_EQ(0, readText(longest).code);
}

}  // namespace
}  // namespace purlgate
