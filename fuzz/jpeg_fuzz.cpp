// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG pictures from outside into the prepare step: the marker walk (EXIF orientation, Adobe marker), the
// decoder with scaling, and the actions on what it gives. Every outcome must be a refusal or a whole pattern
// — never a fault, a hang or a leak.
//
// The first input byte picks the pattern width asked for (0: the picture's own), so that the scaled
// decoding and the crop of the scaled picture are reached too.
#include <cstdint>
#include <cstdlib>

#include "prepare/prepare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace purlgate;
  if (size == 0) return 0;
  PrepareOptions o;
  o.width = data[0] % 64;
  o.colours = 2 + data[0] % 3;
  ++data;
  --size;
  auto source = decodeJpeg(data, size, &o);
  if (!source) return 0;
  const SourcePicture& s = *source;
  if (s.rgb.size() != std::size_t{s.width} * s.height * 3) std::abort();
  // Keep the actions quick for pictures the decoder made large.
  if (std::size_t{s.width} * s.height > (std::size_t{1} << 20)) return 0;
  o.cropX = s.fullWidth / 4;
  o.cropY = s.fullHeight / 4;
  o.cropW = s.fullWidth - o.cropX;
  o.cropH = s.fullHeight - o.cropY;
  o.rotate = 90;
  auto r = preparePattern(s, o);
  if (r) {
    const IndexedPicture& p = r->pattern;
    if (p.pixels.size() != std::size_t{p.width} * p.height || p.palette.empty()) std::abort();
    for (uint8_t v : p.pixels)
      if (v >= p.palette.size()) std::abort();
  }
  return 0;
}
