// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern picture: an 8-bit bitmap drawn from a stitch image.
#pragma once

#include <cstdint>

namespace purlgate {

// Input from inData/inSize, or read from the file inPath; output to the file outPath, or returned through
// outImage/outSize (a malloc block the caller frees). Style 0 is the only style. Result 0 on success,
// 4 when the input is no stitch image, -3 when a file cannot be read or written, -2 when the picture
// would be larger than 256 MiB, -255 when memory is short; the reason of the last three is noted
// (lastReadFailure).
int StiToBmp(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
             const uint8_t* inData, uint32_t inSize, int style);

}  // namespace purlgate
