// SPDX-License-Identifier: GPL-3.0-or-later
// Silverreed PC10 pattern files ("dat"): bit rows, each carrying the yarn colour it is knitted in.
// A file of n colours gives one image row per n file rows.
#include <algorithm>
#include <utility>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/text_palette.h"

namespace purlgate {

namespace {

// Bytes per file row: whole 64-stitch blocks, one more when the last 60 or more stitches would not
// leave room for the colour byte, plus the closing 8 bytes.
std::size_t datRowLength(uint32_t width) {
  const uint32_t extra = width % 64 >= 60 ? 1 : 0;
  return 8 * (width / 64 + extra) + 8;
}

bool bitSet(const uint8_t* row, uint32_t s) {
  return (row[s / 8] >> (7 - s % 8)) & 1;
}

// The row's yarn colour from 1 to 8 (stored as 0 to 7, 0 meaning 8).
uint8_t rowColour(const uint8_t* row, std::size_t length) {
  const uint8_t c = row[length - 1] & 7;
  return c == 0 ? 8 : c;
}

}  // namespace

Result<StiImage> readDat(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor cur(bytes.data(), bytes.size());

  if (!cur.matches(0, "SR", 2) || !cur.has(0, 16)) return readFailure(ErrorCode::badInput);
  const uint16_t sizeField = cur.u16leAt(12);
  const uint32_t width = (sizeField & 0x0FFF) + 1u;
  const uint32_t colours = sizeField >> 12;
  const uint32_t fileRows = cur.u16leAt(14);
  if (colours < 1 || colours > 5) {
    return readFailure(ErrorCode::badInput, "colour count %u is not 1 to 5", colours);
  }
  const std::size_t length = datRowLength(width);
  const uint8_t* rows = cur.span(16, length * fileRows);
  if (!rows) {
    return readFailure(ErrorCode::badInput, "the file ends before its last row");
  }

  const uint32_t outRows = colours == 1 ? fileRows : fileRows / colours;
  if (!stiSizeAllowed(outRows, width)) return refuseStiSize(outRows, width);
  StiPtr image = allocStiImage(outRows, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* img = image.get();
  img[kStiBackground] = 255;
  const uint8_t colourCount = colours == 1 ? 0 : static_cast<uint8_t>(colours);
  uint8_t* out = stiStitchData(img);

  if (colours == 1) {
    uint32_t perColour[8] = {};
    for (uint32_t r = 0; r < fileRows; ++r) ++perColour[rows[r * length + length - 1] & 7];
    // Mostly colour 0 means a plain one-colour pattern; otherwise each row knits in its own yarn.
    const bool rowColours = perColour[0] < fileRows / 2 + 1;
    if (rowColours) img[kStiFlags] = kStiRowColour;
    for (uint32_t r = 0; r < fileRows; ++r) {
      const uint8_t* row = rows + r * length;
      const uint8_t set = rowColours ? rowColour(row, length) : 1;
      for (uint32_t s = 0; s < width; ++s) *out++ = bitSet(row, s) ? set : 0;
    }
  } else {
    std::vector<uint8_t> buffer(width, 0);
    for (uint32_t r = 0; r < outRows * colours; ++r) {
      const uint8_t* row = rows + r * length;
      const uint8_t colour = rowColour(row, length);
      for (uint32_t s = 0; s < width; ++s)
        if (bitSet(row, s)) buffer[s] = colour;
      if ((r + 1) % colours == 0) {
        out = std::copy(buffer.begin(), buffer.end(), out);
        std::fill(buffer.begin(), buffer.end(), 0);
      }
    }
  }

  putPalette16(img, 0, kTextPalette);
  stiSetColour(img, 255, 255, 255, 255);
  finishStiImage(img, FinishVariant::rowsMore);
  img[kStiColourCount] = colourCount;
  return StiImage(std::move(image), stiImageSize(outRows, width));
}

}  // namespace purlgate
