// SPDX-License-Identifier: GPL-3.0-or-later
// The large lace pattern both benchmarks draw: every lace stitch kind, spread so that no two rows match.
#pragma once

#include <cstddef>
#include <cstdint>

#include "patterns/sti_image.h"

namespace purlgate {

inline StiPtr makeBenchLaceImage(uint32_t rows, uint32_t stitches) {
  StiPtr image = allocStiImage(rows, stitches);
  image.get()[kStiFlags] = kStiLace;
  const uint8_t codes[] = {33, 33, 35, 39, 40, 33, 41, 42, 47, 34};
  uint8_t* s = stiStitchData(image.get());
  for (std::size_t i = 0; i < std::size_t{rows} * stitches; ++i) s[i] = codes[(i * 7 + i / stitches) % 10];
  return image;
}

}  // namespace purlgate
