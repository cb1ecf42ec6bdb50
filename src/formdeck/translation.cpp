// SPDX-License-Identifier: GPL-3.0-or-later
#include "formdeck/translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/ascii_case.h"
#include "platform/data_folder.h"

namespace purlgate::formdeck {

namespace {

// Owns the translators that are installed in the application, because installTranslator does not
// take ownership. The function-local static below is created on first use.
struct Installed {
  std::unique_ptr<QTranslator> own, qt;
};

Installed& installed() {
  static Installed i;
  return i;
}

// Guards only textTranslator; installed() is not locked.
std::mutex translatorMutex;
TextTranslator textTranslator;

// "de_DE.UTF-8@euro" -> "de"; "" for C and POSIX.
std::string languageOf(std::string locale) {
  const std::size_t end = locale.find_first_of("_.@");
  if (end != std::string::npos) locale.resize(end);
  locale = asciiLower(locale);
  if (locale == "c" || locale == "posix") return std::string();
  return locale;
}

}  // namespace

const std::vector<std::string>& offeredLanguages() {
  static const std::vector<std::string> languages = {"nl", "de", "fr", "it"};
  return languages;
}

// The locale comes from the first non-empty variable among LC_ALL, LC_MESSAGES and LANG. LANGUAGE
// entries come first, in order, and the locale's language comes last. The first entry that is "en"
// or an offered language decides the result. With LANGUAGE="fr:de" and LANG="de_DE.UTF-8", the
// result is "fr"; with "en:de", it is "" (no translation).
std::string chooseLanguage(const std::function<const char*(const char*)>& environment) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environment(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  std::vector<std::string> wanted;
  const std::string localeLanguage = languageOf(locale);
  // As gettext does: LANGUAGE is not heeded while the locale is C.
  const char* list = environment("LANGUAGE");
  if (list && *list && !localeLanguage.empty()) {
    std::string all = list;
    std::size_t at = 0;
    // The "<=" also reads the entry after the last colon; empty entries are skipped.
    while (at <= all.size()) {
      std::size_t colon = all.find(':', at);
      if (colon == std::string::npos) colon = all.size();
      const std::string entry = languageOf(all.substr(at, colon - at));
      if (!entry.empty()) wanted.push_back(entry);
      at = colon + 1;
    }
  }
  wanted.push_back(localeLanguage);
  for (const std::string& language : wanted) {
    if (language == "en") return std::string();
    for (const std::string& offered : offeredLanguages())
      if (language == offered) return offered;
  }
  return std::string();
}

std::string chooseLanguageFromEnvironment() {
  return chooseLanguage([](const char* name) { return std::getenv(name); });
}

std::vector<std::string> translationFolders() {
  std::vector<std::string> folders;
  const std::string data = dataFolder();
  // The data folder is searched before the program folder, and empty folder names are left out.
  if (!data.empty()) folders.push_back(data + "/translations");
  const std::string program = programFolder();
  if (!program.empty()) folders.push_back(program + "/translations");
  return folders;
}

bool installTranslations(const std::string& language, const std::vector<std::string>& folders) {
  // Removing first means that a failed install leaves no translation in place.
  removeTranslations();
  bool known = false;
  for (const std::string& offered : offeredLanguages()) known = known || offered == language;
  if (!known) return false;
  auto own = std::make_unique<QTranslator>();
  const QString file = QString::fromStdString("purlgate_" + language + ".qm");
  bool loaded = false;
  for (const std::string& folder : folders) {
    const QString path = QString::fromStdString(folder) + "/" + file;
    // Only a regular file: a catalogue is read whole into memory.
    const QFileInfo info(path);
    // The first folder holding a loadable catalogue wins.
    if (info.isFile() && own->load(path)) {
      loaded = true;
      break;
    }
  }
  if (!loaded) return false;
  // Installing before the move is fine, because moving the unique_ptr keeps the same object.
  QCoreApplication::installTranslator(own.get());
  installed().own = std::move(own);
  // Qt's own texts (standard buttons, the file dialog); the program's catalogue works without them.
  auto qt = std::make_unique<QTranslator>();
  // A missing Qt catalogue does not change the result.
  if (qt->load(QString::fromStdString("qtbase_" + language),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    installed().qt = std::move(qt);
  }
  return true;
}

void removeTranslations() {
  Installed& i = installed();
  if (i.own) QCoreApplication::removeTranslator(i.own.get());
  if (i.qt) QCoreApplication::removeTranslator(i.qt.get());
  i.own.reset();
  i.qt.reset();
}

QString definitionText(const std::string& context, const std::string& text) {
  // An empty text skips the lookup and gives a null QString.
  if (text.empty()) return QString();
  return QCoreApplication::translate(context.c_str(), text.c_str());
}

TextTranslator setTextTranslator(TextTranslator translator) {
  std::lock_guard<std::mutex> lock(translatorMutex);
  // Returns the previous translator so that callers can put it back.
  std::swap(textTranslator, translator);
  return translator;
}

std::string localText(const std::string& text) {
  // The translator is copied under the lock and called outside it, so a translator can call
  // setTextTranslator itself. An empty text, or no translator, gives the text back unchanged.
  TextTranslator t;
  {
    std::lock_guard<std::mutex> lock(translatorMutex);
    t = textTranslator;
  }
  return t && !text.empty() ? t(text) : text;
}

}  // namespace purlgate::formdeck
