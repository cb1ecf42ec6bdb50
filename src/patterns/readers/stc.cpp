// SPDX-License-Identifier: GPL-3.0-or-later
// Stitch Painter pattern (.stc) and brush (.sbr) files: a grid of colour numbers, top row first, and a
// colour table. The magic tells the byte order of the header numbers.

#include <cstring>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "platform/ascii_case.h"

namespace purlgate {

namespace {

constexpr std::size_t kHeaderSize = 102;
constexpr std::size_t kVersion = 8;
constexpr std::size_t kGridOffset = 16;
constexpr std::size_t kTableOffset = 24;
constexpr std::size_t kTableSize = 28;
constexpr std::size_t kWidth = 72;
constexpr std::size_t kRows = 74;

constexpr std::size_t kEntrySize = 24;
constexpr int kMaxEntries = 255;

// Lace symbol numbers 240 to 247 (after the one is taken off) and their symbol codes.
constexpr uint8_t kLaceCodes[8] = {33, 34, 35, 39, 40, 41, 42, 47};

// Standard colours for the mode byte, red, green, blue.
constexpr uint8_t kStandardColours[8][3] = {{0, 0, 0},    {255, 255, 255}, {0, 0, 212}, {2, 171, 234},
                                            {0, 128, 17}, {252, 243, 5},   {224, 8, 6}, {242, 8, 132}};

// The header numbers in little-endian order, whatever the file's byte order.
void swapHeader(uint8_t* h) {
  for (std::size_t at = 8; at < 40; at += 4) {
    std::swap(h[at], h[at + 3]);
    std::swap(h[at + 1], h[at + 2]);
  }
  for (std::size_t at = 72; at < 90; at += 2) std::swap(h[at], h[at + 1]);
  for (std::size_t at = 98; at < 102; at += 2) std::swap(h[at], h[at + 1]);
}

uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}
uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Palette entry k from colour table entry e (24 bytes).
void tableColour(uint8_t* sti, int k, const uint8_t* e, bool bigEndian) {
  const uint8_t grey = e[2], mode = e[3];
  int p = 0;
  for (int i = 4; i < 12; ++i) p += __builtin_popcount(e[i]);
  const uint8_t* selected = nullptr;
  int standard;
  if (p < 32) {
    if (mode & 128) selected = e + 18;
    standard = ((mode / 8) + 1) % 8;
  } else {
    if (mode & 64) selected = e + 12;
    standard = mode % 8;
  }
  if (grey) {
    const uint8_t v = static_cast<uint8_t>(252 - 4 * p);
    stiSetColour(sti, k, v, v, v);
  } else if (selected) {
    const int high = bigEndian ? 0 : 1;  // the high byte of each 16-bit component
    stiSetColour(sti, k, selected[high], selected[2 + high], selected[4 + high]);
  } else {
    stiSetColour(sti, k, kStandardColours[standard][0], kStandardColours[standard][1],
                 kStandardColours[standard][2]);
  }
}

}  // namespace

Result<StiImage> readStc(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor in(bytes.data(), bytes.size());

  const uint8_t* magic = in.span(0, 8);
  if (!magic) return readFailure(ErrorCode::badInput);
  bool bigEndian;
  if (asciiEqualNoCase(std::string_view(reinterpret_cast<const char*>(magic), 8), "GridPane"))
    bigEndian = true;
  else if (asciiEqualNoCase(std::string_view(reinterpret_cast<const char*>(magic), 8), "dirGenaP"))
    bigEndian = false;
  else
    return readFailure(ErrorCode::badInput);

  // The header is turned into little-endian order in a copy; the caller's bytes stay as they are.
  uint8_t header[kHeaderSize];
  if (!in.has(0, kHeaderSize)) {
    return readFailure(ErrorCode::badInput, "STC header cut short");
  }
  std::memcpy(header, in.span(0, kHeaderSize), kHeaderSize);
  if (bigEndian) swapHeader(header);

  if (le32(header + kVersion) != 1)
    return readFailure(ErrorCode::badInput, "this version of the STC format (%u) is not supported",
                       static_cast<unsigned>(le32(header + kVersion)));

  const uint32_t width = le16(header + kWidth), rows = le16(header + kRows);
  const std::size_t gridSize = std::size_t{rows} * width;
  const uint8_t* grid = in.span(le32(header + kGridOffset), gridSize);
  if (!grid) {
    return readFailure(ErrorCode::badInput, "STC stitch grid lies beyond the end of the file");
  }

  if (!stiSizeAllowed(rows, width)) return refuseStiSize(rows, width);
  StiPtr image = allocStiImage(rows, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* sti = image.get();
  sti[kStiBackground] = 255;
  sti[kStiColourCount] = 255;

  // The file stores the top row first; the one is taken off every number (0 becomes 255).
  uint8_t* stitches = stiStitchData(sti);
  for (uint32_t i = 0; i < rows; ++i) {
    uint8_t* row = stitches + std::size_t{rows - 1 - i} * width;
    const uint8_t* src = grid + std::size_t{i} * width;
    for (uint32_t s = 0; s < width; ++s) row[s] = static_cast<uint8_t>(src[s] - 1);
  }

  bool lace = true;
  for (std::size_t i = 0; i < gridSize && lace; ++i) lace = stitches[i] >= 240 && stitches[i] <= 247;

  if (lace) {
    for (std::size_t i = 0; i < gridSize; ++i) stitches[i] = kLaceCodes[stitches[i] - 240];
    for (std::size_t i = 0; i < gridSize; ++i) {
      if (stitches[i] == 33 || stitches[i] == 34) {
        sti[kStiBackground] = stitches[i];
        stiSetColour(sti, stitches[i], 255, 255, 255);
        stiPaletteEntry(sti, stitches[i])[3] = kEntryUsed | kEntryBackground;
        break;
      }
    }
    sti[kStiFlags] = kStiLace;
    sti[kStiColourCount] = 0;
  } else {
    const std::size_t table = le32(header + kTableOffset);
    const std::size_t tableSize = le32(header + kTableSize);
    if (!in.has(table, tableSize)) {
      return readFailure(ErrorCode::badInput, "STC colour table lies beyond the end of the file");
    }
    for (int k = 0; k < kMaxEntries; ++k) {
      const std::size_t at = table + 8 + kEntrySize * k;
      if (at + kEntrySize > table + tableSize) break;
      tableColour(sti, k, in.span(at, kEntrySize), bigEndian);
    }
  }

  stiSetColour(sti, 255, 255, 255, 255);
  if (!lace) finishStiImage(sti, FinishVariant::rowsMore);

  const int colourCount = sti[kStiColourCount];
  return StiImage(std::move(image), stiImageSize(rows, width), colourCount);
}

}  // namespace purlgate
