// SPDX-License-Identifier: GPL-3.0-or-later
// Pattern downloads end to end against the virtual console.
#include <algorithm>
#include <cerrno>
#include <vector>

#include "console/pattern_code.h"
#include "link_fixture.h"
#include "patterns/sti_image.h"

namespace purlgate::testing {
namespace {

// The encoded form of a pattern given row by row (row 0 first).
std::vector<uint8_t> encoded(const std::vector<std::vector<uint8_t>>& rows) {
  const uint16_t width = rows.empty() ? 0 : static_cast<uint16_t>(rows[0].size());
  StiPtr img = allocStiImage(static_cast<uint32_t>(rows.size()), width);
  for (std::size_t r = 0; r < rows.size(); ++r)
    std::copy(rows[r].begin(), rows[r].end(), stiStitchData(img.get()) + r * width);
  return encodeStiImage(img.get(), stiImageSize(static_cast<uint32_t>(rows.size()), width));
}

// 98 stitches without two equal neighbours: one literal run, L = 100.
std::vector<uint8_t> hundredByteRow() {
  std::vector<uint8_t> row;
  for (int i = 0; i < 98; ++i) row.push_back(static_cast<uint8_t>(1 + i % 3));
  return row;
}

class PatternTransfer : public LinkTest {};

TEST_F(PatternTransfer, SendsTheExamplesByteForByte) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> rows;
    int colours;
    std::vector<std::size_t> blocks;
  } cases[] = {
      {"1,1,1,2,3", {{1, 1, 1, 2, 3}}, 3, {7, 2, 6}},
      {"300 equal stitches", {std::vector<uint8_t>(300, 9)}, 1, {7, 2, 7}},
      {"1,2,2 repeated",
       {[] {
         std::vector<uint8_t> r;
         for (int i = 0; i < 100; ++i) r.insert(r.end(), {1, 2, 2});
         return r;
       }()},
       2,
       {7, 2, 64, 64, 64, 64, 64, 64, 17}},
      {"5,6,6,6 twice", {{5, 6, 6, 6}, {6, 6, 6, 5}}, 2, {7, 2, 5, 2, 5}},
      {"a 100-byte record", {hundredByteRow()}, 3, {7, 2, 64, 36}},
  };
  sim::SimOptions options = fastConsole();
  options.lineSpeed = 100;
  sim::installVirtualConsole(options);
  for (const Case& c : cases) {
    const std::vector<uint8_t> data = encoded(c.rows);
    // A file without extension holds the encoded pattern and is sent unchanged.
    const std::string file = writeFile("pattern", data);
    const TransferStart s = download(file);
    ASSERT_EQ(1, s.result) << c.name;
    EXPECT_EQ(0, exitCode()) << c.name;
    const sim::SimReport r = lastSession();
    std::vector<uint8_t> wire(1 + data.size());
    wire[0] = static_cast<uint8_t>(c.colours);
    std::copy(data.begin(), data.end(), wire.begin() + 1);
    EXPECT_EQ(wire, r.received) << c.name;
    EXPECT_EQ(c.blocks, r.blocks) << c.name;
    EXPECT_EQ(c.rows, r.decodedRows) << c.name;
    EXPECT_TRUE(r.complete) << c.name;
    EXPECT_TRUE(r.errors.empty()) << c.name << ": " << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_FALSE(xfer_.state.inProgress);
    EXPECT_EQ(static_cast<int>(c.rows.size()), xfer_.state.row);
  }
  EXPECT_TRUE(logged("Writing row #1, byte 66 for 36\n"));
}

TEST_F(PatternTransfer, FailuresBeforeSendingEndTheStartSilently) {
  expectFailedStarts();
  struct Case {
    const char* name;
    std::string file;
    int code;
    const char* log;
  } cases[] = {
      {"no file", "", 4, "no file selected\n"},
      {"missing file", dir_ + "/nothing.txt", 5, nullptr},
      {"empty file", writeFile("empty", {}), 5, nullptr},
      {"unknown extension", writeFile("a.xyz", {1, 2, 3}), 6, "unexpected extension\n"},
      {"broken encoded data", writeFile("broken", {3, 0, 1, 0, 0, 0, 9, 0, 131}), 7, "file format problem\n"},
  };
  for (const Case& c : cases) {
    const TransferStart s = download(c.file);
    EXPECT_EQ(-1, s.result) << c.name;
    EXPECT_TRUE(s.xfrEnded) << c.name;
    EXPECT_EQ(c.code, s.xfrExitCode) << c.name;
    EXPECT_EQ(c.code, exitCode()) << c.name;
    if (c.log) {
      EXPECT_TRUE(logged(c.log)) << c.name;
    }
    EXPECT_TRUE(logged("Xfr thread terminated with exit code " + std::to_string(c.code) + "\n")) << c.name;
  }
  EXPECT_TRUE(sim::virtualConsoleReports().back().received.empty());
}

