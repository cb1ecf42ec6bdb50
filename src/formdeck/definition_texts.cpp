// SPDX-License-Identifier: GPL-3.0-or-later
#include "formdeck/definition_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

#include "platform/ascii_case.h"

namespace purlgate::formdeck {

namespace {

// Context names are put into capitals by ASCII rules, so "Main" and "MAIN" fall into the same
// context and are kept once.
std::string upper(const std::string& s) {
  return asciiUpper(s);
}

// Any byte with the high bit set counts as a letter, so every UTF-8 multi-byte character (an
// accented letter, another script) passes, while texts made only of ASCII digits, punctuation and
// blanks, such as "...", "-" or "12", do not.
bool hasLetter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
  });
}

// Appends to the caller's vector and keeps each (context, text) pair only the first time it comes,
// so the output follows the file's order. The same text in two contexts is kept in both.
// Letterless texts are dropped here, including the empty string that every absent or non-string
// JSON value becomes.
struct Collector {
  std::vector<DefinitionText>& out;
  std::set<std::pair<std::string, std::string>> seen;
  void add(const std::string& context, const std::string& text) {
    if (!hasLetter(text) || !seen.insert({context, text}).second) return;
    out.push_back({context, text});
  }
};

// A value that is not a JSON string (absent, a number, an object) gives an empty string, which
// Collector::add then drops.
std::string str(const QJsonValue& v) {
  return v.toString().toStdString();
}

}  // namespace

// The kind is compared exactly, with case, against the five names.
bool controlTextIsShown(const std::string& kind) {
  return kind == "button" || kind == "defaultButton" || kind == "checkBox" || kind == "groupBox" ||
         kind == "fixedText";
}

// Only the first character is kept as written; each later one is lowered by ASCII rules:
// "MAIN_MENU" -> "Main_menu", while "help" stays "help".
std::string choicesTitle(const std::string& dialogName) {
  if (dialogName.empty()) return dialogName;
  std::string title = dialogName.substr(0, 1);
  for (std::size_t i = 1; i < dialogName.size(); ++i) title += asciiLower(dialogName[i]);
  return title;
}

const std::vector<std::string>& shownChoiceColumns() {
  static const std::vector<std::string> columns = {"Short", "Medium", "Long", "HelpString"};
  return columns;
}

// Texts are appended to the vector without clearing it, and duplicates are only checked within
// this call. A JSON array or a parse error fails; a missing "dialogs", "menus", "tables" or
// "strings" section reads as an empty object and adds nothing.
bool definitionTexts(const std::string& json, std::vector<DefinitionText>& texts, std::string* error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
  if (!doc.isObject()) {
    if (error) *error = "not a JSON object: " + parseError.errorString().toStdString();
    return false;
  }
  Collector c{texts, {}};
  const QJsonObject root = doc.object();
  const QJsonObject dialogs = root["dialogs"].toObject();
  for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
    const std::string name = upper(it.key().toStdString());
    const QJsonObject d = it.value().toObject();
    const std::string title = str(d["title"]);
    // A dialog of choices without a title is listed under the title the engine makes for it, so
    // the catalogue holds the text actually shown.
    c.add(name, title.empty() && d.contains("choices") ? choicesTitle(name) : title);
    for (const QJsonValue& cv : d["controls"].toArray()) {
      const QJsonObject control = cv.toObject();
      const QJsonObject def = control["def"].toObject();
      if (controlTextIsShown(str(control["kind"]))) {
        const std::string shown = str(def["Text"]);
        // A fixed text shows its Text property when it has one.
        c.add(name, str(control["kind"]) == "fixedText" && !shown.empty() ? shown : str(control["text"]));
      }
      c.add(name, str(def["HelpString"]));
      const std::string action = str(def["Action"]);
      const std::string keyword = "Message?";
      // Only an Action starting with "Message?" exactly, with that case, is collected: the rest
      // loses leading spaces, tabs and '=' and trailing spaces, so "Message? = Saved " gives
      // "Saved"; nothing but blanks after the keyword gives an empty text, which is dropped.
      if (action.compare(0, keyword.size(), keyword) == 0) {
        std::string rest = action.substr(keyword.size());
        rest.erase(0, rest.find_first_not_of(" \t="));
        while (!rest.empty() && rest.back() == ' ') rest.pop_back();
        c.add(name, rest);
      }
    }
    const QJsonObject choices = d["choices"].toObject();
    const QJsonArray columns = choices["columns"].toArray();
    for (const QJsonValue& rv : choices["rows"].toArray()) {
      const QJsonArray row = rv.toArray();
      // Column names and row cells pair by position; the shorter of the two ends the pairing, so
      // extra cells in a row are ignored.
      for (qsizetype f = 0; f < columns.size() && f < row.size(); ++f) {
        const std::string column = str(columns[f]);
        const auto& shownColumns = shownChoiceColumns();
        if (std::find(shownColumns.begin(), shownColumns.end(), column) != shownColumns.end())
          c.add(name, str(row[f]));
      }
    }
  }
  const QJsonObject menus = root["menus"].toObject();
  for (auto it = menus.begin(); it != menus.end(); ++it) {
    const std::string name = upper(it.key().toStdString());
    for (const QJsonValue& pv : it.value().toArray()) {
      c.add(name, str(pv.toObject()["title"]));
      for (const QJsonValue& ev : pv.toObject()["entries"].toArray()) c.add(name, str(ev.toObject()["text"]));
    }
  }
  const QJsonObject tables = root["tables"].toObject();
  for (auto it = tables.begin(); it != tables.end(); ++it) {
    const std::string name = upper(it.key().toStdString());
    const QJsonObject t = it.value().toObject();
    const QJsonArray columns = t["columns"].toArray();
    // Every column heading is collected, but of the rows only the cells under columns named in
    // "translate".
    std::set<std::string> translated;
    for (const QJsonValue& v : t["translate"].toArray()) translated.insert(str(v));
    for (const QJsonValue& v : columns) c.add(name, str(v));
    for (const QJsonValue& rv : t["rows"].toArray()) {
      const QJsonArray row = rv.toArray();
      for (qsizetype f = 0; f < columns.size() && f < row.size(); ++f)
        if (translated.count(str(columns[f]))) c.add(name, str(row[f]));
    }
  }
  const QJsonObject strings = root["strings"].toObject();
  // The keys of the string table are not collected, only its values, all in the one context
  // "strings".
  for (auto it = strings.begin(); it != strings.end(); ++it) c.add("strings", str(it.value()));
  return true;
}

namespace {
// Quote, backslash, tab and newline are written as their C escapes; every other byte, UTF-8
// included, is copied unchanged.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += ch;
    }
  }
  return out + "\"";
}
}  // namespace

// One QT_TRANSLATE_NOOP line per text, in the vector's order, after a single comment line.
std::string definitionTextsAsSource(const std::vector<DefinitionText>& texts) {
  std::string out =
      "// The texts of the dialog definitions, for lupdate (made by purlgate_definition_texts).\n";
  for (const DefinitionText& t : texts)
    out += "QT_TRANSLATE_NOOP(" + quoted(t.context) + ", " + quoted(t.text) + ");\n";
  return out;
}

}  // namespace purlgate::formdeck
