// SPDX-License-Identifier: GPL-3.0-or-later
// The technique catalogue: which technique numbers exist, which can be knitted from a pattern drawing
// and which take a second drawing for the back bed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "itembag/itembag.h"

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

// Looks Technique up in the catalogues; on a find stores its 11-byte header as TechHdr and answers 1.
int catalogueLookup(Bag* bag);

// 1 to go on, -1 to stop (the reason has been shown with showMessage, caption "Technique warning").
// A file T%04d.e8k beside CurrentPattern wins over the catalogues.
int techniqueCheck(Bag* bag);
// The same check, answering the refusal instead of showing it: true to go on; false with the message's
// caption and text.
bool techniqueCheck(Bag* bag, std::string& caption, std::string& text);

// 1 when the chosen technique takes a back-bed drawing.
int backBedQuery(Bag* bag);

}  // namespace purlgate
