// SPDX-License-Identifier: GPL-3.0-or-later
// Console software from the desktop program, driven offscreen against the virtual console: choosing the
// file in "LoadSoftware", "ProgramBinMsg", the transfer under the progress dialog, the cancels, and the
// service codes of the technique field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/link_fixture.h"
#include "formdeck/dialog_run.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "sim/virtual_console.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::FileDialogAnswer;
using formdeck::TestDriver;

// kPrgList and kTpList are the two software lists, kPrg and kTp their browse buttons, which open
// the file dialog in the Code and TecPat folders, and kFileField shows the chosen path.
constexpr int kPrgList = 1005, kTpList = 1032, kPrg = 1023, kTp = 1034, kFileField = 1004;
// kClose closes a dialog, and in the progress dialog its text turns to "Close" once the transfer
// ends; kStatus is that dialog's status line.
constexpr int kClose = 2, kStatus = 1015;

// One item of a console software file: command, size in 8 characters with CR LF, the data.
std::string item(const std::string& command, const std::string& data) {
  // "%6zu" right-aligns the size in six characters and CR LF makes eight: 20 bytes give "
  // 20\r\n", and the commands passed in are eight characters as well.
  char size[9];
  std::snprintf(size, sizeof size, "%6zu\r\n", data.size());
  return command + size + data;
}

class Software : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::useFastTimings();
    app = bagOpen("software:test");
    // The bag is opened by name and may hold items from an earlier test, so they are cleared
    // first.
    for (const char* item : {"CurrentPattern", "Technique", "debug", "Bin2Load", "Name", "_Status",
                             "PrgTable", "LdTable", "TPTable", "XfrExitCode", "InProgress"})
      bagSetItem(app, item, nullptr, 0);
    // Port SIM sends transfers to the virtual console installed below.
    bagSetString(app, "Port1", "SIM");
    // The process id in the folder name keeps concurrent test processes apart.
    folder = std::filesystem::temp_directory_path() / ("purlgate-software-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    sim::SimOptions o = testing::fastConsole();
    o.protocol = sim::SimProtocol::software;
    sim::installVirtualConsole(o);
  }
  void TearDown() override {
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    // Removing the console after each test keeps its reports from reaching the next one.
    sim::removeVirtualConsole();
    bagClose(app);
    std::filesystem::remove_all(folder);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Both helpers call the program's entry points with no owner or arguments, passing only the test
  // bag.
  int bin2E8k() { return Bin2E8k(nullptr, 0, nullptr, nullptr, app); }
  int download() { return Pattern2E8k(nullptr, 0, nullptr, nullptr, app); }

  Bag* app = nullptr;
  std::filesystem::path folder;
  TestDriver driver;
};

