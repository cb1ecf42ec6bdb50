// SPDX-License-Identifier: GPL-3.0-or-later
// PAT pattern files of a knitting design program ("D4C" and "D6C"): a run-length coded stitch grid, bottom
// row first, and either colour pairs mixed from a 16-colour table (older files) or a table of colour records.
#include <cstring>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

constexpr std::size_t kFirstColours = 3;
constexpr std::size_t kSecondColours = 132;
constexpr std::size_t kColourTable = 261;
constexpr std::size_t kWidth = 314;
constexpr std::size_t kRows = 316;
constexpr std::size_t kFileBackground = 337;
constexpr std::size_t kMixHint = 338;
constexpr std::size_t kMethod = 346;
constexpr std::size_t kGrid = 357;

constexpr uint32_t kMaxRows = 800;
constexpr uint32_t kMaxStitches = 500;

constexpr std::size_t kRecordSize = 25;
constexpr int kRecordCount = 71;
constexpr uint8_t kUsedBackground = kEntryUsed | kEntryBackground;

// Decodes the grid into the stitches; returns false when the coded data ends early. A run that would
// pass the end of its row is cut there. maxColours gets the largest number of values in one row.
bool decodeGrid(ByteCursor& in, uint8_t* stitches, uint32_t rows, uint32_t width, uint32_t& maxColours) {
  maxColours = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    uint8_t* row = stitches + std::size_t{r} * width;
    bool present[256] = {};
    uint32_t s = 0;
    while (s < width) {
      uint8_t b = 0, value = 0;
      if (!in.readU8(b)) return false;
      uint32_t count = 1;
      if (b < 128) {
        value = b;
      } else {
        if (!in.readU8(value)) return false;
        count = b - 128u;
      }
      if (count > width - s) count = width - s;
      if (count) present[value] = true;
      std::memset(row + s, value, count);
      s += count;
    }
    uint32_t inRow = 0;
    for (bool p : present) inRow += p;
    if (inRow > maxColours) maxColours = inRow;
  }
  if (maxColours > 255) maxColours = 255;  // kept in one byte
  return true;
}

int8_t asSigned(uint8_t v) {
  return static_cast<int8_t>(v);
}

}  // namespace

namespace {

// The header's checks, in the reader's order.
Status checkPatHeader(ByteCursor& in) {
  if (!in.matches(0, "D4C", 3) && !in.matches(0, "D6C", 3)) return readFailure(ErrorCode::badInput);
  if (!in.has(0, kGrid)) {
    return readFailure(ErrorCode::badInput, "PAT header cut short");
  }
  if (in.u16leAt(kRows) > kMaxRows || in.u16leAt(kWidth) > kMaxStitches)
    return readFailure(ErrorCode::tooLarge);
  return success();
}

}  // namespace

Status checkPatHead(std::span<const uint8_t> head, std::size_t) {
  // A head shorter than the header is the whole file: the reader judges it.
  if (head.size() < kGrid) return success();
  ByteCursor in(head.data(), head.size());
  return checkPatHeader(in);
}

