// SPDX-License-Identifier: GPL-3.0-or-later
// The body shared by the reader fuzz targets: arbitrary bytes go in as the pattern; every outcome must be
// a failure code without an image, or a well-formed stitch image — never a fault, a hang or a leak.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "platform/messages.h"

namespace purlgate::fuzz {

using Reader = int (*)(const char*, uint8_t**, uint32_t*, const char*, uint8_t*, uint32_t);

// exactSize: the reader never adds a per-row block or reserve, so the size must be exactly the stitches'.
inline int runReader(Reader reader, const char* name, const uint8_t* data, std::size_t size, bool exactSize) {
  static const bool quiet = [] {
    setMessageHook([](const std::string&, const std::string&, MessageButtons) { return kAnswerOk; });
    return true;
  }();
  (void)quiet;
  // One spare byte keeps the pointer non-null for empty input (null would mean "read the file").
  std::vector<uint8_t> bytes(data, data + size);
  bytes.push_back(0);
  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  const int r = reader(nullptr, &image, &imageSize, name, bytes.data(), static_cast<uint32_t>(size));
  if (image) {
    // An image counts as the outcome whatever the code says (a BPF merge in doubt hands one out with -64).
    if (!isStiImage(image, imageSize) ||
        (exactSize && imageSize != stiImageSize(stiRows(image), stiStitches(image))))
      std::abort();
  } else if (r >= 0) {
    std::abort();
  }
  freeStiImage(image);
  return 0;
}

}  // namespace purlgate::fuzz

#define PURLGATE_READER_FUZZ(reader, name, exactSize)                            \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) { \
    return purlgate::fuzz::runReader(reader, name, data, size, exactSize);       \
  }
