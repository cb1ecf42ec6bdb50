// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings: $XDG_CONFIG_HOME/Hollowpine/Purlgate.conf, group [Settings], in the INI form that
// Qt's QSettings (IniFormat) reads and writes, so the command line and the desktop program share one file.
// Values are UTF-8 text; what Qt escapes or quotes (control characters, quotes, backslashes, ";", ",",
// "=", blanks at either end) is escaped and quoted the same way. Other groups and keys are kept as they are.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace purlgate {

// The value names.
constexpr const char* kSettingPort = "Port1";
constexpr const char* kSettingPatternFile = "PatternFile";
constexpr const char* kSettingBackPatternFile = "BackPatternFile";
constexpr const char* kSettingTechnique = "Technique";

using SettingsMap = std::map<std::string, std::string>;

// One change: a value to store, or std::nullopt to remove the value.
struct SettingChange {
  std::string name;
  std::optional<std::string> value;
};

// $XDG_CONFIG_HOME/Hollowpine/Purlgate.conf ("" when no home is known).
std::string settingsFilePath();

// The values of [Settings] (or of another group) in the file; an empty map when the file is missing,
// unreadable or not a regular file (settings errors are silent: the program goes on with what it has).
// The file is read whole within a size cap and never opened in a way that can block.
SettingsMap readSettings();
SettingsMap readSettingsFile(const std::string& path);
SettingsMap readSettingsGroup(const std::string& path, std::string_view group);

// Applies the changes to the file, keeping everything else in it, and replaces the file whole (a
// temporary file renamed into place). Makes the folder when missing. A symbolic link that the user made,
// in a folder of their own, to a regular file of their own is written through: the file it leads to is
// replaced. A file that is not writable (mode 0400) is left alone: the Error has EROFS. The Error holds
// the errno that stopped it; the caller says it (settingsNotStoredText).
Status writeSettings(const std::vector<SettingChange>& changes);
Status writeSettingsFile(const std::string& path, const std::vector<SettingChange>& changes);
Status writeSettingsGroup(const std::string& path, std::string_view group,
                          const std::vector<SettingChange>& changes);

// Whether the settings file could be stored now, without changing it: the link rule, a file that is no
// regular file (a FIFO, a device), a read-only file (EROFS), and a trial write of its size beside it (a
// full disk, a file size limit, a folder that is not writable). The Error a store would fail with.
Status checkSettingsStorable(const std::string& path);

// The words for a store: "" when it succeeded; "<file> is read-only: the settings were not stored" for a
// read-only file; else "<file>: the settings were not stored: <reason>".
std::string settingsNotStoredText(const std::string& path, const Status& stored);

// The text pieces, for tests: the group's values in a file's text, the text with changes applied, and a
// value in its written and its read form.
SettingsMap parseSettingsText(std::string_view text);
SettingsMap parseGroupText(std::string_view text, std::string_view group);
std::string applySettingChanges(std::string_view text, const std::vector<SettingChange>& changes);
std::string applyGroupChanges(std::string_view text, std::string_view group,
                              const std::vector<SettingChange>& changes);
std::string iniEscapeValue(std::string_view value);
std::string iniUnescapeValue(std::string_view raw);

}  // namespace purlgate
