// SPDX-License-Identifier: GPL-3.0-or-later
// The program in the user's language: which language the environment asks for, the catalogues that
// carry it (the program's own and Qt's), and the texts of the definitions and of the core shown in it.
// English is the source language: without a catalogue every text stays as written.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace purlgate::formdeck {

// The languages the program speaks besides English.
const std::vector<std::string>& offeredLanguages();

// The language the environment asks for, looked up as gettext and Qt do: the list in LANGUAGE first
// (unless the locale is C or POSIX), then the locale of LC_ALL, LC_MESSAGES or LANG, whichever is set
// first. The first entry whose language the program offers wins: "nl", "de", or "" for English (also
// when an English entry comes first).
std::string chooseLanguage(const std::function<const char*(const char*)>& environment);
std::string chooseLanguageFromEnvironment();

// Installs the catalogue purlgate_<language>.qm from the first folder that holds it, with Qt's own
// qtbase_<language>.qm for the standard buttons and the file dialog. False, and English stays, when
// the program's catalogue is found nowhere; nothing is shown or logged then.
bool installTranslations(const std::string& language, const std::vector<std::string>& folders);
// Takes the installed catalogues away again (English).
void removeTranslations();
// The folders where the program's catalogues are looked for: <data folder>/translations, then the
// translations folder beside the program (a build folder).
std::vector<std::string> translationFolders();

// A text of the definitions in the user's language; the context is the dialog, menu or table name as
// the definition file writes it, or "strings" for the string table.
QString definitionText(const std::string& context, const std::string& text);

// Texts of messages and of the status line come from the core and from the program in English; the
// program installs a translator for them (identity without one).
using TextTranslator = std::function<std::string(const std::string&)>;
TextTranslator setTextTranslator(TextTranslator translator);
std::string localText(const std::string& text);

}  // namespace purlgate::formdeck
