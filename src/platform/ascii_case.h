// SPDX-License-Identifier: GPL-3.0-or-later
// Case of names, extensions, keys and definitions: ASCII only. The C library's case functions follow the
// locale (in Turkish and Azeri 'i' and 'I' are not a pair), so no identifier goes through them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace purlgate {

constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiLower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = asciiLower(c);
  return s;
}

inline std::string asciiUpper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = asciiUpper(c);
  return s;
}

// The two are equal when ASCII letters are compared without their case; other bytes compare as they are.
constexpr bool asciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

constexpr bool asciiStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && asciiEqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace purlgate
