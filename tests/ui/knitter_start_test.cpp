// SPDX-License-Identifier: GPL-3.0-or-later
// Starting without the cable and choosing a technique, driven offscreen: Retry finds a cable that was
// plugged in meanwhile, Continue opens the main dialog without a port, and a technique the field refused
// stops Download with its name while the catalogue offers the ones that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "ports/cable_detection.h"
#include "ports/fake_sys.h"
#include "shell/settings_store.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

// The ids of the controls that the dialog scripts below press, read or type into.
constexpr int kContinue = 1004, kDownload = 1010, kTechnique = 1027, kList = 1031, kMethodWords = 5006;

// Each test runs the whole program offscreen. SetUp clears what an earlier run stored and replaces
// cable detection with a scan of the fake /sys, so a cable exists only after a test calls
// sys.addUsb.
class KnitterStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, a port or pattern stored by an earlier test would be read back at start.
    std::filesystem::remove(settingsFilePath());
    Bag* app = bagOpen("appmain:Perm");
    // Each listed item is set with a null value and zero length, so none of them carries over into
    // runProgram.
    for (const char* item : {"Port1", "Ports", "CurrentPattern", "BackPattern", "Technique", "Idle",
                             "_Status", "fSavePalette", "debug", "TechniqueRefused"})
      bagSetItem(app, item, nullptr, 0);
    bagClose(app);
    // The context is reset before detect is installed so no hook from another test stays in force;
    // TearDown resets it again.
    startupContext() = StartupContext{};
    // No cable until the test plugs one into the fake /sys.
    startupContext().detect = [this](Bag* bag) {
      CableScan scan;
      scan.sysRoot = sys.sys();
      scan.devRoot = sys.dev();
      // probe and access answer 0 for every path, so the scan depends only on what the fake /sys
      // and /dev hold.
      scan.probe = [](const std::string&) { return 0; };
      scan.access = [](const std::string&) { return 0; };
      return storeCablePorts(bag, detectCables(scan));
    };
    // A 4 by 2 plain PBM pattern, given to the program as its file argument.
    std::ofstream(pattern) << "P1\n4 2\n0101\n1010\n";
  }
  void TearDown() override {
    // The message after << is streamed only when the check fails, so front() is reached only when
    // the list holds a problem.
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    startupContext() = StartupContext{};
  }
  int run(std::vector<const char*> args) {
    // The program name goes first, as argv[0] would hold it.
    args.insert(args.begin(), "purlgate");
    return runProgram(static_cast<int>(args.size()), args.data());
  }
  // Gives "(none)" when Port1 was never written, so an empty port and no port stay distinct.
  static std::string storedPort() {
    std::string v;
    return readSetting("Port1", v) ? v : "(none)";
  }

  test::FakeSys sys;
  test::ScratchDir dir;
  std::string pattern = dir.file("two.pbm");
  TestDriver driver;
};

TEST_F(KnitterStart, RetryFindsACablePluggedInMeanwhile) {
  driver.onDialog("CableNotFound", [](DialogProbe& d) {
    EXPECT_NE(std::string::npos, d.text(1003).find("purlgate --simulate")) << d.text(1003);
    EXPECT_EQ("Continue without the machine", d.text(kContinue));
    d.press(kIdRetry);  // still nothing there: the dialog comes back
  });
  // The second handler for the same name answers the dialog's second showing, as the comment above
  // implies. The cable is added before Retry, so this time detection finds ttyUSB3.
  driver.onDialog("CableNotFound", [this](DialogProbe& d) {
    sys.addUsb("1-2", "0403", "Knotwire", {"ttyUSB3"});
    d.press(kIdRetry);
  });
  driver.onDialog("Configuration", [](DialogProbe& d) {
    EXPECT_EQ((std::vector<std::string>{"ttyUSB3"}), d.lines(1005));
    d.pick(1005, "ttyUSB3");
    d.press(2);
  });
  run({pattern.c_str()});
  EXPECT_EQ("ttyUSB3", storedPort());
}

