// SPDX-License-Identifier: GPL-3.0-or-later
// CompuStrick pattern files ("cst"): typed records; each colour of a row comes as a bit row.
#include <algorithm>
#include <cstring>
#include <utility>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

constexpr uint8_t kRecordRow = 2;
constexpr uint8_t kRecordBits = 3;
constexpr uint8_t kRecordSize = 6;
constexpr uint8_t kRecordColours = 16;
constexpr uint8_t kFiller = 16;
constexpr std::size_t kFirstRecord = 6;

// The size fields are not backed by stitch data: a few bytes can ask for gigabytes. Patterns for the
// machine are far smaller than this.
constexpr std::size_t kMaxStitchBytes = std::size_t{1} << 26;

struct CstRecord {
  uint8_t type;
  uint16_t length;
  std::size_t data;  // offset of the record's data
};

// Walks the records; false when one runs past the end of the file.
template <typename Visit>
bool forEachRecord(ByteCursor& cur, Visit visit) {
  std::size_t pos = kFirstRecord;
  while (pos < cur.size()) {
    if (!cur.has(pos, 3)) return false;
    CstRecord rec{cur.u8At(pos), cur.u16leAt(pos + 1), pos + 3};
    if (!cur.has(rec.data, rec.length)) return false;
    if (!visit(rec)) return false;
    pos = rec.data + rec.length;
  }
  return true;
}

// Colour values run from 0 to 100.
uint8_t cstColourValue(uint8_t v) {
  return v == 100 ? 255 : static_cast<uint8_t>(2 * v + v / 2);
}

Error refuse(const char* why) {
  return readFailure(ErrorCode::badInput, "%s", why);
}

}  // namespace

Result<StiImage> readCst(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor cur(bytes.data(), bytes.size());
  if (!cur.matches(0, "CST", 3)) return readFailure(ErrorCode::badInput);

  // First pass: sizes, the highest row, and where the colour table is.
  std::size_t bitRowBytes = 0;
  uint32_t row = 0, highestRow = 0;
  bool haveSize = false;
  uint32_t width = 0, rows = 0;
  std::size_t colourTable = 0;
  bool haveColours = false, shortRecord = false;
  const bool walked = forEachRecord(cur, [&](const CstRecord& rec) {
    const uint16_t needed = rec.type == kRecordRow || rec.type == kRecordBits ? 2
                            : rec.type == kRecordSize                         ? 8
                            : rec.type == kRecordColours                      ? 48
                                                                              : 0;
    if (rec.length < needed) {
      shortRecord = true;
      return false;
    }
    switch (rec.type) {
      case kRecordRow:
        row = cur.u16leAt(rec.data);
        break;
      case kRecordBits:
        if (rec.length - 2u > bitRowBytes) bitRowBytes = rec.length - 2u;
        if (cur.u8At(rec.data) & 128) ++row;
        break;
      case kRecordSize:
        width = cur.u16leAt(rec.data + 2) + 1u;
        rows = cur.u16leAt(rec.data + 6) + 1u;
        haveSize = true;
        break;
      case kRecordColours:
        colourTable = rec.data;
        haveColours = true;
        break;
      default:
        break;
    }
    if (row > highestRow) highestRow = row;
    return true;
  });
  if (!walked)
    return refuse(shortRecord ? "a record too short for its fields" : "a record runs past the end");

  if (!haveSize || rows < highestRow) rows = highestRow;
  auto roundUp8 = [](std::size_t n) { return (n + 7) / 8 * 8; };
  if (!haveSize || roundUp8(width) < 8 * bitRowBytes) width = static_cast<uint32_t>(8 * bitRowBytes);
  const std::size_t stride = roundUp8(width);
  if (rows > 0xFFFF || width > 0xFFFF || rows * stride > kMaxStitchBytes)
    return refuse("pattern size out of range");

  if (!stiSizeAllowed(rows, width)) return refuseStiSize(rows, width);
  StiPtr image = allocStiImage(rows, width, rows * (stride - width));
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* img = image.get();
  const std::size_t size = kStiFixedSize + rows * stride;
  std::memset(img + kStiStitchOffset, kFiller, size - kStiStitchOffset);
  img[kStiBackground] = kFiller;
  img[kStiColourCount] = 255;

  // Second pass: place the colours.
  row = 0;
  bool rowOutside = false;
  forEachRecord(cur, [&](const CstRecord& rec) {
    if (rec.type == kRecordRow) {
      row = cur.u16leAt(rec.data);
    } else if (rec.type == kRecordBits) {
      const uint8_t colourByte = cur.u8At(rec.data);
      const std::size_t bytes = rec.length - 2u;
      const uint8_t* bits = cur.span(rec.data + 2, bytes);
      auto bit = [&](std::size_t s) { return (bits[s / 8] >> (7 - s % 8)) & 1; };
      const std::size_t end = std::min<std::size_t>(8 * bytes, width);
      if (row >= rows) {
        // Only a bit that would land in the image makes such a record a fault.
        for (std::size_t s = 0; s < end; ++s) {
          if (bit(s)) {
            rowOutside = true;
            return false;
          }
        }
      } else {
        uint8_t* out = stiStitchData(img) + std::size_t{row} * width;
        for (std::size_t s = 0; s < end; ++s)
          if (bit(s)) out[s] = colourByte & 127;
      }
      if (colourByte & 128) ++row;
    }
    return true;
  });
  if (rowOutside) return refuse("a row number beyond the pattern size");

  if (haveColours) {
    for (int i = 0; i < 16; ++i) {
      uint8_t* e = stiPaletteEntry(img, i);
      for (int c = 0; c < 3; ++c) e[c] = cstColourValue(cur.u8At(colourTable + 3 * i + c));
    }
    stiSetColour(img, kFiller, 192, 255, 192);
  } else {
    stiSetColour(img, kFiller, 255, 255, 255);
  }
  stiSetColour(img, 255, 255, 255, 255);
  finishStiImage(img, FinishVariant::rowsMore);
  return StiImage(std::move(image), size);
}

}  // namespace purlgate
