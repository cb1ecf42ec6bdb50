// SPDX-License-Identifier: GPL-3.0-or-later
// Netpbm pictures (.pbm, .pgm, .ppm) in their plain (P1-P3) and raw (P4-P6) forms. The kind comes from
// the magic, not the extension. Bitmaps give stitches 0 and 1, greymaps the grey level, pixmaps colours
// numbered in the order they are first met.
#include <cstring>

#include "patterns/byte_cursor.h"
#include "patterns/colour_numbering.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

bool isSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A comment runs from "#" up to the next CR or LF, which goes with it.
void skipComment(ByteCursor& in) {
  uint8_t c = 0;
  while (in.readU8(c))
    if (c == '\r' || c == '\n') return;
}

// How a number compares with the 16 bits it is kept in.
enum class Range { fits, negative, tooLarge };

// Converts a number like atol (optional sign, leading digits, anything else ends it), kept as the low
// 16 bits of its value; `range` says whether that is the whole value. `commentsInside`: a "#" within the
// run starts a comment that is left out. False when no characters are left for the number.
bool readNumber(ByteCursor& in, uint16_t& value, bool commentsInside, Range* range = nullptr) {
  if (in.atEnd()) return false;
  uint32_t v = 0;
  bool large = false;
  bool negative = false, started = false, stopped = false;
  uint8_t c = 0;
  while (in.hasMore(1)) {
    c = in.u8At(in.pos());
    if (isSpace(c)) break;
    in.skip(1);
    if (c == '#' && commentsInside) {
      skipComment(in);
      continue;
    }
    if (stopped) continue;
    if (!started && (c == '-' || c == '+')) {
      negative = c == '-';
      started = true;
    } else if (c >= '0' && c <= '9') {
      const uint32_t whole = v * 10 + (c - '0');
      large = large || whole > 0xFFFF;
      v = whole & 0xFFFF;
      started = true;
    } else {
      stopped = true;
    }
  }
  value = static_cast<uint16_t>(negative ? 0x10000 - v : v);
  if (range) *range = negative && (v != 0 || large) ? Range::negative : large ? Range::tooLarge : Range::fits;
  return true;
}

// A header number: white space and comments before it are skipped.
bool readHeaderNumber(ByteCursor& in, uint16_t& value, Range& range) {
  for (;;) {
    if (in.atEnd()) return false;
    const uint8_t c = in.u8At(in.pos());
    if (isSpace(c)) {
      in.skip(1);
    } else if (c == '#') {
      in.skip(1);
      skipComment(in);
    } else {
      return readNumber(in, value, true, &range);
    }
  }
}

// A raster number of a plain picture: only white space is skipped before it.
bool readRasterNumber(ByteCursor& in, uint16_t& value) {
  while (in.hasMore(1) && isSpace(in.u8At(in.pos()))) in.skip(1);
  return readNumber(in, value, false);
}

uint8_t scaleSample(uint16_t v, uint16_t maximum) {
  if (v == 0) return 0;
  return static_cast<uint8_t>((uint32_t{v} + 1) * 256 / (uint32_t{maximum} + 1) - 1);
}

Error refuseShort() {
  return readFailure(ErrorCode::badInput, "the picture data ends before the last row");
}

}  // namespace

