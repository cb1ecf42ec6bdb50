// BPF pattern files from outside: every outcome must be a code, never a fault, a leak or a hang.
#include <cstdint>
#include <vector>

#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  purlgate::ReadBpf(nullptr, &image, &imageSize, "fuzz.bpf", bytes.data(),
                    static_cast<uint32_t>(bytes.size()));
  purlgate::freeStiImage(image);
  return 0;
}
