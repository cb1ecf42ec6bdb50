// SPDX-License-Identifier: GPL-3.0-or-later
#include "patterns/sti_image.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace purlgate {

// The block comes from std::calloc in allocStiImage, so std::free is the matching release.
void StiFree::operator()(uint8_t* p) const {
  std::free(p);
}

void freeStiImage(uint8_t* image) {
  std::free(image);
}

// Size is checked twice: stiSizeAllowed bounds rows times stitches, and the summed size is tested
// again because extra may itself approach kStiMaxSize. calloc leaves the palette, flags and extra
// flags zero. Rows and stitches are stored low byte first; for example, 300 rows are written as 44
// and 1.
StiPtr allocStiImage(uint32_t rows, uint32_t stitches, std::size_t extra) {
  if (!stiSizeAllowed(rows, stitches) || extra > kStiMaxSize) return nullptr;
  const std::size_t size = stiImageSize(rows, stitches, extra);
  if (size > kStiMaxSize) return nullptr;
  StiPtr image(static_cast<uint8_t*>(std::calloc(size, 1)));
  if (!image) return nullptr;
  uint8_t* p = image.get();
  // Four bytes are copied, so the terminating NUL is part of the magic.
  std::memcpy(p, "Sti", 4);
  p[kStiRows] = rows & 0xFF;
  p[kStiRows + 1] = rows >> 8;
  p[kStiStitches] = stitches & 0xFF;
  p[kStiStitches + 1] = stitches >> 8;
  return image;
}

// The fixed-size test comes first so that reading rows and stitches at bytes 4 to 7 stays inside
// the block; the per-row block is not required.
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

// Each palette entry is blue, green, red and then a flag byte at index 3.
void stiSetColour(uint8_t* image, int index, uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t* e = stiPaletteEntry(image, index);
  e[0] = blue;
  e[1] = green;
  e[2] = red;
}

// Bytes 12 to 15 are read little-endian; the top byte is widened to uint32_t before its shift by
// 24.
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

// Example: value 0 has 5 rows and 10 stitches, value 1 has 5 rows and 20. With rowsAtLeast, 1
// replaces 0 because its rows are equal and its stitches greater; with rowsMore, 0 stays. With all
// counts zero the result is 0.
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

// colourCount_ starts at 1, so even an image whose rows are all empty reports one colour.
StiRowCounter::StiRowCounter() {
  std::memset(&totals_, 0, sizeof totals_);
  std::memset(stitches_, 0, sizeof stitches_);
  std::memset(metInRow_, 0, sizeof metInRow_);
  std::memset(lastCounts_, 0, sizeof lastCounts_);
  std::memset(packed_, 0, sizeof packed_);
}

