// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the transfer tests: short link timings, a virtual console with quick reactions, a
// fresh bag per test, a private folder for files and a copy of the debug log.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/com_link.h"
#include "console/transfer.h"
#include "patterns/reader_io.h"
#include "platform/debug_log.h"
#include "sim/virtual_console.h"
#include "test_support.h"

namespace purlgate::testing {

// A tenth of the console's time base.
inline void useFastTimings() {
  LinkTimings& t = linkTimings();
  t = LinkTimings{};
  t.startCheckMs = 120;  // a thread's start can take that long on a busy machine with the sanitizers
  t.comPollMs = 20;
  t.ctsStepMs = 10;
  t.ctsSteps = 50;
  // The console's own: the first XON always comes here, and one that came after a shorter wait had given
  // up would stand in for the XON of the next block.
  t.firstXonMs = 1000;
  t.xonMs = 500;
  t.headerSettleMs = 10;
  t.dropCheckMs = 2;
  t.dropChecks = 100;
  t.endWaitSteps = 50;
  t.writeWaitMs = 500;
}

// The transfer tests' time base: the short steps above, so that an event or a cancel is seen at once,
// but the console's own limits on every wait, so that a loaded machine cannot run into one in a transfer
// that should go through. A test that runs into a limit shortens the limits with shortLimits().
inline void useLinkTimings() {
  useFastTimings();
  LinkTimings& t = linkTimings();
  t.ctsSteps = 500;  // 5 s in steps of 10 ms
  t.xonMs = 5000;
  t.dropChecks = 500;    // 1 s in looks 2 ms apart
  t.endWaitSteps = 500;  // 5 s
}

// The limits at a tenth of the console's, for a test that runs into one.
inline void shortLimits() {
  LinkTimings& t = linkTimings();
  t.ctsSteps = 50;
  t.xonMs = 500;
  t.dropChecks = 100;
  t.endWaitSteps = 50;
}

inline sim::SimOptions fastConsole() {
  sim::SimOptions o;
  o.enterDelayMs = 400;  // well after both start checks, even when threads start slowly on a busy machine
  o.stretchProcessMs = 10;
  o.itemProcessMs = 80;
  o.emptyItemDropMs = 40;
  return o;
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useLinkTimings();
    char folder[] = "/tmp/purlgate-link-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    dir_ = folder;
    setLogObserver([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    });
    sim::installVirtualConsole(fastConsole());
  }

  void TearDown() override {
    finishTransfer(xfer_, -1);
    setLogObserver(nullptr);
    sim::removeVirtualConsole();
    std::string cmd = "rm -rf '" + dir_ + "'";
    [[maybe_unused]] int r = system(cmd.c_str());
  }

  std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    static const uint8_t none = 0;
    EXPECT_TRUE(writeWholeFile(path, bytes.empty() ? &none : bytes.data(), bytes.size()));
    return path;
  }

  // True when a log line (after its prefix) is exactly text.
  bool logged(const std::string& text) {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (const auto& line : log_)
      if (bodyOf(line) == text) return true;
    return false;
  }

  // The caller's text of a log line: after "hh:mm:ss.mmm tid ".
  static std::string bodyOf(const std::string& line) {
    std::size_t p = 13;
    while (p < line.size() && line[p] == ' ') ++p;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') ++p;
    return p < line.size() ? line.substr(p + 1) : std::string();
  }

  // Cancel requests for download() and sendSoftware(): none; at the moment the console's injected fault
  // takes effect, so that the program meets the request in the wait that the fault leads to, however
  // busy the machine; or, with a value of 0 or more, that many milliseconds after the start.
  static constexpr int kNoCancel = -1;
  static constexpr int kCancelAtFault = -2;

  // Runs a pattern download of file to its end, with a cancel request as above.
  TransferStart download(const std::string& file, int cancel = kNoCancel, int bed = 1) {
    return run([&] { return startPatternDownload(xfer_, "SIM", file, bed); }, cancel);
  }

  TransferStart sendSoftware(const std::string& file, int cancel = kNoCancel) {
    return run([&] { return startSoftwareDownload(xfer_, "SIM", file); }, cancel);
  }

  // ENT is pressed once the start is over, as the user does when the program asks for it: a console
  // that is ready sooner can take a short pattern whole within the start check, which then counts the
  // thread that ended as a start that failed.
  template <typename Start>
  TransferStart run(Start start, int cancel) {
    xfer_.state.cancel = false;
    TransferState* state = &xfer_.state;
    sim::onVirtualConsoleFault(
        cancel == kCancelAtFault ? std::function<void()>([state] { state->cancel = true; }) : nullptr);
    sim::holdVirtualConsoleEnter();
    const TransferStart s = start();
    sim::pressVirtualConsoleEnter();
    waitEnd(s, cancel);
    return s;
  }

  void waitEnd(const TransferStart& s, int cancel) {
    if (s.result != 1) return;
    if (cancel >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(cancel));
      xfer_.state.cancel = true;
    }
    ASSERT_TRUE(finishTransfer(xfer_, 20000)) << "the transfer did not end";
  }

  // Before starts that are to fail: a thread that fails ends at once, but on a busy machine a new thread
  // may not run for a good while, and the short check would count it as started. The long check costs
  // only the wait on a com thread that has opened its port.
  static void expectFailedStarts() { linkTimings().startCheckMs = 1000; }

  int exitCode() { return exitNumber(xfer_.state.exit); }

  sim::SimReport lastSession() {
    auto reports = sim::virtualConsoleReports();
    return reports.empty() ? sim::SimReport{} : reports.back();
  }

  Transfer xfer_;  // the transfer of download() and sendSoftware()
  std::string dir_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace purlgate::testing
