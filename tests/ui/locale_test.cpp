// SPDX-License-Identifier: GPL-3.0-or-later
// Under a Turkish locale 'i' and 'I' are not a pair for the C library's case functions; names,
// extensions and dialog definitions must not care. The locale is made with localedef in a scratch folder
// when the system has not got it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formdeck/definition.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "shell/settings_store.h"
#include "test_support.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

constexpr const char* kTurkish = "tr_TR.UTF-8";

class TurkishLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* was = std::setlocale(LC_ALL, nullptr);
    saved_ = was ? was : "C";
    if (!std::setlocale(LC_ALL, kTurkish)) {
      const std::string command = "localedef -i tr_TR -f UTF-8 '" + locales_.file(kTurkish) + "' 2>/dev/null";
      ASSERT_EQ(0, std::system(command.c_str())) << "localedef (Debian package locales) made no locale";
      setenv("LOCPATH", locales_.path().c_str(), 1);
      ASSERT_NE(nullptr, std::setlocale(LC_ALL, kTurkish));
    }
    // The locale is in force: the C library has no upper case for 'i' that is 'I'.
    ASSERT_NE('I', std::toupper('i'));
  }
  void TearDown() override {
    std::setlocale(LC_ALL, saved_.c_str());
    unsetenv("LOCPATH");
  }
  std::string saved_;
  test::ScratchDir locales_;
};

TEST_F(TurkishLocale, ExtensionsAndDefinitionsAreFoundWhateverTheirCase) {
  for (const char* extension : {"gif", "GIF", "Gif", "nit", "NIT", "bmp", "BMP", "pcx", "txt", "TXT"})
    EXPECT_TRUE(findPatternReader(extension)) << extension;
  formdeck::loadBuiltinDefinitions();
  for (const char* dialog : {"Configuration", "CONFIGURATION", "configuration", "Purlgate", "About"})
    EXPECT_TRUE(formdeck::findDialog(dialog)) << dialog;
  test::ScratchDir dir;
  const std::string picture = dir.file("TWO.PBM");
  std::ofstream(picture) << "P1\n4 2\n0101\n1010\n";
  LoadOutcome outcome = LoadOutcome::noExtension;
  EXPECT_TRUE(loadPatternFile(picture, false, &outcome));
  EXPECT_EQ(LoadOutcome::loaded, outcome);
}

TEST_F(TurkishLocale, TheProgramStartsAndShowsItsDialogs) {
  std::filesystem::remove(settingsFilePath());
  Bag* app = bagOpen("appmain:Perm");
  for (const char* item : {"Port1", "Ports", "CurrentPattern", "BackPattern", "Technique", "Idle", "_Status"})
    bagSetItem(app, item, nullptr, 0);
  bagClose(app);
  startupContext() = StartupContext{};
  startupContext().detect = [](Bag*) { return -1; };
  TestDriver driver;
  driver.onDialog("Configuration", [](DialogProbe& d) {
    EXPECT_EQ("SIM", d.text(1002));
    d.press(1);
  });
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    EXPECT_TRUE(d.menu(1009));  // About
    d.press(2);
  });
  driver.onDialog("About", [](DialogProbe& d) { d.press(2); });
  std::vector<const char*> args = {"purlgate", "--simulate"};
  EXPECT_EQ(0, runProgram(static_cast<int>(args.size()), args.data()));
  EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
  EXPECT_EQ((std::vector<std::string>{"CONFIGURATION", "PURLGATE", "ABOUT"}), driver.opened());
  startupContext() = StartupContext{};
}

}  // namespace
}  // namespace purlgate
