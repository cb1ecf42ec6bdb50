// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/host_link.h"

#include <cstdio>
#include <cstring>

#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace purlgate {

int hostStartAppl(uint32_t, uint16_t, unsigned long, void*, int) {
  return 1;
}

int hostGetBagName(uint32_t, uint16_t, char* name128) {
  if (name128) name128[0] = 0;
  return 0;
}

int hostQuitAppl(uint32_t, uint16_t) {
  return 1;
}

std::string dialogPositionsFilePath() {
  return configHome() + "/Hollowpine/PurlgateDialogs.conf";
}

namespace {
constexpr int kMaxDialogs = 64;

// A dialog name as the definitions write them: letters, digits and "_".
bool plainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// The positions are kept in the INI form of the settings file, read and written by the same code: a
// FIFO or a device in the file's place is never opened in a way that blocks, and a link or a read-only
// file is handled as the settings file is.
constexpr const char* kPositions = "Positions";

// " w h m": a grown window's size and whether it was maximised (m is 1 or 0).
std::string sizeWords(int w, int h, bool maximised) {
  std::string words = " ";
  words += std::to_string(w);
  words += ' ';
  words += std::to_string(h);
  words += maximised ? " 1" : " 0";
  return words;
}
}  // namespace

int stageGetDialogXY(Bag* stage) {
  if (!stage) return 0;
  std::string lines;
  int count = 0;
  for (const auto& [key, value] : readSettingsGroup(dialogPositionsFilePath(), kPositions)) {
    if (!plainName(key) || ++count > kMaxDialogs) continue;
    int x = 0, y = 0, w = 0, h = 0, maximised = 0;
    const int read = std::sscanf(value.c_str(), "%d %d %d %d %d", &x, &y, &w, &h, &maximised);
    if (read < 2) continue;
    if (x < -100000 || x > 100000 || y < -100000 || y > 100000) continue;
    std::string name = key;
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    lines += name + " " + std::to_string(x) + " " + std::to_string(y);
    // A window that grows also keeps its size (and whether it was maximised).
    if (read >= 4 && w > 0 && w <= 100000 && h > 0 && h <= 100000)
      lines += sizeWords(w, h, read >= 5 && maximised == 1);
    lines += "\n";
  }
  bagSetString(stage, items::kDialogXY, lines.c_str());
  return 1;
}

int stageSaveDialogXY(Bag* stage) {
  if (!stage) return 0;
  const std::string all = bagGetString(stage, items::kDialogXY);
  std::vector<SettingChange> changes;
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    at = end + 1;
    char name[65] = {};
    int x = 0, y = 0, w = 0, h = 0, maximised = 0;
    const int read = std::sscanf(line.c_str(), "%64s %d %d %d %d %d", name, &x, &y, &w, &h, &maximised);
    if (read < 3 || !plainName(name)) continue;
    std::string value = std::to_string(x) + " " + std::to_string(y);
    if (read >= 5 && w > 0 && h > 0) value += sizeWords(w, h, read >= 6 && maximised == 1);
    changes.push_back({name, value});
  }
  if (!changes.empty()) writeSettingsGroup(dialogPositionsFilePath(), kPositions, changes);
  return 1;
}

int stageRegisterSwitchToMenu() {
  return 0;
}
int stageRegisterHideMenu() {
  return 0;
}
void stageUnregisterSwitchToMenu(int) {}
void stageUnregisterHideMenu(int) {}

void appGethAppl(unsigned char* record6, uint32_t monitor, uint16_t appId) {
  if (!record6) return;
  std::memcpy(record6, &monitor, 4);
  std::memcpy(record6 + 4, &appId, 2);
}

}  // namespace purlgate
