// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dialogs and start-up, driven offscreen: the configuration dialog, the main dialog,
// About and Help, the command line and the settings.
#include "ui/program.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <filesystem>
#include <fstream>

#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "shell/settings_store.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

// Builds a one-column port table with the field Port1, appends one row per name and hands it to
// the bag as its "Ports" item; the local table is destroyed right after.
void setPorts(Bag* app, std::initializer_list<const char*> ports) {
  Table* t = tableCreate(1, 0);
  tableSetField(t, kTableFieldRow, 0, "Port1");
  // Each row's length counts the terminating NUL, so "Com1" is appended as 5 bytes and "ttyUSB0"
  // as 8, the packing the port-note test also uses.
  for (const char* p : ports) tableSetRow(t, kTableAppend, p, static_cast<int>(strlen(p) + 1));
  bagSetTable(app, "Ports", t);
  tableDestroy(t);
}

// The stored settings as a map of the values that exist.
std::map<std::string, std::string> stored() {
  // Only names for which readSetting succeeds get an entry, so a deleted setting is missing from
  // the map while one stored empty maps to "", a difference several tests check.
  std::map<std::string, std::string> values;
  for (const char* name : {"Port1", "PatternFile", "BackPatternFile", "Technique"}) {
    std::string v;
    if (readSetting(name, v)) values[name] = v;
  }
  return values;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removing the settings file gives each test no stored settings; tests that need some write
    // them after SetUp, and the cable test checks that the file never reappears.
    std::filesystem::remove(settingsFilePath());
    // The process's bags live as long as the process: start every test from empty ones.
    Bag* app = bagOpen("appmain:Perm");
    // Each item a test reads or a run fills is set to no data, so a port, technique or debug flag
    // from an earlier run cannot leak into this one.
    for (const char* item :
         {"Port1", "Ports", "CurrentPattern", "BackPattern", "Technique", "Idle", "_Status", "fSavePalette",
          "ShowPrintDialog", "PurlgateVersion", "PurlgateCopyright", "WinVer", "debug"})
      bagSetItem(app, item, nullptr, 0);
    bagClose(app);
    // The startup context is reset by assigning a default one, so hooks and the working folder of
    // an earlier test do not carry over; TearDown resets it again.
    StartupContext& ctx = startupContext();
    ctx = StartupContext{};
    // The default detection lists ttyUSB0 before Com1 and reports success with 1; the first test
    // expects the list shown sorted, and the cable tests swap in a hook returning -1.
    ctx.detect = [](Bag* bag) {
      setPorts(bag, {"ttyUSB0", "Com1"});
      return 1;
    };
  }
  void TearDown() override {
    // The text after << is only built when the check fails, so front() is reached only on a
    // non-empty problem list.
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    // Resetting here drops lambdas that captured a finished test's locals, so no later run can
    // call them.
    startupContext() = StartupContext{};
  }
  int run(std::vector<const char*> args) {
    // runProgram gets the program name as argv[0], so tests pass only the arguments, and an empty
    // list runs with none at all.
    args.insert(args.begin(), "purlgate");
    return runProgram(static_cast<int>(args.size()), args.data());
  }
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : driver.messages()) texts.push_back(m.text);
    return texts;
  }
  TestDriver driver;
};

// The text each orderly close of the main dialog shows; a plain run expects it as its only
// message.
constexpr const char* kGoodbye = "Thank you for using Purlgate. Have a nice day and goodbye.";

