// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printable.h"

#include <cstdint>
#include <cstdio>

namespace purlgate {

namespace {

// Writes four characters, a backslash, "x" and two lowercase hex digits, so byte 0x1b becomes
// "\x1b"; the 8-byte buffer holds these and the NUL.
void escapeByte(std::string& out, uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", b);
  out += text;
}

// Length of the valid UTF-8 sequence at s[i] (2 to 4), or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = b(i);
  std::size_t n;
  uint32_t cp;
  // Leads 0xc0 and 0xc1 are left out because they can only start overlong two-byte forms, so
  // two-byte sequences need no overlong test below.
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
    cp = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    cp = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xc0) != 0x80) return 0;
    cp = cp << 6 | (b(i + k) & 0x3f);
  }
  // E0 80 80 decodes to 0, below 0x800, so it is overlong and rejected.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  // Rejects code points past U+10FFFF (possible from an F4 lead, e.g. F4 90 80 80) and UTF-16
  // surrogates (ED A0 80 and up).
  if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

}  // namespace

std::string printableName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      // The backslash is doubled so a literal "\x1b" in a name reads differently from an escaped
      // byte 0x1b.
      if (c < 0x20 || c == 0x7f || c == '\\') {
        if (c == '\\')
          out += "\\\\";
        else
          escapeByte(out, c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const std::size_t n = utf8Length(text, i);
    if (n == 0) {
      // Only the lead byte is escaped; the loop resumes at the next byte, so any valid text after
      // a broken sequence still shows as it is.
      escapeByte(out, c);
      ++i;
    } else if (n == 2 && c == 0xc2 && static_cast<uint8_t>(text[i + 1]) < 0xa0) {
      // C1 controls (U+0080..U+009F), among them the one-byte CSI.
      escapeByte(out, c);
      // Both bytes are escaped: C2 9B shows as "\xc2\x9b".
      escapeByte(out, static_cast<uint8_t>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace purlgate
