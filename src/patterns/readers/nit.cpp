// SPDX-License-Identifier: GPL-3.0-or-later
// KnitPad pattern files (.nit): a run-length coded grid of up to four colours, stored column by column,
// with the size, colour count, background and palette in a fixed text header. A drawing may carry a
// size marker: a lone stitch above empty rows that tells where the real pattern ends.
#include <cstring>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

constexpr char kNitMagic[] = "KnitPad Version 2.0";
constexpr std::size_t kNitMagicSize = 19;
constexpr std::size_t kColourCountAt = 70;
constexpr std::size_t kBackgroundAt = 73;
constexpr std::size_t kRowsAt = 90;
constexpr std::size_t kStitchesAt = 94;
constexpr std::size_t kPaletteAt = 100;
constexpr std::size_t kGridAt = 260;

constexpr int kGridRows = 200;  // cells per column
constexpr int kGridColumns = 179;
constexpr std::size_t kGridSize = std::size_t{kGridRows} * kGridColumns;  // 35800
constexpr uint8_t kRunMark = 0x32;

bool isDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

// A right-aligned three-character number ("ddd", " dd" or "  d"); -1 when it is not one.
int readNumber3(ByteCursor& in, std::size_t at) {
  const uint8_t* p = in.span(at, 3);
  if (!p) return -1;
  int value = 0;
  bool leading = true;
  for (int i = 0; i < 3; ++i) {
    if (leading && p[i] == ' ' && i < 2) continue;
    leading = false;
    if (!isDigit(p[i])) return -1;
    value = value * 10 + (p[i] - '0');
  }
  return value;
}

// Expands the grid; false when the data ends inside a run or would overflow the grid.
bool expandGrid(ByteCursor& in, std::vector<uint8_t>& grid) {
  std::size_t filled = 0;
  in.seek(kGridAt);
  uint8_t b = 0;
  while (in.readU8(b)) {
    if (b != kRunMark) {
      if (filled >= grid.size()) return false;
      grid[filled++] = b;
      continue;
    }
    uint8_t value = 0;
    uint16_t count = 0;
    if (!in.readU8(value) || !in.readU16le(count)) return false;
    if (count > grid.size() - filled) return false;
    std::memset(grid.data() + filled, value, count);
    filled += count;
  }
  return true;
}

// The size marker: above the pattern, one or more all-background rows at the top and, below them, a row
// with exactly one other stitch. Returns true with the cut size when the drawing carries one.
bool findSizeMarker(const uint8_t* stitches, int rows, int width, uint8_t background, int& keepRows,
                    int& keepWidth) {
  if (rows == 1 || width == 1) return false;
  int passed = 0;
  for (int r = rows - 1; r >= 0; --r) {
    const uint8_t* row = stitches + std::size_t(r) * width;
    int others = 0, column = 0;
    for (int c = 0; c < width; ++c) {
      if (row[c] != background) {
        ++others;
        column = c;
      }
    }
    if (others == 0) {
      ++passed;
      continue;
    }
    if (others != 1 || passed == 0 || r == 0) return false;
    keepRows = r;
    keepWidth = column + 1;
    return true;
  }
  return false;
}

}  // namespace

Result<StiImage> readNit(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor in(bytes.data(), bytes.size());
  if (!in.matches(0, kNitMagic, kNitMagicSize)) return readFailure(ErrorCode::badInput);

  const uint8_t colourDigit = in.u8At(kColourCountAt), backgroundDigit = in.u8At(kBackgroundAt);
  const int rowsLess1 = readNumber3(in, kRowsAt), stitchesLess1 = readNumber3(in, kStitchesAt);
  const uint8_t* palette = in.span(kPaletteAt, 16);
  if (!in.ok() || !palette || !isDigit(colourDigit) || !isDigit(backgroundDigit) || rowsLess1 < 0 ||
      stitchesLess1 < 0) {
    return readFailure(ErrorCode::badInput, "damaged NIT header");
  }
  const int rows = rowsLess1 + 1, width = stitchesLess1 + 1;
  if (rows > kGridRows || width > kGridColumns) {
    return readFailure(ErrorCode::badInput, "NIT size %d x %d is beyond the %d x %d grid", rows, width,
                       kGridRows, kGridColumns);
  }

  std::vector<uint8_t> grid(kGridSize, 0);
  if (!expandGrid(in, grid)) {
    return readFailure(ErrorCode::badInput, "damaged NIT grid data");
  }

  StiPtr image = allocStiImage(rows, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* p = image.get();
  const uint8_t background = backgroundDigit - '0';
  stiSetBackground16(p, background);
  p[kStiColourCount] = colourDigit - '0';
  uint8_t* stitches = stiStitchData(p);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width; ++c)
      stitches[std::size_t(r) * width + c] = grid[std::size_t(c) * kGridRows + r];

  for (int i = 0; i < 4; ++i) {
    uint8_t* e = stiPaletteEntry(p, i);
    e[0] = palette[4 * i + 2];
    e[1] = palette[4 * i + 1];
    e[2] = palette[4 * i];
    e[3] = kEntryUsed;
  }
  stiPaletteEntry(p, background)[3] |= kEntryBackground;

  int keepRows = rows, keepWidth = width;
  if (findSizeMarker(stitches, rows, width, background, keepRows, keepWidth)) {
    // Row 0 already starts in place; the later rows move down to their shortened positions.
    for (int r = 1; r < keepRows; ++r)
      std::memmove(stitches + std::size_t(r) * keepWidth, stitches + std::size_t(r) * width, keepWidth);
    p[kStiRows] = keepRows & 0xFF;
    p[kStiRows + 1] = keepRows >> 8;
    p[kStiStitches] = keepWidth & 0xFF;
    p[kStiStitches + 1] = keepWidth >> 8;
    // The spare byte follows the cut stitches.
    p[stiImageSize(keepRows, keepWidth) - 1] = 0;
  }
  return StiImage(std::move(image), stiImageSize(keepRows, keepWidth));
}

}  // namespace purlgate
