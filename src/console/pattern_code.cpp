// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/pattern_code.h"

#include <bitset>

#include "patterns/sti_image.h"

namespace purlgate {

namespace {

// A pattern is a symbol pattern when its flags carry the lace or technique bit.
bool isSymbolPattern(const uint8_t* image) {
  return (image[kStiFlags] & (kStiLace | kStiTechnique)) != 0;
}

// 0 and 255 are the values that must be moved; the scan stops at the first one found.
bool needsRaise(const uint8_t* stitches, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (stitches[i] == 0 || stitches[i] == 255) return true;
  return false;
}

}  // namespace

// A plain pattern has 48 added (mod 256) to every stitch until no 0 or 255 is left. For example, 0
// becomes 48 and 255 becomes 47. Since 16 × 48 = 768 = 3 × 256, a failed pattern ends with the
// same values it started with. A symbol pattern instead has its values replaced by fill or by row
// bytes.
bool adaptStitchValues(uint8_t* image, std::size_t imageSize) {
  if (!isStiImage(image, imageSize)) return false;
  const std::size_t rows = stiRows(image);
  const std::size_t width = stiStitches(image);
  const std::size_t count = rows * width;
  uint8_t* s = stiStitchData(image);

  if (!isSymbolPattern(image)) {
    // 16 raises bring every value back to where it started: a pattern that still holds a 0 or 255
    // after 15 of them can never be sent.
    for (int raise = 0; needsRaise(s, count); ++raise) {
      if (raise == 16) return false;
      for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<uint8_t>(s[i] + 48);
    }
    return true;
  }

  // fill is 0 when a 72 or 74 comes before any 138, else 255. The scan stops at the first of these
  // three values.
  uint8_t fill = 255;
  for (std::size_t i = 0; i < count; ++i) {
    if (s[i] == 72 || s[i] == 74) {
      fill = 0;
      break;
    }
    if (s[i] == 138) break;
  }
  // Row bytes are used only when the extra flag is set and the image holds one byte per row after
  // the stitches.
  const bool rowBytes = stiTestExtra(image, kExtraRowByte) && kStiStitchOffset + count + rows <= imageSize;
  const uint8_t* rowByte = rowBytes ? stiStitchData(image) + count : nullptr;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < width; ++c) {
      uint8_t& v = s[r * width + c];
      // 33 and 34 take their row's byte, or stay as they are without row bytes; every other value
      // becomes fill.
      if (v == 33 || v == 34) {
        if (rowByte) v = rowByte[r];
      } else {
        v = fill;
      }
    }
  }
  return true;
}

// A record is a two-byte little-endian length, then runs, then a 0. A control byte of 1 to 127 is
// followed by that many literal bytes, and 128+n by one byte repeated n times. For example, A A A
// B gives 131 A 1 B 0 with length 5, and A B B gives 1 A 130 B 0.
void encodeRow(const uint8_t* stitches, std::size_t count, std::vector<uint8_t>& out) {
  const std::size_t lengthAt = out.size();
  out.push_back(0);
  out.push_back(0);
  if (count > 0) {
    std::size_t control = out.size();  // position of the current run's control byte
    bool repeat = false;
    int run = 1;
    out.push_back(1);
    out.push_back(stitches[0]);
    for (std::size_t i = 1; i < count; ++i) {
      const uint8_t v = stitches[i];
      // At 127 a run is closed and a new literal run starts with v, even when v repeats the
      // previous stitch.
      if (run == 127) {
        control = out.size();
        repeat = false;
        run = 1;
        out.push_back(1);
        out.push_back(v);
      } else if (v == stitches[i - 1]) {
        if (repeat) {
          ++run;
          out[control] = static_cast<uint8_t>(128 + run);
        } else if (run == 1) {
          repeat = true;
          run = 2;
          out[control] = 130;
        } else {
          // The last literal byte leaves its run and becomes a repeat run of two.
          out[control] = static_cast<uint8_t>(run - 1);
          control = out.size() - 1;
          out[control] = 130;
          out.push_back(v);
          repeat = true;
          run = 2;
        }
      } else if (repeat) {
        control = out.size();
        repeat = false;
        run = 1;
        out.push_back(1);
        out.push_back(v);
      } else {
        ++run;
        out[control] = static_cast<uint8_t>(run);
        out.push_back(v);
      }
    }
  }
  out.push_back(0);
  // The length leaves out its own two bytes but counts the end byte; a row of 0 stitches has
  // length 1.
  const std::size_t length = out.size() - lengthAt - 2;
  out[lengthAt] = static_cast<uint8_t>(length & 0xFF);
  out[lengthAt + 1] = static_cast<uint8_t>((length >> 8) & 0xFF);
}

