// Where the program keeps its files.
#pragma once

#include <string>

namespace purlgate {

// The private temporary folder: $XDG_RUNTIME_DIR/purlgate when that exists, else /tmp/purlgate-<uid>.
// Created with mode 0700; a folder of that name that is a symbolic link, belongs to another user or
// is open to others is refused. Returns "" when no safe folder can be had.
std::string tempFolder();

// $XDG_STATE_HOME/purlgate (default ~/.local/state/purlgate), created when missing; "" on failure.
std::string stateFolder();

// $XDG_CONFIG_HOME (default ~/.config).
std::string configHome();

// The folder part of a path ("" for a bare name) and the name after the last "/".
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

}  // namespace purlgate
