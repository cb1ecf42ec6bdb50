// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"

namespace purlgate {

namespace {

bool startsWithNoCase(const std::string& word, const char* prefix) {
  return asciiStartsWithNoCase(word, prefix);
}

uint32_t decimal(const std::string& digits) {
  // Digits only, as far as they go; the value wraps at 32 bits as an unsigned number would.
  uint32_t value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  return value;
}

bool isOption(const std::string& word) {
  return startsWithNoCase(word, "/m:") || startsWithNoCase(word, "/a:") ||
         (word.size() == 2 && startsWithNoCase(word, "/d"));
}

}  // namespace

void splitCommandLine(const std::string& line, CommandLine& cl) {
  cl = CommandLine{};
  // A line of 300 bytes keeps 255; when byte 255 continues a UTF-8 character, n backs up to that
  // character's lead byte, so the whole character is dropped along with the rest of the line.
  std::size_t n = line.size() < kCommandLineCopySize - 1 ? line.size() : kCommandLineCopySize - 1;
  // Never cut a UTF-8 character in two.
  if (n < line.size())
    while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
  std::memcpy(cl.copy, line.data(), n);
  cl.copy[n] = 0;

  // Splitting reads only the kept bytes, so words past the cut are never seen.
  const std::string copy(cl.copy, n);
  std::size_t i = 0;
  while (i < copy.size()) {
    while (i < copy.size() && (copy[i] == ' ' || copy[i] == '\t' || copy[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < copy.size() && copy[i] != ' ' && copy[i] != '\t' && copy[i] != '\n') ++i;
    // This is reached only when trailing blanks ran to the end of the copy.
    if (i == start) break;
    const std::string word = copy.substr(start, i - start);
    if (startsWithNoCase(word, "/m:")) {
      // The digits after the prefix are read up to the first non-digit: "/m:12x" gives 12, and
      // "/m:" or "/m:x" gives 0.
      cl.monitor = decimal(word.substr(3));
    } else if (startsWithNoCase(word, "/a:")) {
      // For example, "/a:70000" gives 70000 & 0xFFFF = 4464.
      cl.appId = static_cast<uint16_t>(decimal(word.substr(3)) & 0xFFFFu);
    } else if (word.size() == 2 && startsWithNoCase(word, "/d")) {
      cl.debugStart = true;
    } else if (static_cast<int>(cl.words.size()) < kMaxArguments) {
      cl.words.push_back(word);
    }
  }
}

std::string argumentLine(int argc, const char* const* argv, bool* simulate) {
  std::string line;
  if (simulate) *simulate = false;
  for (int i = 1; i < argc; ++i) {
    // Null entries in argv are skipped rather than joined.
    if (!argv[i]) continue;
    if (std::strcmp(argv[i], "--simulate") == 0) {
      if (simulate) *simulate = true;
      continue;
    }
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  return line;
}

std::string patternPathFromArguments(const std::string& argumentLine, const std::string& workingFolder) {
  std::string rest = argumentLine;
  // Only blanks are skipped here, not tabs or line feeds.
  std::size_t first = rest.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  rest.erase(0, first);
  const std::string firstWord = rest.substr(0, rest.find_first_of(" \t\n"));
  // Same three tests as splitCommandLine, so "/d" counts only as a whole word and "/dir" is taken
  // as a path.
  if (isOption(firstWord)) return std::string();
  if (rest[0] == '"') {
    rest.erase(0, 1);
    // The closing quote goes; a line without one keeps its last character.
    if (!rest.empty() && rest.back() == '"') rest.pop_back();
  }
  if (rest.empty()) return std::string();
  // An absolute path is returned as it stands, without the "./" stripping below.
  if (rest[0] == '/') return rest;
  if (workingFolder.empty()) return std::string();
  // "./a.pat" names a.pat in the working folder; the field shows the plainer path.
  while (rest.size() > 2 && rest[0] == '.' && rest[1] == '/') rest.erase(0, rest.find_first_not_of('/', 1));
  if (rest.empty()) return std::string();
  std::string path = workingFolder;
  // workingFolder was checked for empty above, so back() is valid.
  if (path.back() != '/') path += '/';
  return path + rest;
}

}  // namespace purlgate