// A full run: a listed port in the configuration dialog leads to the main dialog, and leaving
// through the Exit menu stores the port, an empty pattern path and the typed technique.
TEST_F(Program, ConfigurationLeadsToTheMainDialogAndCloseStoresTheSettings) {
  driver.onDialog("Configuration", [](DialogProbe& d) {
    EXPECT_EQ("Purlgate Configuration", d.title());
    EXPECT_EQ((std::vector<std::string>{"Com1", "ttyUSB0"}), d.lines(1005));  // sorted
    EXPECT_FALSE(d.enabled(1));                                               // no port yet
    // The field accepts a text only when it equals a listed name, so a longer name ("ttyUSB00"),
    // an unlisted one and an empty text all leave OK disabled.
    struct {
      const char* typed;
      bool accepted;
    } ports[] = {{"Com1", true}, {"ttyUSB0", true}, {"Com9", false}, {"ttyUSB00", false}, {"", false}};
    for (const auto& p : ports) {
      d.type(1002, p.typed);
      EXPECT_EQ(p.accepted, d.enabled(1)) << p.typed;
    }
    d.pick(1005, "Com1");
    EXPECT_EQ("Com1", d.text(1002));
    EXPECT_TRUE(d.enabled(1));
    d.press(1);
  });
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    EXPECT_EQ("Purlgate", d.title());
    // These ids are only checked to exist; the next loop shows four of them present but hidden, so
    // a hidden control still counts as existing.
    for (int id : {1010, 2,    1,    5000, 1002, 1012, 1001, 5001, 1003, 5002, 1004, 1006, 1014, 5003,
                   1015, 1009, 5004, 1017, 1019, 1020, 1021, 1030, 5005, 1027, 1028, 1026, 1031, 1035})
      EXPECT_TRUE(d.exists(id)) << id;
    for (int hidden : {1, 1009, 1020, 1026}) EXPECT_FALSE(d.visible(hidden)) << hidden;
    EXPECT_EQ("Download", d.text(1010));
    EXPECT_EQ("Transfer the pattern to the Passap E8000 console", d.toolTip(1010));
    EXPECT_TRUE(d.menuHas(1026));
    d.type(1027, "998");
    d.menu(2);  // "E&xit": as Close, with the goodbye text
  });
  // PatternFile is stored as an empty value while BackPatternFile stays missing, since no back
  // pattern was ever set.
  EXPECT_EQ(0, run({}));
  EXPECT_EQ((std::vector<std::string>{kGoodbye}), messageTexts());
  EXPECT_EQ(
      (std::map<std::string, std::string>{{"Port1", "Com1"}, {"PatternFile", ""}, {"Technique", "998"}}),
      stored());
}

TEST_F(Program, ThePortFieldTakesAnyListedNameAndExplainsAPortWithoutPermission) {
  // Rows here carry two NUL-separated fields, name and note: "ttyACM0\0(no permission)" is 7 + 1 +
  // 15 = 23 bytes, and the other two rows end with an empty note after their NUL.
  startupContext().detect = [](Bag* bag) {
    Table* t = tableCreate(2, 0);
    tableSetField(t, kTableFieldRow, 0, "Port1");
    tableSetField(t, kTableFieldRow, 1, "PortNote");
    for (const std::string& row : {std::string("ttyUSB0\0", 8), std::string("ttyUSB10\0", 9),
                                   std::string("ttyACM0\0(no permission)", 23)})
      tableSetRow(t, kTableAppend, row.data(), static_cast<int>(row.size()));
    bagSetTable(bag, "Ports", t);
    tableDestroy(t);
    return 1;
  };
  // A terminal device typed as its path is taken when this user may open it.
  std::string device;
  // The loop keeps the last candidate that exists as a character device; when none does, the
  // permission check below is skipped.
  for (const char* candidate : {"/dev/ttyS0", "/dev/tty0", "/dev/tty1"})
    if (std::filesystem::is_character_file(candidate)) device = candidate;
  driver.onDialog("Configuration", [&](DialogProbe& d) {
    // A noted row is shown as name, blank and note, a plain row as the name alone, and sorting
    // puts ttyACM0 first.
    EXPECT_EQ((std::vector<std::string>{"ttyACM0 (no permission)", "ttyUSB0", "ttyUSB10"}), d.lines(1005));
    // Typing is matched against names only: ttyACM0 passes despite its note, while the shown noted
    // line, a name one digit short or long, /dev/null (a character device but unlisted) and an
    // absent device are refused.
    struct {
      std::string typed;
      bool accepted;
    } ports[] = {{"ttyUSB10", true},
                 {"ttyACM0", true},
                 {"ttyUSB1", false},
                 {"ttyUSB100", false},
                 {"/dev/null", false},
                 {"/dev/ttyNoSuchPort9", false},
                 {"ttyACM0 (no permission)", false}};
    for (const auto& p : ports) {
      d.type(1002, p.typed);
      EXPECT_EQ(p.accepted, d.enabled(1)) << p.typed;
    }
    if (!device.empty()) {
      d.type(1002, device);
      // A device path is accepted exactly when this user may open it for reading and writing, so
      // the expected state is worked out with access() rather than fixed.
      EXPECT_EQ(::access(device.c_str(), R_OK | W_OK) == 0, d.enabled(1)) << device;
    }
    // Picking ttyUSB0 in between means the pick of the noted line makes ttyACM0 the chosen port
    // again, which gives the second message, and fills the field with the bare name.
    d.pick(1005, "ttyUSB0");
    d.pick(1005, "ttyACM0 (no permission)");
    EXPECT_EQ("ttyACM0", d.text(1002));
    d.press(2);
  });
  // Leaving with 2 still stores the last chosen port, as the Port1 check below shows.
  run({});
  // Typed once and picked once: each time the port became the chosen one, the fix was shown.
  ASSERT_EQ(2u, driver.messages().size());
  // rfind from position 0 can only match at the start, so 0 means the text begins with the
  // permission prefix.
  for (const auto& m : driver.messages()) {
    EXPECT_EQ("Serial Port", m.title);
    EXPECT_EQ(0u, m.text.rfind("No permission to open serial port ttyACM0 (/dev/ttyACM0). ", 0)) << m.text;
  }
  EXPECT_EQ("ttyACM0", stored()["Port1"]);
}

