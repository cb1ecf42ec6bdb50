// The pattern picture: an 8-bit bitmap drawn from a stitch image.
#pragma once

#include <cstdint>

namespace purlgate {

// Input from inData/inSize, or read from the file inPath; output to the file outPath, or returned through
// outImage/outSize (a malloc block the caller frees). Style 0 is the only style. Result 0 on success,
// 4 when the input is no stitch image, -3 when a file cannot be read or written.
int StiToBmp(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath,
             const uint8_t* inData, uint32_t inSize, int style);

}  // namespace purlgate
