// SPDX-License-Identifier: GPL-3.0-or-later
// Yarnvale single-pattern files (.ksw): a grid of 4-bit colour numbers, top row first, with an optional
// companion palette file (.ksp) beside it. Empty rows at the top and empty columns at the right are cut
// away; four equal corners name the background.
#include <cstring>
#include <string>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/text_palette.h"
#include "platform/file_io.h"

namespace purlgate {

namespace {

constexpr std::size_t kRowsAt = 66;
constexpr std::size_t kKspSize = 134;
constexpr std::size_t kKspColoursAt = 66;

// The companion palette: the pattern's path with its extension replaced by "ksp" (or "KSP", as files
// copied from other systems often carry capital extensions). Only a file of exactly 134 bytes counts.
bool loadKspPalette(const std::string& path, uint8_t* image) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  for (const char* extension : {"ksp", "KSP"}) {
    // A palette that is missing or cannot be read is no palette: the pattern keeps its own colours.
    const Result<std::vector<uint8_t>> read =
        readFileBytes(path.substr(0, dot + 1) + extension, kMaxSideFileSize);
    if (!read) continue;
    const std::vector<uint8_t>& bytes = *read;
    if (bytes.size() != kKspSize) return false;
    for (int i = 0; i < 16; ++i) {
      const uint8_t* rgb = bytes.data() + kKspColoursAt + 4 * i;
      stiSetColour(image, i, rgb[0], rgb[1], rgb[2]);
    }
    return true;
  }
  return false;
}

}  // namespace

Result<StiImage> readKsw(std::span<const uint8_t> bytes, const ReaderContext& ctx) {
  ByteCursor in(bytes.data(), bytes.size());
  if (!in.matches(0, "AV", 2)) return readFailure(ErrorCode::badInput);
  const uint16_t width = in.u16leAt(4), height = in.u16leAt(6);
  const std::size_t rowBytes = (std::size_t{width} + 1) / 2;
  const uint8_t* packed = in.span(kRowsAt, rowBytes * height);
  if (!in.ok() || !packed) {
    return readFailure(ErrorCode::badInput, "the KSW file is shorter than its rows require");
  }

  if (!stiSizeAllowed(height, width)) return refuseStiSize(height, width);
  StiPtr image = allocStiImage(height, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* p = image.get();
  uint8_t* stitches = stiStitchData(p);
  for (std::size_t r = 0; r < height; ++r) {
    const uint8_t* stored = packed + (height - 1 - r) * rowBytes;
    uint8_t* row = stitches + r * width;
    for (std::size_t x = 0; x < width; ++x) row[x] = (x % 2 == 0) ? stored[x / 2] >> 4 : stored[x / 2] & 0x0F;
  }

  // Cut empty rows at the top and empty columns at the right (colour 0 is empty). Row 0 and column 0
  // always stay.
  // A file without rows or without columns gives an empty image of 0 x 0.
  std::size_t rows = 0, stitchesPerRow = 0;
  if (height == 0 || width == 0) {
    std::memset(p + kStiRows, 0, 4);
  } else {
    std::size_t top = 0;
    for (std::size_t r = height - 1; r >= 1 && top == 0; --r) {
      const uint8_t* row = stitches + r * width;
      for (std::size_t x = 0; x < width; ++x)
        if (row[x] != 0) {
          top = r;
          break;
        }
    }
    std::size_t extent = 0;
    for (std::size_t r = 0; r <= top; ++r) {
      const uint8_t* row = stitches + r * width;
      for (std::size_t x = width - 1; x > extent; --x)
        if (row[x] != 0) {
          extent = x;
          break;
        }
    }
    rows = top + 1;
    stitchesPerRow = extent + 1;
    if (stitchesPerRow != width)
      for (std::size_t r = 1; r < rows; ++r)
        std::memmove(stitches + r * stitchesPerRow, stitches + r * width, stitchesPerRow);
    if (rows != height || stitchesPerRow != width) {
      p[kStiRows] = rows & 0xFF;
      p[kStiRows + 1] = rows >> 8;
      p[kStiStitches] = stitchesPerRow & 0xFF;
      p[kStiStitches + 1] = stitchesPerRow >> 8;
      std::memset(stitches + rows * stitchesPerRow, 0,
                  std::size_t{height} * width - rows * stitchesPerRow + 1);
    }
  }

  if (!loadKspPalette(ctx.path, p)) putPalette16(p, 0, kTextPalette);

  finishStiImage(p, FinishVariant::rowsAtLeast);
  if (rows > 0 && stitchesPerRow > 0) {
    const uint8_t* top = stitches + (rows - 1) * stitchesPerRow;
    const uint8_t corner = stitches[0];
    if (stitches[stitchesPerRow - 1] == corner && top[0] == corner && top[stitchesPerRow - 1] == corner &&
        p[kStiBackground] != corner) {
      stiPaletteEntry(p, p[kStiBackground])[3] &= static_cast<uint8_t>(~kEntryBackground);
      stiSetBackground16(p, corner);
      stiPaletteEntry(p, corner)[3] |= kEntryBackground;
    }
  }
  return StiImage(std::move(image), stiImageSize(rows, stitchesPerRow));
}

}  // namespace purlgate