namespace {

// The header up to the picture's size, in the reader's order: the kind (1 to 6), the size and the maximum
// value, or the refusal they decide.
Status readPnmHeader(ByteCursor& in, uint8_t& kind, uint16_t& width, uint16_t& height, uint16_t& maximum) {
  uint8_t p0 = 0;
  if (!in.readU8(p0) || !in.readU8(kind) || p0 != 'P' || kind < '1' || kind > '6')
    return readFailure(ErrorCode::badInput);
  kind -= '0';

  width = 0;
  height = 0;
  maximum = 1;
  Range widthRange = Range::fits, heightRange = Range::fits, maximumRange = Range::fits;
  const bool hasMaximum = kind != 1 && kind != 4;
  if (!readHeaderNumber(in, width, widthRange) || !readHeaderNumber(in, height, heightRange) ||
      (hasMaximum && !readHeaderNumber(in, maximum, maximumRange))) {
    return readFailure(ErrorCode::badInput, "the Netpbm header ends early");
  }
  // The header's numbers are taken whole: cut to 16 bits they would describe another picture.
  if (widthRange == Range::negative || heightRange == Range::negative || maximumRange == Range::negative) {
    return readFailure(ErrorCode::badInput, "a negative number in the Netpbm header");
  }
  if (widthRange == Range::tooLarge || heightRange == Range::tooLarge) {
    return readFailure(ErrorCode::tooLarge,
                       "a Netpbm picture wider or taller than 65535 pixels is larger than a pattern can be");
  }
  if (maximumRange == Range::tooLarge) {
    return readFailure(ErrorCode::badInput, "a Netpbm maximum value above 65535");
  }
  if (width == 0 || height == 0) {
    return readFailure(ErrorCode::badInput, "a Netpbm picture of %u x %u pixels has no stitches",
                       unsigned{width}, unsigned{height});
  }
  if (maximum == 0) {
    return readFailure(ErrorCode::badInput, "a Netpbm maximum value of 0");
  }
  if (!stiSizeAllowed(height, width)) return refuseStiSize(height, width);
  return success();
}

}  // namespace

Status checkPnmHead(std::span<const uint8_t> head, std::size_t fileSize) {
  ByteCursor in(head.data(), head.size());
  uint8_t kind = 0;
  uint16_t width = 0, height = 0, maximum = 1;
  const Status header = readPnmHeader(in, kind, width, height, maximum);
  // A number that runs to the end of the head may go on after it: then the head tells nothing.
  if (header || head.size() >= fileSize || in.pos() < head.size()) return header;
  return success();
}