TEST_F(Program, TheTechniqueFieldTakesNumbersBelow999AndTheServiceCodes) {
  driver.onDialog("Configuration", [](DialogProbe& d) {
    d.type(1002, "ttyUSB0");
    d.press(1);
  });
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    Bag* app = d.appBag();
    // 998 is the largest ordinary number taken and 5757 and 7070 are kept as service codes; 999,
    // 1000 and a text with a letter are refused, each leaving the bag's Technique empty right
    // after typing.
    struct {
      const char* typed;
      bool valid;
    } cases[] = {{"998", true},  {"999", false}, {"1000", false},
                 {"5757", true}, {"7070", true}, {"x1", false}};
    for (const auto& c : cases) {
      d.type(1027, c.typed);
      EXPECT_EQ(c.valid ? c.typed : "", bagGetString(app, "Technique")) << c.typed;
    }
    // Download needs a pattern only (FirmwareOK is never set).
    EXPECT_FALSE(d.enabled(1010));
    // Setting the pattern straight in the bag is enough to enable Download; the dialog follows the
    // bag with a delay, hence the wait instead of a direct check.
    bagSetString(app, "CurrentPattern", "/tmp/a.pat");
    EXPECT_TRUE(d.waitUntil([&] { return d.enabled(1010); }));
    d.press(2);
  });
  // The last case typed was refused, so Technique ends empty and the run removes its stored value.
  run({});
  // The refused technique was taken away, so its stored value goes.
  EXPECT_EQ(0u, stored().count("Technique"));
}

TEST_F(Program, AboutFromTheMenusOfBothDialogs) {
  // The first callable gives the version facts, the second the system line shown in 1014; both are
  // reset after the run so later tests see the defaults.
  setVersionSource([] { return buildVersionFacts(); }, [] { return std::string("Testing System 1.0"); });
  auto about = [](DialogProbe& d) {
    EXPECT_EQ("About Purlgate", d.title());
    EXPECT_FALSE(d.text(1004).empty());
    EXPECT_NE(std::string::npos, d.text(1001).find("Hollowpine"));
    EXPECT_EQ("Testing System 1.0", d.text(1014));
    d.press(2);
  };
  driver.onDialog("Configuration", [](DialogProbe& d) {
    // In the configuration dialog About (1009) is a hidden control reached as a menu entry, and
    // the configuration dialog is still open once About has closed.
    EXPECT_FALSE(d.visible(1009));
    EXPECT_TRUE(d.menu(1009));
    EXPECT_TRUE(d.isOpen());
    d.type(1002, "Com1");
    d.press(1);
  });
  driver.onDialog("About", about);
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    EXPECT_TRUE(d.menu(1009));
    d.press(2);
  });
  driver.onDialog("About", about);
  run({});
  setVersionSource(nullptr, nullptr);
  // opened() lists dialog names upper-cased in the order they opened, so About came up once from
  // each dialog.
  EXPECT_EQ((std::vector<std::string>{"CONFIGURATION", "ABOUT", "PURLGATE", "ABOUT"}), driver.opened());
}

