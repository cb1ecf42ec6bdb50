// SPDX-License-Identifier: GPL-3.0-or-later
// The console's form of a pattern: the stitch values adapted to what the console accepts and the rows
// in the console's run-length code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace purlgate {

// Adapts the stitch values of a StiImage in place for the console. Colour patterns are raised by 48
// until no stitch is 0 or 255; false when no such raise exists (after 16 raises the values are back
// where they started). imageSize guards every access.
bool adaptStitchValues(uint8_t* image, std::size_t imageSize);

// Encodes a StiImage: W, R, 0 (little-endian u16 each), then R row records. Empty when the image is
// not whole.
std::vector<uint8_t> encodeStiImage(const uint8_t* image, std::size_t imageSize);

// Encodes one row of stitches into a row record (L, runs, end byte), appended to out.
void encodeRow(const uint8_t* stitches, std::size_t count, std::vector<uint8_t>& out);

// Where the rows of an encoded pattern lie, as found by the check.
struct EncodedLayout {
  uint16_t stitches = 0;                // W
  uint16_t rows = 0;                    // R
  int colours = 1;                      // the colours-per-row byte
  std::vector<std::size_t> rowOffsets;  // offset of each row record's L field
};

// Checks encoded data row by row (every row decodes to W stitches and ends with 0, and its L field
// matches its length) and counts the colours per row. False when the data fail the check.
bool checkEncodedPattern(const uint8_t* data, std::size_t size, EncodedLayout& layout);

}  // namespace purlgate
