// SPDX-License-Identifier: GPL-3.0-or-later
// A picture's kind from its first bytes, and the gauge chunk of a prepared pattern's PNG.
#include "prepare/picture_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace purlgate {
namespace {

// Copies the string's chars as bytes. Embedded NULs survive only in strings built with an explicit
// length, as the binary heads below are; a plain literal stops at its first NUL.
std::vector<uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Each head goes through sniffPictureFormat alone. The near misses check that a part of a
// signature (six of PNG's eight bytes), a RIFF of another kind, an unlisted P number, a word that
// starts with P, and empty input all give unknown rather than a format.
TEST(PictureKind, TheFormatComesFromTheFirstBytes) {
  struct Case {
    std::string head;
    PictureFormat format;
  } cases[] = {
      {std::string("\x89PNG\r\n\x1a\n", 8) + "rest", PictureFormat::png},
      {"\xFF\xD8\xFF\xE0", PictureFormat::jpeg},
      {"GIF89a", PictureFormat::gif},
      {"GIF87a", PictureFormat::gif},
      {"BM6", PictureFormat::bmp},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), PictureFormat::webp},
      {std::string("II*\0", 4), PictureFormat::tiff},
      {std::string("MM\0*", 4), PictureFormat::tiff},
      {std::string("\0\0\0\x18"
                   "ftypheic",
                   12),
       PictureFormat::heif},
      {std::string("\0\0\0\x18"
                   "ftypmif1",
                   12),
       PictureFormat::heif},
      {"P6\n2 2\n255\n", PictureFormat::netpbm},
      {"P1 ", PictureFormat::netpbm},
      // Near misses are not pictures.
      {std::string("RIFF\x10\0\0\0WAVE", 12), PictureFormat::unknown},
      {std::string("\x89PNG\r\n", 6), PictureFormat::unknown},
      {"P7\n", PictureFormat::unknown},
      {"Pattern", PictureFormat::unknown},
      {"", PictureFormat::unknown},
  };
  for (const Case& c : cases) {
    // The head is printed on failure, so the table row that broke is named.
    EXPECT_EQ(sniffPictureFormat(bytes(c.head)), c.format) << c.head;
  }
}