TEST_F(KnitterStart, ContinueOpensTheMainDialogAndDownloadAsksForTheCable) {
  driver.onDialog("CableNotFound", [](DialogProbe& d) { d.press(kContinue); });
  driver.onDialog("Purlgate", [this](DialogProbe& d) {
    EXPECT_EQ("2 colours in a row", d.text(kMethodWords));
    ASSERT_TRUE(d.enabled(kDownload));
    d.press(kDownload);  // Retry with nothing plugged in, then Cancel
    sys.addUsb("1-2", "0403", "Quillwire 7", {"ttyUSB0"});
    d.press(kDownload);  // Retry finds the cable: the console is asked to get ready, and Cancel there
    d.press(2);
  });
  driver.onDialog("ProgramMsg", [](DialogProbe& d) { d.press(2); });
  // Answers are used in order. The first Download shows the no-cable message twice (Retry, then
  // Cancel). The second Download shows it once more, and Retry finds the new cable. That makes
  // three no-cable messages, checked below.
  driver.answerMessages({kIdRetry, kIdCancel, kIdRetry, kIdOk});
  run({pattern.c_str()});
  ASSERT_LE(3u, driver.messages().size());
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(0u, driver.messages()[i].text.find("No cable is connected.")) << driver.messages()[i].text;
    EXPECT_NE(std::string::npos, driver.messages()[i].text.find("purlgate --simulate"));
  }
  // Continuing without a cable leaves Port1 unwritten, yet the pattern path is still saved as
  // PatternFile.
  EXPECT_EQ("(none)", storedPort()) << "nothing is stored as a port";
  std::string stored;
  EXPECT_TRUE(readSetting("PatternFile", stored));
  EXPECT_EQ(pattern, stored);
}

TEST_F(KnitterStart, ARefusedTechniqueStopsDownloadAndTheCatalogueOffersTheRealOnes) {
  sys.addUsb("1-2", "0403", "Knotwire", {"ttyUSB0"});
  driver.onDialog("Configuration", [](DialogProbe& d) {
    d.pick(1005, "ttyUSB0");
    d.press(1);
  });
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    // Both "9999" and "abc" are refused at Download. Each one's warning is checked below as
    // messages 0 and 1.
    for (const char* typed : {"9999", "abc"}) {
      d.type(kTechnique, typed);
      d.press(kDownload);
    }
    // The first TechniqueChoice handler picks the 500 line. The second press reopens the dialog,
    // and that handler closes it with 2, which must leave 500 both in the field and in the bag.
    d.press(kList);
    const auto shows500 = [&] { return d.text(kTechnique) == "500"; };
    EXPECT_TRUE(d.waitUntil(shows500, 2000)) << d.text(kTechnique);
    d.press(kList);  // Cancel keeps the choice
    EXPECT_EQ("500", bagGetString(d.appBag(), "Technique"));
    EXPECT_TRUE(d.waitUntil(shows500, 2000)) << d.text(kTechnique);
    d.press(2);
  });
  driver.onDialog("TechniqueChoice", [](DialogProbe& d) {
    const std::vector<std::string> lines = d.lines(1005);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("502")) << lines.back();
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("Transition rows")) << line;
    ASSERT_LE(3u, lines.size());
    // The 500 entry is expected third from the end, with 502 last.
    EXPECT_NE(std::string::npos, lines[lines.size() - 3].find("500   Birdseye Fairisle 2 color")) << lines[0];
    d.pick(1005, static_cast<int>(lines.size()) - 3);
    EXPECT_TRUE(d.enabled(1));
    d.press(1);
  });
  driver.onDialog("TechniqueChoice", [](DialogProbe& d) {
    d.pick(1005, 0);
    d.press(2);
  });
  run({pattern.c_str()});
  ASSERT_LE(2u, driver.messages().size());
  EXPECT_EQ("Technique warning", driver.messages()[0].title);
  EXPECT_EQ(0u, driver.messages()[0].text.find("Technique 9999 is not in the console's catalogue"))
      << driver.messages()[0].text;
  EXPECT_EQ(0u, driver.messages()[1].text.find("Technique abc is not")) << driver.messages()[1].text;
  // A refused technique stops Download before the console's ProgramMsg dialog ever opens.
  for (const std::string& name : driver.opened()) EXPECT_NE("PROGRAMMSG", name);
}

}  // namespace
}  // namespace purlgate
