// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "patterns/text_palette.h"
#include "test_support.h"

namespace purlgate {
namespace {

using Read = test::ReadResult;

// Passes the bytes to ReadDat through test::readBytes under the name "t.dat".
Read readDat(std::vector<uint8_t> bytes) {
  return test::readBytes(ReadDat, std::move(bytes), "t.dat");
}

// One row as it is written into the file, before the reader has interpreted it.
struct DatRow {
  std::string bits;  // "1" for a set stitch, from stitch 0
  uint8_t colour;    // low three bits of the row's last byte
};

// A file whose rows are `length` bytes long.
std::vector<uint8_t> datFile(int width, int colours, std::size_t length, const std::vector<DatRow>& rows) {
  // Builds a 16-byte header. It holds the magic "SR" at bytes 0 and 1, a packed field at 12 and
  // the row count at 14, both stored low byte first.
  std::vector<uint8_t> f(16, 0);
  f[0] = 'S';
  f[1] = 'R';
  // Puts width minus one in the low bits and the colour count from bit 12 up. For example, width
  // 60 with 2 colours gives 59 | 8192 = 8251, which is written as 0x3B, 0x20.
  const int field = (width - 1) | (colours << 12);
  f[12] = field & 0xFF;
  f[13] = field >> 8;
  f[14] = rows.size() & 0xFF;
  f[15] = rows.size() >> 8;
  for (const DatRow& r : rows) {
    std::vector<uint8_t> row(length, 0);
    // Stitch 0 is the top bit of byte 0. Stitch 9, for example, sets 0x40 in byte 1.
    for (std::size_t s = 0; s < r.bits.size(); ++s)
      if (r.bits[s] == '1') row[s / 8] |= 0x80 >> (s % 8);
    // The colour is ORed into the same last byte that may also hold stitch bits.
    row[length - 1] |= r.colour;
    f.insert(f.end(), row.begin(), row.end());
  }
  return f;
}

// Shows each stitch as the character '0' plus its value, so values such as 8 read as "8".
std::string row(const uint8_t* img, int r) {
  std::string text;
  for (int s = 0; s < stiStitches(img); ++s) text += char('0' + stiStitchData(img)[r * stiStitches(img) + s]);
  return text;
}

// The row length follows from the width alone: the file must hold exactly that many bytes per row.
TEST(Dat, RowLengthByWidth) {
  const struct {
    int width;
    std::size_t length;
  } cases[] = {{60, 16}, {59, 8}, {64, 16}, {124, 24}, {1, 8}, {4096, 520}};
  for (const auto& c : cases) {
    std::vector<uint8_t> f = datFile(c.width, 1, c.length, {{"1", 0}, {"", 0}});
    Read whole = readDat(f);
    ASSERT_EQ(0, whole.code) << c.width;
    EXPECT_EQ(c.width, stiStitches(whole.image.get()));
    EXPECT_EQ(std::string("1").append(c.width - 1, '0'), row(whole.image.get(), 0)) << c.width;
    // Dropping the final byte leaves the last row one byte short, which must be refused.
    f.pop_back();
    EXPECT_EQ(kErrFormat, readDat(f).code) << "one byte short, width " << c.width;
  }
}

TEST(Dat, PlainSingleColourFile) {
  Read r = readDat(datFile(8, 1, 8, {{"10000001", 0}, {"01", 0}, {"", 3}}));
  ASSERT_EQ(0, r.code);
  const uint8_t* img = r.image.get();
  EXPECT_EQ(3, stiRows(img));
  EXPECT_EQ("10000001", row(img, 0));
  EXPECT_EQ("01000000", row(img, 1));
  EXPECT_EQ(0, img[kStiFlags]);
  EXPECT_EQ(0, img[kStiColourCount]);
  EXPECT_EQ(0, stiExtraFlags(img));
  EXPECT_EQ(stiImageSize(3, 8), r.size);
}

// Fewer than half plus one rows in colour 0: each row knits its own yarn.
TEST(Dat, RowColourFile) {
  std::vector<DatRow> rows;
  // Rows alternate between colour 0 with one set stitch and colour 3 with two set stitches, so 5
  // of the 10 rows are in colour 0.
  for (int i = 0; i < 10; ++i) rows.push_back({i % 2 ? "11" : "1", static_cast<uint8_t>(i % 2 ? 3 : 0)});
  Read r = readDat(datFile(4, 1, 8, rows));
  ASSERT_EQ(0, r.code);
  const uint8_t* img = r.image.get();
  EXPECT_EQ(kStiRowColour, img[kStiFlags]);
  EXPECT_EQ("8000", row(img, 0));
  EXPECT_EQ("3300", row(img, 1));
  EXPECT_EQ(0, img[kStiColourCount]);

  // Six of ten rows in colour 0 is a plain file.
  rows[1].colour = 0;
  Read plain = readDat(datFile(4, 1, 8, rows));
  EXPECT_EQ(0, plain.image.get()[kStiFlags]);
  EXPECT_EQ("1100", row(plain.image.get(), 1));
}

TEST(Dat, ColourGroupsMergeAndDropLeftOverRows) {
  // With 2 colours, rows are taken in pairs. The seventh row has no partner and disappears, which
  // leaves 3 rows. The pair "1000"/0 and "0001"/5 becomes "8005".
  std::vector<DatRow> rows = {{"1100", 1}, {"0110", 2}, {"1000", 0}, {"0001", 5},
                              {"1", 1},    {"", 2},     {"1111", 4}};
  Read r = readDat(datFile(4, 2, 8, rows));
  ASSERT_EQ(0, r.code);
  const uint8_t* img = r.image.get();
  EXPECT_EQ(3, stiRows(img));
  EXPECT_EQ("1220", row(img, 0));  // the second row of a group overwrites the first
  EXPECT_EQ("8005", row(img, 1));
  EXPECT_EQ("1000", row(img, 2));
  EXPECT_EQ(2, img[kStiColourCount]);
  EXPECT_EQ(stiImageSize(3, 4), r.size);
  // Palette entries are stored blue first and red third. Entry 5 takes its values from
  // kTextPalette.
  const uint8_t* e = stiPaletteEntry(img, 5);
  EXPECT_EQ(kTextPalette[5].blue, e[0]);
  EXPECT_EQ(kTextPalette[5].red, e[2]);
  EXPECT_EQ(255, stiPaletteEntry(img, 255)[1]);
}

TEST(Dat, RefusesOtherFiles) {
  // These cases cover 6 colours, 0 colours, a wrong second magic byte, and a file holding nothing
  // but the magic. Each must give kErrFormat and no image.
  std::vector<uint8_t> six = datFile(4, 6, 8, {{"1", 1}});
  std::vector<uint8_t> none = datFile(4, 0, 8, {{"1", 1}});
  std::vector<uint8_t> magic = datFile(4, 1, 8, {{"1", 1}});
  magic[1] = 'S';
  for (const auto& f : {six, none, magic, std::vector<uint8_t>{'S', 'R'}}) {
    Read r = readDat(f);
    EXPECT_EQ(kErrFormat, r.code);
    EXPECT_FALSE(r.image);
  }
}

}  // namespace
}  // namespace purlgate
