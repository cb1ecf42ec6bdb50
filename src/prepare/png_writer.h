// SPDX-License-Identifier: GPL-3.0-or-later
// Indexed pictures written as PNG: what `purlgate-cli picture` and the prepare step put on disk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace purlgate {

// Stitches and rows per 10 cm.
struct Gauge {
  double stitches = 30;
  double rows = 40;
};

// An 8-bit indexed picture, rows top down, one byte per pixel; every index lies within the palette.
struct IndexedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<std::array<uint8_t, 3>> palette;  // 1 to 256 colours
  std::vector<uint8_t> pixels;                  // width * height indices
  // The gauge the pattern was prepared for: a PNG carries it in a text chunk (see picture_kind.h).
  std::optional<Gauge> gauge;
};

// Encodes the picture as an 8-bit palette PNG: the file's bytes, or badArgument for a picture that is not
// whole (no palette, more than 256 colours, a size of 0, too few pixels, an index beyond the palette), or
// noMemory.
Result<std::vector<uint8_t>> encodeIndexedPng(const IndexedPicture& picture);

// Encodes the picture and writes it through writeFileBytes.
Status writeIndexedPng(const std::string& path, const IndexedPicture& picture);

}  // namespace purlgate
