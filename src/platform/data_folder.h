// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program finds the data it ships beside itself (help pages, pictures, examples).
#pragma once

#include <string>

namespace purlgate {

// The folder of the running executable ("" when it cannot be found).
std::string programFolder();

// The data folder: $PURLGATE_DATA_DIR when set; else <program folder>/../share/purlgate when it exists
// (an installed copy, under any prefix); else the resources/ folder of the source tree the program was
// built from (a build folder). "" when none exists.
std::string dataFolder();

}  // namespace purlgate
