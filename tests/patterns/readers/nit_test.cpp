// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

void putText(Bytes& b, std::size_t at, const char* text) {
  // Copies without the terminating NUL, so the bytes after the text are left as they were.
  std::memcpy(b.data() + at, text, std::strlen(text));
}

std::string number3(int v) {
  char buf[8];
  // %3d pads on the left with blanks, so 9 becomes "  9" as the header expects; eight bytes hold
  // any three-digit number and its NUL.
  std::snprintf(buf, sizeof buf, "%3d", v);
  return buf;
}

// A NIT file of rows x width cells given by cell(r, c); every value goes in as itself except 0x32,
// which can only be written as a run.
Bytes nitFile(int rows, int width, char background, const std::function<uint8_t(int, int)>& cell) {
  // The 260-byte header holds the text at 0, the colour count digit at 70, the background digit at
  // 73, rows minus one and width minus one as three-character numbers at 90 and 94, and four
  // 4-byte palette entries at 100. Cells follow column by column, always 200 per column, with rows
  // past `rows` filled with 0.
  Bytes b(260, 0);
  putText(b, 0, "KnitPad Version 2.0");
  b[70] = '4';
  b[73] = static_cast<uint8_t>(background);
  putText(b, 90, number3(rows - 1).c_str());
  putText(b, 94, number3(width - 1).c_str());
  const uint8_t palette[16] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 100, 110, 120, 0};
  std::memcpy(b.data() + 100, palette, 16);
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < 200; ++r) {
      const uint8_t v = r < rows ? cell(r, c) : 0;
      if (v == 0x32) {
        // A run is 0x32, the value and a little-endian 16-bit count, so this writes a single cell
        // whose value is 0x32.
        b.insert(b.end(), {0x32, 0x32, 1, 0});
      } else {
        b.push_back(v);
      }
    }
  return b;
}

using Result = test::ReadResult;

Result readNit(Bytes bytes) {
  return test::readBytes(ReadNit, std::move(bytes), "t.nit");
}

uint8_t stitchAt(const uint8_t* image, int r, int c) {
  return stiStitchData(image)[r * stiStitches(image) + c];
}

TEST(NitReader, HeaderNumbersWithBlanksAndPalette) {
  // Ten rows and twenty columns with values 0 to 3; the header numbers are rewritten with leading
  // blanks.
  Bytes b = nitFile(10, 20, '2', [](int r, int c) { return static_cast<uint8_t>((r + c) % 4); });
  putText(b, 90, "  9");
  putText(b, 94, " 19");
  Result res = readNit(b);
  ASSERT_EQ(0, res.code);
  const uint8_t* p = res.image.get();
  EXPECT_EQ(10, stiRows(p));
  EXPECT_EQ(20, stiStitches(p));
  // The expected size is 1041 plus one byte per stitch, 10 × 20 = 200.
  EXPECT_EQ(1041u + 200, res.size);
  EXPECT_EQ(2, p[kStiBackground]);
  EXPECT_EQ(0, p[kStiBackgroundOrigin]);
  EXPECT_EQ(4, p[kStiColourCount]);
  // Stored red, green, blue; kept blue, green, red.
  const uint8_t* e1 = stiPaletteEntry(p, 1);
  EXPECT_EQ(60, e1[0]);
  EXPECT_EQ(50, e1[1]);
  EXPECT_EQ(40, e1[2]);
  // Entry 2, the background, gets 0x50 and the other entries up to the colour count get 0x10;
  // entry 4, past the count of 4, gets 0.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i == 2 ? 0x50 : 0x10, stiPaletteEntry(p, i)[3]) << i;
  EXPECT_EQ(0, stiPaletteEntry(p, 4)[3]);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 20; ++c) ASSERT_EQ((r + c) % 4, stitchAt(p, r, c));
}

TEST(NitReader, RunFillsWholeColumns) {
  Bytes b = nitFile(200, 3, '0', [](int, int) { return 0; });
  // Cutting back to the header drops the generated cells; the run's count 0x0190 = 400 fills both
  // 200-cell columns 0 and 1, and the literal 3 lands in row 0 of column 2.
  b.resize(260);
  b.insert(b.end(), {0x32, 0x01, 0x90, 0x01, 0x03});  // 400 cells of 1, then one literal 3
  Result res = readNit(b);
  ASSERT_EQ(0, res.code);
  for (int r = 0; r < 200; ++r) {
    ASSERT_EQ(1, stitchAt(res.image.get(), r, 0));
    ASSERT_EQ(1, stitchAt(res.image.get(), r, 1));
    ASSERT_EQ(r == 0 ? 3 : 0, stitchAt(res.image.get(), r, 2));
  }
}

// A 10 x 20 drawing on background 0; rows 0 to 5 carry a pattern.
uint8_t drawing(int r, int c, int markerRow, std::vector<int> markerColumns, bool topRowUsed) {
  // Rows 0 to 5 never hold 0, so only rows 6 to 9 can look empty; the marker row holds 1 at the
  // listed columns and row 9 optionally holds a 2 at column 0.
  if (r < 6) return static_cast<uint8_t>(1 + (r * 7 + c) % 3);
  if (r == markerRow)
    for (int m : markerColumns)
      if (m == c) return 1;
  if (r == 9 && topRowUsed && c == 0) return 2;
  return 0;
}

