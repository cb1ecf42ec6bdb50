// SPDX-License-Identifier: GPL-3.0-or-later
#include "formdeck/definition.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

#include "formdeck/translation.h"
#include "platform/ascii_case.h"

namespace purlgate::formdeck {

// Looks the name up in properties; an absent property and one stored with an empty value both
// answer "".
std::string ControlDef::property(const std::string& name) const {
  auto it = properties.find(name);
  return it == properties.end() ? std::string() : it->second;
}

namespace {

// The one store behind addDefinitions and the look-ups. The mutex guards every map and the flag.
// Names are keyed in capitals, so a later definition of a name replaces the earlier one, while
// shared pointers already handed out keep the old definition alive.
struct Store {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<DialogDef>> dialogs;
  std::map<std::string, std::shared_ptr<MenuDef>> menus;
  std::map<std::string, std::shared_ptr<TableDef>> tables;
  std::map<int, std::string> strings;
  bool builtinLoaded = false;
};

// A function-local static is built on first use, and C++ makes that initialisation thread-safe.
Store& store() {
  static Store s;
  return s;
}

std::string upper(const std::string& s) {
  return asciiUpper(s);
}

std::string text(const QJsonValue& v) {
  return v.toString().toStdString();
}

// Matches the JSON "kind" word exactly, letter case included; on an unknown word it answers false
// and leaves kind as it was.
bool kindFromName(const QString& name, ControlKind& kind) {
  static const std::map<QString, ControlKind> kinds = {
      {"button", ControlKind::button},         {"defaultButton", ControlKind::defaultButton},
      {"field", ControlKind::field},           {"multiLineField", ControlKind::multiLineField},
      {"fixedText", ControlKind::fixedText},   {"list", ControlKind::list},
      {"heading", ControlKind::heading},       {"sunkenFrame", ControlKind::sunkenFrame},
      {"sunkenLine", ControlKind::sunkenLine}, {"groupBox", ControlKind::groupBox},
      {"checkBox", ControlKind::checkBox},     {"icon", ControlKind::icon},
  };
  auto it = kinds.find(name);
  if (it == kinds.end()) return false;
  kind = it->second;
  return true;
}

// Each row is padded or cut to the column count: with three columns, a row ["a"] becomes ["a", "",
// ""]. Fields that are not strings read as "".
std::shared_ptr<TableDef> readTable(const QString& name, const QJsonObject& o) {
  auto t = std::make_shared<TableDef>();
  t->name = upper(name.toStdString());
  for (const QJsonValue& c : o["columns"].toArray()) t->columns.push_back(text(c));
  for (const QJsonValue& c : o["translate"].toArray()) t->translated.push_back(text(c));
  for (const QJsonValue& r : o["rows"].toArray()) {
    std::vector<std::string> row;
    for (const QJsonValue& f : r.toArray()) row.push_back(text(f));
    row.resize(t->columns.size());
    t->rows.push_back(row);
  }
  return t;
}

// Stops at the first bad control, answering false with the reason. d is then only partly filled,
// so the caller must drop it. A missing or short "size" gives 0 for each missing figure.
bool readDialog(const QString& name, const QJsonObject& o, DialogDef& d, std::string& error) {
  d.name = upper(name.toStdString());
  d.title = text(o["title"]);
  const QJsonArray size = o["size"].toArray();
  d.w = size.size() > 0 ? size[0].toInt() : 0;
  d.h = size.size() > 1 ? size[1].toInt() : 0;
  d.menu = text(o["menu"]);
  d.defaultId = o["default"].toInt(0);
  if (o.contains("choices")) d.choices = readTable(name, o["choices"].toObject());
  for (const QJsonValue& cv : o["controls"].toArray()) {
    const QJsonObject c = cv.toObject();
    ControlDef def;
    // -1 when absent, the same as ControlDef's default.
    def.id = c["id"].toInt(-1);
    if (!kindFromName(c["kind"].toString(), def.kind)) {
      error = "dialog " + d.name + ": unknown control kind \"" + text(c["kind"]) + "\"";
      return false;
    }
    const QJsonArray r = c["rect"].toArray();
    if (r.size() != 4) {
      error = "dialog " + d.name + ": control " + std::to_string(def.id) + " needs a rect of four numbers";
      return false;
    }
    def.x = r[0].toInt();
    def.y = r[1].toInt();
    def.w = r[2].toInt();
    def.h = r[3].toInt();
    def.text = text(c["text"]);
    def.hidden = c["hidden"].toBool();
    def.readOnly = c["readOnly"].toBool();
    def.rightAligned = c["rightAligned"].toBool();
    def.verticalScroll = c["vscroll"].toBool();
    def.sorted = c["sorted"].toBool();
    def.large = c["large"].toBool();
    // The words replace the default left|top; "left right", for example, gives 1|4 = 5. Any
    // "anchor" key makes the dialog resizable, even one with no words.
    if (c.contains("anchor")) {
      def.anchor = 0;
      for (const QString& word : c["anchor"].toString().split(' ', Qt::SkipEmptyParts)) {
        // A value-initialised Anchor is 0, which no named bit has, so !bit catches an unknown
        // word.
        const Anchor none{};
        const Anchor bit = word == "left"     ? anchorLeft
                           : word == "top"    ? anchorTop
                           : word == "right"  ? anchorRight
                           : word == "bottom" ? anchorBottom
                                              : none;
        if (!bit) {
          error = "dialog " + d.name + ": control " + std::to_string(def.id) + ": unknown anchor \"" +
                  word.toStdString() + "\"";
          return false;
        }
        def.anchor |= bit;
      }
      d.resizable = true;
    }
    // Property values are kept as text; a JSON value that is not a string becomes "".
    const QJsonObject props = c["def"].toObject();
    for (auto it = props.begin(); it != props.end(); ++it)
      def.properties[it.key().toStdString()] = it.value().toString().toStdString();
    d.controls.push_back(std::move(def));
  }
  return true;
}

}  // namespace

// Every dialog is read before the store is touched, so a bad dialog adds nothing. Menus, tables
// and strings cannot fail here and are written straight in.
bool addDefinitions(const std::string& json, std::string* error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
  std::string reason;
  // Covers unparsable text and a root that is an array rather than an object.
  if (!doc.isObject()) {
    if (error) *error = "not a JSON object: " + parseError.errorString().toStdString();
    return false;
  }
  const QJsonObject root = doc.object();
  std::vector<std::shared_ptr<DialogDef>> dialogs;
  const QJsonObject dialogObjects = root["dialogs"].toObject();
  for (auto it = dialogObjects.begin(); it != dialogObjects.end(); ++it) {
    auto d = std::make_shared<DialogDef>();
    if (!readDialog(it.key(), it.value().toObject(), *d, reason)) {
      if (error) *error = reason;
      return false;
    }
    dialogs.push_back(d);
  }
  // The lock is held only while the store is written, not while dialogs are parsed.
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto& d : dialogs) s.dialogs[d->name] = d;
  const QJsonObject menus = root["menus"].toObject();
  for (auto it = menus.begin(); it != menus.end(); ++it) {
    auto m = std::make_shared<MenuDef>();
    m->name = upper(it.key().toStdString());
    for (const QJsonValue& pv : it.value().toArray()) {
      MenuPopup popup;
      popup.title = text(pv.toObject()["title"]);
      for (const QJsonValue& ev : pv.toObject()["entries"].toArray()) {
        const QJsonObject eo = ev.toObject();
        MenuEntry entry;
        entry.text = text(eo["text"]);
        entry.id = eo["id"].toInt();
        entry.listItem = text(eo["list"]);
        entry.sets = text(eo["sets"]);
        entry.separator = eo["separator"].toBool();
        popup.entries.push_back(entry);
      }
      m->popups.push_back(popup);
    }
    s.menus[m->name] = m;
  }
  const QJsonObject tables = root["tables"].toObject();
  for (auto it = tables.begin(); it != tables.end(); ++it) {
    auto t = readTable(it.key(), it.value().toObject());
    s.tables[t->name] = t;
  }
  // Keys that do not parse as integers are skipped without an error.
  const QJsonObject strings = root["strings"].toObject();
  for (auto it = strings.begin(); it != strings.end(); ++it) {
    bool ok = false;
    const int id = it.key().toInt(&ok);
    if (ok) s.strings[id] = text(it.value());
  }
  return true;
}

