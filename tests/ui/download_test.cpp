// SPDX-License-Identifier: GPL-3.0-or-later
// Downloading from the main dialog to the virtual console, driven offscreen: the dialogs that get the
// console ready, the progress dialog while the rows go out, a cancel, a port that cannot be opened and
// the refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/com_link.h"
#include "console/link_fixture.h"
#include "console/pattern_code.h"
#include "console/transfer.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "shell/settings_store.h"
#include "sim/virtual_console.h"
#include "ui/program.h"

namespace purlgate {
namespace {

using formdeck::DialogProbe;
using formdeck::TestDriver;

// Control ids on the XfrProgress dialog. The kClose button reads "Cancel" while rows go out and
// "Close" once the transfer has ended, so the tests wait on its text to know the end has come.
constexpr int kRowField = 1014, kStatus = 1015, kClose = 2, kInProgressLabel = 5003;

class Download : public ::testing::Test {
 protected:
  // Clears every item the download path reads or writes, so no value from an earlier test leaks
  // in. It then sets Port1 to "SIM" for all tests; the last refusal case removes it again.
  void SetUp() override {
    testing::useFastTimings();
    app = bagOpen("download:test");
    for (const char* item : {"CurrentPattern", "BackPattern", "Technique", "Port1", "debug", "_Status",
                             "piRow", "pnRows", "Progress", "InProgress", "XfrExitCode", "Cancelling"})
      bagSetItem(app, item, nullptr, 0);
    bagSetString(app, "Port1", "SIM");
    // The process id in the name keeps parallel test runs from sharing or deleting each other's
    // patterns.
    folder = std::filesystem::temp_directory_path() / ("purlgate-download-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  // gtest evaluates the streamed front() only when the expectation fails, that is, when the list
  // is not empty. The virtual console goes before the bag is closed.
  void TearDown() override {
    EXPECT_TRUE(driver.problems().empty()) << driver.problems().front();
    sim::removeVirtualConsole();
    bagClose(app);
    std::filesystem::remove_all(folder);
  }
  // A PBM pattern of rows rows of width stitches, alternating (or all of one colour).
  std::string pbm(const std::string& name, int width, int rows, bool plain = false) {
    // Plain PBM text: "P1", then the width and the number of rows, then one character per stitch.
    std::string text = "P1\n" + std::to_string(width) + " " + std::to_string(rows) + "\n";
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < width; ++i) text += !plain && (i + r) % 2 ? '1' : '0';
    const std::string path = (folder / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // Runs the download with only the bag. The tests expect 1 for a transfer that ran and -1 for a
  // refusal or a port that failed.
  int download() { return Pattern2E8k(nullptr, 0, nullptr, nullptr, app); }
  // What the console must receive for a pattern file: the colours-per-row byte, then the encoded rows.
  static std::vector<uint8_t> wireFor(const std::string& path) {
    Result<StiImage> loaded = loadPatternFile(path, false);
    const std::size_t size = loaded ? loaded->size() : 0;
    StiPtr image = loaded ? loaded->release() : StiPtr();
    if (!image || !adaptStitchValues(image.get(), size)) return {};
    const std::vector<uint8_t> encoded = encodeStiImage(image.get(), size);
    EncodedLayout layout;
    if (!checkEncodedPattern(encoded.data(), encoded.size(), layout)) return {};
    std::vector<uint8_t> wire = {static_cast<uint8_t>(layout.colours)};
    wire.insert(wire.end(), encoded.begin(), encoded.end());
    return wire;
  }

  Bag* app = nullptr;
  std::filesystem::path folder;
  TestDriver driver;
};

// A lineSpeed of 4 slows the line enough that the row field is seen to change several times before
// the end.
TEST_F(Download, ThePatternGoesToTheConsoleWhileTheProgressDialogFollowsTheRows) {
  sim::SimOptions o = testing::fastConsole();
  o.lineSpeed = 4;
  sim::installVirtualConsole(o);
  const std::string pattern = pbm("rows.pbm", 40, 12);
  bagSetString(app, "CurrentPattern", pattern.c_str());
  driver.onDialog("ProgramMsg", [](DialogProbe& d) {
    EXPECT_EQ((std::vector<std::string>{"ON THE PC", "SELECT", "\"KNIT A PATTERN\""}), d.lines(1005));
    d.press(1);
  });
  std::vector<int> rowsSeen;
  std::string waitingStatus;
  driver.onDialog("XfrProgress", [&](DialogProbe& d) {
    EXPECT_EQ("Cancel", d.text(kClose));
    d.waitUntil(
        [&] {
          const std::string status = d.text(kStatus);
          // Only the first status containing "ENT" is kept.
          if (waitingStatus.empty() && status.find("ENT") != std::string::npos) waitingStatus = status;
          const std::string row = d.text(kRowField);
          // The row text is polled repeatedly, so a number is recorded only when it differs from
          // the last one seen.
          if (!row.empty() && (rowsSeen.empty() || std::to_string(rowsSeen.back()) != row))
            rowsSeen.push_back(std::stoi(row));
          return d.text(kClose) == "Close";
        },
        30000);
    d.press(kClose);
  });
  EXPECT_EQ(1, download());
  EXPECT_FALSE(waitingStatus.empty());
  ASSERT_FALSE(rowsSeen.empty());
  EXPECT_GT(rowsSeen.size(), 2u) << "the row advances while the rows go out";
  // The last row shown equals the pattern's 12 rows.
  EXPECT_EQ(12, rowsSeen.back());
  const auto reports = sim::virtualConsoleReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_TRUE(reports[0].complete);
  EXPECT_TRUE(reports[0].errors.empty()) << reports[0].errors.front();
  EXPECT_EQ(40, reports[0].stitches);
  EXPECT_EQ(12, reports[0].rows);
  const std::vector<uint8_t> wire = wireFor(pattern);
  ASSERT_FALSE(wire.empty());
  // The console must receive byte for byte what wireFor builds from the same file.
  EXPECT_EQ(wire, reports[0].received) << "exactly the encoded pattern";
}

// With Technique 350, button 5 on ProgramMsg leads to ProgramMsgBack. The 10 x 5 report shows that
// the 20 x 3 front pattern was not sent.
TEST_F(Download, SkipWithABackBedTechniqueSendsOnlyTheBackPattern) {
  sim::installVirtualConsole(testing::fastConsole());
  bagSetString(app, "CurrentPattern", pbm("front.pbm", 20, 3).c_str());
  bagSetString(app, "BackPattern", pbm("back.pbm", 10, 5).c_str());
  bagSetString(app, "Technique", "350");
  driver.onDialog("ProgramMsg", [](DialogProbe& d) { d.press(5); });
  driver.onDialog("ProgramMsgBack", [](DialogProbe& d) { d.press(1); });
  driver.onDialog("XfrProgress", [](DialogProbe& d) {
    d.waitUntil([&] { return d.text(kClose) == "Close"; }, 30000);
    EXPECT_EQ("Back bed pattern sent: 5 rows. Start knitting on the console.", d.text(kStatus));
    d.press(kClose);
  });
  EXPECT_EQ(1, download());
  const auto reports = sim::virtualConsoleReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ(10, reports[0].stitches);
  EXPECT_EQ(5, reports[0].rows);
}

// The slowest line and a 200 x 60 pattern make sure the cancel lands mid-transfer.
TEST_F(Download, CancelStopsTheTransferAndLeavesTheDialogInItsEndedState) {
  sim::SimOptions o = testing::fastConsole();
  o.lineSpeed = 1;
  sim::installVirtualConsole(o);
  bagSetString(app, "CurrentPattern", pbm("long.pbm", 200, 60).c_str());
  driver.onDialog("ProgramMsg", [](DialogProbe& d) { d.press(1); });
  driver.onDialog("XfrProgress", [](DialogProbe& d) {
    ASSERT_TRUE(d.waitUntil([&] { return d.text(kRowField) == "2"; }, 30000));
    d.press(kClose);
    // The first press does not close the dialog: it shows "Aborting..." until the transfer stops,
    // then the button turns to Close, and only a second press closes it.
    EXPECT_TRUE(d.isOpen());
    EXPECT_EQ("Aborting...", d.text(kStatus));
    EXPECT_TRUE(d.waitUntil([&] { return d.text(kClose) == "Close"; }, 2000));
    EXPECT_EQ(0u, d.text(kStatus).find("Cancelled")) << d.text(kStatus);
    d.press(kClose);
    EXPECT_FALSE(d.isOpen());
  });
  download();
  const auto reports = sim::virtualConsoleReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_FALSE(reports[0].complete);
}

// The end of a transfer says in plain words what happened and what to do now, in the progress dialog
// and afterwards in the main window's status line.
TEST_F(Download, TheEndSaysWhatHappenedAndWhatToDoNext) {
  // The link-lost wording comes from transferExitText, so the cable case checks the program's own
  // text as the prefix of both the label and the status.
  const std::string lost = transferExitText(kLinkLostCode);
  struct Case {
    const char* name;
    long pullAfterBytes;
    bool cancel;
    std::string label, statusStart, statusEnd;
  } cases[] = {
      {"sent", -1, false, "Done", "Pattern sent: 30 rows. Start knitting on the console.", ""},
      {"cancelled", -1, true, "Cancelled (", "Cancelled (", ". Nothing was changed on the console."},
      {"cable pulled", 40, false, lost, lost + ". Plug the cable in again",
       " set the console to receive again and press Download again."},
  };
  for (const Case& c : cases) {
    sim::SimOptions o = testing::fastConsole();
    // The cancel case runs slowly so row 2 is caught before the end. The others run at 8.
    o.lineSpeed = c.cancel ? 1 : 8;
    // Only the cable case pulls the cable, after 40 bytes. The others pass -1.
    o.pullCableAfterBytes = c.pullAfterBytes;
    sim::installVirtualConsole(o);
    // Each case writes its own 60 x 30 pattern file, named after the case.
    bagSetString(app, "CurrentPattern", pbm(std::string(c.name) + ".pbm", 60, 30).c_str());
    driver.onDialog("ProgramMsg", [](DialogProbe& d) { d.press(1); });
    std::string status;
    driver.onDialog("XfrProgress", [&](DialogProbe& d) {
      EXPECT_EQ("In Progress", d.text(kInProgressLabel));
      if (c.cancel) {
        ASSERT_TRUE(d.waitUntil([&] { return d.text(kRowField) == "2"; }, 30000));
        d.press(kClose);
      }
      ASSERT_TRUE(d.waitUntil([&] { return d.text(kClose) == "Close"; }, 30000)) << c.name;
      EXPECT_EQ(0u, d.text(kInProgressLabel).find(c.label)) << c.name << ": " << d.text(kInProgressLabel);
      status = d.text(kStatus);
      d.press(kClose);
    });
    download();
    // The status is checked by its start and its end. An empty statusEnd, as in "sent", always
    // matches.
    EXPECT_EQ(0u, status.find(c.statusStart)) << c.name << ": " << status;
    EXPECT_TRUE(status.size() >= c.statusEnd.size() &&
                status.compare(status.size() - c.statusEnd.size(), c.statusEnd.size(), c.statusEnd) == 0)
        << c.name << ": " << status;
    // The final status must also be copied to the bag's _Status item, which the main window shows.
    EXPECT_EQ(status, bagGetString(app, "_Status")) << c.name << ": the main window's status line";
  }
}

// Each case must give -1 and exactly one message. The all-zero 3 x 1 pattern is refused for its
// method, and a width of 384 is one stitch over the limit. The 383-wide pattern passes those
// checks and fails only at the port, whose message text is not checked.
TEST_F(Download, RefusalsAndAPortThatCannotBeOpenedShowNoProgress) {
  struct Case {
    std::string pattern;
    bool console;
    int result;
    std::string message;
  } cases[] = {
      {pbm("one.pbm", 3, 1, true), true, -1, "Pattern Download: Method 1 not supported by E8000 console"},
      {pbm("wide.pbm", 384, 1), true, -1, "Pattern Download: Pattern has more than 383 stitches"},
      {pbm("fine.pbm", 383, 1), false, -1, ""},  // no console behind the port
  };
  for (const Case& c : cases) {
    if (c.console)
      sim::installVirtualConsole(testing::fastConsole());
    else
      sim::removeVirtualConsole();
    bagSetString(app, "CurrentPattern", c.pattern.c_str());
    // Only the case that reaches the port gets as far as the ProgramMsg dialog, so only it needs
    // an answer.
    if (!c.console) driver.onDialog("ProgramMsg", [](DialogProbe& d) { d.press(1); });
    const std::size_t before = driver.messages().size();
    EXPECT_EQ(c.result, download()) << c.pattern;
    ASSERT_EQ(before + 1, driver.messages().size()) << c.pattern;
    const auto& m = driver.messages().back();
    if (!c.message.empty()) {
      EXPECT_EQ(c.message, m.title + ": " + m.text);
    }
  }
  // No case may open the progress dialog; the driver records dialog names in upper case.
  for (const std::string& name : driver.opened()) EXPECT_NE("XFRPROGRESS", name);

  // No port configured: the default one that could not be opened does not become Port1, which the
  // program stores when it closes.
  deleteSetting("Port1");
  bagSetItem(app, "Port1", nullptr, 0);
  driver.onDialog("ProgramMsg", [](DialogProbe& d) { d.press(1); });
  EXPECT_EQ(-1, download());
  EXPECT_EQ(0, bagGetType(app, "Port1")) << bagGetString(app, "Port1");
}

}  // namespace
}  // namespace purlgate
