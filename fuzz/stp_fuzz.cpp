// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader; every outcome must be a code, never a fault or a leak.
#include <cstdint>
#include <vector>

#include "patterns/readers/readers.h"
#include "patterns/readers/stp.h"
#include "patterns/sti_image.h"

namespace {
// Scrambled rows are hard to reach through the real key, so every input is also read with a zero key,
// which leaves the row records as they stand.
std::vector<uint8_t> zeroKey(const purlgate::StpKeyFields&) {
  return std::vector<uint8_t>(purlgate::kStpKeySize);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (purlgate::StpKeyFunction key : {purlgate::deriveStpKey, zeroKey}) {
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    purlgate::readStpWithKey(key, nullptr, &image, &imageSize, "fuzz.stp", bytes.data(),
                             static_cast<uint32_t>(bytes.size()));
    purlgate::freeStiImage(image);
  }
  return 0;
}
