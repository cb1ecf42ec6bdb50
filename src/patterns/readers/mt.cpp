// SPDX-License-Identifier: GPL-3.0-or-later
// Superba/Singer/White pattern files (.mt): a width, then bit-plane rows of up to eight colours. Every
// group of four bytes covers eight stitches: bit 0, bit 1 and bit 2 of their colour numbers, and a byte
// that is not used.
#include "patterns/byte_cursor.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"

namespace purlgate {

namespace {

const uint8_t kMtPalette[16][3] = {
    // blue, green, red
    {32, 96, 48},    {0, 16, 240},    {0, 144, 240}, {0, 240, 240},   {144, 64, 192}, {208, 128, 208},
    {176, 176, 240}, {240, 240, 240}, {0, 0, 0},     {0, 0, 128},     {0, 128, 0},    {128, 0, 0},
    {0, 128, 128},   {128, 0, 128},   {128, 128, 0}, {128, 128, 128},
};

}  // namespace

Result<StiImage> readMt(std::span<const uint8_t> bytes, const ReaderContext&) {
  ByteCursor in(bytes.data(), bytes.size());
  uint16_t width = 0;
  if (!in.readU16be(width) || in.remaining() % 4 != 0 || width == 0) {
    return readFailure(ErrorCode::badInput,
                       width == 0 && in.ok() ? "MT width 0" : "the MT file length does not fit its groups");
  }
  const std::size_t groups = (std::size_t{width} + 7) / 8;
  const std::size_t rows = in.remaining() / 4 / groups;
  if (rows > 0xFFFF) {
    return readFailure(ErrorCode::badInput, "more MT rows than a pattern can hold");
  }

  if (!stiSizeAllowed(rows, width)) return refuseStiSize(rows, width);
  StiPtr image = allocStiImage(static_cast<uint32_t>(rows), width);
  if (!image) return readFailure(ErrorCode::noMemory);
  uint8_t* p = image.get();
  stiSetBackground16(p, 256);  // index 0, given by the file; the statistics pass replaces it
  p[kStiColourCount] = 4;
  uint8_t* stitches = stiStitchData(p);
  for (std::size_t r = 0; r < rows; ++r) {
    uint8_t* row = stitches + r * width;
    for (std::size_t g = 0; g < groups; ++g) {
      const uint8_t* plane = in.take(4);
      if (!plane)
        return readFailure(ErrorCode::badInput);  // cannot happen: the row count came from the length
      const std::size_t first = g * 8;
      for (std::size_t k = 0; k < 8 && first + k < width; ++k)
        row[first + k] = ((plane[0] >> k) & 1) | (((plane[1] >> k) & 1) << 1) | (((plane[2] >> k) & 1) << 2);
    }
  }
  for (int i = 0; i < 16; ++i) {
    uint8_t* e = stiPaletteEntry(p, i);
    e[0] = kMtPalette[i][0];
    e[1] = kMtPalette[i][1];
    e[2] = kMtPalette[i][2];
  }
  finishStiImage(p, FinishVariant::rowsAtLeast);
  const int colours = p[kStiColourCount];
  return StiImage(std::move(image), stiImageSize(static_cast<uint32_t>(rows), width), colours);
}

}  // namespace purlgate
