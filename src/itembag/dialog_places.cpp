// SPDX-License-Identifier: GPL-3.0-or-later
#include "itembag/dialog_places.h"

#include <charconv>

namespace purlgate {

namespace {

// Only space, tab, carriage return and line feed count as blanks, so the carriage return of a CRLF
// line end is skipped like any other blank.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next word of text from at (blanks skipped); "" at the end.
std::string_view nextWord(std::string_view text, std::size_t& at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  // at now stands on the first character of the word, or at the end when only blanks were left, in
  // which case the word is empty.
  const std::size_t start = at;
  while (at < text.size() && !isBlank(text[at])) ++at;
  // at is left on the blank that ends the word (or at the end), so the next call starts from
  // there.
  return text.substr(start, at - start);
}

// A whole word as a number within ±limit.
bool wholeNumber(std::string_view word, int limit, int& value) {
  if (word.empty()) return false;
  int parsed = 0;
  const char* end = word.data() + word.size();
  // from_chars takes a leading '-' but not '+' or blanks, and reports an error on a value outside
  // int rather than wrapping it.
  const auto [stop, error] = std::from_chars(word.data(), end, parsed);
  // stop != end rejects a word with a tail such as "12px". With limit 100000, "-100000" passes and
  // "100001" fails.
  if (error != std::errc() || stop != end || parsed < -limit || parsed > limit) return false;
  value = parsed;
  return true;
}

}  // namespace

bool parseDialogPlaceNumbers(std::string_view numbers, DialogPlace& place) {
  std::size_t at = 0;
  int x = 0, y = 0;
  if (!wholeNumber(nextWord(numbers, at), kDialogPlaceLimit, x) ||
      !wholeNumber(nextWord(numbers, at), kDialogPlaceLimit, y))
    return false;
  // x and y are stored before the size is read, and the size and flag are reset, so a size left in
  // place from an earlier line never survives a line that gives only "x y".
  place.x = x;
  place.y = y;
  place.width = place.height = 0;
  place.maximised = false;
  int w = 0, h = 0, m = 0;
  if (wholeNumber(nextWord(numbers, at), kDialogPlaceLimit, w) &&
      wholeNumber(nextWord(numbers, at), kDialogPlaceLimit, h) && w > 0 && h > 0) {
    place.width = w;
    place.height = h;
    // A limit of 1 lets only -1, 0 and 1 through, and only 1 means maximised. A missing or bad m
    // gives false but keeps the size.
    place.maximised = wholeNumber(nextWord(numbers, at), 1, m) && m == 1;
  }
  return true;
}

std::optional<DialogPlace> parseDialogPlace(std::string_view line) {
  std::size_t at = 0;
  DialogPlace place;
  const std::string_view name = nextWord(line, at);
  // The rest of the line still starts with the blank after the name, which nextWord skips.
  if (name.empty() || !parseDialogPlaceNumbers(line.substr(at), place)) return std::nullopt;
  place.name = std::string(name);
  return place;
}

std::vector<DialogPlace> parseDialogXY(std::string_view text) {
  std::vector<DialogPlace> places;
  std::size_t at = 0;
  while (at < text.size()) {
    // A last line without '\n' runs to the end of the text. at then becomes size + 1 and the loop
    // ends.
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    // Empty or blank lines have no name and yield nothing, so they are passed over.
    if (std::optional<DialogPlace> place = parseDialogPlace(text.substr(at, end - at)))
      places.push_back(std::move(*place));
    at = end + 1;
  }
  return places;
}

std::string dialogPlaceNumbers(const DialogPlace& place) {
  std::string numbers = std::to_string(place.x);
  numbers += ' ';
  numbers += std::to_string(place.y);
  // This mirrors the parser, which keeps a size only when both parts are positive. A place {10,
  // 20, 0, 0, maximised} is written as "10 20", and the flag is dropped.
  if (place.width > 0 && place.height > 0) {
    numbers += ' ';
    numbers += std::to_string(place.width);
    numbers += ' ';
    numbers += std::to_string(place.height);
    numbers += place.maximised ? " 1" : " 0";
  }
  return numbers;
}

std::string dialogXYLine(const DialogPlace& place) {
  std::string line = place.name;
  line += ' ';
  line += dialogPlaceNumbers(place);
  line += '\n';
  return line;
}

}  // namespace purlgate