Result<StiImage> readPat(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor in(bytes.data(), bytes.size());
  if (Status header = checkPatHeader(in); !header) return std::move(header.error());
  const uint32_t width = in.u16leAt(kWidth);
  const uint32_t rows = in.u16leAt(kRows);

  StiPtr image = allocStiImage(rows, width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* sti = image.get();

  // The background is kept as one 16-bit value: index, plus 256 when the file names it.
  uint16_t background = 0;
  const uint8_t fileBackground = in.u8At(kFileBackground);
  if (fileBackground != 0) background = 256 + fileBackground;

  const uint8_t methodByte = in.u8At(kMethod);
  sti[kStiColourCount] = methodByte;
  uint32_t method = (methodByte == 14 || methodByte == 15) ? 0 : methodByte;

  in.seek(kGrid);
  uint32_t maxColours = 0;
  if (!decodeGrid(in, stiStitchData(sti), rows, width, maxColours)) {
    return readFailure(ErrorCode::badInput, "PAT stitch grid cut short");
  }

  if (method == 0 && asSigned(in.u8At(kMixHint)) < 60)
    sti[kStiColourCount] = static_cast<uint8_t>(maxColours);
  if (method > maxColours) {
    method = maxColours;
    sti[kStiColourCount] = static_cast<uint8_t>(maxColours);
  }

  // The block list: one byte passed over, then blocks of type, A, A bytes, B, B bytes and 2 bytes,
  // ending at a byte 254 or at the end of the file.
  std::size_t p = in.pos() + 1;
  bool newerForm = false;
  while (p < in.size()) {
    if (in.u8At(p) == 254) {
      newerForm = true;
      break;
    }
    const std::size_t a = p + 1;
    if (!in.has(a, 1) || !in.has(a + 1, in.u8At(a) + std::size_t{1})) break;
    const std::size_t b = a + 1 + in.u8At(a);
    const std::size_t next = b + 1 + in.u8At(b) + 2;
    if (next > in.size()) break;
    p = next;
  }
  if (!newerForm && p != in.size() && p != in.size() + 1) {
    return readFailure(ErrorCode::badInput, "PAT block list runs past the end of the file");
  }

  const uint32_t stitchCount = rows * width;
  std::size_t extra = 0;
  if (!newerForm) {
    const uint8_t* stitches = stiStitchData(sti);
    if (fileBackground == 0) {
      uint32_t counts[256] = {};
      for (uint32_t i = 0; i < stitchCount; ++i) ++counts[stitches[i]];
      int most = 0;
      for (int v = 1; v < 256; ++v)
        if (counts[v] > counts[most]) most = v;
      background = static_cast<uint16_t>(most);
    }
    for (int i = 0; i < 128; ++i) {
      const uint8_t first = in.u8At(kFirstColours + i);
      if (first == 255) continue;
      const uint8_t second = in.u8At(kSecondColours + i);
      const std::size_t ca = kColourTable + 3 * (first % 16), cb = kColourTable + 3 * (second % 16);
      uint8_t mixed[3];  // red, green, blue
      for (int c = 0; c < 3; ++c)
        mixed[c] = static_cast<uint8_t>((asSigned(in.u8At(ca + c)) + asSigned(in.u8At(cb + c))) / 2);
      stiSetColour(sti, i, mixed[0], mixed[1], mixed[2]);
      stiPaletteEntry(sti, i)[3] = background == i ? kUsedBackground : kEntryUsed;
    }
    if (method == 0 && maxColours > 2) {
      method = maxColours;
      sti[kStiColourCount] = static_cast<uint8_t>(maxColours);
    }
  } else {
    // Record k starts 25 * k bytes after the first byte following the 254.
    const std::size_t records = p + 1;
    // Record 71 may hold a short feeder block rather than a whole record, so only records 1 to 70
    // must be complete; what is missing of record 71 reads as 0.
    if (!in.has(records, kRecordSize * (kRecordCount - 1) + 9)) {
      return readFailure(ErrorCode::badInput, "PAT colour records cut short");
    }
    if (fileBackground == 0) {
      background = 32;
      for (int k = 1; k <= kRecordCount; ++k) {
        if ((in.u8At(records + kRecordSize * k) & kUsedBackground) == kUsedBackground) {
          background = static_cast<uint16_t>(k);
          break;
        }
      }
    }
    for (int k = 1; k <= kRecordCount; ++k) {
      const std::size_t rec = records + kRecordSize * k;
      stiSetColour(sti, k, in.u8At(rec + 6), in.u8At(rec + 7), in.u8At(rec + 8));
      stiPaletteEntry(sti, k)[3] = static_cast<uint8_t>((in.u8At(rec) & 0xF0) | in.u8At(rec + 4));
    }

    // A feeder block (6 bytes per row) may start where record 71 starts; some files keep a font name
    // there instead. Only a block that lies wholly inside the file is carried.
    const std::size_t feeder = records + kRecordSize * kRecordCount;
    const std::size_t feederSize = std::size_t{6} * rows;
    static const uint8_t kZero6[6] = {};
    if (in.has(feeder, 7) && in.u8At(feeder) != 0 && !in.matches(feeder, "Arial", 5) &&
        !in.matches(feeder, kZero6, 6) && in.has(feeder, feederSize)) {
      extra = feederSize;
      StiPtr larger = allocStiImage(rows, width, extra);
      if (!larger) return readFailure(ErrorCode::noMemory);
      std::memcpy(larger.get(), sti, stiImageSize(rows, width) - 1);
      image = std::move(larger);
      sti = image.get();
      std::memcpy(stiExtraData(sti), in.span(feeder, feederSize), feederSize);
      stiSetExtra(sti, kExtraFeeder);
    }
  }

  stiSetColour(sti, 255, 255, 255, 255);

  int marked = 0, markedIndex = 0;
  for (int i = 0; i < 256; ++i) {
    if ((stiPaletteEntry(sti, i)[3] & kUsedBackground) == kUsedBackground) {
      ++marked;
      markedIndex = i;
    }
  }
  if (marked == 1) background = static_cast<uint16_t>(markedIndex + 512);
  stiSetBackground16(sti, background);

  return StiImage(std::move(image), stiImageSize(rows, width, extra), static_cast<int>(method));
}

}  // namespace purlgate
