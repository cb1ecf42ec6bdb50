// Feeds arbitrary bytes to the reader; every outcome must be a code or a well-formed stitch image,
// never a fault, a hang or a leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One spare byte keeps the pointer non-null for empty input (null would mean "read the file").
  std::vector<uint8_t> bytes(data, data + size);
  bytes.push_back(0);
  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  const int r =
      purlgate::ReadNit(nullptr, &image, &imageSize, "fuzz.nit", bytes.data(), static_cast<uint32_t>(size));
  if (image) {
    if (r < 0 || !purlgate::isStiImage(image, imageSize) ||
        imageSize != purlgate::stiImageSize(purlgate::stiRows(image), purlgate::stiStitches(image)))
      std::abort();
  } else if (r >= 0) {
    std::abort();
  }
  purlgate::freeStiImage(image);
  return 0;
}