// The flag is set under the lock before any file is read, so every later call returns at once. The
// lock is released before addDefinitions runs, because addDefinitions takes the same non-recursive
// mutex.
void loadBuiltinDefinitions() {
  {
    std::lock_guard<std::mutex> lock(store().mutex);
    if (store().builtinLoaded) return;
    store().builtinLoaded = true;
  }
  // The files are read in name order, so a definition in a later file replaces one of the same
  // name in an earlier file.
  const QStringList files = QDir(":/formdeck").entryList({"*.json"}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    QFile f(":/formdeck/" + name);
    // An unopenable resource is skipped silently, while a file that fails to parse only logs a
    // warning and the rest still load.
    if (!f.open(QIODevice::ReadOnly)) continue;
    std::string error;
    if (!addDefinitions(f.readAll().toStdString(), &error))
      qWarning("definition file %s: %s", qPrintable(name), error.c_str());
  }
}

// The look-ups load the built-in files first, then search by the name in capitals. The shared
// pointer keeps the result valid even if a later addDefinitions replaces it.
std::shared_ptr<const DialogDef> findDialog(const std::string& name) {
  loadBuiltinDefinitions();
  std::lock_guard<std::mutex> lock(store().mutex);
  auto it = store().dialogs.find(upper(name));
  return it == store().dialogs.end() ? nullptr : it->second;
}

std::shared_ptr<const MenuDef> findMenu(const std::string& name) {
  loadBuiltinDefinitions();
  std::lock_guard<std::mutex> lock(store().mutex);
  auto it = store().menus.find(upper(name));
  return it == store().menus.end() ? nullptr : it->second;
}

std::shared_ptr<const TableDef> findTable(const std::string& name) {
  loadBuiltinDefinitions();
  std::lock_guard<std::mutex> lock(store().mutex);
  auto it = store().tables.find(upper(name));
  return it == store().tables.end() ? nullptr : it->second;
}

// The stored text goes through definitionText under the "strings" group before it is handed back.
// When the id is unknown, text is left unchanged.
bool findString(int id, std::string& text) {
  loadBuiltinDefinitions();
  std::lock_guard<std::mutex> lock(store().mutex);
  auto it = store().strings.find(id);
  if (it == store().strings.end()) return false;
  text = definitionText("strings", it->second).toStdString();
  return true;
}

}  // namespace purlgate::formdeck
