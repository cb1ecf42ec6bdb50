// SPDX-License-Identifier: GPL-3.0-or-later
// KSW pattern files from outside (see reader_fuzz.h), read as the loader reads them.
#include "reader_fuzz.h"

namespace {
int readKsw(const char* outPath, uint8_t** outImage, uint32_t* outSize, const char* inPath, uint8_t* inData,
            uint32_t inSize) {
  return purlgate::ReadKsw(outPath, outImage, outSize, inPath, inData, inSize, 1);
}
}  // namespace

PURLGATE_READER_FUZZ(readKsw, "fuzz.ksw", true)