// A PNG's signature and a chunk of the given type and data (the CRC is not checked by the reader).
std::string chunk(const std::string& type, const std::string& data) {
  std::string out;
  // A PNG chunk length is the data size as four big-endian bytes: 13 bytes of IHDR data give 00 00
  // 00 0D.
  const uint32_t n = static_cast<uint32_t>(data.size());
  out += {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
  // Length, four-letter type, data, then four zero bytes where the CRC would be.
  return out + type + data + std::string(4, '\0');
}

// The gauge is found only in a tEXt chunk ahead of IDAT whose keyword matches and whose text is
// two positive finite numbers split by one slash with nothing after. A length far beyond the
// file's end must be refused, not followed, and non-PNG input gives nothing.
TEST(PictureKind, TheGaugeChunkIsReadBeforeTheImageData) {
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const std::string header = chunk("IHDR", std::string(13, '\0'));
  // tEXt data is the keyword, a NUL, then the text, so the NUL is part of the key.
  const std::string key = std::string(kGaugeChunkKeyword) + '\0';
  struct Case {
    std::string png;
    bool found;
    double stitches, rows;
  } cases[] = {
      {signature + header + chunk("tEXt", key + "30/40") + chunk("IDAT", "x"), true, 30, 40},
      {signature + header + chunk("tEXt", key + "28.5/41") + chunk("IEND", ""), true, 28.5, 41},
      {signature + header + chunk("tEXt", std::string("Comment") + '\0' + "30/40"), false, 0, 0},
      {signature + header + chunk("IDAT", "x") + chunk("tEXt", key + "30/40"), false, 0, 0},
      {signature + header + chunk("tEXt", key + "0/40"), false, 0, 0},
      {signature + header + chunk("tEXt", key + "30/40x"), false, 0, 0},
      {signature + header + chunk("tEXt", key + "-3/40"), false, 0, 0},
      {signature + header + chunk("tEXt", key + "nan/40"), false, 0, 0},
      {signature + header + chunk("tEXt", key + "30"), false, 0, 0},
      // A chunk that claims more than the file holds.
      {signature + header + "\x7f\xff\xff\xfftEXt", false, 0, 0},
      {"GIF89a", false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<Gauge> gauge = readPatternGauge(bytes(c.png));
    // ASSERT stops at the first case whose finding is wrong, so the numbers are compared only when
    // a gauge was expected and found.
    ASSERT_EQ(gauge.has_value(), c.found);
    if (gauge) {
      EXPECT_EQ(gauge->stitches, c.stitches);
      EXPECT_EQ(gauge->rows, c.rows);
    }
  }
}

// What the console cannot knit as it is goes to prepare: photo formats always, pictures by their rows and
// width, knitting patterns never (they are knitted, or refused, as they are).
TEST(PictureKind, APictureIsPreparedWhenTheConsoleCannotKnitItAsItIs) {
  using F = PictureFormat;
  // Per the table: jpeg, webp, tiff and heif always need preparing. png, gif and bmp need it from
  // 5 colours in a row or from 384 stitches (4 colours at 383 pass). netpbm depends on width alone
  // here (400 yes, 120 no), and unknown never does.
  struct Case {
    PictureFormat format;
    int coloursInRow;
    uint32_t stitches;
    bool prepare;
  } cases[] = {
      {F::jpeg, 2, 40, true},    {F::webp, 1, 10, true},     {F::tiff, 4, 383, true},
      {F::heif, 3, 100, true},   {F::png, 4, 383, false},    {F::png, 5, 383, true},
      {F::png, 2, 384, true},    {F::png, 1, 20, false},     {F::gif, 4, 200, false},
      {F::gif, 40, 200, true},   {F::bmp, 3, 383, false},    {F::bmp, 256, 4000, true},
      {F::netpbm, 2, 400, true}, {F::netpbm, 2, 120, false}, {F::unknown, 8, 1000, false},
  };
  // The format name and both numbers go into the failure message, because the table has several
  // rows per format.
  for (const Case& c : cases)
    EXPECT_EQ(c.prepare, needsPreparing(c.format, c.coloursInRow, c.stitches))
        << pictureFormatName(c.format) << " " << c.coloursInRow << " " << c.stitches;
}

// mostColoursInARow gives the largest count of distinct colours in any one row. The optional limit
// caps that count: 3 gives 3 though row 0 has 5, while 256 changes nothing.
TEST(PictureKind, ARowsColoursAreCountedUpToWhatMatters) {
  SourcePicture p;
  p.width = 6;
  p.height = 2;
  // Row 0: five colours; row 1: two.
  const uint8_t rows[2][6][3] = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}, {0, 0, 0}},
                                 {{5, 5, 5}, {5, 5, 5}, {7, 7, 7}, {5, 5, 5}, {7, 7, 7}, {7, 7, 7}}};
  // The array is row-major RGB, so sizeof rows (2 x 6 x 3 = 36 bytes) copies both rows in order.
  const uint8_t* first = &rows[0][0][0];
  p.rgb.assign(first, first + sizeof rows);
  EXPECT_EQ(5, mostColoursInARow(p));
  EXPECT_EQ(5, mostColoursInARow(p, 256));
  EXPECT_EQ(3, mostColoursInARow(p, 3));
  // With one row and only row 1's 18 bytes, the two-colour row is all that is left to count.
  p.height = 1;
  p.rgb.assign(&rows[1][0][0], &rows[1][0][0] + 18);
  EXPECT_EQ(2, mostColoursInARow(p));
}

}  // namespace
}  // namespace purlgate