TEST_F(Program, AVersionWithoutCopyrightLeavesTheLineEmpty) {
  Bag* app = bagOpen("about-test");
  bagSetString(app, "PurlgateCopyright", "old");
  VersionFacts facts;
  facts.productVersion = "1.2.3";
  fillAboutItems(app, facts, "a system");
  EXPECT_EQ("1.2.3", bagGetString(app, "PurlgateVersion"));
  EXPECT_EQ(0, bagGetType(app, "PurlgateCopyright"));
  EXPECT_EQ("a system", bagGetString(app, "WinVer"));
  facts.readable = false;  // unreadable facts leave both; the system line is still filled
  fillAboutItems(app, facts, "b system");
  EXPECT_EQ("1.2.3", bagGetString(app, "PurlgateVersion"));
  EXPECT_EQ("b system", bagGetString(app, "WinVer"));
  bagClose(app);
}

TEST_F(Program, HelpOpensThePageOfTheLanguageOrSaysItIsMissing) {
  std::vector<std::string> opened;
  bool browserStarts = true;
  // The opener records its last argument, the page path, and reports the browser as started unless
  // the round says otherwise.
  setPageOpener([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return browserStarts;
  });
  const std::string empty = testing::TempDir() + "/purlgate-no-data";
  std::filesystem::create_directories(empty);
  // Installed; not installed; installed without a browser that starts.
  for (const int round : {0, 1, 2}) {
    // Round 0 uses the installed data, round 1 the empty folder, round 2 the installed data again
    // with a browser that fails to start.
    if (round == 1) setenv("PURLGATE_DATA_DIR", empty.c_str(), 1);
    if (round == 2) unsetenv("PURLGATE_DATA_DIR");
    browserStarts = round != 2;
    driver.onDialog("Configuration", [](DialogProbe& d) {
      // One Help dialog from the menu and four from the button make five per round, one for each
      // language.
      d.menu(1006);  // "&Contents"
      for (int i = 0; i < 4; ++i) d.press(1006);
      d.press(2);
    });
    // Five handlers per round, taken in the order the Help dialogs open, so the nth dialog presses
    // the nth language button.
    for (int language = 1001; language <= 1005;
         ++language)  // Nederlands, English, Deutsch, Français, Italiano
      driver.onDialog("Help", [language](DialogProbe& d) { d.press(language); });
    run({});
  }
  setPageOpener(nullptr);
  const char* pages[] = {"PurlgateNl.html", "PurlgateEn.html", "PurlgateDe.html", "PurlgateFr.html",
                         "PurlgateIt.html"};
  // Ten pages: five from round 0 and five from round 2; round 1 finds no page and never calls the
  // opener.
  ASSERT_EQ(10u, opened.size());
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NE(std::string::npos, opened[i].find(std::string("/help/") + pages[i])) << opened[i];
  // Every path handed to the opener is an existing file, in round 2 as in round 0.
  for (const auto& page : opened) EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
  ASSERT_EQ(10u, driver.messages().size());
  // Messages 0 to 4 come from round 1, each in the language whose button was pressed.
  EXPECT_EQ("Help bestand niet gevonden", driver.messages()[0].text);
  EXPECT_EQ("Help file not installed", driver.messages()[1].text);
  EXPECT_EQ("Hilfedatei nicht gefunden", driver.messages()[2].text);
  EXPECT_EQ("Fichier d'aide introuvable", driver.messages()[3].text);
  EXPECT_EQ("File della guida non trovato", driver.messages()[4].text);
  // Messages 5 to 9 come from round 2 and begin with the same English text for every language.
  for (std::size_t i = 5; i < 10; ++i)
    EXPECT_EQ(0u, driver.messages()[i].text.find("The web browser could not be started: "))
        << driver.messages()[i].text;
  for (const auto& m : driver.messages()) EXPECT_EQ("Purlgate", m.title);
}