Result<StiImage> readPnm(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor in(bytes.data(), bytes.size());
  uint8_t kind = 0;
  uint16_t width = 0, height = 0, maximum = 1;
  if (Status header = readPnmHeader(in, kind, width, height, maximum); !header)
    return std::move(header.error());
  uint8_t separator = 0;
  if (!in.readU8(separator) || !isSpace(separator)) {
    return readFailure(ErrorCode::badInput, "no white space after the Netpbm header");
  }

  const std::size_t pixels = std::size_t{width} * height;
  const int samples = (kind == 3 || kind == 6) ? 3 : 1;
  // Every sample takes at least one byte (plain) or one bit (raw bitmap), so the data bounds the size.
  std::size_t needed = pixels * samples;
  if (kind == 4) needed = std::size_t{height} * ((std::size_t{width} + 7) / 8);
  if (in.remaining() < needed) return refuseShort();

  StiPtr image = allocStiImage(height, width);
  if (!image) {
    return readFailure(ErrorCode::noMemory, "not enough memory for the pattern");
  }
  uint8_t* p = image.get();
  uint8_t* stitches = stiStitchData(p);
  auto rowStart = [&](std::size_t y) { return stitches + (std::size_t{height} - 1 - y) * width; };
  // Rows are counted as they are made (the plain and raw pixmaps); the others are counted at the end.
  StiRowCounter counter;
  const bool counted = kind == 3 || kind == 6;

  switch (kind) {
    case 1:
    case 4:
      for (std::size_t y = 0; y < height; ++y) {
        uint8_t* row = rowStart(y);
        const uint8_t* packed = kind == 4 ? in.take((width + 7) / 8) : nullptr;
        if (kind == 4 && !packed) return refuseShort();
        for (std::size_t x = 0; x < width; ++x) {
          if (kind == 1) {
            // One character per pixel; the white space between pixels may be left out.
            uint8_t c = 0;
            while (in.readU8(c) && isSpace(c)) {
            }
            if (!in.ok()) return refuseShort();
            if (c != '0' && c != '1') {
              return readFailure(ErrorCode::badInput, "a plain bitmap pixel that is neither 0 nor 1");
            }
            row[x] = c - '0';
          } else {
            row[x] = (packed[x / 8] >> (7 - x % 8)) & 1;
          }
        }
      }
      stiSetColour(p, 0, 0, 0, 0);
      stiSetColour(p, 1, 255, 255, 255);
      stiPaletteEntry(p, 0)[3] = kEntryUsed;
      stiPaletteEntry(p, 1)[3] = kEntryUsed;
      break;
    case 2:
      for (std::size_t y = 0; y < height; ++y) {
        uint8_t* row = rowStart(y);
        for (std::size_t x = 0; x < width; ++x) {
          uint16_t n = 0;
          if (!readRasterNumber(in, n)) return refuseShort();
          row[x] = scaleSample(n, maximum);
        }
      }
      break;
    case 5:
      // The raster is there in full (checked above): whole rows are copied.
      for (std::size_t y = 0; y < height; ++y) {
        const uint8_t* src = in.take(width);
        if (!src) return refuseShort();
        std::memcpy(rowStart(y), src, width);
      }
      break;
    default: {
      // Only 255 numbers: the first 254 colours get 0 to 253, every later one 254, whose entry holds the
      // last such colour met.
      ColourNumbering numbering(254);
      uint32_t lastOther = 0;
      bool other = false;
      // Inlined into the pixel loops: a call per pixel costs a photo a third of its time.
      auto stitchOf = [&](uint32_t colour) __attribute__((always_inline))->uint8_t {
        const int number = numbering.number(colour);
        if (number >= 0) return static_cast<uint8_t>(number);
        lastOther = colour;
        other = true;
        return 254;
      };
      const std::size_t rowBytes = 3 * std::size_t{width};
      for (std::size_t y = 0; y < height; ++y) {
        uint8_t* row = rowStart(y);
        if (kind == 6) {
          const uint8_t* src = in.take(rowBytes);
          if (!src) return refuseShort();
          // The stitch rows are made from the top down, against the order in which they lie in memory,
          // which the processor does not foresee: the next one is asked for ahead.
          if (y + 1 < height)
            for (std::size_t x = 0; x < width; x += 64) __builtin_prefetch(rowStart(y + 1) + x, 1);
          if (y > 0 && std::memcmp(src, src - rowBytes, rowBytes) == 0) {
            // The pixels of the row before: numbering them again would give the same numbers.
            std::memcpy(row, row + width, width);
          } else {
            // A run of one colour, the usual case, is numbered once (no colour is 0xFFFFFFFF).
            uint32_t runColour = 0xFFFFFFFF;
            uint8_t runStitch = 0;
            for (std::size_t x = 0; x < width; ++x, src += 3) {
              const uint32_t colour = (uint32_t{src[0]} << 16) | (src[1] << 8) | src[2];
              if (colour != runColour) {
                runColour = colour;
                runStitch = stitchOf(colour);
              }
              row[x] = runStitch;
            }
          }
          counter.addRow(row, width);
          continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
          uint8_t rgb[3] = {};
          for (uint8_t& sample : rgb) {
            uint16_t n = 0;
            if (!readRasterNumber(in, n)) return refuseShort();
            sample = scaleSample(n, maximum);
          }
          row[x] = stitchOf((uint32_t{rgb[0]} << 16) | (rgb[1] << 8) | rgb[2]);
        }
        counter.addRow(row, width);
      }
      for (int i = 0; i < numbering.count(); ++i) {
        const uint32_t c = numbering.colour(i);
        stiSetColour(p, i, c >> 16, (c >> 8) & 0xFF, c & 0xFF);
      }
      if (other) stiSetColour(p, 254, lastOther >> 16, (lastOther >> 8) & 0xFF, lastOther & 0xFF);
      break;
    }
  }
  StiStats stats;
  if (counted)
    counter.finish(p, FinishVariant::rowsMore, &stats);
  else
    finishStiImage(p, FinishVariant::rowsMore, &stats);
  // Greymaps: every grey level met other than 0 shows as its grey.
  if (kind == 2 || kind == 5)
    for (int v = 1; v < 256; ++v)
      if (stats.rowsWith[v]) stiSetColour(p, v, v, v, v);
  return StiImage(std::move(image), stiImageSize(height, width));
}

}  // namespace purlgate
