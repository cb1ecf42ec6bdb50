// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/sti_image.h"

#include <cstdlib>
#include <cstring>

namespace purlgate {

void StiFree::operator()(uint8_t* p) const {
  std::free(p);
}

void freeStiImage(uint8_t* image) {
  std::free(image);
}

StiPtr allocStiImage(uint32_t rows, uint32_t stitches, std::size_t extra) {
  if (!stiSizeAllowed(rows, stitches) || extra > kStiMaxSize) return nullptr;
  const std::size_t size = stiImageSize(rows, stitches, extra);
  if (size > kStiMaxSize) return nullptr;
  StiPtr image(static_cast<uint8_t*>(std::calloc(size, 1)));
  if (!image) return nullptr;
  uint8_t* p = image.get();
  std::memcpy(p, "Sti", 4);
  p[kStiRows] = rows & 0xFF;
  p[kStiRows + 1] = rows >> 8;
  p[kStiStitches] = stitches & 0xFF;
  p[kStiStitches + 1] = stitches >> 8;
  return image;
}

bool isStiImage(const uint8_t* image, std::size_t size) {
  if (!image || size < kStiFixedSize || std::memcmp(image, "Sti", 4) != 0) return false;
  return size >= stiImageSize(stiRows(image), stiStitches(image));
}

uint16_t stiRows(const uint8_t* image) {
  return image[kStiRows] | (image[kStiRows + 1] << 8);
}
uint16_t stiStitches(const uint8_t* image) {
  return image[kStiStitches] | (image[kStiStitches + 1] << 8);
}

void stiSetColour(uint8_t* image, int index, uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t* e = stiPaletteEntry(image, index);
  e[0] = blue;
  e[1] = green;
  e[2] = red;
}

uint32_t stiExtraFlags(const uint8_t* image) {
  const uint8_t* p = image + kStiExtraFlags;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

bool stiTestExtra(const uint8_t* image, uint32_t flag) {
  return (stiExtraFlags(image) & flag) != 0;
}

void stiSetExtra(uint8_t* image, uint32_t flag) {
  const uint32_t v = stiExtraFlags(image) | flag;
  for (int i = 0; i < 4; ++i) image[kStiExtraFlags + i] = (v >> (8 * i)) & 0xFF;
}

void stiSetBackground16(uint8_t* image, uint16_t value) {
  image[kStiBackground] = value & 0xFF;
  image[kStiBackgroundOrigin] = value >> 8;
}

int chooseBackground(const StiStats& s, FinishVariant variant) {
  int chosen = 0;
  uint32_t chosenRows = 0, chosenStitches = 0;
  for (int v = 0; v < 256; ++v) {
    const bool better = variant == FinishVariant::rowsAtLeast
                            ? s.rowsWith[v] >= chosenRows && s.stitchesWith[v] > chosenStitches
                            : s.rowsWith[v] > chosenRows && s.stitchesWith[v] > chosenStitches;
    if (better) {
      chosen = v;
      chosenRows = s.rowsWith[v];
      chosenStitches = s.stitchesWith[v];
    }
  }
  return chosen;
}

void finishStiImage(uint8_t* image, FinishVariant variant) {
  finishStiImage(image, variant, nullptr);
}

StiRowCounter::StiRowCounter() {
  std::memset(&totals_, 0, sizeof totals_);
  std::memset(lastRow_, 0, sizeof lastRow_);
}

void StiRowCounter::addRow(const uint8_t* row, uint32_t width) {
  if (last_ && width == lastWidth_ && std::memcmp(row, last_, width) == 0) {
    ++repeats_;
    last_ = row;
    return;
  }
  flushRepeats();
  // The row is counted into four tables in turn: a run of one value (the usual case) would otherwise make
  // every count wait for the one before it.
  uint32_t counts[4][256] = {};
  uint32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    ++counts[0][row[x]];
    ++counts[1][row[x + 1]];
    ++counts[2][row[x + 2]];
    ++counts[3][row[x + 3]];
  }
  for (; x < width; ++x) ++counts[0][row[x]];
  uint32_t inRow = 0;
  for (int v = 0; v < 256; ++v) {
    lastRow_[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    inRow += lastRow_[v] != 0;
  }
  if (inRow > colourCount_) colourCount_ = inRow;
  repeats_ = 1;
  last_ = row;
  lastWidth_ = width;
}

void StiRowCounter::flushRepeats() {
  for (int v = 0; v < 256; ++v) {
    totals_.stitchesWith[v] += repeats_ * lastRow_[v];
    totals_.rowsWith[v] += lastRow_[v] != 0 ? repeats_ : 0;
  }
  repeats_ = 0;
}

void StiRowCounter::renumber(const uint8_t map[256]) {
  flushRepeats();
  StiStats renumbered;
  std::memset(&renumbered, 0, sizeof renumbered);
  for (int v = 0; v < 256; ++v) {
    if (totals_.rowsWith[v] == 0) continue;
    renumbered.rowsWith[map[v]] = totals_.rowsWith[v];
    renumbered.stitchesWith[map[v]] = totals_.stitchesWith[v];
  }
  totals_ = renumbered;
  last_ = nullptr;  // the stitches of the last row change too
}

void StiRowCounter::finish(uint8_t* image, FinishVariant variant, StiStats* stats) {
  flushRepeats();
  const StiStats& s = totals_;
  image[kStiColourCount] = static_cast<uint8_t>(colourCount_ > 255 ? 255 : colourCount_);
  for (int v = 0; v < 256; ++v)
    if (s.rowsWith[v] != 0) stiPaletteEntry(image, v)[3] = kEntryUsed;
  const int chosen = chooseBackground(s, variant);
  stiSetBackground16(image, static_cast<uint16_t>(chosen));
  stiPaletteEntry(image, chosen)[3] |= kEntryBackground;
  if (stats) *stats = s;
}

void finishStiImage(uint8_t* image, FinishVariant variant, StiStats* stats) {
  const uint32_t rows = stiRows(image), width = stiStitches(image);
  const uint8_t* stitches = stiStitchData(image);
  StiRowCounter counter;
  for (uint32_t r = 0; r < rows; ++r) counter.addRow(stitches + std::size_t{r} * width, width);
  counter.finish(image, variant, stats);
}

}  // namespace purlgate
