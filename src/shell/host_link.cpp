// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/host_link.h"

#include <QSettings>
#include <cstdio>
#include <cstring>

#include "itembag/itembag.h"
#include "platform/paths.h"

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
bool plainName(const QString& name) {
  if (name.isEmpty() || name.size() > 64) return false;
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '_') return false;
  return true;
}
}  // namespace

int stageGetDialogXY(Bag* stage) {
  if (!stage) return 0;
  QSettings s(QString::fromStdString(dialogPositionsFilePath()), QSettings::IniFormat);
  s.beginGroup("Positions");
  std::string lines;
  int count = 0;
  for (const QString& name : s.childKeys()) {
    if (!plainName(name) || ++count > kMaxDialogs) continue;
    int x = 0, y = 0;
    const QByteArray value = s.value(name).toString().toLatin1();
    if (std::sscanf(value.constData(), "%d %d", &x, &y) != 2) continue;
    if (x < -100000 || x > 100000 || y < -100000 || y > 100000) continue;
    lines += name.toUpper().toStdString() + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  bagSetString(stage, "DialogXY", lines.c_str());
  return 1;
}

int stageSaveDialogXY(Bag* stage) {
  if (!stage) return 0;
  const std::string all = bagGetString(stage, "DialogXY");
  QSettings s(QString::fromStdString(dialogPositionsFilePath()), QSettings::IniFormat);
  s.beginGroup("Positions");
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    at = end + 1;
    char name[65] = {};
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "%64s %d %d", name, &x, &y) != 3 || !plainName(name)) continue;
    s.setValue(name, QString("%1 %2").arg(x).arg(y));
  }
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
