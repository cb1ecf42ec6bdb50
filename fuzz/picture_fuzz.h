// SPDX-License-Identifier: GPL-3.0-or-later
// A picture decoder of the prepare step over bytes from outside, and the actions on what it gives. Every
// outcome must be a refusal or a whole pattern — never a fault, a hang or a leak.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "prepare/prepare.h"

namespace purlgate::fuzz {

template <typename Decode>
int decodeAndPrepare(Decode decode, const uint8_t* data, size_t size) {
  auto source = decode(data, size);
  if (!source) return 0;
  const SourcePicture& s = *source;
  if (s.rgb.size() < std::size_t{s.width} * s.height * 3 || s.width == 0 || s.height == 0) std::abort();
  // Keep the actions quick for pictures the decoder made large.
  if (std::size_t{s.width} * s.height > (std::size_t{1} << 20)) return 0;
  PrepareOptions o;
  o.width = 1 + size % 64;
  o.cropX = s.fullWidth / 4;
  o.cropY = s.fullHeight / 4;
  o.cropW = s.fullWidth - o.cropX;
  o.cropH = s.fullHeight - o.cropY;
  auto r = preparePattern(s, o);
  if (r) {
    const IndexedPicture& p = r->pattern;
    if (p.pixels.size() != std::size_t{p.width} * p.height || p.palette.empty()) std::abort();
    for (uint8_t v : p.pixels)
      if (v >= p.palette.size()) std::abort();
  }
  return 0;
}

}  // namespace purlgate::fuzz
