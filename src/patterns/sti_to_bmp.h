// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern picture: an 8-bit bitmap drawn from a stitch image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "patterns/sti_image.h"
#include "platform/result.h"

namespace purlgate {

// The picture as the bytes of a BMP file, in a malloc block.
struct PatternPicture {
  StiPtr bytes;
  std::size_t size = 0;
};

// Draws the picture of the stitch image `sti`. Errors: badInput when the bytes are no stitch image,
// tooLarge when the picture would be larger than 256 MiB, noMemory; each with its reason.
Result<PatternPicture> drawPatternPicture(std::span<const uint8_t> sti);

// Input from inData/inSize, or read from the file inPath; output to the file outPath, or returned through
// outImage/outSize (a malloc block the caller frees). Style 0 is the only style. Result 0 on success,
// 4 when the input is no stitch image, -3 when a file cannot be read or written, -2 when the picture
// would be larger than 256 MiB, -255 when memory is short (drawPatternPicture gives the reasons).
int StiToBmp(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
             const uint8_t* inData, uint32_t inSize, int style);

}  // namespace purlgate