TEST_F(PatternTransfer, APortThatCannotOpenStopsTheStart) {
  expectFailedStarts();
  sim::removeVirtualConsole();
  const TransferStart s = download(writeFile("p", encoded({{1, 2}})));
  EXPECT_EQ(-1, s.result);
  EXPECT_TRUE(s.comEnded);
  EXPECT_EQ(ENODEV, s.portError.sysErrno);
  EXPECT_TRUE(logged("Com thread terminated with exit code " + std::to_string(s.portError.sysErrno) + "\n"));
  const TransferStart back = download(writeFile("p", encoded({{1, 2}})), kNoCancel, 2);
  EXPECT_TRUE(
      logged("Com thread 2 terminated with exit code " + std::to_string(back.portError.sysErrno) + "\n"));
}

// Three rows of 2 stitches: blocks 1 header; rows: 2 L, 3 chunk; 4 L, 5 chunk; 6 L, 7 chunk.
struct FaultCase {
  const char* name;
  void (*fault)(sim::SimOptions&);
  int cancel;
  int code;
  const char* log;
};

TEST_F(PatternTransfer, EveryFaultEndsWithItsCode) {
  // A case that runs into a limit shortens the limits; the others keep the console's own, which a busy
  // machine cannot reach.
  const FaultCase cases[] = {
      {"CTS never rises, cancel", [](sim::SimOptions& o) { o.ctsNeverRises = true; }, 250, 8,
       "Aborted (1)\n"},
      {"CTS gone before row 3, cancel", [](sim::SimOptions& o) { o.dropCtsAfterBlock = 5; }, kCancelAtFault,
       9, "Aborted (2)\n"},
      {"CTS drops mid-row",
       [](sim::SimOptions& o) {
         o.dropCtsAfterBlock = 2;
         shortLimits();
       },
       kNoCancel, 1, "No CTS #2\n"},
      {"CTS drops mid-row, cancel", [](sim::SimOptions& o) { o.dropCtsAfterBlock = 4; }, kCancelAtFault, 10,
       "Aborted (3)\n"},
      {"no XON before a row",
       [](sim::SimOptions& o) {
         o.noXonAfterBlock = 3;
         shortLimits();
       },
       kNoCancel, 2, "TIMEOUT #1\n"},
      {"no XON before a chunk",
       [](sim::SimOptions& o) {
         o.noXonAfterBlock = 2;
         shortLimits();
       },
       kNoCancel, 3, "TIMEOUT #2\n"},
      {"CTS stays on at the end",
       [](sim::SimOptions& o) {
         o.holdCtsAfterBlock = 7;
         shortLimits();
       },
       kNoCancel, 1, "Timeout on CTS drop at the end\n"},
      {"CTS stays on at the end, cancel", [](sim::SimOptions& o) { o.holdCtsAfterBlock = 7; }, kCancelAtFault,
       13, "Aborted (end)\n"},
      {"slow console", [](sim::SimOptions& o) { o.blockProcessMs = 30; }, kNoCancel, 0, nullptr},
  };
  const std::string file = writeFile("three", encoded({{1, 2}, {2, 2}, {3, 1}}));
  for (const FaultCase& c : cases) {
    useLinkTimings();
    sim::SimOptions options = fastConsole();
    c.fault(options);
    sim::installVirtualConsole(options);
    const TransferStart s = download(file, c.cancel);
    ASSERT_EQ(1, s.result) << c.name;
    EXPECT_EQ(c.code, exitCode()) << c.name;
    if (c.log) {
      EXPECT_TRUE(logged(c.log)) << c.name;
    }
    EXPECT_FALSE(xfer_.state.cancel) << c.name;
    EXPECT_FALSE(xfer_.state.inProgress) << c.name;
    // Only the end faults leave the console with the whole pattern.
    EXPECT_EQ(c.code == 0 || std::string(c.name).find("end") != std::string::npos, lastSession().complete)
        << c.name;
  }
}

TEST_F(PatternTransfer, CancelBeforeRow3TakesTheRequest) {
  sim::SimOptions options = fastConsole();
  options.dropCtsAfterBlock = 5;
  sim::installVirtualConsole(options);
  download(writeFile("three", encoded({{1, 2}, {2, 2}, {3, 1}})), kCancelAtFault);
  EXPECT_EQ(9, exitCode());
  EXPECT_EQ(3, xfer_.state.row);
  EXPECT_FALSE(xfer_.state.cancel);
}

TEST_F(PatternTransfer, ThePulledCableEndsTheTransfer) {
  sim::SimOptions options = fastConsole();
  options.pullCableAfterBytes = 12;
  sim::installVirtualConsole(options);
  const std::string file = writeFile("rows", encoded({{1, 2, 3}, {3, 2, 1}, {1, 1, 1}, {2, 2, 2}}));
  download(file);
  EXPECT_EQ(kLinkLostCode, exitCode());
  EXPECT_TRUE(logged("Port lost; the cable was pulled?\n"));
  EXPECT_TRUE(lastSession().cablePulled);
  EXPECT_FALSE(lastSession().complete);
  // The port has gone: the next download cannot open it.
  expectFailedStarts();
  const TransferStart again = download(file);
  EXPECT_EQ(-1, again.result);
  EXPECT_TRUE(again.comEnded);
}

