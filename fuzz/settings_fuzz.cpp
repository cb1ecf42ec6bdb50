// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as people edit it by hand: arbitrary bytes go in as the file. Our reader must read
// the [Settings] group as QSettings reads it, and a value we write into the file must be read back by
// QSettings with every value it read before — never a fault, a hang or a value lost.
#include <stdlib.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/settings.h"

namespace {

using Values = std::map<QString, QString>;

const std::string& scratchFolder() {
  static const std::string folder = [] {
    static char name[] = "/tmp/purlgate-settings-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    // Each file is removed after use; the folder goes at the end, so that runs leave nothing in /tmp.
    std::atexit([] { ::rmdir(name); });
    return std::string(name);
  }();
  return folder;
}

// The text values of [Settings] as QSettings reads the text; values of other kinds (lists, variants)
// are left out, as are keys our reader does not take as text.
Values qtValues(const std::string& text, std::map<QString, bool>& isText) {
  // A file of its own each time: QSettings keeps what it read of a file while its size and time stay.
  static unsigned long counter = 0;
  const std::string path = scratchFolder() + "/" + std::to_string(counter++) + ".conf";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  Values values;
  {
    QSettings qt(QString::fromStdString(path), QSettings::IniFormat);
    qt.beginGroup("Settings");
    for (const QString& key : qt.allKeys()) {
      const QVariant v = qt.value(key);
      isText[key] = v.typeId() == QMetaType::QString;
      if (isText[key]) values[key] = v.toString();
    }
  }
  ::unlink(path.c_str());
  return values;
}

// Our values of the keys QSettings takes as text. A key that QSettings does not have in the group at all
// stays in: it shows a line read into the wrong group.
Values ourValues(const purlgate::SettingsMap& map, const std::map<QString, bool>& isText) {
  Values values;
  for (const auto& [key, value] : map) {
    const QString k = QString::fromStdString(key);
    const auto it = isText.find(k);
    if (it == isText.end() || it->second) values[k] = QString::fromStdString(value);
  }
  return values;
}

void check(const Values& first, const Values& second, const char* what, const std::string& text) {
  if (first == second) return;
  std::fprintf(stderr, "%s for the text:\n%s\n", what, text.c_str());
  for (const auto& [k, v] : first) std::fprintf(stderr, "  [%s] = [%s]\n", qPrintable(k), qPrintable(v));
  std::fprintf(stderr, "against\n");
  for (const auto& [k, v] : second) std::fprintf(stderr, "  [%s] = [%s]\n", qPrintable(k), qPrintable(v));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Bytes that are not UTF-8 QSettings reads in a way of its own; the file is UTF-8 text.
  if (QString::fromUtf8(text).toUtf8() != QByteArray::fromStdString(text)) return 0;
  std::map<QString, bool> isText;
  const Values before = qtValues(text, isText);
  check(ourValues(purlgate::parseSettingsText(text), isText), before, "our reader differs from QSettings",
        text);

  const std::string written =
      purlgate::applySettingChanges(text, {{purlgate::kSettingPort, std::string("ttyUSB0")}});
  std::map<QString, bool> writtenIsText;
  Values after = qtValues(written, writtenIsText);
  Values expected = before;
  expected[purlgate::kSettingPort] = "ttyUSB0";
  check(after, expected, "a value read before is lost or changed, or the new one is not read back", written);
  return 0;
}