// Stored settings fill the configuration dialog and the bag's BackPattern item at start; at the
// end each is written back as the bag and fields then hold it.
TEST_F(Program, SettingsAreReadAtTheStartAndWrittenAsTheTableSays) {
  writeSetting("Port1", "Com1");
  writeSetting("PatternFile", "/stored/p.pat");
  writeSetting("BackPatternFile", "/stored/back.pat");
  writeSetting("Technique", "500");
  driver.onDialog("Configuration", [](DialogProbe& d) {
    EXPECT_EQ("Com1", d.text(1002));
    EXPECT_EQ("/stored/p.pat", d.text(1001));
    Bag* app = d.appBag();
    EXPECT_EQ("/stored/back.pat", bagGetString(app, "BackPattern"));
    // Emptying both values tests two rules: an empty back pattern deletes BackPatternFile, while
    // an empty port is stored as "".
    bagSetString(app, "BackPattern", "");
    d.type(1002, "");
    d.press(2);
  });
  run({});
  // An empty back pattern deletes its value; an empty port is stored empty.
  EXPECT_EQ((std::map<std::string, std::string>{
                {"Port1", ""}, {"PatternFile", "/stored/p.pat"}, {"Technique", "500"}}),
            stored());
}

// The debug item comes only from the settings file: "1" gives 1, any other text such as "yes" or
// no setting at all gives 0.
TEST_F(Program, DebugIsSetOnlyByTheSettingsFileAndNeverWritten) {
  struct Case {
    const char* value;  // nullptr: no such setting
    int debug;
  } cases[] = {{"1", 1}, {"yes", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    if (c.value)
      writeSetting("debug", c.value);
    else
      deleteSetting("debug");
    // The item is cleared before each case, because SetUp runs once for all three.
    Bag* app = bagOpen("appmain:Perm");
    bagSetItem(app, "debug", nullptr, 0);
    bagClose(app);
    driver.onDialog("Configuration", [&](DialogProbe& d) {
      EXPECT_EQ(c.debug, bagGetNumeric(d.appBag(), "debug")) << (c.value ? c.value : "none");
      d.press(2);
    });
    run({});
    std::string after;
    // readSetting succeeds after the run only when the case wrote a value, and that value is
    // unchanged, so the run neither added nor rewrote it.
    EXPECT_EQ(c.value != nullptr, readSetting("debug", after));
    if (c.value) {
      EXPECT_EQ(c.value, after);
    }
  }
}

TEST_F(Program, ThePatternPathOnTheCommandLine) {
  const std::string home = testing::TempDir() + "purlgate-command-line";
  std::filesystem::create_directories(home + "/My Patterns");
  const std::string a = home + "/My Patterns/a.pat", b = home + "/b.pat";
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  const std::string storedPattern = "/stored/p.pat";
  // Arguments are joined with blanks, so home + "/My" and "Patterns/a.pat" give home/My
  // Patterns/a.pat; with the working folder at home, "My" and "Patterns/a.pat" name the same file,
  // and "--simulate" is left out of the path.
  struct Case {
    std::vector<std::string> args;
    std::string pattern;
    std::string message;  // "" when none
  } cases[] = {
      {{home + "/My", "Patterns/a.pat"}, a, ""},  // unquoted, with a blank
      {{"\"" + a + "\""}, a, ""},                 // in double quotes
      {{a}, a, ""},                               // one argument
      {{"b.pat"}, b, ""},                         // relative: from the working folder
      {{"My", "Patterns/a.pat"}, a, ""},
      {{"--simulate", b}, b, ""},
      // A path that does not exist says so and leaves the stored pattern.
      {{"nothere.pat"}, storedPattern, "Cannot load file " + home + "/nothere.pat; it does not exist"},
      {{b + "/x.pat"}, storedPattern, "Cannot load file " + b + "/x.pat; it does not exist"},
  };
  for (const Case& c : cases) {
    // Each run stores the pattern it shows, so the stored one is written again before every case.
    writeSetting("PatternFile", storedPattern);
    startupContext().workingFolder = home;
    // The driver keeps the messages of earlier cases; only those past this index belong to the
    // current run.
    const std::size_t before = driver.messages().size();
    driver.onDialog("Configuration", [&](DialogProbe& d) {
      EXPECT_EQ(c.pattern, d.text(1001));
      d.press(2);
    });
    std::vector<const char*> args;
    for (const std::string& arg : c.args) args.push_back(arg.c_str());
    run(args);
    // A found file replaces the stored pattern; a missing one leaves it.
    EXPECT_EQ(c.pattern, stored()["PatternFile"]) << c.args[0];
    std::vector<std::string> shown;
    for (std::size_t m = before; m < driver.messages().size(); ++m)
      shown.push_back(driver.messages()[m].text);
    EXPECT_EQ(c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}, shown);
    if (!shown.empty()) {
      EXPECT_EQ("Pattern Load", driver.messages()[before].title);
    }
  }
  std::filesystem::remove_all(home);
}