// Repeated rows, wide rows and a change of bit depth while packed counts are pending all go
// through addRow. Pending repeats are flushed before this row's counts replace the last row's.
void StiRowCounter::addPackedRow(const uint8_t* row, const uint8_t* packed, int bits, uint32_t width) {
  const bool repeat = last_ && width == lastWidth_ && std::memcmp(row, last_, width) == 0;
  if (repeat || width >= kWideRow || (packedBits_ != 0 && packedBits_ != bits)) return addRow(row, width);
  flushRepeats();
  // The values of a byte as bits of a mask; whole bytes are counted as bytes, and their stitches are made
  // from those counts at the end.
  static const auto masks = [] {
    std::array<std::array<uint16_t, 256>, 3> m{};
    for (int k = 0; k < 3; ++k) {
      const int b = 1 << k, perByte = 8 / b;
      for (int v = 0; v < 256; ++v)
        for (int i = 0; i < perByte; ++i) m[k][v] |= 1u << ((v >> (8 - b * (i + 1))) & ((1 << b) - 1));
    }
    return m;
  }();
  const uint16_t* mask = masks[bits == 1 ? 0 : bits == 2 ? 1 : 2].data();
  packedBits_ = bits;
  // Only whole bytes are counted packed. For 2 bits and width 10, two bytes hold stitches 0 to 7,
  // and stitches 8 and 9 are counted from the unpacked row.
  const uint32_t whole = width / (8 / bits);
  uint32_t met[4] = {};
  uint32_t i = 0;
  for (; i + 4 <= whole; i += 4) {
    ++packed_[0][packed[i]];
    ++packed_[1][packed[i + 1]];
    ++packed_[2][packed[i + 2]];
    ++packed_[3][packed[i + 3]];
    met[0] |= mask[packed[i]];
    met[1] |= mask[packed[i + 1]];
    met[2] |= mask[packed[i + 2]];
    met[3] |= mask[packed[i + 3]];
  }
  for (; i < whole; ++i) {
    ++packed_[0][packed[i]];
    met[0] |= mask[packed[i]];
  }
  for (uint32_t x = whole * (8 / bits); x < width; ++x) {  // the stitches of a last part byte
    ++stitches_[0][row[x]];
    met[0] |= 1u << row[x];
  }
  const uint32_t all = met[0] | met[1] | met[2] | met[3];
  uint32_t distinct = 0;
  // Packed stitches hold at most 4 bits, so only values 0 to 15 can have been met.
  for (int v = 0; v < 16; ++v)
    if (all & (1u << v)) {
      lastValues_[distinct++] = static_cast<uint8_t>(v);
      ++totals_.rowsWith[v];
    }
  ++rowNumber_;
  // A narrow packed row leaves lastCounts_ unbuilt; a repeat builds them from the unpacked row in
  // addRow.
  lastCounted_ = false;
  lastDistinct_ = distinct;
  if (distinct > colourCount_) colourCount_ = distinct;
  last_ = row;
  lastWidth_ = width;
}

// The stitches of the bytes counted packed.
void StiRowCounter::foldPacked() {
  // Each byte value's count is added to every stitch it holds. Byte 27 met 3 times at 2 bits adds
  // 3 to each of values 0 to 3. This must run before stitches_ is read.
  if (packedBits_ == 0) return;
  const int b = packedBits_, perByte = 8 / b;
  for (int v = 0; v < 256; ++v) {
    const uint32_t n = packed_[0][v] + packed_[1][v] + packed_[2][v] + packed_[3][v];
    if (n == 0) continue;
    for (int i = 0; i < perByte; ++i) stitches_[0][(v >> (8 - b * (i + 1))) & ((1 << b) - 1)] += n;
  }
  std::memset(packed_, 0, sizeof packed_);
  packedBits_ = 0;
}

