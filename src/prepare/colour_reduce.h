// SPDX-License-Identifier: GPL-3.0-or-later
// Colour reduction for the prepare step: choosing a few colours for a picture, and giving each stitch one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "prepare/colour_space.h"
#include "prepare/prepare.h"

namespace purlgate {

// Up to `count` colours that stand for the pixels of a picture `width` wide, as sRGB, when each row may use
// at most perRow of them: chosen to lessen the sum of distances (in a space that follows CIEDE2000) from
// each pixel to the nearest colour its row may use. More colours never give a larger sum than perRow colours.
// Deterministic: the same pixels give the same colours. Fewer when the pixels hold fewer.
std::vector<std::array<uint8_t, 3>> chooseColours(const std::vector<Lab>& pixels, uint32_t width, int count,
                                                  int perRow);

// Each pixel of a width x height picture as an index into the palette, with the dithering asked for. When
// the palette holds more than perRow colours (at most 32), each row keeps the perRow colours that leave the
// least sum of distances from its pixels to their nearest colour.
std::vector<uint8_t> mapToColours(const std::vector<Lab>& pixels, uint32_t width, uint32_t height,
                                  const std::vector<std::array<uint8_t, 3>>& palette, Dither dither,
                                  int perRow);

}  // namespace purlgate
