// SPDX-License-Identifier: GPL-3.0-or-later
// sRGB, linear light and OKLab, the perceptual space in which colours are chosen and compared.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace purlgate {

struct Lab {
  float l = 0, a = 0, b = 0;
};

inline float distance2(const Lab& p, const Lab& q) {
  const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

// sRGB byte to linear light, 0 to 1.
const float* srgbToLinearTable();

inline Lab linearToOklab(float r, float g, float b) {
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

inline Lab srgbToOklab(const uint8_t* rgb) {
  const float* lin = srgbToLinearTable();
  return linearToOklab(lin[rgb[0]], lin[rgb[1]], lin[rgb[2]]);
}

// OKLab back to sRGB bytes, clamped to the gamut.
std::array<uint8_t, 3> oklabToSrgb(const Lab& c);

}  // namespace purlgate
