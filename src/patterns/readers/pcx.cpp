// SPDX-License-Identifier: GPL-3.0-or-later
// PCX pictures, and QPA pattern files which are PCX pictures under another name. Each pixel is one stitch.
#include <cstring>
#include <vector>

#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"

namespace purlgate {

namespace {

constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::size_t kPcxPaletteSize = 768;

// Run-length decoder over the encoded scan lines. A run that does not fit into the current plane carries
// its remainder over into the next plane or scan line; the remainder is kept here instead of being
// written back into the input, so the caller's bytes stay untouched.
struct RunDecoder {
  ByteCursor in;
  unsigned pendingCount = 0;
  uint8_t pendingValue = 0;

  // Fills out[0..n); false when the encoded data ends first.
  bool decode(uint8_t* out, std::size_t n) {
    std::size_t stored = 0;
    while (stored < n) {
      if (pendingCount == 0) {
        uint8_t c = 0;
        if (!in.readU8(c)) return false;
        if ((c & 192) == 192) {
          if (!in.readU8(pendingValue)) return false;
          pendingCount = c & 63;
        } else {
          pendingValue = c;
          pendingCount = 1;
        }
      }
      const std::size_t take = pendingCount < n - stored ? pendingCount : n - stored;
      std::memset(out + stored, pendingValue, take);
      stored += take;
      pendingCount -= static_cast<unsigned>(take);
    }
    return true;
  }
};

Error refuse(ErrorCode code, const char* why) {
  return readFailure(code, "%s", why);
}

}  // namespace

namespace {

// The header's checks, in the reader's order, against the size of the whole file: every refusal that the
// first 128 bytes and the file's size decide.
Status checkPcxHeader(ByteCursor& file, std::size_t fileSize) {
  if (!file.has(0, kPcxHeaderSize) || file.u8At(0) != 10 || file.u8At(2) != 1)
    return readFailure(ErrorCode::badInput);
  const unsigned bitsPerPixel = file.u8At(3);
  const long w = long{file.u16leAt(8)} - file.u16leAt(4) + 1;   // xmax - xmin + 1
  const long r = long{file.u16leAt(10)} - file.u16leAt(6) + 1;  // ymax - ymin + 1
  const unsigned planes = file.u8At(65);
  const std::size_t bytesPerLine = file.u16leAt(66);
  if (w < 0 || r < 0) return refuse(ErrorCode::badInput, "picture with a negative size");
  if (w > 0xFFFF || r > 0xFFFF) return refuse(ErrorCode::badInput, "picture larger than 65535 pixels");
  const uint32_t width = static_cast<uint32_t>(w), rows = static_cast<uint32_t>(r);

  // The bit depth is judged when the first scan line is handled; a picture without lines has no check.
  if (rows > 0 && bitsPerPixel != 1 && bitsPerPixel != 8) {
    return readFailure(ErrorCode::rowCheck, "unsupported bit depth %u", bitsPerPixel);
  }
  if (planes < 1 || planes > 4) return refuse(ErrorCode::badInput, "unsupported number of colour planes");
  const std::size_t needed = bitsPerPixel == 1 ? (std::size_t{width} + 7) / 8 : width;
  if (rows > 0 && bytesPerLine < needed)
    return refuse(ErrorCode::badInput, "scan lines shorter than the picture");
  const bool palette256 = bitsPerPixel == 8 && planes == 1;
  if (palette256 && fileSize < kPcxPaletteSize)
    return refuse(ErrorCode::badInput, "the 256-colour palette is missing");

  // Two encoded bytes give at most 63 decoded ones: a header that asks for more than the file can hold is
  // damaged, and is refused before anything large is allocated.
  const std::size_t encoded = fileSize - kPcxHeaderSize;
  if (std::size_t{rows} * planes * bytesPerLine > 32 * encoded + 63)
    return refuse(ErrorCode::badInput, "the picture data ends early");

  if (!stiSizeAllowed(rows, width)) return refuseStiSize(rows, width);
  return success();
}

}  // namespace

Status checkPcxHead(std::span<const uint8_t> head, std::size_t fileSize) {
  // A head shorter than the header is the whole file: the reader judges it.
  if (head.size() < kPcxHeaderSize) return success();
  ByteCursor file(head.data(), head.size());
  return checkPcxHeader(file, fileSize);
}

Result<StiImage> readPcx(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor file(bytes.data(), bytes.size());
  if (Status header = checkPcxHeader(file, bytes.size()); !header) return std::move(header.error());
  const unsigned bitsPerPixel = file.u8At(3);
  const uint32_t width = static_cast<uint32_t>(long{file.u16leAt(8)} - file.u16leAt(4) + 1);
  const uint32_t rows = static_cast<uint32_t>(long{file.u16leAt(10)} - file.u16leAt(6) + 1);
  const unsigned planes = file.u8At(65);
  const std::size_t bytesPerLine = file.u16leAt(66);
  const bool palette256 = bitsPerPixel == 8 && planes == 1;
  const std::size_t encoded = bytes.size() - kPcxHeaderSize;
  StiPtr image = allocStiImage(rows, width);
  if (!image) return refuse(ErrorCode::noMemory, "not enough memory for the pattern");
  uint8_t* sti = image.get();
  sti[kStiBackground] = 255;
  sti[kStiColourCount] = 255;

  std::vector<uint8_t> lines(std::size_t{planes} * bytesPerLine);
  uint8_t* plane[4] = {};
  for (unsigned p = 0; p < planes; ++p) plane[p] = lines.data() + p * bytesPerLine;

  RunDecoder decoder{ByteCursor(bytes.data() + kPcxHeaderSize, encoded)};
  std::vector<uint32_t> colours;  // true colour: numbered in order of first appearance
  for (uint32_t line = 0; line < rows; ++line) {
    for (unsigned p = 0; p < planes; ++p)
      if (!decoder.decode(plane[p], bytesPerLine))
        return refuse(ErrorCode::badInput, "the picture data ends early");
    uint8_t* row = stiStitchData(sti) + std::size_t{rows - 1 - line} * width;
    if (bitsPerPixel == 1) {
      for (uint32_t x = 0; x < width; ++x) {
        const unsigned shift = 7 - (x % 8);
        uint8_t v = 0;
        for (unsigned p = 0; p < planes; ++p) v |= ((plane[p][x / 8] >> shift) & 1) << p;
        row[x] = v;
      }
    } else if (planes == 1) {
      std::memcpy(row, plane[0], width);
    } else if (planes == 3) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t colour = plane[0][x] << 16 | plane[1][x] << 8 | plane[2][x];
        std::size_t number = 0;
        while (number < colours.size() && colours[number] != colour) ++number;
        if (number == colours.size()) {
          if (colours.size() == 256)
            return refuse(ErrorCode::badInput, "true-colour picture with more than 256 colours");
          colours.push_back(colour);
        }
        row[x] = static_cast<uint8_t>(number);
      }
    }
    // 8 bits in two or four planes: no colours are known, the stitches stay 0.
  }

  if (bitsPerPixel == 1 && planes == 1) {
    stiSetColour(sti, 0, 0, 0, 0);
    stiSetColour(sti, 1, 255, 255, 255);
    sti[kStiColourCount] = 0;
  } else if (bitsPerPixel == 1) {
    for (int i = 0; i < 16; ++i)
      stiSetColour(sti, i, file.u8At(16 + 3 * i), file.u8At(17 + 3 * i), file.u8At(18 + 3 * i));
  } else if (palette256) {
    const std::size_t at = bytes.size() - kPcxPaletteSize;
    for (int i = 0; i < 255; ++i)
      stiSetColour(sti, i, file.u8At(at + 3 * i), file.u8At(at + 3 * i + 1), file.u8At(at + 3 * i + 2));
  } else if (planes == 3) {
    for (std::size_t i = 0; i < colours.size(); ++i)
      stiSetColour(sti, static_cast<int>(i), colours[i] >> 16, (colours[i] >> 8) & 255, colours[i] & 255);
  }
  stiSetColour(sti, 255, 255, 255, 255);

  // The monochrome form keeps its colour count of 0.
  const uint8_t count = sti[kStiColourCount];
  finishStiImage(sti, FinishVariant::rowsMore);
  if (count != 255) sti[kStiColourCount] = count;

  const std::size_t size = stiImageSize(rows, width);
  return StiImage(std::move(image), size);
}

}  // namespace purlgate
