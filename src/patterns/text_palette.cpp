// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/text_palette.h"

#include "patterns/sti_image.h"

namespace purlgate {

// Each entry lists blue, green, red in that order, as Bgr declares them; entry 7 is white and
// entry 8 black.
const Bgr kTextPalette[16] = {
    {255, 128, 0}, {0, 0, 255},     {0, 255, 0},   {255, 0, 0},     {0, 255, 255}, {255, 0, 255},
    {255, 255, 0}, {255, 255, 255}, {0, 0, 0},     {0, 0, 128},     {0, 128, 0},   {128, 0, 0},
    {0, 128, 128}, {128, 0, 128},   {128, 128, 0}, {128, 128, 128},
};

// The same sixteen colours as kTextPalette moved one place earlier, so its first entry ends up
// last here.
const Bgr kShiftedTextPalette[16] = {
    {0, 0, 255},     {0, 255, 0},   {255, 0, 0},     {0, 255, 255}, {255, 0, 255}, {255, 255, 0},
    {255, 255, 255}, {0, 0, 0},     {0, 0, 128},     {0, 128, 0},   {128, 0, 0},   {0, 128, 128},
    {128, 0, 128},   {128, 128, 0}, {128, 128, 128}, {255, 128, 0},
};

// Only the first three bytes of each entry are written. Nothing checks the range, so the caller
// keeps first + 15 within the palette.
void putPalette16(uint8_t* image, int first, const Bgr (&table)[16]) {
  for (int i = 0; i < 16; ++i) {
    uint8_t* e = stiPaletteEntry(image, first + i);
    e[0] = table[i].blue;
    e[1] = table[i].green;
    e[2] = table[i].red;
  }
}

}  // namespace purlgate
