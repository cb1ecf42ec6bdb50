// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern picture. Small patterns and symbol patterns get one 8 x 8 cell per stitch with stitch shapes
// and knitting symbols; large colour patterns are drawn at 4, 2 or 1 pixel per stitch.
#include "patterns/sti_to_bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "patterns/sti_image.h"
#include "platform/file_io.h"

namespace purlgate {

namespace {

constexpr uint8_t kInk = 254;  // grid lines and symbol ink on white ground
constexpr uint8_t kWhite = 255;
constexpr uint8_t kGrey = 253;  // the grid of the framed picture
constexpr std::size_t kBmpHeader = 54;
constexpr std::size_t kBmpPixels = kBmpHeader + 1024;
// The largest picture drawn: 256 MiB of pixels, ten times the cell picture of a symbol pattern of 800
// rows by 500 stitches. Beyond it a picture helps nobody and only exhausts memory.
constexpr std::size_t kMaxPicture = std::size_t{256} << 20;

// Eight rows, top first; '#' a set pixel.
using Glyph = const char* [8];

const Glyph kStitchCell = {"#.....#.", "##...##.", "###.###.", "###.###.",
                           "###.###.", "###.###.", ".##.##..", "..#.#..."};

struct SymbolGlyph {
  uint8_t code;
  Glyph rows;
};

const SymbolGlyph kSymbols[] = {
    {33, {"........", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#..."}},
    {34, {"........", "........", "........", "........", "..#####.", "........", "........", "........"}},
    {35, {"........", "...###..", "..#...#.", ".#.....#", ".#.....#", ".#.....#", "..#...#.", "...###.."}},
    {39, {"........", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
    {40, {"........", ".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......"}},
    {41, {"........", ".......#", "......#.", ".....#..", "....#...", "...#.#..", "..#...#.", ".#.....#"}},
    {42, {"........", ".#......", "..#.....", "...#....", "....#...", "...#.#..", "..#...#.", ".#.....#"}},
    {47, {"........", "....#...", "....#...", "....#...", "....#...", "...###..", "..#.#.#.", ".#..#..#"}},
    {177, {"........", ".#......", ".##.....", ".###....", ".####...", ".###....", ".##.....", ".#......"}},
    {179, {"........", ".......#", "......##", ".....###", "....####", ".....###", "......##", ".......#"}},
    {64, {"........", ".#..#..#", ".#..#..#", "..#.#.#.", "..#.#.#.", "...###..", "....#...", "....#..."}},
    {72, {"........", "...###..", "..#...#.", ".#.....#", ".#.....#", ".#.....#", ".#.....#", ".#.....#"}},
    {74, {".#.....#", ".#.....#", ".#.....#", ".#.....#", ".#.....#", ".#.....#", ".#.....#", ".#.....#"}},
    {138, {"........", "........", "........", "........", ".#.....#", ".#.....#", "..#...#.", "...###.."}},
};

// Border marks 1 to 8.
const Glyph kMarks[8] = {
    {"....####", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#"},
    {"####....", "........", "........", "........", "........", "........", "........", "........"},
    {"########", "........", "........", "........", "........", "........", "........", "........"},
    {"########", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#"},
    {".......#", ".......#", ".......#", ".......#", "........", "........", "........", "........"},
    {"........", "........", "........", "........", ".......#", ".......#", ".......#", ".......#"},
    {".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#"},
    {"########", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#"},
};

const char* const kShape4[4] = {".#.#", ".#.#", ".###", "..#."};
const char* const kShape2[2] = {".#", "#."};

// A glyph as bit rows, top first; bit 7 is the leftmost pixel.
struct Bits {
  uint8_t rows[8];
};

Bits toBits(const Glyph& g) {
  Bits b{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (g[y][x] == '#') b.rows[y] |= static_cast<uint8_t>(0x80 >> x);
  return b;
}

struct GlyphTables {
  Bits stitchCell;
  Bits marks[8];
  const Bits* symbols[256] = {};
  Bits symbolBits[sizeof kSymbols / sizeof kSymbols[0]];
  GlyphTables() {
    stitchCell = toBits(kStitchCell);
    for (int m = 0; m < 8; ++m) marks[m] = toBits(kMarks[m]);
    for (std::size_t i = 0; i < sizeof kSymbols / sizeof kSymbols[0]; ++i) {
      symbolBits[i] = toBits(kSymbols[i].rows);
      symbols[kSymbols[i].code] = &symbolBits[i];
    }
  }
};

const GlyphTables& glyphs() {
  static const GlyphTables tables;
  return tables;
}

struct Canvas {
  uint8_t* pixels = nullptr;
  std::size_t stride = 0, width = 0, height = 0;
};

// Draws an n x n glyph (n rows of n characters, top first) whose bottom-left pixel is at (row, column) of the
// bottom-up bitmap. The size comes from the array itself, so it cannot disagree with the glyph.
template <std::size_t n>
void drawGlyph(Canvas& c, std::size_t row, std::size_t column, const char* const (&rows)[n], uint8_t set,
               uint8_t clear) {
  for (std::size_t y = 0; y < n; ++y) {
    uint8_t* line = c.pixels + (row + n - 1 - y) * c.stride + column;
    for (std::size_t x = 0; x < n; ++x) line[x] = rows[y][x] == '#' ? set : clear;
  }
}

// For each bit row, 8 bytes that are 0xFF where a pixel is set (the leftmost pixel first in memory).
struct ByteMasks {
  uint64_t of[256];
  ByteMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      uint8_t bytes[8];
      for (int x = 0; x < 8; ++x) bytes[x] = (bits & (0x80 >> x)) ? 0xFF : 0;
      std::memcpy(&of[bits], bytes, 8);
    }
  }
};

const ByteMasks& byteMasks() {
  static const ByteMasks masks;
  return masks;
}

// The same for an 8 x 8 glyph in bit rows: each pixel row is put together as 8 bytes and stored at once,
// which matters for the pictures of large symbol patterns (tens of millions of pixels).
void drawCell(Canvas& c, std::size_t row, std::size_t column, const Bits& g, uint8_t set, uint8_t clear) {
  const ByteMasks& masks = byteMasks();
  const uint64_t setBytes = 0x0101010101010101ull * set, clearBytes = 0x0101010101010101ull * clear;
  uint8_t* line = c.pixels + (row + 7) * c.stride + column;
  for (int y = 0; y < 8; ++y, line -= c.stride) {
    const uint64_t m = masks.of[g.rows[y]];
    const uint64_t bytes = (setBytes & m) | (clearBytes & ~m);
    std::memcpy(line, &bytes, 8);
  }
}

bool isWhite(const uint8_t* image, int index) {
  const uint8_t* e = stiPaletteEntry(image, index);
  return e[0] == 255 && e[1] == 255 && e[2] == 255;
}

void drawCells(Canvas& c, const uint8_t* image, std::size_t imageSize, bool framed) {
  const std::size_t rows = stiRows(image), width = stiStitches(image);
  const uint8_t flags = image[kStiFlags];
  const bool symbols = (flags & (kStiLace | kStiTechnique)) != 0;
  const uint8_t* stitches = stiStitchData(image);
  const bool rowBytes = imageSize == stiImageSize(rows, width, rows);
  const std::size_t offset = framed ? 1 : 0;
  const GlyphTables& tables = glyphs();
  const ByteMasks& masks = byteMasks();

  // The eight pixel rows of the cell of each stitch value, top first, as 8 bytes each. A row of cells is
  // drawn one pixel row at a time, left to right, so the picture is written in the order it lies in memory.
  // The cells depend on ground and ink, which only a row-byte block changes from row to row.
  uint64_t cellRows[8][256];
  int builtGround = -1, builtInk = -1;
  auto buildCells = [&](uint8_t ground, uint8_t ink) {
    if (ground == builtGround && ink == builtInk) return;
    builtGround = ground;
    builtInk = ink;
    for (int v = 0; v < 256; ++v) {
      const Bits* g = symbols ? tables.symbols[v] : nullptr;
      const uint8_t set = g ? ink : static_cast<uint8_t>(v), clear = g ? ground : framed ? kGrey : kInk;
      const uint64_t setBytes = 0x0101010101010101ull * set, clearBytes = 0x0101010101010101ull * clear;
      for (int y = 0; y < 8; ++y) {
        const uint64_t m = masks.of[(g ? *g : tables.stitchCell).rows[y]];
        cellRows[y][v] = (setBytes & m) | (clearBytes & ~m);
      }
    }
  };

  uint8_t ground = image[kStiBackground];
  uint8_t ink = isWhite(image, ground) ? kInk : kWhite;
  for (std::size_t r = 0; r < rows; ++r) {
    if (rowBytes) {
      ground = stitches[rows * width + r];
      ink = isWhite(image, ground) ? kInk : kWhite;
    }
    buildCells(ground, ink);
    const uint8_t* values = stitches + r * width;
    for (int y = 0; y < 8; ++y) {
      uint8_t* line = c.pixels + (8 * (r + offset) + 7 - y) * c.stride + 8 * offset;
      const uint64_t* cell = cellRows[y];
      for (std::size_t s = 0; s < width; ++s, line += 8) std::memcpy(line, &cell[values[s]], 8);
    }
  }
  if (!framed) return;
  auto mark = [&](std::size_t cellRow, std::size_t cellColumn, int m) {
    drawCell(c, 8 * cellRow, 8 * cellColumn, tables.marks[m - 1], kInk, kWhite);
  };
  for (std::size_t k = 1; k <= rows; ++k) {
    mark(k, 0, k % 5 == 0 ? 4 : 1);
    mark(k, width + 1, k % 5 == 0 ? 3 : 2);
  }
  for (std::size_t j = 1; j <= width; ++j) {
    mark(0, j, j % 5 == 0 ? 7 : 5);
    mark(rows + 1, j, j % 5 == 0 ? 7 : 6);
  }
  mark(0, 0, 8);
  mark(0, width + 1, 3);
  mark(rows + 1, 0, 7);
}

void drawScaled(Canvas& c, const uint8_t* image, int scale) {
  const std::size_t rows = stiRows(image), width = stiStitches(image);
  const uint8_t* stitches = stiStitchData(image);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t s = 0; s < width; ++s) {
      const uint8_t v = stitches[r * width + s];
      if (scale == 4)
        drawGlyph(c, 4 * r, 4 * s, kShape4, v, kInk);
      else if (scale == 2)
        drawGlyph(c, 2 * r, 2 * s, kShape2, v, kInk);
      else
        c.pixels[r * c.stride + s] = v;
    }
  }
}

void put16(uint8_t* p, uint16_t v) {
  p[0] = v & 0xFF;
  p[1] = v >> 8;
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

Result<PatternPicture> drawPatternPicture(std::span<const uint8_t> sti) {
  const uint8_t* image = sti.data();
  if (!isStiImage(image, sti.size())) return makeError(ErrorCode::badInput, "not a stitch image");

  const std::size_t rows = stiRows(image), width = stiStitches(image);
  const uint8_t flags = image[kStiFlags];
  const bool cells = (rows < 26 && width < 26) || (flags & (kStiLace | kStiFramed | kStiTechnique)) != 0;
  const bool framed = cells && (flags & 224) == kStiFramed;

  Canvas c;
  int scale = 8;
  if (cells) {
    c.width = 8 * (width + (framed ? 2 : 0));
    c.height = 8 * (rows + (framed ? 2 : 0));
    c.stride = c.width;
  } else {
    scale = rows <= 50 && width <= 50 ? 4 : rows <= 100 && width <= 100 ? 2 : 1;
    c.width = scale * width;
    c.height = scale * rows;
    c.stride = scale == 4   ? c.width
               : scale == 2 ? 2 * ((width + 1) & ~std::size_t{1})
                            : (width + 3) & ~std::size_t{3};
  }
  const std::size_t pixelBytes = c.stride * c.height;
  if (pixelBytes > kMaxPicture) {
    char reason[128];
    std::snprintf(reason, sizeof reason, "a picture of %zu x %zu pixels is larger than %zu MiB", c.width,
                  c.height, kMaxPicture >> 20);
    return makeError(ErrorCode::tooLarge, reason);
  }
  const std::size_t total = kBmpPixels + pixelBytes;
  StiPtr bmp(static_cast<uint8_t*>(std::malloc(total)));
  if (!bmp) return makeError(ErrorCode::noMemory, "not enough memory for the picture");
  uint8_t* h = bmp.get();
  std::memset(h, 0, kBmpPixels);
  c.pixels = h + kBmpPixels;
  // Unframed cells cover every pixel; other pictures keep white where nothing is drawn.
  if (!cells || framed) std::memset(c.pixels, kWhite, pixelBytes);
  if (cells)
    drawCells(c, image, sti.size(), framed);
  else
    drawScaled(c, image, scale);

  h[0] = 'B';
  h[1] = 'M';
  put32(h + 2, static_cast<uint32_t>(total));  // at most 256 MiB and the headers
  put32(h + 10, kBmpPixels);
  put32(h + 14, 40);
  put32(h + 18, static_cast<uint32_t>(c.width));
  put32(h + 22, static_cast<uint32_t>(c.height));
  put16(h + 26, 1);
  put16(h + 28, 8);
  put32(h + 34, static_cast<uint32_t>(pixelBytes));
  put32(h + 38, 3780);
  put32(h + 42, 1220);
  put32(h + 46, 256);
  std::memcpy(h + kBmpHeader, image + kStiPaletteOffset, 1024);
  if (cells) {
    uint8_t* grey = h + kBmpHeader + 4 * kGrey;
    grey[0] = grey[1] = grey[2] = 128;
  }

  return PatternPicture{std::move(bmp), total};
}

namespace {

int pictureCode(const Error& error) {
  switch (error.code) {
    case ErrorCode::badInput:
      return 4;
    case ErrorCode::tooLarge:
      return -2;
    case ErrorCode::noMemory:
      return -255;
    default:
      return -3;
  }
}

Result<PatternPicture> drawFrom(const char* inPath, const uint8_t* inData, uint32_t inSize) {
  if (inData) return drawPatternPicture(std::span<const uint8_t>(inData, inSize));
  const Result<std::vector<uint8_t>> file = readFileBytes(inPath ? inPath : "", kMaxInputFileSize);
  if (!file) return file.error();
  return drawPatternPicture(*file);
}

}  // namespace

int StiToBmp(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
             const uint8_t* inData, uint32_t inSize, int /*style*/) {
  Result<PatternPicture> picture = makeError(ErrorCode::noMemory, "not enough memory for the pattern");
  try {
    picture = drawFrom(inPath, inData, inSize);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  if (!picture) return pictureCode(picture.error());
  if (outPath) {
    const Status written = writeFileBytes(outPath, picture->bytes.get(), picture->size);
    if (written) return 0;
    errno = written.error().sysErrno;  // callers of this form take the reason from errno
    return -3;
  }
  if (!outImage) return -3;
  *outImage = picture->bytes.release();
  if (outSize) *outSize = static_cast<uint32_t>(picture->size);
  return 0;
}

}  // namespace purlgate
