// SPDX-License-Identifier: GPL-3.0-or-later
// The technique catalogue: which technique numbers exist, which can be knitted from a pattern drawing
// and which take a second drawing for the back bed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace purlgate {

constexpr int kTechHdrSize = 11;
constexpr uint8_t kTechFront = 4;  // byte 4: knitted from a pattern drawing
constexpr uint8_t kTechBack = 8;   // byte 4: and from a drawing for the back bed

// Byte 4 of a technique's header from the console's catalogues, or -1 when the number does not exist.
int catalogueTechniqueFlags(int technique);

// The name the console's sector table gives a technique ("Single bed tuck-stitch"), or null for a
// technique it does not name.
const char* catalogueTechniqueName(int technique);

// A technique of the catalogues that the console names, with its byte 4.
struct NamedTechnique {
  int technique = 0;
  const char* name = nullptr;
  int flags = 0;
};
// The named techniques that can be knitted from a pattern drawing, in number order.
std::vector<NamedTechnique> namedPatternTechniques();

// A technique's 11-byte header, as the console keeps it; only byte 4 is interpreted.
struct TechniqueHeader {
  std::array<uint8_t, kTechHdrSize> bytes{};
  // Knitted from a pattern drawing (front bed, or front and back bed).
  bool fromDrawing() const { return (bytes[4] & (kTechFront | kTechBack)) != 0; }
  // Takes a second drawing for the back bed.
  bool backBed() const { return (bytes[4] & kTechBack) != 0; }
};

// The catalogues' header of a technique (its number in bytes 1 and 2, byte 4, the rest 0), or none when
// the number does not exist.
std::optional<TechniqueHeader> catalogueLookup(int technique);

// The check of a chosen technique before a download: its header, from a file T%04d.e8k in the folder of
// patternPath (which wins over the catalogues; missing bytes count as 0) or from the catalogues. Refused
// with the words the knitter reads (caption "Technique warning"): badArgument "Technique %d does not
// exist.", unsupported "Technique %d cannot be knitted with a pattern drawing.".
Result<TechniqueHeader> checkTechnique(int technique, const std::string& patternPath);

}  // namespace purlgate
