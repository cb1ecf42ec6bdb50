// SPDX-License-Identifier: GPL-3.0-or-later
// The console's form of a pattern from outside bytes (a file without extension is sent as it stands),
// and the adaptation and encoding of any stitch image a reader may hand over.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/pattern_code.h"
#include "patterns/sti_image.h"

using namespace purlgate;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EncodedLayout layout;
  if (size >= 4 && std::memcmp(data, "Sti", 4) == 0) {
    if (!isStiImage(data, size)) return 0;
    std::vector<uint8_t> image(data, data + size);
    if (!adaptStitchValues(image.data(), image.size())) return 0;
    const std::vector<uint8_t> encoded = encodeStiImage(image.data(), image.size());
    // What the encoder writes must pass the check the transfer makes before sending.
    if (!checkEncodedPattern(encoded.data(), encoded.size(), layout)) std::abort();
    return 0;
  }
  if (!checkEncodedPattern(data, size, layout)) return 0;
  // Every row record the sender will take by its L field lies inside the data.
  for (std::size_t offset : layout.rowOffsets) {
    if (offset + 2 > size) std::abort();
    const std::size_t length = data[offset] | data[offset + 1] << 8;
    if (offset + 2 + length > size) std::abort();
  }
  return 0;
}
