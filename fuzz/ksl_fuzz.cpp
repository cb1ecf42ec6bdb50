// SPDX-License-Identifier: GPL-3.0-or-later
// Lists a library made of arbitrary bytes and extracts its first and last listed patterns; every
// outcome must be a code, the list's texts and well-formed bitmaps, never a fault, a hang or a leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "patterns/readers/ksl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  purlgate::KslLibrary lib;
  if (purlgate::parseKslLibrary(std::vector<uint8_t>(data, data + size), lib) != 0) return 0;
  for (const purlgate::KslEntry& e : lib.entries)
    if (purlgate::kslTableFields(e).size() != 5) std::abort();
  if (lib.entries.empty()) return 0;
  for (const purlgate::KslEntry* e : {&lib.entries.front(), &lib.entries.back()}) {
    std::vector<uint8_t> bmp;
    if (purlgate::makeKslBmp(lib, *e, bmp) == 0 && bmp.size() < 118) std::abort();
    purlgate::kslTempFileName("lib.ksl", e->name);
  }
  return 0;
}