TEST(NitReader, SizeMarker) {
  struct Case {
    const char* what;
    int rows, width;
    int markerRow;
    std::vector<int> markerColumns;
    bool topRowUsed;
    int wantRows, wantWidth;
  };
  // A single stitch in a row with only empty rows above it cuts the image: rows to the marker
  // row's index and width to its column plus one, so column 11 in row 6 gives 6 rows by 12
  // stitches. Two stitches in that row, a used top row, no empty row above the marker or a width
  // of 1 leave the full size.
  const Case cases[] = {
      {"lone stitch above empty rows cuts", 10, 20, 6, {11}, false, 6, 12},
      {"marker in the last column", 10, 20, 6, {19}, false, 6, 20},
      {"marker right below the top row", 10, 20, 8, {3}, false, 8, 4},
      {"two stitches in the marker row", 10, 20, 6, {11, 12}, false, 10, 20},
      {"top row not empty", 10, 20, 6, {11}, true, 10, 20},
      {"no empty row passed", 10, 20, 9, {5}, false, 10, 20},
      {"one stitch wide is never cut", 10, 1, 6, {0}, false, 10, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes b = nitFile(k.rows, k.width, '0', [&](int r, int c) {
      return drawing(r, c, k.markerRow, k.markerColumns, k.topRowUsed);
    });
    Result res = readNit(b);
    ASSERT_EQ(0, res.code);
    const uint8_t* p = res.image.get();
    ASSERT_EQ(k.wantRows, stiRows(p));
    ASSERT_EQ(k.wantWidth, stiStitches(p));
    EXPECT_EQ(stiImageSize(k.wantRows, k.wantWidth), res.size);
    // The kept cells must equal the drawing at the same positions, so the cut drops rows and
    // columns and moves nothing.
    for (int r = 0; r < k.wantRows; ++r)
      for (int c = 0; c < k.wantWidth; ++c)
        ASSERT_EQ(drawing(r, c, k.markerRow, k.markerColumns, k.topRowUsed), stitchAt(p, r, c))
            << r << "," << c;
  }
}

TEST(NitReader, MarkerOnRowZeroDoesNotCut) {
  // The only stitch sits in row 0, above three empty rows, and still leaves the 4 by 5 size.
  Bytes b = nitFile(4, 5, '0', [](int r, int c) { return static_cast<uint8_t>(r == 0 && c == 2); });
  Result res = readNit(b);
  ASSERT_EQ(0, res.code);
  EXPECT_EQ(4, stiRows(res.image.get()));
  EXPECT_EQ(5, stiStitches(res.image.get()));
}

TEST(NitReader, RefusesDamagedFiles) {
  // A 3 by 4 file with every cell 1 that every damage case starts from.
  const Bytes good = nitFile(3, 4, '0', [](int, int) { return 1; });
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int code;
  };
  // The text is 19 bytes long, so the second case ends right after it. Header limits are 200 rows
  // and 179 columns, written as one less; numbers may have blanks only before their digits. The
  // last case adds 35800 = 200 × 179 cells past a grid that is already full.
  const Case cases[] = {
      {"intact", [](Bytes&) {}, 0},
      {"other magic", [](Bytes& b) { b[8] = 'p'; }, kErrFormat},
      {"only the magic", [](Bytes& b) { b.resize(19); }, kErrFormat},
      {"header cut inside the palette", [](Bytes& b) { b.resize(110); }, kErrFormat},
      {"header only", [](Bytes& b) { b.resize(260); }, 0},
      {"200 rows fit", [](Bytes& b) { putText(b, 90, "199"); }, 0},
      {"201 rows", [](Bytes& b) { putText(b, 90, "200"); }, kErrFormat},
      {"179 columns fit", [](Bytes& b) { putText(b, 94, "178"); }, 0},
      {"180 columns", [](Bytes& b) { putText(b, 94, "179"); }, kErrFormat},
      {"999 columns", [](Bytes& b) { putText(b, 94, "999"); }, kErrFormat},
      {"letter in a number", [](Bytes& b) { putText(b, 90, " x3"); }, kErrFormat},
      {"blank after a digit", [](Bytes& b) { putText(b, 90, "1 2"); }, kErrFormat},
      {"three blanks", [](Bytes& b) { putText(b, 94, "   "); }, kErrFormat},
      {"background not a digit", [](Bytes& b) { b[73] = 'b'; }, kErrFormat},
      {"colour count not a digit", [](Bytes& b) { b[70] = 0; }, kErrFormat},
      {"run beyond the grid",
       [](Bytes& b) {
         b.insert(b.end(), {0x32, 1, 0xFF, 0xFF});
       },
       kErrFormat},
      {"run cut short",
       [](Bytes& b) {
         b.insert(b.end(), {0x32, 1, 0x10});
       },
       kErrFormat},
      {"literal beyond the grid", [](Bytes& b) { b.insert(b.end(), 35800, 1); }, kErrFormat},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes b = good;
    k.damage(b);
    Result res = readNit(b);
    EXPECT_EQ(k.code, res.code);
    // An image must come back exactly when the code is 0.
    EXPECT_EQ(k.code == 0, res.image != nullptr);
  }
}

TEST(NitReader, ExampleLoadsAndIsCut) {
  const test::LoadedFile r = test::loadFile(PURLGATE_SOURCE_DIR "/examples/heart.nit");
  const uint8_t* image = r.p();
  ASSERT_TRUE(image);
  // The example must come back cut below the largest grid of 200 rows and 179 columns.
  EXPECT_LT(stiRows(image), 200);
  EXPECT_LT(stiStitches(image), 179);
}

}  // namespace
}  // namespace purlgate
