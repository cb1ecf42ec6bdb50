// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/technique.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace purlgate {

namespace {

// A run of technique numbers, first to last inclusive, sharing one byte-4 value.
struct TechRange {
  int first, last;
  uint8_t flags;
};

// The console's technique directory, as ranges of numbers with the same byte 4. The first catalogue
// decides; the numbers that only the second catalogue has are listed apart (they end up the same here).
constexpr TechRange kFirstCatalogue[] = {
    {1, 14, 0},     {20, 28, 0},    {30, 32, 0},    {100, 100, 0},  {102, 102, 0},  {104, 105, 0},
    {107, 109, 0},  {115, 115, 0},  {390, 391, 0},  {445, 446, 0},  {88, 89, 4},    {300, 323, 4},
    {450, 452, 4},  {460, 460, 4},  {474, 474, 4},  {476, 476, 4},  {500, 522, 4},  {528, 528, 4},
    {540, 542, 4},  {544, 544, 4},  {546, 550, 4},  {90, 99, 12},   {330, 346, 12}, {350, 389, 12},
    {392, 394, 12}, {400, 424, 12}, {426, 444, 12}, {447, 449, 12}, {453, 453, 12}, {461, 462, 12},
    {470, 473, 12}, {475, 475, 12}, {523, 526, 12}, {529, 529, 12}, {543, 543, 12},
};
constexpr TechRange kSecondCatalogue[] = {
    {33, 38, 0}, {70, 77, 0}, {463, 464, 12}, {490, 492, 12}, {530, 530, 12}, {532, 536, 12}, {545, 545, 12},
};

struct TechName {
  int technique;
  const char* name;
};

// The techniques the console keeps in its sectors, as its Techniques list names them.
constexpr TechName kNames[] = {
    {1, "Tabular cast on 1:1 rib"},
    {500, "Birdseye Fairisle 2 color"},
    {501, "Birdseye Fairisle 3 color"},
    {502, "Birdseye Fairisle 4 color"},
    {371, "Fisherman's rib"},
    {350, "Double bed tuck-stitch"},
    {300, "Single bed tuck-stitch"},
    {321, "Slip-stitch"},
    {460, "Lacey pattern"},
    {22, "Transition rows"},
};

// Linear scan that returns the flags of the first range holding the number. The tables hold only
// 0, 4 and 12, so -1 cannot be mistaken for flags.
int findIn(const TechRange* table, std::size_t count, int technique) {
  for (std::size_t i = 0; i < count; ++i)
    if (technique >= table[i].first && technique <= table[i].last) return table[i].flags;
  return -1;
}

// The formatted text goes into a 128-byte buffer, and longer text is cut.
Error refusal(ErrorCode code, const char* format, int technique) {
  char text[128];
  std::snprintf(text, sizeof text, format, technique);
  return makeError(code, text);
}

}  // namespace

// 301 falls in {300, 323, 4} and gives 4; 33 is only in the second catalogue and gives 0; 200 is
// in neither and gives -1.
int catalogueTechniqueFlags(int technique) {
  int flags = findIn(kFirstCatalogue, std::size(kFirstCatalogue), technique);
  if (flags < 0) flags = findIn(kSecondCatalogue, std::size(kSecondCatalogue), technique);
  return flags;
}

const char* catalogueTechniqueName(int technique) {
  for (const TechName& n : kNames)
    if (n.technique == technique) return n.name;
  return nullptr;
}

// Keeps the names whose flags have bit 4 or 8. Of kNames, 1 and 22 have flags 0 and drop out,
// leaving eight sorted by number: 300, 321, 350, 371, 460, 500, 501, 502.
std::vector<NamedTechnique> namedPatternTechniques() {
  std::vector<NamedTechnique> list;
  for (const TechName& n : kNames) {
    const int flags = catalogueTechniqueFlags(n.technique);
    if (flags >= 0 && (flags & (kTechFront | kTechBack)) != 0) list.push_back({n.technique, n.name, flags});
  }
  std::sort(list.begin(), list.end(),
            [](const NamedTechnique& a, const NamedTechnique& b) { return a.technique < b.technique; });
  return list;
}

std::optional<TechniqueHeader> catalogueLookup(int technique) {
  const int flags = catalogueTechniqueFlags(technique);
  if (flags < 0) return std::nullopt;
  TechniqueHeader h;
  // The number goes into bytes 1 and 2, high byte first: 460 gives 0x01, 0xCC.
  h.bytes[1] = static_cast<uint8_t>((technique >> 8) & 0xFF);
  h.bytes[2] = static_cast<uint8_t>(technique & 0xFF);
  h.bytes[4] = static_cast<uint8_t>(flags);
  return h;
}

Result<TechniqueHeader> checkTechnique(int technique, const std::string& patternPath) {
  char name[32];
  // %04d pads to four digits: 22 gives T0022.e8k.
  std::snprintf(name, sizeof name, "T%04d.e8k", technique);
  const std::string folder = folderOf(patternPath);
  // With no folder in patternPath, the file is looked for under its bare name.
  const std::string path = folder.empty() ? std::string(name) : folder + "/" + name;

  TechniqueHeader header;
  // Any read failure falls back to the catalogues. An empty file leaves byte 4 at 0 and is then
  // refused as unsupported.
  if (const Result<std::vector<uint8_t>> file = readFileBytes(path)) {
    // A short technique file: the missing header bytes count as 0.
    std::memcpy(header.bytes.data(), file->data(), std::min<std::size_t>(file->size(), kTechHdrSize));
  } else if (const std::optional<TechniqueHeader> found = catalogueLookup(technique)) {
    header = *found;
  } else {
    return refusal(ErrorCode::badArgument, "Technique %d does not exist.", technique);
  }
  // A file's byte 4 is judged by the same bits, so a technique file can allow or refuse a number
  // against the catalogues.
  if (!header.fromDrawing())
    return refusal(ErrorCode::unsupported, "Technique %d cannot be knitted with a pattern drawing.",
                   technique);
  return header;
}

}  // namespace purlgate
