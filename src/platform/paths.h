// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files.
#pragma once

#include <string>

namespace purlgate {

// The private temporary folder: $XDG_RUNTIME_DIR/purlgate when that exists, else /tmp/purlgate-<uid>.
// Created with mode 0700. A folder of that name that is open to others, a symbolic link, or not ours
// is never used nor changed: a fresh private folder beside it (the name followed by "-" and six
// random characters) serves instead for the rest of the process. Returns "" when no safe folder can
// be had.
std::string tempFolder();

// $XDG_STATE_HOME/purlgate (default ~/.local/state/purlgate), created when missing; "" on failure.
std::string stateFolder();

// $XDG_CONFIG_HOME (default ~/.config).
std::string configHome();

// The folder part of a path ("" for a bare name) and the name after the last "/".
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

}  // namespace purlgate