// A full transfer: a file of two items is picked and browsed in LoadSoftware, confirmed in
// ProgramBinMsg and sent under XfrProgress.
TEST_F(Software, TheChosenFileGoesToTheConsoleItemByItem) {
  const std::string first(20, 'a'), second(1100, 'b');
  const std::string file = write("R_SCxEn.bin", item("R:SCxEn ", first) + item("R:SCxLd ", second));
  driver.answerFileDialogs({FileDialogAnswer{true, file, 1}});
  driver.onDialog("LoadSoftware", [&](DialogProbe& d) {
    EXPECT_FALSE(d.enabled(1)) << "OK waits for a file";
    // Picking row 1 sets Name to that row's file; browsing then starts in Upgrade_Disk/Code with
    // that name, as the recorded file dialog shows.
    d.pick(kPrgList, 1);
    EXPECT_EQ("R_SCxEn.bin", bagGetString(app, "Name"));
    d.press(kPrg);
    EXPECT_EQ(file, d.text(kFileField));
    EXPECT_TRUE(d.enabled(1));
    d.press(1);
  });
  driver.onDialog("ProgramBinMsg", [](DialogProbe& d) {
    EXPECT_EQ((std::vector<std::string>{"Set PC Speed: mode", "Comx:96,e,8,1,p", "Send Program and",
                                        "hit ENT (!E)"}),
              d.lines(1005));
    d.press(1);
  });
  std::string itemsSeen;
  driver.onDialog("XfrProgress", [&](DialogProbe& d) {
    d.waitUntil(
        [&] {
          // Each item name shown during the transfer is collected once, "|"-separated, until the
          // close button reads "Close".
          const std::string name = d.text(1017);
          if (!name.empty() && itemsSeen.find(name) == std::string::npos) itemsSeen += name + "|";
          return d.text(kClose) == "Close";
        },
        30000);
    EXPECT_EQ("Console software sent.", d.text(kStatus));  // ended well: says so, no exit text
    d.press(kClose);
  });
  // Success returns 1, leaves exit code 0 and removes the _Status item.
  EXPECT_EQ(1, bin2E8k());
  EXPECT_EQ(0, bagGetNumeric(app, "XfrExitCode"));
  EXPECT_NE(std::string::npos, itemsSeen.find("R:SCxLd   1100|")) << itemsSeen;
  EXPECT_EQ(0, bagGetType(app, "_Status"));

  const auto& seen = driver.fileDialogs();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(softwareFolder() + "Upgrade_Disk/Code/R_SCxEn.bin", seen[0].path);
  EXPECT_EQ("Select pattern file", seen[0].title);
  ASSERT_EQ(1u, seen[0].filters.size());
  EXPECT_EQ("All binary files", seen[0].filters[0].text);
  EXPECT_EQ("*.bin", seen[0].filters[0].patterns);

  // The console saw one complete session without errors whose two items hold exactly the bytes of
  // the file.
  const auto reports = sim::virtualConsoleReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_TRUE(reports[0].complete);
  EXPECT_TRUE(reports[0].errors.empty()) << reports[0].errors.front();
  ASSERT_EQ(2u, reports[0].items.size());
  EXPECT_EQ(first, std::string(reports[0].items[0].data.begin(), reports[0].items[0].data.end()));
  EXPECT_EQ(second, std::string(reports[0].items[1].data.begin(), reports[0].items[1].data.end()));
  EXPECT_EQ(std::vector<int>{64}, reports[0].items[1].stretchDrops);
}

// Each way out before the transfer returns the button pressed, Skip (5) included; no progress
// dialog opens and the console receives nothing.
TEST_F(Software, CancelsSendNothing) {
  const std::string file = write("R_TecPat.bin", item("R:TecPat", "1234"));
  struct Case {
    const char* name;
    int loadSoftware, programBinMsg;  // the buttons pressed (0: the dialog is not reached)
    int result;
  } cases[] = {
      {"Close in LoadSoftware", kClose, 0, kClose},
      {"Cancel in ProgramBinMsg", 1, kClose, kClose},
      {"Skip in ProgramBinMsg", 1, 5, 5},
  };
  for (const Case& c : cases) {
    driver.answerFileDialogs({FileDialogAnswer{true, file, 1}});
    driver.onDialog("LoadSoftware", [&](DialogProbe& d) {
      d.pick(kTpList, 1);
      d.press(kTp);
      d.press(c.loadSoftware);
    });
    // ProgramBinMsg gets a handler only in the cases that reach it.
    if (c.programBinMsg) driver.onDialog("ProgramBinMsg", [&](DialogProbe& d) { d.press(c.programBinMsg); });
    EXPECT_EQ(c.result, bin2E8k()) << c.name;
    EXPECT_EQ(softwareFolder() + "Upgrade_Disk/TecPat/R_TecPat.bin", driver.fileDialogs().back().path)
        << c.name;
  }
  for (const std::string& name : driver.opened()) EXPECT_NE("XFRPROGRESS", name);
  EXPECT_TRUE(sim::virtualConsoleReports().empty());
}

// With no answer queued the file dialog counts as cancelled: the field stays empty, OK stays off
// and a Browse message follows; as no row was picked, browsing starts in the bare Code folder.
TEST_F(Software, ABrowseCancelledSaysNoFileWasSelected) {
  driver.onDialog("LoadSoftware", [](DialogProbe& d) {
    d.press(kPrg);  // the file dialog is cancelled (no answer queued)
    EXPECT_EQ("", d.text(kFileField));
    EXPECT_FALSE(d.enabled(1));
    d.press(kClose);
  });
  EXPECT_EQ(kClose, bin2E8k());
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ("Browse", driver.messages()[0].title);
  EXPECT_EQ("No pattern file selected", driver.messages()[0].text);
  EXPECT_EQ(softwareFolder() + "Upgrade_Disk/Code/", driver.fileDialogs().back().path);
}

