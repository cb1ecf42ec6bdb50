// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a definition file that the engine shows to a person, each with the context it is
// translated in: the dialog's, menu's or table's name (in capitals, as the engine keeps it), or "strings"
// for the string table. The translation catalogues are made from this list, so that a text added to a
// definition cannot be left out of them.
#pragma once

#include <string>
#include <vector>

namespace purlgate::formdeck {

struct DefinitionText {
  std::string context;
  std::string text;
  bool operator==(const DefinitionText&) const = default;
};

// Reads one definition file's JSON text; every text once per context, in the order of the file. Texts
// without a letter ("...") are left out: they read the same in every language. False, with the reason,
// when the text is not a definition file.
bool definitionTexts(const std::string& json, std::vector<DefinitionText>& texts,
                     std::string* error = nullptr);

// The same texts as source code that lupdate reads (one QT_TRANSLATE_NOOP per text).
std::string definitionTextsAsSource(const std::vector<DefinitionText>& texts);

// Whether the engine translates a text of a control of that kind (buttons, check boxes, group boxes and
// fixed texts; not the resource names of icons, nor the values of fields and lists).
bool controlTextIsShown(const std::string& kind);

// The title of a dialog of choices that has none: its name with a capital first letter ("HELP" -> "Help").
std::string choicesTitle(const std::string& dialogName);

// The columns of a dialog of choices whose texts are shown: the button's text and its tool tip.
const std::vector<std::string>& shownChoiceColumns();

}  // namespace purlgate::formdeck
