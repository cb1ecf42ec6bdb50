// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC and HEIF pictures from outside into the prepare step (see picture_fuzz.h).
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return purlgate::fuzz::decodeAndPrepare(purlgate::decodeHeif, data, size);
}
