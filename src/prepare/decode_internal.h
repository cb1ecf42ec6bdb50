// SPDX-License-Identifier: GPL-3.0-or-later
// What the picture decoders share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/result.h"
#include "prepare/prepare.h"

namespace purlgate {

// Whether a picture of this size is within the caps (kMaxSourceSide, kMaxSourcePixels); the refusal if not.
bool sizeAllowed(uint64_t width, uint64_t height);
Error sizeError(uint64_t width, uint64_t height);
Error pixelMemoryError();

// Allocates p.rgb for p.width x p.height; false when memory runs out (a refusal, not an abort).
bool allocatePixels(SourcePicture& p);

// The distinct colours of RGB pixels.
uint32_t countColours(const uint8_t* rgb, std::size_t pixels);

// RGBA pixels over a white ground, into RGB: a drawing saved with a transparent ground is knitted on a light
// ground.
inline void overWhite(const uint8_t* rgba, uint8_t* rgb, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4, rgb += 3) {
    const uint32_t a = rgba[3], back = 255 * (255 - a);
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>((rgba[k] * a + back + 127) / 255);
  }
}

}  // namespace purlgate