std::vector<uint8_t> encodeStiImage(const uint8_t* image, std::size_t imageSize) {
  std::vector<uint8_t> out;
  if (!isStiImage(image, imageSize)) return out;
  const uint16_t rows = stiRows(image);
  const uint16_t width = stiStitches(image);
  // The reservation is six header bytes plus, per row, room for a literal byte and a control byte
  // per stitch, the two length bytes and the end byte.
  out.reserve(6 + std::size_t{rows} * (2 * std::size_t{width} + 3));
  out.push_back(static_cast<uint8_t>(width & 0xFF));
  out.push_back(static_cast<uint8_t>(width >> 8));
  out.push_back(static_cast<uint8_t>(rows & 0xFF));
  out.push_back(static_cast<uint8_t>(rows >> 8));
  out.push_back(0);
  out.push_back(0);
  const uint8_t* s = stiStitchData(image);
  for (std::size_t r = 0; r < rows; ++r) encodeRow(s + r * width, width, out);
  return out;
}

// Walks the records one row at a time and rejects any run or field that reaches past size.
// layout.colours becomes the largest count of distinct values in one row, not counting 0 and 255,
// and is never below 1.
bool checkEncodedPattern(const uint8_t* data, std::size_t size, EncodedLayout& layout) {
  layout = EncodedLayout{};
  if (!data || size < 6) return false;
  layout.stitches = static_cast<uint16_t>(data[0] | data[1] << 8);
  layout.rows = static_cast<uint16_t>(data[2] | data[3] << 8);
  const std::size_t width = layout.stitches;
  std::size_t pos = 6;
  int most = 0;
  layout.rowOffsets.reserve(layout.rows);
  for (std::size_t r = 0; r < layout.rows; ++r) {
    if (pos + 2 > size) return false;
    layout.rowOffsets.push_back(pos);
    const std::size_t length = data[pos] | data[pos + 1] << 8;
    pos += 2;
    const std::size_t start = pos;
    std::bitset<256> seen;
    std::size_t decoded = 0;
    while (decoded < width) {
      if (pos >= size) return false;
      const uint8_t c = data[pos++];
      if (c == 0) return false;  // the end byte before the row is complete
      if (c >= 128) {
        if (pos >= size) return false;
        seen.set(data[pos++]);
        decoded += c - 128u;
      } else {
        // A literal run must fit in the bytes that remain, which is checked before they are read.
        if (size - pos < c) return false;
        for (int i = 0; i < c; ++i) seen.set(data[pos++]);
        decoded += c;
      }
    }
    // The byte after the decoded stitches must be the end byte 0.
    if (pos >= size || data[pos++] != 0) return false;
    // The sender takes each record by its L field, so L must say where the record really ends.
    if (pos - start != length) return false;
    // 0 and 255 are left out of the colour count.
    seen.reset(0);
    seen.reset(255);
    most = std::max(most, static_cast<int>(seen.count()));
  }
  // At least 1, even for a pattern with no rows or with only 0 and 255.
  layout.colours = std::max(1, most);
  return true;
}

}  // namespace purlgate
