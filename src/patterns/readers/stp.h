// SPDX-License-Identifier: GPL-3.0-or-later
// The STP reader's unscrambling key and the seam that lets a caller choose the key function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace purlgate {

constexpr std::size_t kStpKeySize = 21000;

// The header fields the key is derived from: a byte at 32, 32-bit numbers at 53 and 57, 16-bit numbers at
// 61 and 63, and the length-prefixed texts at 65 and 96.
struct StpKeyFields {
  uint8_t b32 = 0;
  uint32_t d53 = 0, d57 = 0;
  uint16_t w61 = 0, w63 = 0;
  std::string s65, s96;
};

// Reads the key fields from the start of a file; false when the bytes do not hold them all.
bool readStpKeyFields(const uint8_t* data, std::size_t size, StpKeyFields& out);

// The key the design program scrambles its row records with: kStpKeySize bytes.
std::vector<uint8_t> deriveStpKey(const StpKeyFields& fields);

// ReadStp with another key function (tests scramble their own files with a key they choose). A key shorter
// than a record's data makes that record unreadable (-4).
using StpKeyFunction = std::vector<uint8_t> (*)(const StpKeyFields&);
int readStpWithKey(StpKeyFunction keyFunction, const char* outPath, uint8_t** outImage, uint32_t* outSize,
                   const char* inPath, uint8_t* inData, uint32_t inSize);

}  // namespace purlgate
