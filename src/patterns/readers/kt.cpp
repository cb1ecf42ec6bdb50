// SPDX-License-Identifier: GPL-3.0-or-later
// Knit technique pictures ("kt", "a00", "p00"): one bit per stitch after the first 0xEF marker byte,
// shown as a two-colour image with a fixed five-colour palette.
#include <cstring>
#include <utility>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

// The first byte is the file's kind; only these eight values are read, and their 0x04 bit decides
// where the size is found.
bool knownKind(uint8_t kind) {
  switch (kind) {
    case 0x01:
    case 0x02:
    case 0x05:
    case 0x06:
    case 0x11:
    case 0x15:
    case 0x21:
    case 0x25:
      return true;
    default:
      return false;
  }
}

struct KtColour {
  int index;
  uint8_t blue, green, red, flags;
};

// Entry 0 is the white background and entries 1 to 4 are the other used colours; entry 255 is
// written white with no flags.
constexpr KtColour kKtPalette[] = {
    {0, 255, 255, 255, kEntryUsed | kEntryBackground},
    {1, 255, 0, 0, kEntryUsed},
    {2, 0, 255, 0, kEntryUsed},
    {3, 0, 0, 255, kEntryUsed},
    {4, 0, 255, 255, kEntryUsed},
    {255, 255, 255, 255, 0},
};

}  // namespace

Result<StiImage> readKt(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor cur(bytes.data(), bytes.size());

  uint8_t kind = 0;
  if (!cur.readU8(kind) || !knownKind(kind)) return readFailure(ErrorCode::badInput);
  const std::size_t marker = cur.find(0xEF, 0);
  if (!cur.has(marker, 3)) {
    return readFailure(ErrorCode::badInput, "no picture marker");
  }
  // Kinds with bit 0x04 keep width and height 12 bytes further in: kind 0x05 reads them at 13 and
  // 14, kind 0x01 at 1 and 2.
  const std::size_t base = (kind & 4) ? 12 : 0;
  const uint32_t width = cur.u8At(base + 1);
  const uint32_t height = cur.u8At(base + 2);
  // Rows are padded to whole bytes: a width of 10 takes 2 bytes per row.
  const std::size_t rowBytes = (width + 7) / 8;
  const uint8_t* picture = cur.span(marker + 3, rowBytes * height);
  if (!cur.ok() || !picture) {
    return readFailure(ErrorCode::badInput, "the picture runs past the end of the file");
  }

  StiPtr image = allocStiImage(height, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* img = image.get();
  for (const KtColour& c : kKtPalette) {
    uint8_t* e = stiPaletteEntry(img, c.index);
    e[0] = c.blue;
    e[1] = c.green;
    e[2] = c.red;
    e[3] = c.flags;
  }
  uint8_t* out = stiStitchData(img);
  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* row = picture + r * rowBytes;
    // The most significant bit is the leftmost stitch, and each value of 0 or 1 indexes palette
    // entry 0 or 1.
    for (uint32_t s = 0; s < width; ++s) *out++ = (row[s / 8] >> (7 - s % 8)) & 1;
  }
  return StiImage(std::move(image), stiImageSize(height, width));
}

}  // namespace purlgate
