#include "shell/settings_store.h"

#include <QSettings>

#include "itembag/itembag.h"
#include "platform/paths.h"

namespace purlgate {

namespace {
constexpr std::size_t kValueBuffer = 1024;
}  // namespace

std::string settingsFilePath() {
  return configHome() + "/Hollowpine/Purlgate.conf";
}

bool readSetting(const std::string& name, std::string& value) {
  QSettings s(QString::fromStdString(settingsFilePath()), QSettings::IniFormat);
  const QString key = "Settings/" + QString::fromStdString(name);
  if (!s.contains(key)) return false;
  const std::string text = s.value(key).toString().toStdString();
  if (text.size() >= kValueBuffer) return false;
  value = text;
  return true;
}

void writeSetting(const std::string& name, const std::string& value) {
  QSettings s(QString::fromStdString(settingsFilePath()), QSettings::IniFormat);
  s.setValue("Settings/" + QString::fromStdString(name), QString::fromStdString(value));
}

void deleteSetting(const std::string& name) {
  QSettings s(QString::fromStdString(settingsFilePath()), QSettings::IniFormat);
  s.remove("Settings/" + QString::fromStdString(name));
}

namespace {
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
  for (const Binding& b : kBindings) {
    std::string value;
    if (readSetting(b.value, value)) bagSetString(app, b.item, value.c_str());
  }
}

void storeSettings(Bag* app) {
  for (const Binding& b : kBindings) {
    const std::string value = bagGetString(app, b.item);
    if (b.keepEmpty || !value.empty())
      writeSetting(b.value, value);
    else
      deleteSetting(b.value);
  }
}

}  // namespace purlgate

namespace purlgate {
std::string profileCommandLine() {
  QSettings s(QString::fromStdString(settingsFilePath()), QSettings::IniFormat);
  std::string line = s.value("Monitor/CmdLine").toString().toStdString();
  if (line.size() > 255) line.resize(255);
  return line;
}
}  // namespace purlgate
