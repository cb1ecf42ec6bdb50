// SPDX-License-Identifier: GPL-3.0-or-later
// Yarnvale pattern libraries (.ksl): up to 1000 patterns of 4-bit colour numbers in one file. A library
// is not loaded as a pattern; the user picks one of its patterns, which is written as a 16-colour BMP
// into the private temporary folder and loaded from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace purlgate {

// Results of reading a library and of SelectKslPattern.
constexpr int kKslErrOpen = -2;       // the library file cannot be opened
constexpr int kKslErrNoMemory = -3;   // no memory for the library's bytes
constexpr int kKslErrRead = -4;       // the file cannot be read in full
constexpr int kKslErrMagic = -5;      // the file does not begin with "KSL5"
constexpr int kKslErrShort = -6;      // shorter than its directory
constexpr int kKslErrCancelled = -7;  // the user cancelled the selection
constexpr int kKslErrTemp = -8;       // no private temporary folder to write the pattern to
constexpr int kKslErrEntry = -9;      // no listed pattern of that index, or one too large to extract

constexpr std::size_t kKslDataStart = 52196;
constexpr int kKslMaxEntries = 1000;

// One listed pattern; its rows are known to lie inside the library's bytes.
struct KslEntry {
  int index = 0;  // place in the directory
  std::string name;
  uint16_t bytesPerRow = 0;
  uint16_t rows = 0;
  uint32_t stitches = 0;  // after the rule that 0 means twice the bytes per row
  uint32_t offset = 0;    // from the start of the data area
  uint32_t techniqueFlags = 0;
};

struct KslLibrary {
  std::vector<uint8_t> bytes;
  std::vector<KslEntry> entries;  // directory order; damaged entries are left out
};

// Parses library bytes (moved into lib.bytes). 0, kKslErrMagic or kKslErrShort.
int parseKslLibrary(std::vector<uint8_t> bytes, KslLibrary& lib);
// Reads and parses a library file. 0 or one of the codes above.
int readKslLibrary(const std::string& path, KslLibrary& lib);
// The same with the Error: the file's (fileError with the errno and its reason, noMemory), badInput
// for no "KSL5" at the start, truncated for a file shorter than its directory.
Result<KslLibrary> openKslLibrary(const std::string& path);
// The code above for such an Error.
int kslCode(const Error& error);

// The technique type of a pattern by its lowest set flag bit. The text lives in a buffer of 256 bytes
// that stays valid until the next call on the same thread.
const char* KslTypeName(uint32_t techniqueFlags);

// The five texts of an entry's row in the list the knitter chooses from: its name (padded or cut to 20
// characters), stitches, rows, type name and directory index.
std::vector<std::string> kslTableFields(const KslEntry& entry);

// The listed entry with that directory index, or null.
const KslEntry* findKslEntry(const KslLibrary& lib, int index);

// The entry's pattern as a 4-bit BMP file in memory. 0, or kKslErrEntry when the picture would be
// unreasonably large.
int makeKslBmp(const KslLibrary& lib, const KslEntry& entry, std::vector<uint8_t>& bmp);

// The file name (no folder) for a pattern taken from a library: the library's file name with its last
// "." replaced by "_" and the rest by the pattern name with the extension "bmp". Characters of the
// pattern name that could lead out of the folder or are not printable become "_".
std::string kslTempFileName(const std::string& libraryPath, const std::string& patternName);

// The knitter's answer to the list of a library's patterns.
struct KslChoice {
  enum class Answer { cancelled, nothing, chosen };
  Answer answer = Answer::cancelled;
  int index = 0;     // chosen: the pattern's directory index
  std::string name;  // chosen: its name as the list shows it (the file name is made from it)
};
// Shows the library's listed patterns (kslTableFields of each entry, in directory order) and answers the
// knitter's choice.
using KslChooser = std::function<KslChoice(const KslLibrary& library)>;

// Lists the library `path`, lets the chooser pick a pattern, writes it as a BMP into the temporary
// folder and replaces `path` with the BMP's path. 0 on success and also when nothing was chosen (path
// unchanged); kKslErrCancelled when cancelled (or without a chooser); the other codes above on failure.
int SelectKslPattern(std::string& path, const KslChooser& chooser);

}  // namespace purlgate
