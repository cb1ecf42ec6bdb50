// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers colours in the order they are first met, for the readers of true-colour pictures. A picture
// usually repeats the colour it just had, so that answer is kept at hand; the rest is a small open
// hash table that is never more than a quarter full. Once every number is given, most colours of a
// photograph are none of the numbered ones: a bit per hash value answers those without a search.
#pragma once

#include <cstdint>

namespace purlgate {

class ColourNumbering {
 public:
  // At most `limit` colours (1 to 256) are numbered.
  explicit ColourNumbering(int limit) : limit_(limit) {}

  // The colour's number, or -1 when `limit` colours are numbered already and this one is new. Called for
  // every pixel of a true-colour picture, so it is always inlined into the reader's pixel loop (a call per
  // pixel made photo PPM and BMP pictures a third slower).
  [[gnu::always_inline]] int number(uint32_t colour) {
    if (colour == lastColour_ && count_) return lastIndex_;
    const uint32_t hash = colour * 2654435761u;
    const uint32_t bit = hash >> (32 - kFilterBits);
    const bool full = count_ == limit_;
    if (full && !(filter_[bit / 64] >> (bit % 64) & 1)) return remember(colour, -1);
    uint32_t slot = hash >> (32 - kBits);
    for (;;) {
      if (!used_[slot]) {
        if (full) return remember(colour, -1);
        filter_[bit / 64] |= uint64_t{1} << (bit % 64);
        used_[slot] = true;
        keys_[slot] = colour;
        values_[slot] = static_cast<uint8_t>(count_);
        colours_[count_] = colour;
        return remember(colour, count_++);
      }
      if (keys_[slot] == colour) return remember(colour, values_[slot]);
      slot = (slot + 1) & (kSlots - 1);
    }
  }
  int count() const { return count_; }
  uint32_t colour(int i) const { return colours_[i]; }

 private:
  static constexpr int kBits = 10;
  static constexpr uint32_t kSlots = 1u << kBits;
  static constexpr int kFilterBits = 16;
  int remember(uint32_t colour, int index) {
    lastColour_ = colour;
    lastIndex_ = index;
    return index;
  }
  int limit_;
  bool used_[kSlots] = {};
  uint32_t keys_[kSlots] = {};
  uint8_t values_[kSlots] = {};
  uint32_t colours_[256] = {};
  uint64_t filter_[(1u << kFilterBits) / 64] = {};  // the hash values of the numbered colours
  int count_ = 0;
  uint32_t lastColour_ = 0;
  int lastIndex_ = 0;
};

}  // namespace purlgate
