// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/readers/bpf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Read = test::ReadResult;

Read readBpf(std::vector<uint8_t> bytes) {
  return test::readBytes(ReadBpf, std::move(bytes), "t.bpf");
}

std::vector<uint8_t> header(uint8_t kind, uint8_t colourByte, uint16_t count, uint16_t width) {
  return {kind,
          colourByte,
          uint8_t(count & 0xFF),
          uint8_t(count >> 8),
          uint8_t(width & 0xFF),
          uint8_t(width >> 8)};
}

void putCodes(std::vector<uint8_t>& f, const std::vector<uint8_t>& codes) {
  for (std::size_t i = 0; i < codes.size(); i += 2)
    f.push_back(static_cast<uint8_t>(codes[i] | (i + 1 < codes.size() ? codes[i + 1] << 4 : 0)));
}

// The pass form with every pass starting on a byte (kind 64, or widths of whole bytes); passes[i] gives
// pass i's set stitches as "1".
std::vector<uint8_t> passFile(uint8_t kind, uint8_t colourByte, const std::vector<uint8_t>& codes,
                              const std::vector<std::string>& passes) {
  const std::size_t width = passes.empty() ? 8 : passes[0].size();
  std::vector<uint8_t> f =
      header(kind, colourByte, static_cast<uint16_t>(codes.size()), static_cast<uint16_t>(width));
  putCodes(f, codes);
  for (const std::string& p : passes) {
    std::vector<uint8_t> row((width + 7) / 8, 0);
    for (std::size_t s = 0; s < p.size(); ++s)
      if (p[s] == '1') row[s / 8] |= 1 << (s % 8);
    f.insert(f.end(), row.begin(), row.end());
  }
  return f;
}

