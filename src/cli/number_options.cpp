// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the verbs' options as a knitter writes them. CLI11 alone takes "nan" and "inf" for a
// decimal number (and a NaN passes any range, as it compares false with both ends), hexadecimal and digit
// separators for a whole one; those are refused before the conversion, naming the option.
#include <cstdlib>
#include <string>

#include "cli/verbs.h"

namespace purlgate::cli {

namespace {

bool digitsAt(const std::string& s, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
  return pos > start;
}

}  // namespace

bool isPlainNumber(const std::string& text, bool fraction) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
  const bool whole = digitsAt(text, pos);
  if (fraction && pos < text.size() && text[pos] == '.') {
    ++pos;
    const bool decimals = digitsAt(text, pos);
    if (!whole && !decimals) return false;
  } else if (!whole) {
    return false;
  }
  return pos == text.size();
}

CLI::Validator wholeNumber() {
  return CLI::Validator(
      [](std::string& s) {
        return isPlainNumber(s, false) ? std::string() : "\"" + s + "\" is not a whole number";
      },
      "INT", "whole number");
}

CLI::Validator decimalNumber() {
  return CLI::Validator(
      [](std::string& s) { return isPlainNumber(s, true) ? std::string() : "\"" + s + "\" is not a number"; },
      "NUMBER", "decimal number");
}

bool parseGaugeText(const std::string& text, double& stitches, double& rows) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return false;
  auto number = [](const std::string& s, double& v) {
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && v >= 1 && v <= 200;
  };
  return number(text.substr(0, slash), stitches) && number(text.substr(slash + 1), rows);
}

}  // namespace purlgate::cli