TEST_F(Program, HelpAndVersionArePrintedWithoutStarting) {
  // answerInformationOptions returns 0 after printing usage or version and -1, printing nothing,
  // otherwise; --help counts wherever it stands, while "--helpme" and "-help" are not taken for
  // it.
  struct Case {
    std::vector<const char*> args;
    int code;
    const char* starts;  // the output's beginning
  } cases[] = {
      {{"--help"}, 0, "Usage: purlgate [--simulate] [PATTERN]\n"},
      {{"-h"}, 0, "Usage: purlgate"},
      {{"--simulate", "/home/knit/a.pat", "--help"}, 0, "Usage: purlgate"},
      {{"--version"}, 0, "purlgate "},
      {{"/home/knit/a.pat"}, -1, ""},
      {{"/m:5", "/a:3"}, -1, ""},
      {{"--helpme", "-help"}, -1, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"purlgate"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    char* text = nullptr;
    std::size_t size = 0;
    // open_memstream collects what is written to out in a malloc'd buffer; text and size are valid
    // once the stream is closed, and the buffer is released with free.
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(c.code, answerInformationOptions(static_cast<int>(argv.size()), argv.data(), out)) << argv[1];
    std::fclose(out);
    const std::string printed(text, size);
    std::free(text);
    EXPECT_EQ(0u, printed.rfind(c.starts, 0)) << printed;
    if (c.code < 0) {
      EXPECT_TRUE(printed.empty()) << printed;
    }
    if (std::string(c.args[0]) == "--version") {
      EXPECT_NE(std::string::npos, printed.find("License: GPL-3.0-or-later")) << printed;
    }
  }
  EXPECT_FALSE(startupContext().mainProcedureRan);
  EXPECT_TRUE(driver.opened().empty());
}

// With detection returning -1 the CableNotFound dialog comes up, and leaving it ends the run
// before any setting is written, even with a pattern path given.
TEST_F(Program, WithoutACableTheSettingsAreNeverWritten) {
  startupContext().detect = [](Bag*) { return -1; };
  driver.onDialog("CableNotFound", [](DialogProbe& d) {
    EXPECT_EQ("Knotwire1 USB or Knotwire3 USB not found or in use", d.text(1002));
    d.press(1);
  });
  run({"/home/knit/a.pat"});
  EXPECT_FALSE(std::filesystem::exists(settingsFilePath()));
}

// With detection failing, --simulate lists SIM as the only port and chooses it as no listed port
// was stored; closing with 2 still stores it.
TEST_F(Program, SimulateAddsTheVirtualConsoleAsAPort) {
  startupContext().detect = [](Bag*) { return -1; };
  driver.onDialog("Configuration", [](DialogProbe& d) {
    EXPECT_EQ((std::vector<std::string>{"SIM"}), d.lines(1005));
    EXPECT_EQ("SIM", d.text(1002));  // chosen, as no listed port was stored
    EXPECT_TRUE(d.enabled(1));
    d.press(2);
  });
  run({"--simulate"});
  EXPECT_EQ("SIM", stored()["Port1"]);
}

// Settings that cannot be stored are said in the main dialog's status line while the knitter can still
// act, and once more when the store at the end fails; the run's answer stays.
TEST_F(Program, SettingsThatCannotBeStoredAreSaidInTheStatusLine) {
  // A named pipe at the settings path makes storing fail with "not a regular file"; lstat
  // afterwards still finds a FIFO, so the failed store left it in place.
  std::filesystem::create_directories(std::filesystem::path(settingsFilePath()).parent_path());
  ASSERT_EQ(0, mkfifo(settingsFilePath().c_str(), 0600));
  std::string status;
  driver.onDialog("Configuration", [](DialogProbe& d) {
    d.pick(1005, "Com1");
    d.press(1);
  });
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    d.waitUntil([&] { return !d.text(1014).empty(); });
    status = d.text(1014);
    d.press(2);
  });
  // One answer for the goodbye, one for the message of the failed store.
  driver.answerMessages({kIdOk, kIdOk});
  EXPECT_EQ(0, run({}));
  EXPECT_EQ(settingsFilePath() + ": the settings were not stored: not a regular file", status);
  ASSERT_EQ(2u, driver.messages().size());  // the goodbye, then the store that failed
  EXPECT_EQ(settingsFilePath() + ": the settings were not stored: not a regular file",
            driver.messages()[1].text);
  struct stat st {};
  ASSERT_EQ(0, ::lstat(settingsFilePath().c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  std::filesystem::remove(settingsFilePath());
}

// /d with a pattern is refused before anything starts: one ERROR message without owner, no main
// procedure and no dialog.
TEST_F(Program, DebugStartMustBeAlone) {
  run({"/d", "/home/knit/a.pat"});
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ("ERROR", driver.messages()[0].title);
  EXPECT_EQ("/d option must be used alone", driver.messages()[0].text);
  EXPECT_EQ(0x10u, driver.messages()[0].style);
  EXPECT_FALSE(driver.messages()[0].hasOwner);
  EXPECT_FALSE(startupContext().mainProcedureRan);
  EXPECT_TRUE(driver.opened().empty());
}

// /D alone first asks with a WARNING; answering No ends the run before the main procedure.
TEST_F(Program, DebugStartAloneAsksFirstAndNoEndsTheRun) {
  driver.answerMessages({kIdNo});
  run({"/D"});
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ("WARNING", driver.messages()[0].title);
  EXPECT_EQ("Debugging while Monitor is not running.  \nContinue?", driver.messages()[0].text);
  EXPECT_FALSE(startupContext().mainProcedureRan);
}

// /m: with only a number keeps the default application bag name and runs the main procedure; the
// configuration dialog is closed straight away.
TEST_F(Program, AMonitorWithoutApplicationIdRunsWithoutHost) {
  driver.onDialog("Configuration", [](DialogProbe& d) { d.press(2); });
  run({"/m:12345"});
  EXPECT_EQ("appmain:Perm", startupContext().applicationBagName);
  EXPECT_TRUE(startupContext().mainProcedureRan);
}

}  // namespace
}  // namespace purlgate

namespace purlgate {
namespace {

TEST(MessageWrappers, TextsComeFromTheStringTableOrAreGivenAsThemselves) {
  // The driver has to exist before the calls so that it records their messages.
  formdeck::TestDriver driver;
  dlgDoMessageEx(nullptr, 0, 3004, 3005);
  dlgDoMessageEx(nullptr, 0, "Pattern Load", 99999);  // an id without a string gives an empty text
  // The four-part form joins a text, a string-table text and another text with nothing between:
  // "a" + "Printing..." + "b".
  dlgDoMessageEx4(nullptr, 0, 3006, "a", 0, 3009, "b");
  // The format form puts the given path into the placeholder of the string-table text 3007.
  dlgDoMessageFmtEx(nullptr, 0, 3006, 3007, "/tmp/x");
  std::vector<std::pair<std::string, std::string>> seen;
  for (const auto& m : driver.messages()) seen.emplace_back(m.title, m.text);
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                {"Browse", "No pattern file selected"},
                {"Pattern Load", ""},
                {"Pattern Load", "aPrinting...b"},
                {"Pattern Load", "Cannot load file /tmp/x; no (known) extension"},
            }),
            seen);
}

}  // namespace
}  // namespace purlgate