// Rows from row 0, one hex digit per stitch.
std::vector<std::string> rows(const uint8_t* img) {
  std::vector<std::string> out;
  for (int r = 0; r < stiRows(img); ++r) {
    std::string text;
    for (int s = 0; s < stiStitches(img); ++s)
      text += "0123456789abcdef"[stiStitchData(img)[r * stiStitches(img) + s] & 15];
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> repeat(std::vector<std::string> v, int times) {
  std::vector<std::string> out;
  for (int t = 0; t < times; ++t) out.insert(out.end(), v.begin(), v.end());
  return out;
}

std::vector<uint8_t> cycle(int length, int colours) {
  std::vector<uint8_t> c;
  for (int i = 0; i < length; ++i) c.push_back(static_cast<uint8_t>(i % colours + 1));
  return c;
}

struct PassCase {
  const char* name;
  std::vector<uint8_t> file;
  int result;
  int colourCount;
  uint32_t extra;
  std::vector<std::string> expect;
};

class BpfPassOrder : public testing::TestWithParam<PassCase> {};

TEST_P(BpfPassOrder, Rows) {
  const PassCase& c = GetParam();
  Read r = readBpf(c.file);
  ASSERT_EQ(c.result, r.code);
  ASSERT_TRUE(r.image);
  const uint8_t* img = r.image.get();
  EXPECT_EQ(c.expect, rows(img));
  EXPECT_EQ(c.colourCount, img[kStiColourCount]);
  EXPECT_EQ(c.extra, stiExtraFlags(img));
  std::size_t extraSize = 0;
  if (c.extra == kExtraRowColour) extraSize = (stiRows(img) + 1) / 2;
  if (c.extra == kExtraFeeder) extraSize = 6 * stiRows(img);
  EXPECT_EQ(stiImageSize(stiRows(img), stiStitches(img), extraSize), r.size);
}

const std::vector<std::string> kTwoColourPasses = {"11110000", "00001111", "11000000", "00111111"};
const std::vector<std::string> kFiveColourPasses = {"10000000", "01000000", "11110000", "00100000",
                                                    "00001000", "00010000", "00000100", "00001111",
                                                    "00000010", "00000001"};

INSTANTIATE_TEST_SUITE_P(
    Bpf, BpfPassOrder,
    testing::Values(
        // Pass order 1 2 2 1: passes 0 and 1 make row X, 2 and 3 row Y.
        PassCase{"TwoColours", passFile(0, 2, {1, 2, 2, 1, 1, 2, 2, 1}, repeat(kTwoColourPasses, 2)), 0, 2, 0,
                 repeat({"11112222", "22111111"}, 2)},
        PassCase{"TwoColoursWithAnUnsetStitch",
                 passFile(0, 2, {1, 2, 2, 1}, {"11110000", "00001111", "11000000", "00111110"}),
                 kBpfDoubtfulMerge,
                 2,
                 0,
                 {"11112222", "2211111f"}},
        // Six different codes are wanted first; three colours then match.
        PassCase{
            "ThreeColours",
            passFile(0, 2, {1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1},
                     repeat({"11000000", "00110000", "11110000", "00001111", "00001100", "00000011"}, 2)),
            0, 3, 0, repeat({"11223333", "22223311"}, 2)},
        PassCase{"FiveColours",
                 passFile(0, 2, {1, 2, 2, 3, 3, 4, 4, 5, 5, 1}, kFiveColourPasses),
                 0,
                 5,
                 kExtraFeeder,
                 {"12345555", "22223451"}},
        // Two passes of row X knit the same stitch: the passes stay as they are.
        PassCase{"FiveColoursThatClash",
                 passFile(0, 2, {1, 2, 2, 3, 3, 4, 4, 5, 5, 1},
                          {"10000000", "01000000", "11110000", "10100000", "00001000", "00010000", "00000100",
                           "00001111", "00000010", "00000001"}),
                 0,
                 2,
                 0,
                 {"1fffffff", "f2ffffff", "2222ffff", "3f3fffff", "ffff3fff", "fff4ffff", "fffff4ff",
                  "ffff5555", "ffffff5f", "fffffff1"}},
        PassCase{"SixColours",
                 passFile(0, 2, {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 1},
                          {"10000000", "01000000", "11100000", "00100000", "00010000", "00010000", "00001000",
                           "00001000", "00000100", "00000111", "00000010", "00000001"}),
                 0,
                 6,
                 kExtraFeeder,
                 {"12345666", "22234561"}},
        // One pass per colour: the passes of a group give their place in the group, not their code.
        PassCase{"OnePassPerColour",
                 passFile(0, 2, cycle(10, 5),
                          repeat({"10000000", "01000000", "00100000", "00010000", "00001000"}, 2)),
                 0,
                 5,
                 0,
                 {"01234fff", "01234fff"}},
        // With colour byte 5 the groups are given: codes, the last pass of a group winning.
        PassCase{"FiveGivenByTheColourByte",
                 passFile(0, 5, cycle(10, 5),
                          repeat({"10000000", "01000000", "00100000", "00010000", "10001000"}, 2)),
                 0,
                 5,
                 0,
                 {"52345fff", "52345fff"}},
        // 24 passes of five codes: no order fits, every pass is a row and its code byte pairs fill each
        // other.
        // 24 passes of five codes: no order fits, every pass is a row and the two passes of a code byte
        // fill each other; an even pass is filled with the high code of the byte before (pass 0: the last).
        PassCase{
            "NoOrderFits",
            passFile(0, 5, cycle(24, 5), std::vector<std::string>(24, "11110000")),
            0,
            2,
            kExtraRowColour,
            {"11114444", "11112222", "33332222", "33334444", "55554444", "55551111", "22221111", "22223333",
             "44443333", "44445555", "11115555", "11112222", "33332222", "33334444", "55554444", "55551111",
             "22221111", "22223333", "44443333", "44445555", "11115555", "11112222", "33332222", "33334444"}},
        // Code 14 repeats the code one colour cycle back; in the first cycle it counts from 1.
        PassCase{"CodeFourteen",
                 passFile(0, 3, {14, 2, 3, 14, 14, 14},
                          {"10000000", "01000000", "00100000", "00100000", "10000000", "01000000"}),
                 0,
                 3,
                 0,
                 {"123fffff", "231fffff"}},
        PassCase{"RowColoursByColourByte",
                 passFile(0, 16, {3, 5}, {"11000000", "00110000"}),
                 0,
                 2,
                 kExtraRowColour,
                 {"33ffffff", "ff55ffff"}},
        // A yarn pass and an empty pass each: both knit the yarn on a ground of 1.
        PassCase{"YarnAndEmptyPasses",
                 passFile(0, 2, {1, 0, 3, 0}, {"00000000", "11000000", "11000000", "00000000"}),
                 0,
                 2,
                 0,
                 {"11111111", "11111111", "33111111", "11111111"}}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST(Bpf, FourColoursMendTheGroupEdgeAndFillFeederRecords) {
  // The last pass of group 0 repeats its first code, and group 1 starts with 5: that start becomes 1.
  const std::vector<std::string> passes = {"11000000", "00110000", "11000000", "00001100",
                                           "00110000", "00000011", "00001100", "00000011"};
  std::vector<std::string> second = passes;
  second[5] = "00000000";  // a pass of row X that knits nothing
  std::vector<std::string> all = passes;
  all.insert(all.end(), second.begin(), second.end());
  const std::vector<uint8_t> file = passFile(0, 2, {1, 2, 2, 3, 3, 4, 4, 1, 5, 2, 2, 3, 3, 4, 4, 1}, all);
  Read r = readBpf(file);
  ASSERT_TRUE(r.image);
  EXPECT_EQ(kBpfDoubtfulMerge, r.code);
  // Read as bytes, the doubt is a warning beside the same image.
  const Result<StiImage> direct = readPatternBytes(purlgate::readBpf, file, ReaderContext{});
  ASSERT_TRUE(direct);
  ASSERT_TRUE(direct->warning());
  EXPECT_EQ(ErrorCode::doubtful, direct->warning()->code);
  EXPECT_EQ(std::vector<uint8_t>(r.p(), r.p() + r.size),
            std::vector<uint8_t>(direct->data(), direct->data() + direct->size()));
  const uint8_t* img = r.image.get();
  EXPECT_EQ((std::vector<std::string>{"11223344", "22334411", "112233ff", "22334411"}), rows(img));
  EXPECT_EQ(4, img[kStiColourCount]);
  ASSERT_EQ(kExtraFeeder, stiExtraFlags(img));
  const uint8_t* feeder = img + kStiStitchOffset + 4 * 8;
  const std::vector<int> records(feeder, feeder + 24);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 0, 1, 2, 3, 4, 0, 0, 1, 2, 3, 4 + 128, 0, 0, 1, 2, 3, 4, 0, 0}),
            records);
}

TEST(Bpf, OddPassesShareAByteUnlessKindAligns) {
  // Width 12: pass 1 starts at bit 4 of pass 0's second byte with kind 0, on its own byte with kind 64.
  std::vector<uint8_t> shared = header(0, 1, 2, 12);
  putCodes(shared, {1, 2});
  shared.insert(shared.end(), {0x01, 0x18, 0x80});
  std::vector<uint8_t> aligned = header(64, 1, 2, 12);
  putCodes(aligned, {1, 2});
  aligned.insert(aligned.end(), {0x01, 0x08, 0x01, 0x08});
  for (const auto& f : {shared, aligned}) {
    Read r = readBpf(f);
    ASSERT_TRUE(r.image);
    EXPECT_EQ((std::vector<std::string>{"1ffffffffff1", "2ffffffffff2"}), rows(r.image.get()));
  }
}

TEST(Bpf, KindWithPerPassBytesSetsZeroOnEmpty) {
  std::vector<uint8_t> f = header(128, 0, 2, 8);
  f.insert(f.end(), {0xAA, 0xBB});  // one byte per pass, not read
  putCodes(f, {1, 2});
  f.insert(f.end(), {0x03, 0x80});
  Read r = readBpf(f);
  ASSERT_EQ(0, r.code);
  const uint8_t* img = r.image.get();
  EXPECT_EQ((std::vector<std::string>{"00ffffff", "fffffff0"}), rows(img));
  EXPECT_EQ(15, img[kStiBackground]);
  EXPECT_EQ(kEntryUsed | kEntryBackground, stiPaletteEntry(img, 15)[3]);
  EXPECT_EQ(kEntryUsed, stiPaletteEntry(img, 0)[3]);
  EXPECT_EQ(0, stiPaletteEntry(img, 1)[3]);
  EXPECT_EQ(0, stiPaletteEntry(img, 254)[0]);
  EXPECT_EQ(255, stiPaletteEntry(img, 253)[0]);
  EXPECT_EQ(249, stiPaletteEntry(img, 0)[0]);  // blue of entry 0
}

// The 4-bit form: rows of colour numbers and an optional trailer of six colours.
std::vector<uint8_t> nibbleFile(uint8_t colourByte, const std::vector<std::string>& rowTexts,
                                const std::vector<uint8_t>& trailer) {
  const uint16_t count = static_cast<uint16_t>(rowTexts.size());
  const std::size_t width = rowTexts.empty() ? 0 : rowTexts[0].size();
  std::vector<uint8_t> f = header(128, colourByte, count, static_cast<uint16_t>(width));
  f.resize(f.size() + count + (count + 1) / 2);
  for (const std::string& r : rowTexts) {
    std::vector<uint8_t> b((width + 1) / 2, 0);
    for (std::size_t s = 0; s < width; ++s) {
      const int v = std::stoi(std::string(1, r[s]), nullptr, 16);
      b[s / 2] |= s % 2 ? v << 4 : v;
    }
    f.insert(f.end(), b.begin(), b.end());
  }
  f.insert(f.end(), trailer.begin(), trailer.end());
  return f;
}

TEST(Bpf, NibbleFormAndItsTrailer) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    int result;
    uint8_t flags;
    int colourCount;
    std::vector<std::string> expect;
  } cases[] = {
      {"TrailerKept", nibbleFile(2, {"121", "210"}, {3, 5, 0, 0, 0, 0}), 0, kStiTrailer, 2, {"353", "530"}},
      // From the top: 6 takes byte 2 (9), 3 takes byte 1 (0), 1 takes byte 0 (7).
      {"TrailerFilledFromTheTop", nibbleFile(3, {"136"}, {7, 0, 9, 0, 0, 0}), 0, kStiTrailer, 3, {"709"}},
      {"LargeValuesCleared", nibbleFile(2, {"1f8"}, {3, 0, 0, 0, 0, 0}), 0, kStiTrailer, 2, {"300"}},
      {"ZeroFirstTrailerByteKeepsNumbers",
       nibbleFile(2, {"12"}, {0, 5, 0, 0, 0, 0}),
       0,
       kStiTrailer,
       2,
       {"12"}},
      {"TrailerTakenModulo16", nibbleFile(2, {"12"}, {0x13, 0x25, 0, 0, 0, 1}), 0, kStiTrailer, 2, {"35"}},
      {"NoTrailer", nibbleFile(1, {"1f8", "000"}, {}), 0, 0, 6, {"1f8", "000"}},
      {"OneByteIsNoTrailer", nibbleFile(1, {"1f8"}, {9}), 0, 0, 6, {"1f8"}},
      {"MoreColoursThanTheTrailerGives", nibbleFile(2, {"123"}, {3, 5, 0, 0, 0, 0}), kErrFormat, 0, 0, {}},
      {"TrailerCutShort", nibbleFile(2, {"12"}, {3, 5, 0}), kErrFormat, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read r = readBpf(c.file);
    ASSERT_EQ(c.result, r.code);
    if (c.result < 0) {
      EXPECT_FALSE(r.image);
      continue;
    }
    const uint8_t* img = r.image.get();
    EXPECT_EQ(c.expect, rows(img));
    EXPECT_EQ(c.flags, img[kStiFlags]);
    EXPECT_EQ(c.colourCount, img[kStiColourCount]);
    EXPECT_EQ(0, stiPaletteEntry(img, 100)[0]);
    EXPECT_EQ(stiImageSize(stiRows(img), stiStitches(img)), r.size);
  }
}

TEST(Bpf, RefusesInputThatEndsEarly) {
  std::vector<uint8_t> passes = passFile(0, 2, {1, 2, 2, 1}, kTwoColourPasses);
  std::vector<uint8_t> nibbles = nibbleFile(2, {"12", "21"}, {});
  std::vector<uint8_t> perPass = header(128, 0, 300, 8);
  for (auto f : {std::vector<uint8_t>(passes.begin(), passes.end() - 1),
                 std::vector<uint8_t>(passes.begin(), passes.begin() + 7),
                 std::vector<uint8_t>(passes.begin(), passes.begin() + 5),
                 std::vector<uint8_t>(nibbles.begin(), nibbles.end() - 1), perPass}) {
    Read r = readBpf(f);
    EXPECT_EQ(kErrFormat, r.code);
    EXPECT_FALSE(r.image);
  }
}

}  // namespace
}  // namespace purlgate
