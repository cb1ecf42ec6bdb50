// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of a stitch image saved as a palette file of the kind that CUT patterns read beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace purlgate {

// The file's bytes: "A", "H" and the byte 227, then the 256 colours as 6-byte entries from offset 40 with
// blue, green and red at the entry's bytes 0, 2 and 4; the first bytes of each 512-byte block hold no
// entry. Everything else is 0.
std::vector<uint8_t> paletteFileBytes(const uint8_t* image);

// Where a pattern's palette goes: its path with the extension of the file name replaced by "pal" (".pal"
// added to a name without one).
std::string paletteFilePath(const std::string& patternPath);

// Writes the palette beside the pattern, replacing a palette file of that name whole. A name taken by
// anything but a regular file (a link, a folder, a device) is left alone: EINVAL (EISDIR for a folder);
// so is the pattern file itself (EEXIST, "that is the pattern file"). The Error holds the errno of the step
// that failed.
Status writePaletteFile(const std::string& patternPath, const uint8_t* image);

}  // namespace purlgate