TEST_F(PatternTransfer, TwoTransfersInARowShareTheLinkEvents) {
  const std::string front = writeFile("front", encoded({{1, 2, 2}, {2, 1, 1}}));
  const std::string back = writeFile("back", encoded({{4, 4, 5}}));
  ASSERT_EQ(1, download(front).result);
  EXPECT_EQ(0, exitCode());
  ASSERT_EQ(1, download(back, kNoCancel, 2).result);
  EXPECT_EQ(0, exitCode());
  EXPECT_EQ(2, xfer_.job.bed);
  const auto reports = sim::virtualConsoleReports();
  ASSERT_EQ(2u, reports.size());
  EXPECT_TRUE(reports[0].complete);
  EXPECT_TRUE(reports[1].complete);
  EXPECT_EQ((std::vector<std::vector<uint8_t>>{{4, 4, 5}}), reports[1].decodedRows);
}

// The events outlive a transfer. Whatever an earlier one left in them (a console that rose once more
// just before the end leaves both set), the next transfer waits for this console's CTS and XON before
// it sends its header.
TEST_F(PatternTransfer, EventsLeftSetEarlierDoNotStandInForTheConsole) {
  eventSet(&xfer_.link.cts);
  eventSet(&xfer_.link.xon);
  ASSERT_EQ(1, download(writeFile("p", encoded({{1, 2, 2}}))).result);
  EXPECT_EQ(0, exitCode());
  const sim::SimReport r = lastSession();
  EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_TRUE(r.complete);
}

TEST_F(PatternTransfer, TheComThreadStopsOnCancel) {
  sim::SimOptions options = fastConsole();
  options.ctsNeverRises = true;
  sim::installVirtualConsole(options);
  // The com thread looks far more often than the transfer thread, so it sees the request first: the
  // transfer thread looks as it begins its wait, then only a second later, and the request comes between.
  linkTimings().comPollMs = 5;
  linkTimings().ctsStepMs = 1000;
  download(writeFile("p", encoded({{1, 2}})), 200);
  EXPECT_TRUE(logged("Transfer cancelled by user\n"));
  EXPECT_EQ(8, exitCode());
}

// The end of a transfer is written once, by the transfer thread: whoever sees it no longer in progress
// sees the code it ended with. Starts and cancels in quick succession, with the com thread and the
// transfer thread looking for the cancel equally often, and every change looked at as it is told.
TEST_F(PatternTransfer, NoObserverSeesTheEndBeforeItsCode) {
  sim::SimOptions options = fastConsole();
  options.ctsNeverRises = true;  // only the cancel ends a transfer
  sim::installVirtualConsole(options);
  linkTimings().startCheckMs = 1;
  linkTimings().comPollMs = 1;
  linkTimings().ctsStepMs = 1;
  const std::string file = writeFile("p", encoded({{1, 2}}));
  std::atomic<int> ends{0}, endsWithoutCode{0};
  xfer_.state.setObserver([this, &ends, &endsWithoutCode] {
    const TransferState::Outcome o = xfer_.state.outcome();
    if (o.inProgress) return;
    ++ends;
    if (o.exit == TransferExit::done) ++endsWithoutCode;
  });
  constexpr int kRuns = 1000;
  for (int i = 0; i < kRuns; ++i) {
    startPatternDownload(xfer_, "SIM", file, 1);
    xfer_.state.cancel = true;
    ASSERT_TRUE(finishTransfer(xfer_, 20000)) << "run " << i;
    ASSERT_FALSE(xfer_.state.inProgress) << "run " << i;
    ASSERT_NE(TransferExit::done, xfer_.state.exit.load()) << "run " << i;
  }
  xfer_.state.setObserver(nullptr);
  EXPECT_GE(ends, kRuns);
  EXPECT_EQ(0, endsWithoutCode);
}

TEST(TransferExitText, CodesHaveTheirTexts) {
  EXPECT_EQ("", transferExitText(0));
  EXPECT_EQ("No CTS, check error on console", transferExitText(1));
  EXPECT_EQ("Timeout #3 occurred, no Xon between blocks", transferExitText(12));
  EXPECT_EQ("Cancelled (4)", transferExitText(13));
  EXPECT_EQ("The transfer thread ended with code 11", transferExitText(11));
  EXPECT_EQ("Connection to the console lost: the cable was pulled or the port's device is gone",
            transferExitText(kLinkLostCode));
  EXPECT_EQ("The transfer thread ended with code 536870914", transferExitText(0x20000002));
}

}  // namespace
}  // namespace purlgate::testing