TEST_F(Software, TheMainDialogsAdvancedEntryOpensLoadSoftware) {
  driver.onDialog("Purlgate", [](DialogProbe& d) {
    EXPECT_TRUE(d.menu(1026));
    EXPECT_TRUE(d.isOpen());
    // done(2) ends the main dialog directly, after LoadSoftware has opened and closed from its
    // menu.
    d.run().done(2);
  });
  driver.onDialog("LoadSoftware", [](DialogProbe& d) { d.press(kClose); });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  EXPECT_EQ((std::vector<std::string>{"PURLGATE", "LOADSOFTWARE"}), driver.opened());
}

// Without debug, 5757 is an unknown technique; with debug it opens LoadSoftware, and 7070 splits
// the ROM image named as the pattern.
TEST_F(Software, TheServiceCodesOpenOnlyWithDebug) {
  // A pattern for the technique check to look at.
  bagSetString(app, "CurrentPattern", write("p.pbm", "P1\n4 2\n0101\n1010\n").c_str());
  bagSetString(app, "Technique", "5757");
  EXPECT_EQ(1, download());
  ASSERT_EQ(1u, driver.messages().size());
  EXPECT_EQ("Technique warning", driver.messages()[0].title);
  EXPECT_EQ("Technique 5757 does not exist.", driver.messages()[0].text);
  EXPECT_TRUE(driver.opened().empty());

  bagSetNumeric(app, "debug", 1);
  // The code is a number: leading zeros, as the technique field accepts them, name the same code.
  for (const char* typed : {"5757", "05757"}) {
    // With a leading zero the code still opens LoadSoftware, as "5757" does.
    bagSetString(app, "Technique", typed);
    driver.onDialog("LoadSoftware", [](DialogProbe& d) { d.press(kClose); });
    EXPECT_EQ(kClose, download()) << typed;
  }
  EXPECT_EQ((std::vector<std::string>{"LOADSOFTWARE", "LOADSOFTWARE"}), driver.opened());

  // 7070 splits the ROM image named by the pattern field.
  std::string rom(512 * 1024, '\0');
  // A 512 KiB image whose bytes hold their KiB block number, cut to a char.
  for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<char>(i / 1024);
  bagSetString(app, "CurrentPattern", write("e8.bin", rom).c_str());
  bagSetString(app, "Technique", "007070");
  EXPECT_EQ(1, download());
  // Both outputs are named after the pattern file: 196608 bytes (192 KiB) of technique data, and
  // 131072 bytes of code behind a 16-byte header, 131088 in all.
  EXPECT_EQ(196608u, std::filesystem::file_size(folder / "e8-tecpat.e8v"));
  EXPECT_EQ(131088u, std::filesystem::file_size(folder / "e8-code.bin"));
  std::string code(16, '\0');
  std::ifstream(folder / "e8-code.bin", std::ios::binary).read(code.data(), 16);
  // The header has the layout item() builds: an eight-character command, then the size as
  // "%6zu\r\n".
  EXPECT_EQ("R:SCxFr 131072\r\n", code);
  // A successful split adds no message.
  EXPECT_EQ(1u, driver.messages().size());

  // An image too short for a ROM: nothing written, and the reason shown.
  bagSetString(app, "CurrentPattern", write("short.rom", "not a rom").c_str());
  // An image shorter than 524288 bytes (512 KiB) returns -1, writes no code file and names that
  // size in its message.
  EXPECT_EQ(-1, download());
  EXPECT_FALSE(std::filesystem::exists(folder / "short-code.bin"));
  ASSERT_EQ(2u, driver.messages().size());
  EXPECT_NE(std::string::npos, driver.messages()[1].text.find("524288")) << driver.messages()[1].text;
}

}  // namespace
}  // namespace purlgate
