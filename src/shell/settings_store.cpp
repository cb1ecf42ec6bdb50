// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings_store.h"

#include <cerrno>

#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/settings.h"

namespace purlgate {

bool readSetting(const std::string& name, std::string& value) {
  const SettingsMap values = readSettings();
  auto it = values.find(name);
  if (it == values.end()) return false;
  value = it->second;
  return true;
}

void writeSetting(const std::string& name, const std::string& value) {
  writeSettings({{name, value}});
}

void deleteSetting(const std::string& name) {
  writeSettings({{name, std::nullopt}});
}

namespace {
constexpr int kRecentValues = 8;

struct Binding {
  const char* value;
  const char* item;
  bool keepEmpty;  // stored even when empty; otherwise an empty item deletes the value
};
constexpr Binding kBindings[] = {
    {"Port1", "Port1", true},
    {"PatternFile", "CurrentPattern", true},
    {"BackPatternFile", "BackPattern", false},
    {"Technique", "Technique", false},
};
}  // namespace

void readStoredSettings(Bag* app) {
  const SettingsMap values = readSettings();
  for (const Binding& b : kBindings) {
    auto it = values.find(b.value);
    if (it != values.end()) bagSetString(app, b.item, it->second.c_str());
  }
  // The recent files, one value each.
  std::string recent;
  for (int i = 1; i <= kRecentValues; ++i) {
    auto it = values.find("Recent" + std::to_string(i));
    if (it != values.end() && !it->second.empty()) recent += it->second + "\n";
  }
  if (!recent.empty()) bagSetString(app, items::kRecentFiles, recent.c_str());
}

Status storeSettings(Bag* app) {
  std::vector<SettingChange> changes;
  for (const Binding& b : kBindings) {
    const std::string value = bagGetString(app, b.item);
    if (b.keepEmpty || !value.empty())
      changes.push_back({b.value, value});
    else
      changes.push_back({b.value, std::nullopt});
  }
  // A pattern that failed to load is not offered again at the next start.
  const std::string failed = bagGetString(app, items::kFailedPattern);
  if (!failed.empty() && failed == bagGetString(app, items::kCurrentPattern))
    changes[1].value = std::string();
  if (bagGetType(app, items::kRecentFiles) != 0) {
    const std::string all = bagGetString(app, items::kRecentFiles);
    std::size_t at = 0;
    for (int i = 1; i <= kRecentValues; ++i) {
      std::size_t end = at < all.size() ? all.find('\n', at) : std::string::npos;
      if (at >= all.size()) {
        changes.push_back({"Recent" + std::to_string(i), std::nullopt});
        continue;
      }
      if (end == std::string::npos) end = all.size();
      changes.push_back({"Recent" + std::to_string(i), all.substr(at, end - at)});
      at = end + 1;
    }
  }
  return writeSettings(changes);  // one file, replaced whole
}

std::string settingsStoreProblem() {
  const std::string path = settingsFilePath();
  const Status storable = checkSettingsStorable(path);
  // A read-only file is said when the store at the end finds it so.
  if (!storable && storable.error().sysErrno == EROFS) return std::string();
  return settingsNotStoredText(path, storable);
}

}  // namespace purlgate

namespace purlgate {
std::string profileCommandLine() {
  // Read as the settings are: a file that is not a regular one (a FIFO) must not hold up the start.
  const SettingsMap monitor = readSettingsGroup(settingsFilePath(), "Monitor");
  const auto it = monitor.find("CmdLine");
  std::string line = it == monitor.end() ? std::string() : it->second;
  if (line.size() > 255) line.resize(255);
  return line;
}
}  // namespace purlgate
