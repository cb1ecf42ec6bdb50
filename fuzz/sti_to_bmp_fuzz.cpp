// SPDX-License-Identifier: GPL-3.0-or-later
// Draws arbitrary bytes as a stitch image: either refused or drawn, never a fault.
#include <cstdint>
#include <cstdlib>

#include "patterns/sti_to_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* picture = nullptr;
  uint32_t pictureSize = 0;
  purlgate::StiToBmp(nullptr, &picture, &pictureSize, nullptr, data, static_cast<uint32_t>(size), 0);
  std::free(picture);
  return 0;
}
