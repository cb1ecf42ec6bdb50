// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the options of the host link ("/m:", "/a:", "/d"), the argument list, and the
// pattern path that may follow the program's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace purlgate {

constexpr int kCommandLineCopySize = 256;  // the copy keeps at most 255 bytes and its zero byte
constexpr int kMaxArguments = 25;

struct CommandLine {
  uint32_t monitor = 0;     // "/m:<decimal>"
  uint16_t appId = 0;       // "/a:<decimal>", low 16 bits
  bool debugStart = false;  // "/d"
  char copy[kCommandLineCopySize] = {};
  std::vector<std::string> words;  // words that are not options, at most 25
};

// Copies the line (cut at 255 bytes, never inside a UTF-8 character) and splits the copy into words at
// blanks, tabs and line feeds. Options are recognised in any letter case; a later option of the same
// kind replaces an earlier one. Earlier results in cl are replaced.
void splitCommandLine(const std::string& line, CommandLine& cl);

// The line that the program was given, made from its arguments: every argument after the program's
// name, joined by single blanks, without our own option "--simulate" (reported in simulate).
std::string argumentLine(int argc, const char* const* argv, bool* simulate);

// The pattern path in the argument line: the rest of the line, blanks included; in double quotes the
// quotes are dropped. A relative path (as a shell or a file manager passes it) is taken from workingFolder.
// A line that starts with an option gives "".
std::string patternPathFromArguments(const std::string& argumentLine, const std::string& workingFolder);

}  // namespace purlgate
