// SPDX-License-Identifier: GPL-3.0-or-later
// The two built-in 16-colour tables that several readers use: the text palette (colour of the
// characters "0" to "?") and the shifted text palette (the same list rotated by one place).
#pragma once

#include <cstdint>

namespace purlgate {

struct Bgr {
  uint8_t blue, green, red;
};

extern const Bgr kTextPalette[16];
extern const Bgr kShiftedTextPalette[16];

// Copies a 16-colour table into palette entries first .. first + 15 (colours only; flags untouched).
void putPalette16(uint8_t* image, int first, const Bgr (&table)[16]);

}  // namespace purlgate
