// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/host_link.h"

#include <cstring>

#include "itembag/dialog_places.h"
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

}  // namespace

int stageGetDialogXY(Bag* stage) {
  if (!stage) return 0;
  std::string lines;
  int count = 0;
  for (const auto& [key, value] : readSettingsGroup(dialogPositionsFilePath(), kPositions)) {
    if (!plainName(key) || ++count > kMaxDialogs) continue;
    DialogPlace place;
    if (!parseDialogPlaceNumbers(value, place)) continue;
    place.name = key;
    for (char& c : place.name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    lines += dialogXYLine(place);
  }
  bagSetString(stage, items::kDialogXY, lines.c_str());
  return 1;
}

int stageSaveDialogXY(Bag* stage) {
  if (!stage) return 0;
  std::vector<SettingChange> changes;
  for (const DialogPlace& place : parseDialogXY(bagGetString(stage, items::kDialogXY))) {
    if (plainName(place.name)) changes.push_back({place.name, dialogPlaceNumbers(place)});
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
