// SPDX-License-Identifier: GPL-3.0-or-later
// System 90 "INTO SHAPE" motive files (.mtf): a header with the size, then rows of run-length codes
// for 16 colour numbers. A file whose runs end early leaves the rest of the pattern at colour 0.
#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

constexpr std::size_t kRowsAt = 64;
constexpr std::size_t kWidthAt = 66;
constexpr std::size_t kRunsAt = 160;

// A declared size that not even the densest coding (64 stitches a byte) could fill from the data is a
// damaged header; small patterns are always accepted so that a short file still reads as zeros.
constexpr std::size_t kAlwaysAllowed = std::size_t{1} << 20;
constexpr std::size_t kDensestRun = 64;

const uint8_t kMtfPalette[16][3] = {
    // blue, green, red
    {0, 0, 0},     {170, 0, 0},     {0, 170, 0},    {170, 170, 0},   {0, 0, 170},   {170, 0, 170},
    {0, 85, 170},  {170, 170, 170}, {85, 85, 85},   {255, 85, 85},   {85, 170, 85}, {255, 255, 85},
    {85, 85, 255}, {255, 85, 255},  {85, 255, 255}, {255, 255, 255},
};

// Decodes one row; false when the data ran out.
bool decodeRow(ByteCursor& in, uint8_t* row, std::size_t width) {
  std::size_t x = 0;
  while (x < width) {
    uint8_t b = 0;
    if (!in.readU8(b)) return false;
    uint8_t colour = 0;
    std::size_t run = 0;
    if (b < 0x80) {
      colour = (b >> 3) & 0x0F;
      run = (b & 7) + 1;
    } else if (b >= 0xC0) {
      run = (b & 0x3F) + 1;
    } else {
      uint8_t next = 0;
      if (!in.readU8(next)) return false;
      colour = (b >> 2) & 0x0F;
      run = static_cast<uint8_t>(next + 1);
    }
    for (; run > 0 && x < width; --run) row[x++] = colour;
  }
  return true;
}

}  // namespace

Result<StiImage> readMtf(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor in(bytes.data(), bytes.size());
  const uint16_t rows = in.u16leAt(kRowsAt), width = in.u16leAt(kWidthAt);
  if (!in.ok()) {
    return readFailure(ErrorCode::badInput, "the MTF header ends before the pattern size");
  }
  const std::size_t available = in.size() > kRunsAt ? in.size() - kRunsAt : 0;
  if (std::size_t{rows} * width > kAlwaysAllowed && std::size_t{rows} * width / kDensestRun > available) {
    return readFailure(ErrorCode::badInput, "MTF size %u x %u is far beyond its data", unsigned{rows},
                       unsigned{width});
  }

  if (!stiSizeAllowed(rows, width)) return refuseStiSize(rows, width);
  StiPtr image = allocStiImage(rows, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* p = image.get();
  stiSetBackground16(p, 256);  // index 0, given by the file
  uint8_t* stitches = stiStitchData(p);
  if (in.seek(kRunsAt))
    for (std::size_t r = 0; r < rows; ++r)
      if (!decodeRow(in, stitches + r * width, width)) break;

  int colours = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    bool seen[16] = {};
    int inRow = 0;
    const uint8_t* row = stitches + r * width;
    for (std::size_t x = 0; x < width; ++x)
      if (!seen[row[x]]) {
        seen[row[x]] = true;
        ++inRow;
      }
    if (inRow > colours) colours = inRow;
  }
  p[kStiColourCount] = static_cast<uint8_t>(colours);
  for (int i = 0; i < 16; ++i) {
    uint8_t* e = stiPaletteEntry(p, i);
    e[0] = kMtfPalette[i][0];
    e[1] = kMtfPalette[i][1];
    e[2] = kMtfPalette[i][2];
  }
  return StiImage(std::move(image), stiImageSize(rows, width), colours);
}

}  // namespace purlgate
