// SPDX-License-Identifier: GPL-3.0-or-later
// ksl: list the patterns of a Yarnvale library, or write one of them as a BMP file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "patterns/reader_io.h"
#include "patterns/readers/ksl.h"
#include "platform/file_io.h"
#include "platform/printable.h"

namespace purlgate::cli {

namespace {

// This maps the negative results of readKslLibrary to messages. Any code not listed gets the
// general text.
const char* kslFailureText(int code) {
  switch (code) {
    case kKslErrOpen:
      return "cannot open the file";
    case kKslErrNoMemory:
      return "not enough memory for the library";
    case kKslErrRead:
      return "cannot read the file in full";
    case kKslErrMagic:
      return "not a KSL library (no \"KSL5\" at its start)";
    case kKslErrShort:
      return "the file is shorter than a library's directory";
    default:
      return "cannot read the library";
  }
}

// The whole text must be a base-10 number from 0 up to kKslMaxEntries - 1. "12" passes; "12x"
// stops with *end not at the terminator, "-1" is below range, and a value too large for long sets
// errno.
bool parseIndex(const std::string& text, int& index) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < 0 || v >= kKslMaxEntries) return false;
  index = static_cast<int>(v);
  return true;
}

}  // namespace

// extract is either empty or holds exactly the two values INDEX and OUT, because of expected(2).
void addKslVerbs(CLI::App& app) {
  static std::string library;
  static std::vector<std::string> extract;

  auto* ksl = app.add_subcommand("ksl", "List the patterns of a KSL library, or extract one as a BMP file");
  ksl->add_option("LIBRARY", library, "KSL library file")->required();
  ksl->add_option("--extract", extract, "write the pattern of directory index INDEX as a 16-colour BMP")
      ->expected(2)
      ->type_name("INDEX OUT.bmp");
  ksl->callback([] {
    // The index is checked before the library is read, so a malformed index is a usage error (2)
    // without the file being opened.
    if (!extract.empty() && !isPlainNumber(extract[0], false)) {
      std::fprintf(stderr, "--extract: the index \"%s\" is not a whole number\n",
                   printableName(extract[0]).c_str());
      exitStatus = 2;
      return;
    }
    KslLibrary lib;
    if (const int r = readKslLibrary(library, lib); r < 0) {
      std::fprintf(stderr, "%s: %s\n", printableName(library).c_str(), kslFailureText(r));
      exitStatus = 1;
      return;
    }
    // Without --extract every entry is listed. The fifth field is printed first, and only the name
    // field is made printable.
    if (extract.empty()) {
      for (const KslEntry& e : lib.entries) {
        const std::vector<std::string> f = kslTableFields(e);
        // Pattern names come from the file: shown harmless, whatever bytes they hold.
        std::printf("%s  %s  %s  %s  %s\n", f[4].c_str(), printableName(f[0]).c_str(), f[1].c_str(),
                    f[2].c_str(), f[3].c_str());
      }
      return;
    }
    int index = 0;
    // An index out of range and an index with no entry both leave entry null, and they get the
    // same message.
    const KslEntry* entry = parseIndex(extract[0], index) ? findKslEntry(lib, index) : nullptr;
    if (!entry) {
      std::fprintf(stderr, "%s: no listed pattern with index %s\n", printableName(library).c_str(),
                   printableName(extract[0]).c_str());
      exitStatus = 1;
      return;
    }
    std::vector<uint8_t> bmp;
    // A negative result from makeKslBmp is reported as a pattern too large to extract.
    if (makeKslBmp(lib, *entry, bmp) < 0) {
      std::fprintf(stderr, "%s: pattern %d is too large to extract\n", printableName(library).c_str(), index);
      exitStatus = 1;
      return;
    }
    const std::string& out = extract[1];
    // Extracting onto the library (by any name) would lose every other pattern in it.
    if (sameFile(out, library)) {
      std::fprintf(stderr, "%s: this is the library itself; give another file for the output\n",
                   printableName(out).c_str());
      exitStatus = 1;
      return;
    }
    // The BMP is written only after the check against the library, so a failed write never touches
    // the library.
    if (const Status written = writeFileBytes(out, bmp.data(), bmp.size()); !written) {
      std::fprintf(stderr, "%s: cannot write the file: %s\n", printableName(out).c_str(),
                   errorText(written.error()).c_str());
      exitStatus = 1;
    }
  });
}

}  // namespace purlgate::cli
