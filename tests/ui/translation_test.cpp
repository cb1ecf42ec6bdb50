// SPDX-License-Identifier: GPL-3.0-or-later
// The program in Dutch, German, French and Italian: the language the environment asks for, the catalogues
// (complete, and holding every text of the dialog definitions), the dialogs and messages shown in the
// language with nothing cut, and English when a catalogue is missing.
#include "formdeck/translation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <filesystem>
#include <map>
#include <set>

#include "formdeck/definition_texts.h"
#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DefinitionText;
using formdeck::DialogProbe;
using formdeck::TestDriver;

// The source tree as given by the build; definitions and .ts catalogues are read from it.
const std::string kSource = PURLGATE_SOURCE_DIR;

// chooseLanguage takes the locale from LC_ALL, then LC_MESSAGES, then LANG, dropping territory,
// codeset and modifier; a LANGUAGE list overrides it unless the locale is C, its first offered
// entry wins, and en before any offered entry, or no offered language, gives "".
TEST(Translation, TheLanguageFollowsTheEnvironmentAsGettextReadsIt) {
  // From the cases: an empty LC_ALL is passed over, "pt:nl" skips pt to reach nl, and C.UTF-8
  // counts as C.
  struct Case {
    std::map<std::string, std::string> environment;
    std::string language;
  } cases[] = {
      {{{"LANG", "nl_NL.UTF-8"}}, "nl"},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_AT.UTF-8@euro"}}, "de"},
      {{{"LANG", "nl_BE"}}, "nl"},
      {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
      {{{"LANG", "fr_CH.UTF-8"}}, "fr"},
      {{{"LANG", "it_IT.UTF-8"}}, "it"},
      {{{"LANG", "it_CH"}}, "it"},
      {{{"LANG", "es_ES.UTF-8"}}, ""},
      {{{"LANGUAGE", "es:it"}, {"LANG", "de_DE.UTF-8"}}, "it"},
      {{}, ""},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "nl_NL.UTF-8"}}, ""},
      {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "nl_NL.UTF-8"}}, "de"},
      {{{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANGUAGE", "de:nl"}, {"LANG", "nl_NL.UTF-8"}}, "de"},
      {{{"LANGUAGE", "fr:nl"}, {"LANG", "en_GB.UTF-8"}}, "fr"},
      {{{"LANGUAGE", "pt:nl"}, {"LANG", "en_GB.UTF-8"}}, "nl"},
      {{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}}, ""},
      // LANGUAGE is not heeded while the locale is C.
      {{{"LANGUAGE", "nl"}, {"LANG", "C"}}, ""},
      {{{"LANGUAGE", "nl"}, {"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, ""},
  };
  for (const Case& c : cases) {
    // The getter returns nullptr for a name the case does not set, as getenv does.
    const std::string chosen = formdeck::chooseLanguage([&](const char* name) -> const char* {
      auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    });
    std::string shown;
    // The case's environment goes into the failure text to tell which case failed.
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_EQ(c.language, chosen) << shown;
  }
}

// definitionTexts gathers each text a definition can show, keyed by the upper-cased dialog, menu
// or table name, or by "strings".
TEST(Translation, TheExtractorFindsEveryShownTextOfADefinition) {
  // From the expectations: a button gives its text and HelpString; an Action gives what follows
  // "Message? ", and "..." is dropped; a fixed text's def Text replaces its text; icons, field
  // values and the Callback column give nothing; a choices dialog adds "Ask"; a table gives its
  // column names and its translate column's values; a menu entry keeps its tab and key.
  const std::string json = R"({
    "dialogs": {
      "Main": {"title": "Main title", "controls": [
        {"id": 1, "kind": "button", "rect": [0,0,1,1], "text": "&Go", "def": {"HelpString": "Goes"}},
        {"id": 2, "kind": "button", "rect": [0,0,1,1], "text": "...",
         "def": {"Action": "Message? Bye now.", "HelpString": "Goes"}},
        {"id": 3, "kind": "fixedText", "rect": [0,0,1,1], "text": "Not shown", "def": {"Text": "Shown"}},
        {"id": 4, "kind": "fixedText", "rect": [0,0,1,1], "text": "Label"},
        {"id": 5, "kind": "checkBox", "rect": [0,0,1,1], "text": "Tick"},
        {"id": 6, "kind": "groupBox", "rect": [0,0,1,1], "text": "Group"},
        {"id": 7, "kind": "icon", "rect": [0,0,1,1], "text": "E8K_ICON"},
        {"id": 8, "kind": "field", "rect": [0,0,1,1], "def": {"Tag": "Value", "Text": "Simple A B"}}
      ]},
      "ASK": {"choices": {"columns": ["Short", "Callback", "HelpString"],
                          "rows": [["Yes", "CB_Yes", "Says yes"], ["No", "", ""]]}}
    },
    "menus": {"Bar": [{"title": "&File", "entries": [{"text": "&Open\tCtrl+O", "id": 1}, {"separator": true}]}]},
    "tables": {"Kinds": {"translate": ["Words"], "columns": ["Number", "Words"],
                         "rows": [["1", "one"], ["2", "two"]]}},
    "strings": {"3001": "A string %s"}
  })";
  std::vector<DefinitionText> texts;
  std::string error;
  ASSERT_TRUE(formdeck::definitionTexts(json, texts, &error)) << error;
  const std::vector<DefinitionText> expected = {
      {"MAIN", "Main title"}, {"MAIN", "&Go"},          {"MAIN", "Goes"},           {"MAIN", "Bye now."},
      {"MAIN", "Shown"},      {"MAIN", "Label"},        {"MAIN", "Tick"},           {"MAIN", "Group"},
      {"ASK", "Ask"},         {"ASK", "Yes"},           {"ASK", "Says yes"},        {"ASK", "No"},
      {"BAR", "&File"},       {"BAR", "&Open\tCtrl+O"}, {"KINDS", "Number"},        {"KINDS", "Words"},
      {"KINDS", "one"},       {"KINDS", "two"},         {"strings", "A string %s"},
  };
  std::set<std::pair<std::string, std::string>> got, want;
  for (const auto& t : texts) got.insert({t.context, t.text});
  for (const auto& t : expected) want.insert({t.context, t.text});
  EXPECT_EQ(want, got);
  // A set hides duplicates, so the count is checked too: the repeated "Goes" must appear once.
  EXPECT_EQ(expected.size(), texts.size()) << "each text once per context";
  // A top-level array is no definition and is refused.
  EXPECT_FALSE(formdeck::definitionTexts("[1, 2]", texts, &error));
}

// One catalogue entry: its translation, and whether its translation element had no type attribute,
// which readCatalogue counts as finished.
struct Message {
  std::string translation;
  bool finished = false;
};
using Catalogue = std::map<std::pair<std::string, std::string>, Message>;

// Reads a Qt .ts file: each translation is keyed by the last context name and source read before
// it, which works because a message's source precedes its translation.
Catalogue readCatalogue(const std::string& path) {
  Catalogue out;
  QFile f(QString::fromStdString(path));
  // An unreadable file gives an empty catalogue, which the caller's non-empty check reports with
  // the path.
  if (!f.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader xml(&f);
  std::string context, source;
  Message m;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") context = xml.readElementText().toStdString();
    if (xml.name() == u"source") source = xml.readElementText().toStdString();
    if (xml.name() == u"translation") {
      const auto type = xml.attributes().value("type");
      // Any type attribute, such as "unfinished", marks the entry as not finished.
      m.finished = type.isEmpty();
      m.translation = xml.readElementText().toStdString();
      out[{context, source}] = m;
    }
  }
  EXPECT_FALSE(xml.hasError()) << path << ": " << xml.errorString().toStdString();
  return out;
}

// The placeholders of a text ("%1", "%s") and what follows a tab (a menu entry's key).
std::multiset<std::string> fixedParts(const std::string& text) {
  // A multiset, so "%s %s" needs two %s in its translation; the tab part runs to the end of the
  // text, so a menu key like "\tCtrl+O" must stay as it is.
  std::multiset<std::string> parts;
  // Matches %0 to %9, %s and %d.
  static const QRegularExpression placeholder("%(\\d|s|d)");
  auto it = placeholder.globalMatch(QString::fromStdString(text));
  while (it.hasNext()) parts.insert(it.next().captured().toStdString());
  const std::size_t tab = text.find('\t');
  if (tab != std::string::npos) parts.insert(text.substr(tab));
  return parts;
}

// Each offered language's catalogue must hold every text of every definition file, each entry
// finished and non-empty, with the placeholders and menu key of its source.
TEST(Translation, EachCatalogueHoldsEveryDefinitionTextFinishedWithItsPlaceholders) {
  std::vector<DefinitionText> texts;
  for (const QString& name :
       QDir(QString::fromStdString(kSource + "/resources/formdeck")).entryList({"*.json"})) {
    QFile f(QString::fromStdString(kSource + "/resources/formdeck/") + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(formdeck::definitionTexts(f.readAll().toStdString(), texts));
  }
  // A floor of 100 texts catches definition files that were not found or not parsed.
  ASSERT_GT(texts.size(), 100u);
  for (const std::string& language : formdeck::offeredLanguages()) {
    const std::string path = kSource + "/translations/purlgate_" + language + ".ts";
    const Catalogue catalogue = readCatalogue(path);
    ASSERT_FALSE(catalogue.empty()) << path;
    for (const DefinitionText& t : texts) {
      auto it = catalogue.find({t.context, t.text});
      EXPECT_TRUE(it != catalogue.end())
          << path << " lacks \"" << t.text << "\" of " << t.context << " (scripts/update-translations.sh)";
    }
    for (const auto& [key, message] : catalogue) {
      EXPECT_TRUE(message.finished && !message.translation.empty())
          << path << ": unfinished \"" << key.second << "\" of " << key.first;
      // Unfinished entries already failed above; only finished ones are compared part by part.
      if (message.finished) {
        EXPECT_EQ(fixedParts(key.second), fixedParts(message.translation))
            << path << ": \"" << key.second << "\" -> \"" << message.translation << "\"";
      }
    }
  }
}

// The environment of a language while a test runs; English and no catalogue again afterwards.
class InLanguage : public ::testing::Test {
 protected:
  // The four variables that decide the language are saved and unset, so each test sets only what
  // it needs; TearDown unsets them and restores the saved values.
  void SetUp() override {
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
      const char* value = getenv(name);
      if (value) saved[name] = value;
      unsetenv(name);
    }
    app = bagOpen("translation:test");
  }
  void TearDown() override {
    // Translations and the text translator are removed so the next test starts in English.
    formdeck::removeTranslations();
    formdeck::setTextTranslator(nullptr);
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    bagClose(app);
  }
  std::map<std::string, std::string> saved;
  Bag* app = nullptr;
};

// For each locale, startProgramLanguage picks and installs the language, and then the main
// dialog's buttons and label, a status set in English, the goodbye and the configuration title all
// show in it.
TEST_F(InLanguage, TheMainDialogAndItsMessagesSpeakTheLanguageOfTheLocale) {
  struct Case {
    const char* locale;
    std::string language, configurationTitle, download, close, label, goodbye, sent;
  } cases[] = {
      {"nl_NL.UTF-8", "nl", "Purlgate-instellingen", "Verzenden", "Sluiten", "Steken",
       "Bedankt voor het gebruik van Purlgate. Nog een fijne dag en tot ziens.",
       "Patroon verzonden: 48 toeren. Begin met breien op de console."},
      {"de_DE.UTF-8", "de", "Purlgate-Einstellungen", "Senden", "Schließen", "Maschen",
       "Danke, dass Sie Purlgate benutzt haben. Einen schönen Tag noch und auf Wiedersehen.",
       "Muster gesendet: 48 Reihen. Beginnen Sie an der Konsole zu stricken."},
      {"fr_CH.UTF-8", "fr", "Configuration de Purlgate", "Envoyer", "Fermer", "Mailles",
       "Merci d'avoir utilisé Purlgate. Bonne journée et au revoir.",
       "Motif envoyé : 48 rangs. Commencez à tricoter sur la console."},
      {"it_IT.UTF-8", "it", "Configurazione di Purlgate", "Invia", "Chiudi", "Maglie",
       "Grazie di aver usato Purlgate. Buona giornata e arrivederci.",
       "Disegno inviato: 48 ferri. Cominciate a lavorare sulla console."},
  };
  for (const Case& c : cases) {
    setenv("LANG", c.locale, 1);
    // As the program starts: the catalogue is found beside the program in a build folder.
    ASSERT_EQ(c.language, startProgramLanguage()) << c.locale;
    TestDriver driver;
    std::string title, download, close, label, status;
    driver.onDialog("Purlgate", [&](DialogProbe& d) {
      download = d.text(1010);
      close = d.text(2);
      label = d.text(5001);
      // The status goes in as English and is expected back in the language, so texts from the bag
      // are translated when shown.
      bagSetString(app, "_Status", "Pattern sent: 48 rows. Start knitting on the console.");
      d.waitUntil([&] { return d.text(1014) != ""; });
      status = d.text(1014);
      d.press(2);
    });
    // Answers the goodbye that closing the main dialog shows.
    driver.answerMessages({kIdOk});
    dlgDoDialog(nullptr, "Purlgate", nullptr, app);
    driver.onDialog("Configuration", [&](DialogProbe& d) {
      title = d.title();
      d.press(2);
    });
    dlgDoDialog(nullptr, "Configuration", nullptr, app);
    EXPECT_EQ(c.download, download);
    EXPECT_EQ(c.close, close);
    EXPECT_EQ(c.label, label);
    EXPECT_EQ(c.configurationTitle, title);
    EXPECT_EQ(c.sent, status);
    ASSERT_EQ(1u, driver.messages().size());
    EXPECT_EQ(c.goodbye, driver.messages()[0].text);
    EXPECT_TRUE(driver.problems().empty());
    // Removing the catalogue after each case lets the next locale start from English.
    formdeck::removeTranslations();
  }
}

// Qt's own texts (the standard buttons, the file dialog) come in the same language.
TEST_F(InLanguage, QtsOwnCatalogueComesWithEachLanguage) {
  // "Cancel" in Qt's QPlatformTheme context comes from Qt's own catalogue; the '&' is removed
  // because its place differs between languages.
  const std::map<std::string, std::string> cancel = {
      {"nl", "Annuleren"}, {"de", "Abbrechen"}, {"fr", "Annuler"}, {"it", "Annulla"}};
  for (const std::string& language : formdeck::offeredLanguages()) {
    ASSERT_TRUE(formdeck::installTranslations(language, {PURLGATE_QM_DIR})) << language;
    const QString shown = QCoreApplication::translate("QPlatformTheme", "Cancel").remove('&');
    EXPECT_EQ(cancel.at(language), shown.toStdString()) << language;
    formdeck::removeTranslations();
  }
}

// In German, headings and rows of definition tables show translated, while the table kept in the
// bag under its tag keeps the definition's English words.
TEST_F(InLanguage, ListsOfTheDefinitionsTablesShowTheirHeadingsAndNamedColumnsTranslated) {
  ASSERT_TRUE(formdeck::installTranslations("de", {PURLGATE_QM_DIR}));
  TestDriver driver;
  std::vector<std::string> techniques, software;
  std::string techniqueHeading, softwareHeading;
  driver.onDialog("Techniques", [&](DialogProbe& d) {
    techniqueHeading = d.text(5000);
    techniques = d.lines(1005);
    d.press(2);
  });
  dlgDoDialog(nullptr, "Techniques", nullptr, app);
  // The software list's table becomes an item under its tag, and is shown from there.
  driver.onDialog("LoadSoftware", [&](DialogProbe& d) {
    // The condition never holds, so this only gives the dialog its time to fill the list before it
    // is read.
    d.waitUntil([] { return false; }, 120);
    softwareHeading = d.text(5000);
    software = d.lines(1005);
    d.press(2);
  });
  dlgDoDialog(nullptr, "LoadSoftware", nullptr, app);
  EXPECT_NE(std::string::npos, techniqueHeading.find("Beschreibung")) << techniqueHeading;
  ASSERT_GT(techniques.size(), 2u);
  EXPECT_NE(std::string::npos, techniques[1].find("Vogelauge 2 Farben")) << techniques[1];
  EXPECT_NE(std::string::npos, softwareHeading.find("Sprache")) << softwareHeading;
  ASSERT_FALSE(software.empty());
  EXPECT_EQ("R_SCxDe.bin Deutsch", software[0]);
  // The table under the tag keeps the definition's words: its columns name the items a pick fills.
  Table* t = bagGetTable(app, "PrgTable");
  ASSERT_NE(nullptr, t);
  // A pick fills items named after the columns, so the column name stays "Language" and the value
  // "German".
  EXPECT_EQ("Language", tableFieldName(t, 1));
  EXPECT_EQ("German", tableGetField(t, 0, 1));
  tableDestroy(t);
}

// localMessage translates a joined message sentence by sentence, keeping numbers, port names and
// file names as they appear, even "%2" inside a path.
TEST_F(InLanguage, MessagesJoinedFromSeveralTextsAreTranslatedPartByPart) {
  setenv("LANG", "nl_NL.UTF-8", 1);
  ASSERT_EQ("nl", startProgramLanguage());
  struct Case {
    std::string english, dutch;
  } cases[] = {
      {"Press the large ENT key on the console", "Druk op de grote ENT-toets van de console"},
      {"Sending: about 12 s left", "Verzenden: nog ongeveer 12 s"},
      {"Front bed pattern sent: 1 row. The back bed pattern comes next.",
       "Patroon voor het voorbed verzonden: 1 toer. Nu volgt het patroon voor het achterbed."},
      // An exit text and its advice.
      {"Cancelled. Nothing was changed on the console.", "Geannuleerd. Er is niets veranderd op de console."},
      // The waiting hint and the advice that names the port twice.
      {"Waiting for the console: press the large ENT key. No answer from the console on ttyUSB0. Check that "
       "the console is switched on and ready to receive, that the cable is plugged in at both ends, and that "
       "the cable is the one on port ttyUSB0.",
       "Wachten op de console: druk op de grote ENT-toets. Geen antwoord van de console op ttyUSB0. "
       "Controleer "
       "of de console aan staat en klaar is om te ontvangen, of de kabel aan beide kanten vastzit en of het "
       "de "
       "kabel op poort ttyUSB0 is."},
      // A file name is kept as it is, even one that reads like a placeholder.
      {"Cannot load file /tmp/%2 rows.pat; it does not exist",
       "Kan bestand /tmp/%2 rows.pat niet laden; het bestaat niet"},
      // What the prepare dialog shows when its settings ask for more than a pattern can be.
      {"the pattern would be 400 stitches wide; the console knits at most 383 stitches",
       "het patroon zou 400 steken breed zijn; de console breit hoogstens 383 steken"},
      // Texts the catalogue does not know stay as they are.
      {"Something new. Something else.", "Something new. Something else."},
      {"", ""},
  };
  // The last two cases show that an unknown text and an empty one come back as given.
  for (const Case& c : cases) EXPECT_EQ(c.dutch, localMessage(c.english));
}

TEST_F(InLanguage, AMissingCatalogueLeavesTheProgramInEnglishWithoutAMessage) {
  const std::string empty = testing::TempDir() + "/purlgate-no-catalogues";
  std::filesystem::create_directories(empty);
  // installTranslations fails for folders without a catalogue, for a language that is not offered,
  // and for a folder standing where the .qm file would be.
  EXPECT_FALSE(formdeck::installTranslations("nl", {empty, empty + "/absent"}));
  EXPECT_FALSE(formdeck::installTranslations("es", {PURLGATE_QM_DIR}));
  // A folder in place of the catalogue is not read.
  std::filesystem::create_directories(empty + "/purlgate_de.qm");
  EXPECT_FALSE(formdeck::installTranslations("de", {empty}));
  TestDriver driver;
  std::string download;
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    download = d.text(1010);
    d.press(2);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  EXPECT_EQ("Download", download);
  // A missing catalogue shows no message of its own; only the goodbye appears.
  ASSERT_EQ(1u, driver.messages().size());  // only the goodbye of Close
  EXPECT_EQ("Thank you for using Purlgate. Have a nice day and goodbye.", driver.messages()[0].text);
}

// Every text of every dialog fits its control, in English as in Dutch, German, French and Italian: a
// button's or check box's text on one line, a fixed text within its box when it wraps.
TEST_F(InLanguage, EveryDialogShowsItsTextsUncut) {
  // Thirteen dialogs are opened in each of five languages, and each visible text is measured
  // against its control.
  const char* dialogs[] = {"Configuration", "Purlgate",   "CableNotFound",  "About",         "Help",
                           "KslSelect",     "ProgramMsg", "ProgramMsgBack", "ProgramBinMsg", "LoadSoftware",
                           "XfrProgress",   "Techniques", "TechniqueChoice"};
  for (const std::string language : {"en", "nl", "de", "fr", "it"}) {
    // English uses the definitions' own texts, so no catalogue is installed for it.
    if (language != "en") {
      ASSERT_TRUE(formdeck::installTranslations(language, {PURLGATE_QM_DIR}));
    }
    for (const char* name : dialogs) {
      TestDriver driver;
      std::vector<std::string> cut;
      // note records a text whose needed size in pixels exceeds what its control has, with both
      // numbers.
      const auto note = [&](const QString& text, int needs, int has) {
        if (needs > has)
          cut.push_back(text.toStdString() + " (" + std::to_string(needs) + " px in " + std::to_string(has) +
                        ")");
      };
      driver.onDialog(name, [&](DialogProbe& d) {
        for (QPushButton* b : d.run().findChildren<QPushButton*>()) {
          if (b->isHidden() || b->text().isEmpty()) continue;
          // Drops each '&' not followed by another, so mnemonic markers go while "&&" leaves one
          // shown "&"; 6 pixels are then added as margin.
          const QString text = QString(b->text()).remove(QRegularExpression("&(?!&)"));
          note(text, b->fontMetrics().horizontalAdvance(text) + 6, b->width());
        }
        for (QCheckBox* b : d.run().findChildren<QCheckBox*>())
          if (!b->isHidden()) note(b->text(), b->sizeHint().width(), b->width());
        for (QLabel* l : d.run().findChildren<QLabel*>()) {
          // Pixmap labels are skipped; a text label is laid out word-wrapped in its own width
          // under a tall height limit, and the needed width and height are both compared.
          if (l->isHidden() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
          const QRect needed =
              l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, l->text());
          note(l->text(), needed.width(), l->width());
          note(l->text() + " (height)", needed.height(), l->height());
        }
        // Each dialog is ended directly once measured, so no button handler is needed.
        d.run().done(2);
      });
      dlgDoDialog(nullptr, name, nullptr, app);
      // All cut texts of one dialog are listed together in a single failure.
      EXPECT_TRUE(cut.empty()) << language << " " << name << ": " << testing::PrintToString(cut);
    }
    formdeck::removeTranslations();
  }
}

}  // namespace
}  // namespace purlgate
