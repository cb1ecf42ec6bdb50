// SPDX-License-Identifier: GPL-3.0-or-later
// Windows bitmaps as patterns: every pixel one stitch.
#include <cstring>

#include "patterns/byte_cursor.h"
#include "patterns/colour_numbering.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

std::size_t rowBytes(uint32_t width, int depth) {
  const std::size_t w = width;
  switch (depth) {
    case 1:
      return ((w + 7) / 8 + 3) & ~std::size_t{3};
    case 4:
      return ((w + 1) / 2 + 3) & ~std::size_t{3};
    case 8:
      return (w + 3) & ~std::size_t{3};
    case 24:
      return (3 * w + 3) & ~std::size_t{3};
    default:
      return 4 * w;
  }
}

// 32-bit pixels with bit fields are read as plain blue, green, red, fourth byte only when the masks say so.
bool standardMasks(ByteCursor& in) {
  return in.u32leAt(54) == 0x00FF0000 && in.u32leAt(58) == 0x0000FF00 && in.u32leAt(62) == 0x000000FF &&
         in.ok();
}

}  // namespace

namespace {

// The header's checks, in the reader's order: every refusal that the first bytes of the file decide.
Status checkBmpHeader(ByteCursor& in) {
  if (in.size() < 54 || !in.matches(0, "BM", 2)) {
    return readFailure(ErrorCode::badInput, "not a BMP file");
  }
  const uint32_t headerSize = in.u32leAt(14);
  const uint32_t width = in.u32leAt(18);
  const uint32_t rawHeight = in.u32leAt(22);
  const uint32_t height = rawHeight;
  const int depth = in.u16leAt(28);
  const uint32_t compression = in.u32leAt(30);

  if (headerSize < 40) {
    return readFailure(ErrorCode::badInput, "unsupported BMP header of %u bytes (an OS/2 bitmap?)",
                       headerSize);
  }
  if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) {
    return readFailure(ErrorCode::kindCheck, "unsupported bit depth %d", depth);
  }
  if (rawHeight & 0x80000000u) {
    return readFailure(ErrorCode::badInput, "top-down bitmaps are not supported");
  }
  if (compression == kBiBitfields && depth == 32) {
    if (!standardMasks(in)) {
      return readFailure(ErrorCode::badInput,
                         "32-bit bitmaps with colour masks other than blue, green, red are not supported");
    }
  } else if (compression != kBiRgb) {
    return readFailure(ErrorCode::badInput, "compressed bitmaps are not supported");
  }
  if (width == 0 || height == 0) {
    return readFailure(ErrorCode::badInput, "a bitmap of %u x %u pixels has no stitches", width, height);
  }
  // Whole sizes count: cutting them to 16 bits would load a different picture.
  if (!stiSizeAllowed(height, width)) {
    if (width > 0xFFFF || height > 0xFFFF) {
      return readFailure(ErrorCode::tooLarge, "picture of %u x %u pixels is larger than a pattern can be",
                         width, height);
    }
    return refuseStiSize(height, width);
  }
  return success();
}

}  // namespace

Status checkBmpHead(std::span<const uint8_t> head, std::size_t) {
  // A head shorter than the header is the whole file: the reader judges it.
  if (head.size() < 54) return success();
  ByteCursor in(head.data(), head.size());
  return checkBmpHeader(in);
}

Result<StiImage> readBmp(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor in(bytes.data(), bytes.size());
  if (Status header = checkBmpHeader(in); !header) return std::move(header.error());
  const uint32_t pixelOffset = in.u32leAt(10);
  const uint32_t width = in.u32leAt(18);
  const uint32_t height = in.u32leAt(22);
  const int depth = in.u16leAt(28);
  const uint32_t headerSize = in.u32leAt(14);
  const std::size_t stride = rowBytes(width, depth);
  // The last row need not carry its padding.
  const std::size_t lastRow = depth == 32 ? 4 * std::size_t{width} : (std::size_t{width} * depth + 7) / 8;
  if (!in.has(pixelOffset, stride * (height - 1) + lastRow)) {
    return readFailure(ErrorCode::badInput, "the pixel data ends early");
  }

  StiPtr owner = allocStiImage(height, width);
  if (!owner) {
    return readFailure(ErrorCode::noMemory, "not enough memory for the pattern");
  }
  uint8_t* image = owner.get();
  image[kStiBackground] = 255;
  image[kStiColourCount] = 255;

  uint8_t* stitches = stiStitchData(image);
  ColourNumbering numbering(256);
  StiRowCounter counter;  // each row is counted while it is at hand
  for (uint32_t r = 0; r < height; ++r) {
    const std::size_t rowLength = r + 1 < height ? stride : lastRow;
    const uint8_t* src = in.span(pixelOffset + r * stride, rowLength);
    if (!src) return readFailure(ErrorCode::badInput);
    uint8_t* dst = stitches + std::size_t{r} * width;
    if (depth >= 24 && r > 0 && std::memcmp(src, src - stride, lastRow) == 0) {
      // The pixels of the row before: their colours are numbered already.
      std::memcpy(dst, dst - width, width);
      counter.addRow(dst, width);
      continue;
    }
    switch (depth) {
      case 1:
        for (uint32_t x = 0; x < width; ++x) dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
        break;
      case 4:
        for (uint32_t i = 0; i < width / 2; ++i) {
          dst[2 * i] = src[i] >> 4;
          dst[2 * i + 1] = src[i] & 0x0F;
        }
        if (width % 2) dst[width - 1] = src[width / 2] >> 4;
        break;
      case 8:
        std::memcpy(dst, src, width);
        break;
      case 24: {
        // A run of one colour, the usual case, is numbered once (no colour is 0xFFFFFFFF).
        uint32_t runColour = 0xFFFFFFFF;
        uint8_t runStitch = 0;
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t* p = src + 3 * x;
          const uint32_t colour = p[0] | (p[1] << 8) | (p[2] << 16);
          if (colour != runColour) {
            runColour = colour;
            const int n = numbering.number(colour);
            runStitch = static_cast<uint8_t>(n < 0 ? 0 : n);  // colours after the 256th get index 0
          }
          dst[x] = runStitch;
        }
        break;
      }
      default:
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t* p = src + 4 * x;
          const int n = numbering.number(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24));
          dst[x] = static_cast<uint8_t>(n < 0 ? 0 : n);
        }
        break;
    }
    counter.addRow(dst, width);
  }

  if (depth <= 8) {
    // The colour table follows the header: at 54 for the common 40-byte header, after a larger one.
    const std::size_t table = headerSize == 40 ? 54 : 14 + std::size_t{headerSize};
    const int entries = 1 << depth;
    for (int i = 0; i < entries; ++i) {
      const uint8_t* e = in.span(table + 4 * std::size_t(i), 4);
      if (!e) break;
      std::memcpy(stiPaletteEntry(image, i), e, 4);
    }
  } else {
    for (int i = 0; i < numbering.count(); ++i) {
      const uint32_t c = numbering.colour(i);
      uint8_t* e = stiPaletteEntry(image, i);
      e[0] = c & 0xFF;
      e[1] = (c >> 8) & 0xFF;
      e[2] = (c >> 16) & 0xFF;
      e[3] = depth == 32 ? c >> 24 : 0;
    }
  }
  stiSetColour(image, 255, 255, 255, 255);
  counter.finish(image, FinishVariant::rowsAtLeast);
  return StiImage(std::move(owner), stiImageSize(height, width));
}

}  // namespace purlgate
