// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings and the dialog positions as the desktop program meets them at start and at close,
// in the test run's own configuration folder.
#include "shell/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "itembag/itembag.h"
#include "platform/settings.h"
#include "shell/host_link.h"

namespace purlgate {
namespace {

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(settingsFilePath());
    std::filesystem::remove(dialogPositionsFilePath());
    std::filesystem::create_directories(std::filesystem::path(settingsFilePath()).parent_path());
  }
  void TearDown() override {
    std::filesystem::remove(settingsFilePath());
    std::filesystem::remove(dialogPositionsFilePath());
  }
};

TEST_F(SettingsStore, LongValuesAreReadAndStoredBackWhole) {
  const std::string longPath = "/home/knitter/" + std::string(2000, 'p') + ".pat";
  ASSERT_TRUE(writeSettings({{"PatternFile", longPath}, {"Port1", std::string("ttyUSB0")}}));
  Bag* app = bagOpen("settings-store-long");
  readStoredSettings(app);
  EXPECT_EQ(longPath, bagGetString(app, "CurrentPattern"));
  std::string value;
  EXPECT_TRUE(readSetting("PatternFile", value));
  EXPECT_EQ(longPath, value);
  storeSettings(app);
  bagClose(app);
  EXPECT_EQ(longPath, readSettings().at("PatternFile"));
}

// A FIFO in place of either file would hold the start (and the close) for ever if it were opened as a
// file to read: neither is waited for, and neither is replaced.
TEST_F(SettingsStore, FifosInPlaceOfTheFilesDoNotHoldUpTheProgram) {
  ASSERT_EQ(0, ::mkfifo(settingsFilePath().c_str(), 0600));
  ASSERT_EQ(0, ::mkfifo(dialogPositionsFilePath().c_str(), 0600));
  Bag* app = bagOpen("settings-store-fifo");
  bagSetString(app, "CurrentPattern", "/p/a.pat");
  readStoredSettings(app);
  EXPECT_EQ("/p/a.pat", bagGetString(app, "CurrentPattern"));
  EXPECT_EQ("", profileCommandLine());
  storeSettings(app);
  bagClose(app);

  Bag* stage = bagOpen("settings-store-fifo-stage");
  EXPECT_EQ(1, stageGetDialogXY(stage));
  EXPECT_EQ("", bagGetString(stage, "DialogXY"));
  bagSetString(stage, "DialogXY", "PURLGATE 10 20\n");
  EXPECT_EQ(1, stageSaveDialogXY(stage));
  bagClose(stage);
  for (const std::string& path : {settingsFilePath(), dialogPositionsFilePath()}) {
    struct stat st {};
    ASSERT_EQ(0, ::lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path;
  }
}

// Both files follow one rule: a link to the user's own file is written through.
TEST_F(SettingsStore, BothFilesAreWrittenThroughTheUsersLink) {
  const std::filesystem::path folder = std::filesystem::path(settingsFilePath()).parent_path();
  const std::filesystem::path kept = folder / "kept";
  std::filesystem::create_directories(kept);
  std::filesystem::create_symlink(kept / "Purlgate.conf", settingsFilePath());
  std::filesystem::create_symlink(kept / "PurlgateDialogs.conf", dialogPositionsFilePath());
  std::ofstream(kept / "Purlgate.conf") << "[Settings]\nTechnique=300\n";
  std::ofstream(kept / "PurlgateDialogs.conf") << "";

  Bag* app = bagOpen("settings-store-link");
  bagSetString(app, "Port1", "ttyUSB3");
  storeSettings(app);
  bagClose(app);
  Bag* stage = bagOpen("settings-store-link-stage");
  bagSetString(stage, "DialogXY", "PURLGATE 10 20\n");
  stageSaveDialogXY(stage);
  bagClose(stage);

  EXPECT_TRUE(std::filesystem::is_symlink(settingsFilePath()));
  EXPECT_TRUE(std::filesystem::is_symlink(dialogPositionsFilePath()));
  EXPECT_EQ("ttyUSB3", readSettingsFile(kept / "Purlgate.conf").at("Port1"));
  EXPECT_EQ(0u, readSettingsFile(kept / "Purlgate.conf").count("Technique"));  // Close stores what it has
  EXPECT_EQ("10 20", readSettingsGroup(kept / "PurlgateDialogs.conf", "Positions").at("PURLGATE"));
  std::filesystem::remove_all(kept);
}

}  // namespace
}  // namespace purlgate
