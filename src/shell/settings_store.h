// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings (the settings module's file, shared with the command-line tool) and the application
// items they fill at start and come from at the end.
#pragma once

#include <string>

#include "platform/settings.h"

namespace purlgate {

struct Bag;

// One value; false / nothing happens when the file cannot be used.
bool readSetting(const std::string& name, std::string& value);
void writeSetting(const std::string& name, const std::string& value);
void deleteSetting(const std::string& name);

// Copies each stored value that exists into its item ("Port1" -> Port1, "PatternFile" ->
// CurrentPattern, "BackPatternFile" -> BackPattern, "Technique" -> Technique); missing values leave
// their items as they are. Values of any length are taken.
void readStoredSettings(Bag* app);

// Stores the items: Port1 and CurrentPattern always (also empty); BackPattern and Technique when not
// empty, otherwise their values are deleted. The Error that kept the file from being written.
Status storeSettings(Bag* app);

// What keeps the settings from being stored, in words for the status line ("" when they can be): the
// file is tried without being changed (a FIFO or device in its place, a full disk, a file size limit).
std::string settingsStoreProblem();

}  // namespace purlgate

namespace purlgate {
// The command line kept for a debug start: key "CmdLine" of group [Monitor] in the settings file
// ("" when there is none; at most 255 bytes are used).
std::string profileCommandLine();
}  // namespace purlgate
