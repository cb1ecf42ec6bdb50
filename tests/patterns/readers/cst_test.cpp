// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Read = test::ReadResult;

// Checks ReadCst on files built in memory by CstFile and read as t.cst. A file opens with the
// letters CST and three zero bytes, and each record then holds a type byte, a two-byte
// little-endian length and that many data bytes. Type 2 picks a row, type 3 gives one colour's
// bits for the current row, type 6 gives the size and type 16 a colour table. row() prints a row
// with one digit per stitch and a dot for the filler value 16. The tests cover how width and row
// count are settled, the colours a row takes, the colour table's entries and damaged files that
// are refused.
Read readCst(std::vector<uint8_t> bytes) {
  return test::readBytes(ReadCst, std::move(bytes), "t.cst");
}

// Builds a file record by record.
struct CstFile {
  std::vector<uint8_t> bytes{'C', 'S', 'T', 0, 0, 0};
  CstFile& record(uint8_t type, std::vector<uint8_t> data) {
    bytes.push_back(type);
    bytes.push_back(data.size() & 0xFF);
    bytes.push_back(data.size() >> 8);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  CstFile& row(uint16_t r) { return record(2, {uint8_t(r & 0xFF), uint8_t(r >> 8)}); }
  // One colour of a row; bits "1" from stitch 0, padded to `bytes` bytes.
  CstFile& bits(uint8_t colourByte, const std::string& set, std::size_t byteCount) {
    std::vector<uint8_t> data = {colourByte, 0};
    data.resize(2 + byteCount, 0);
    for (std::size_t s = 0; s < set.size(); ++s)
      if (set[s] == '1') data[2 + s / 8] |= 0x80 >> (s % 8);
    return record(3, data);
  }
  CstFile& size(uint16_t width, uint16_t rows) {
    // Width and row count are stored less one, at data bytes 2 and 6.
    return record(6, {0, 0, uint8_t((width - 1) & 0xFF), uint8_t((width - 1) >> 8), 0, 0,
                      uint8_t((rows - 1) & 0xFF), uint8_t((rows - 1) >> 8)});
  }
};

std::string row(const uint8_t* img, int r) {
  std::string text;
  for (int s = 0; s < stiStitches(img); ++s) {
    const int v = stiStitchData(img)[r * stiStitches(img) + s];
    text += v == 16 ? '.' : char('0' + v);
  }
  return text;
}

struct WidthCase {
  const char* name;
  CstFile file;
  int width, rows;
  std::size_t size;
};

class CstWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(CstWidth, SizeRules) {
  const WidthCase& c = GetParam();
  Read r = readCst(c.file.bytes);
  ASSERT_EQ(0, r.code);
  EXPECT_EQ(c.width, stiStitches(r.image.get()));
  EXPECT_EQ(c.rows, stiRows(r.image.get()));
  EXPECT_EQ(c.size, r.size);
  // The surplus bytes past the stitches hold the filler.
  for (std::size_t k = stiImageSize(c.rows, c.width) - 1; k + 1 < r.size; ++k)
    ASSERT_EQ(16, r.image.get()[k]);
}

// A bit row of 5 bytes gives 40 stitches; a given width of 37 stays because it lies within those
// bytes, but 20 gives way to the row's 40, and a given row count of 1 rises to 3 once row 2 is
// used.
INSTANTIATE_TEST_SUITE_P(
    Cst, CstWidth,
    testing::Values(
        WidthCase{"FromLongestBitRow", CstFile().bits(129, "1", 5).bits(129, "1", 3), 40, 2, 1041 + 80},
        WidthCase{"GivenWidthKeptWithinTheBitRow", CstFile().size(37, 1).bits(129, "1", 5), 37, 1, 1041 + 40},
        WidthCase{"GivenWidthTooNarrowForTheBitRow", CstFile().size(20, 1).bits(129, "1", 5), 40, 1,
                  1041 + 40},
        WidthCase{"GivenRowsRaisedToTheRowsUsed", CstFile().size(8, 1).row(2).bits(129, "1", 1), 8, 3,
                  1041 + 24},
        WidthCase{"GivenSizeWithoutBitRows", CstFile().size(12, 2), 12, 2, 1041 + 32},
        WidthCase{"NoBitRowsNoSize", CstFile(), 0, 0, 1041}),
    [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST(Cst, BitsBeyondTheWidthAreIgnored) {
  Read r = readCst(CstFile().size(37, 1).bits(129, std::string(40, '1'), 5).bytes);
  ASSERT_TRUE(r.image);
  EXPECT_EQ(std::string(37, '1'), row(r.image.get(), 0));
}

// Colour bytes 2 and 133 fill row 0 with 2 and 5, and the 128 within 133 moves on to row 1; there
// 129 writes 1 and moves on again, so two rows result.
TEST(Cst, ColoursOfARowAndTheRowAdvance) {
  Read r = readCst(CstFile().bits(2, "1100", 1).bits(133, "0011", 1).bits(129, "0001", 1).bytes);
  ASSERT_EQ(0, r.code);
  const uint8_t* img = r.image.get();
  EXPECT_EQ(2, stiRows(img));
  EXPECT_EQ("2255....", row(img, 0));
  EXPECT_EQ("...1....", row(img, 1));
  EXPECT_EQ(3, img[kStiColourCount]);
}

TEST(Cst, ColourTableValues) {
  // The table record holds 16 entries of three bytes each, entry 15 starting at byte 45.
  std::vector<uint8_t> table(48, 0);
  table[0] = 100;  // entry 0 blue
  table[1] = 50;   // entry 0 green
  table[2] = 0;    // entry 0 red
  table[3] = 7;
  table[45] = 99;
  Read r = readCst(CstFile().record(16, table).bits(129, "1", 1).bytes);
  ASSERT_EQ(0, r.code);
  const uint8_t* img = r.image.get();
  const uint8_t* e0 = stiPaletteEntry(img, 0);
  EXPECT_EQ((std::vector<int>{255, 125, 0}), (std::vector<int>{e0[0], e0[1], e0[2]}));
  EXPECT_EQ(17, stiPaletteEntry(img, 1)[0]);
  EXPECT_EQ(247, stiPaletteEntry(img, 15)[0]);  // 2 x 99 + 49
  // With a table present, filler entry 16 becomes 192, 255, 192; the plain file below leaves it
  // white.
  const uint8_t* filler = stiPaletteEntry(img, 16);
  EXPECT_EQ((std::vector<int>{192, 255, 192}), (std::vector<int>{filler[0], filler[1], filler[2]}));

  Read plain = readCst(CstFile().bits(129, "1", 1).bytes);
  const uint8_t* white = stiPaletteEntry(plain.image.get(), 16);
  EXPECT_EQ((std::vector<int>{255, 255, 255}), (std::vector<int>{white[0], white[1], white[2]}));
  // Without a table, entry 0 keeps 0 and entry 255 has 255 in its third byte.
  EXPECT_EQ(0, stiPaletteEntry(plain.image.get(), 0)[0]);
  EXPECT_EQ(255, stiPaletteEntry(plain.image.get(), 255)[2]);
}

TEST(Cst, RefusesDamagedFiles) {
  CstFile pastEnd = CstFile().bits(129, "1", 1);
  // Dropping the last byte leaves the record's length running past the end.
  pastEnd.bytes.pop_back();
  CstFile cutHeader = CstFile().bits(129, "1", 1);
  // A lone type byte with no length after it.
  cutHeader.bytes.push_back(3);
  // The row was never advanced, so row 0 lies at the pattern's row count 0.
  CstFile rowOutside = CstFile().bits(1, "1", 1);
  // A size record of only three data bytes.
  CstFile shortSize = CstFile().record(6, {0, 0, 7});
  // A size of 65535 by 65535 is refused, though its fields are well formed.
  CstFile bigSize = CstFile().size(65535, 65535);
  std::vector<uint8_t> magic = CstFile().bits(129, "1", 1).bytes;
  // Changes the T of the opening letters.
  magic[2] = 'X';
  for (const auto& f :
       {pastEnd.bytes, cutHeader.bytes, rowOutside.bytes, shortSize.bytes, bigSize.bytes, magic}) {
    Read r = readCst(f);
    EXPECT_EQ(kErrFormat, r.code);
    EXPECT_FALSE(r.image);
  }
}

}  // namespace
}  // namespace purlgate
