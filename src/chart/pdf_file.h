// SPDX-License-Identifier: GPL-3.0-or-later
// Finishing a PDF file that a printer or a PDF writer wrote: checked whole before it gets its name.
#pragma once

#include <string>

#include "platform/result.h"

namespace purlgate {

// A PDF file the writer finished: a regular file that ends with the end-of-file marker, safely on disk,
// given the mode a new file of the user's gets. On a full disk a writer stops at the last block it could
// write and still reports success, so its word is not taken for it. The Error says why it is not whole.
Status finishPdf(const std::string& path);

// Puts a finished file under its name without replacing a file of that name; the Error has the errno
// (EEXIST for a name that is taken).
Status placeWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace purlgate
