// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog definitions as data: layouts (in dialog units), the definition properties of each control,
// menus, the tables that lists show and the string table. They are read from JSON texts, normally the
// files under resources/formdeck/ that the program carries as Qt resources.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace purlgate::formdeck {

enum class ControlKind {
  button,
  defaultButton,
  field,           // single-line text field
  multiLineField,  // multi-line text field
  fixedText,
  list,
  heading,  // the one-line list above a list that shows its column headings
  sunkenFrame,
  sunkenLine,
  groupBox,
  checkBox,
  icon,
};

// The edges of a growing dialog that a control keeps its distance to (the "anchor" attribute, words
// "left", "top", "right", "bottom"). Anchored to both sides of an axis, the control grows with the dialog.
enum Anchor : unsigned { anchorLeft = 1, anchorTop = 2, anchorRight = 4, anchorBottom = 8 };

struct ControlDef {
  int id = -1;
  ControlKind kind = ControlKind::fixedText;
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  std::string text;                // window text
  bool hidden = false;
  bool readOnly = false;
  bool rightAligned = false;
  bool verticalScroll = false;
  bool sorted = false;
  unsigned anchor = anchorLeft | anchorTop;
  bool large = false;                             // figures read at a distance: a larger, bold font
  std::map<std::string, std::string> properties;  // Tag, Callback, Validation, ...

  // The property's text, "" when the control does not have it.
  std::string property(const std::string& name) const;
};

struct MenuEntry {
  std::string text;  // may hold "\t" before the key name ("Ctrl+O" is also the entry's shortcut)
  int id = 0;
  // A submenu of the lines of this item (newest first); choosing one puts it into the control whose
  // tag is `sets`, as a dropped file does.
  std::string listItem;
  std::string sets;
  bool separator = false;
};

struct MenuPopup {
  std::string title;
  std::vector<MenuEntry> entries;
};

struct MenuDef {
  std::string name;
  std::vector<MenuPopup> popups;
};

struct TableDef {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> translated;  // the columns whose fields are shown translated ("translate")
};

struct DialogDef {
  std::string name;  // stored in capitals; looked up without regard to letter case
  std::string title;
  int w = 0, h = 0;
  std::string menu;                  // "" for none
  int defaultId = 0;                 // 0: no default control
  std::vector<ControlDef> controls;  // in tab order
  // A dialog with anchored controls can be resized and maximised (never below its designed size).
  bool resizable = false;
  // A dialog of choices: one button per row of this table (columns are control properties).
  std::shared_ptr<TableDef> choices;
};

// Reads one JSON text holding any of the keys "dialogs", "menus", "tables" and "strings" into the store
// (later definitions of the same name replace earlier ones). Answers false, with the reason in error,
// when the text is not a definition file; nothing is added then.
bool addDefinitions(const std::string& json, std::string* error = nullptr);

// Loads every definition file that the program carries (the Qt resources under :/formdeck); done once,
// also implicitly by the look-ups below.
void loadBuiltinDefinitions();

// Look-ups by name, without regard to letter case; null or "" when unknown.
std::shared_ptr<const DialogDef> findDialog(const std::string& name);
std::shared_ptr<const MenuDef> findMenu(const std::string& name);
std::shared_ptr<const TableDef> findTable(const std::string& name);
// The string table, in the user's language: false when no string has that id.
bool findString(int id, std::string& text);

}  // namespace purlgate::formdeck
