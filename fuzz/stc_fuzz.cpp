// Feeds arbitrary bytes to the reader; every outcome must be a code, never a fault or a leak.
#include <cstdint>
#include <vector>

#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "platform/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    purlgate::setMessageHook(
        [](const std::string&, const std::string&, purlgate::MessageButtons) { return 1; });
    return true;
  }();
  (void)quiet;
  std::vector<uint8_t> bytes(data, data + size);
  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  purlgate::ReadStc(nullptr, &image, &imageSize, "fuzz.stc", bytes.data(),
                    static_cast<uint32_t>(bytes.size()));
  purlgate::freeStiImage(image);
  return 0;
}