void StiRowCounter::addRow(const uint8_t* row, uint32_t width) {
  if (last_ && width == lastWidth_ && std::memcmp(row, last_, width) == 0) {
    // The counts are built on the first repeat only. Only the entries of lastValues_ are cleared,
    // because those are the only ones flushRepeats reads.
    if (repeats_++ == 0 && !lastCounted_) {  // its counts, made once for all its repeats
      for (uint32_t i = 0; i < lastDistinct_; ++i) lastCounts_[lastValues_[i]] = 0;
      for (uint32_t x = 0; x < width; ++x) ++lastCounts_[row[x]];
      lastCounted_ = true;
    }
    // last_ moves to the newest copy, which must stay unchanged until the next row is added.
    last_ = row;
    return;
  }
  // The pending repeats are credited with the old row's values and counts before this row
  // overwrites them.
  flushRepeats();
  // Stitches are counted into four tables in turn: a run of one value (the usual case) would otherwise make
  // every count wait for the one before it.
  uint32_t distinct = 0;
  // Every one of the 256 lastCounts_ is set here, so a repeat of a wide row needs no recount.
  if (width >= kWideRow) {
    // A wide row is counted on its own and its counts gone over once.
    uint32_t counts[4][256] = {};
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
      ++counts[0][row[x]];
      ++counts[1][row[x + 1]];
      ++counts[2][row[x + 2]];
      ++counts[3][row[x + 3]];
    }
    for (; x < width; ++x) ++counts[0][row[x]];
    for (int v = 0; v < 256; ++v) {
      const uint32_t n = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
      lastCounts_[v] = n;
      if (n == 0) continue;
      lastValues_[distinct++] = static_cast<uint8_t>(v);
      stitches_[0][v] += n;
    }
    lastCounted_ = true;
  } else {
    // A narrow row costs no more than its stitches: the values met are listed as they first turn up,
    // and nothing goes over all 256 values.
    const uint32_t number = ++rowNumber_;
    auto meet = [&](uint8_t v) {
      if (metInRow_[v] != number) {
        metInRow_[v] = number;
        lastValues_[distinct++] = v;
      }
    };
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
      ++stitches_[0][row[x]];
      ++stitches_[1][row[x + 1]];
      ++stitches_[2][row[x + 2]];
      ++stitches_[3][row[x + 3]];
      meet(row[x]);
      meet(row[x + 1]);
      meet(row[x + 2]);
      meet(row[x + 3]);
    }
    for (; x < width; ++x) {
      ++stitches_[0][row[x]];
      meet(row[x]);
    }
    lastCounted_ = false;
  }
  for (uint32_t i = 0; i < distinct; ++i) ++totals_.rowsWith[lastValues_[i]];
  lastDistinct_ = distinct;
  if (distinct > colourCount_) colourCount_ = distinct;
  last_ = row;
  lastWidth_ = width;
}

// Example: a row holding 7 stitches of value 3 that repeats 4 times adds 28 to that value's
// stitches and 4 to its rows.
void StiRowCounter::flushRepeats() {
  for (uint32_t i = 0; i < lastDistinct_ && repeats_; ++i) {
    const uint8_t v = lastValues_[i];
    stitches_[0][v] += repeats_ * lastCounts_[v];
    totals_.rowsWith[v] += repeats_;
  }
  repeats_ = 0;
}

// Repeats and packed counts are folded in first, so the map applies to complete totals, and the
// four tables collapse into one.
void StiRowCounter::renumber(const uint8_t map[256]) {
  flushRepeats();
  foldPacked();
  StiStats renumbered;
  std::memset(&renumbered, 0, sizeof renumbered);
  uint32_t stitches[256] = {};
  for (int v = 0; v < 256; ++v) {
    if (totals_.rowsWith[v] == 0) continue;
    renumbered.rowsWith[map[v]] = totals_.rowsWith[v];
    stitches[map[v]] = stitches_[0][v] + stitches_[1][v] + stitches_[2][v] + stitches_[3][v];
  }
  totals_ = renumbered;
  std::memset(stitches_, 0, sizeof stitches_);
  std::memcpy(stitches_[0], stitches, sizeof stitches);
  // Clearing last_ keeps the next row from counting as a repeat of a row whose counts are under
  // the old values.
  last_ = nullptr;  // the stitches of the last row change too
  lastDistinct_ = 0;
  lastCounted_ = false;
}

// The colour count is the largest number of distinct values in any single row, capped at 255. The
// used flag overwrites flag byte 3 of each entry, and the background bit is then added to the
// chosen entry.
void StiRowCounter::finish(uint8_t* image, FinishVariant variant, StiStats* stats) {
  flushRepeats();
  foldPacked();
  for (int v = 0; v < 256; ++v)
    totals_.stitchesWith[v] = stitches_[0][v] + stitches_[1][v] + stitches_[2][v] + stitches_[3][v];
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
  // The offset is computed in size_t, so rows times width cannot wrap in 32 bits.
  for (uint32_t r = 0; r < rows; ++r) counter.addRow(stitches + std::size_t{r} * width, width);
  counter.finish(image, variant, stats);
}

}  // namespace purlgate
