// SPDX-License-Identifier: GPL-3.0-or-later
// Outside names (file names, pattern names from a library, port names) as they may be shown.
#pragma once

#include <string>
#include <string_view>

namespace purlgate {

// The text with every control character (C0, DEL, and C1 written in UTF-8) shown as a visible escape
// ("\x1b"), and bytes that are not valid UTF-8 as "\xNN", so a name can neither move the cursor, retitle
// or clear a terminal, nor hide what it is. Printable text, UTF-8 letters included, is left alone.
std::string printableName(std::string_view text);

}  // namespace purlgate
