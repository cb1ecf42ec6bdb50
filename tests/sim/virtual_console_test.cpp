// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual console on its own, driven by hand through the port interface: it must catch what a
// faulty sender does wrong, or the transfer tests would prove nothing.
#include "sim/virtual_console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial_port.h"
#include "test_support.h"

namespace purlgate::sim {
namespace {

class VirtualConsole : public ::testing::Test {
 protected:
  void open(SimOptions o) {
    o.enterDelayMs = 0;
    installVirtualConsole(o);
    ASSERT_EQ(0, test::portErrno(openPort("SIM"), port_));
  }
  void TearDown() override {
    port_.reset();
    removeVirtualConsole();
  }
  // Waits for CTS to come up and takes the XON.
  void waitReady() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!(port_->modemStatus() & kMsCtsOn) && std::chrono::steady_clock::now() < until)
      port_->waitEvent(kEvCts | kEvRxChar, 10);
    ASSERT_TRUE(port_->modemStatus() & kMsCtsOn);
    uint8_t b[16];
    port_->read(b, sizeof b);
  }
  void send(const std::vector<uint8_t>& bytes) {
    waitReady();
    ASSERT_EQ(static_cast<int>(bytes.size()), port_->write(bytes.data(), bytes.size(), 500));
  }
  bool hasError(const std::string& part) {
    const std::vector<SimReport> reports = virtualConsoleReports();
    for (const auto& e : reports.back().errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<SerialPort> port_;
};

TEST_F(VirtualConsole, TakesAWellFormedPattern) {
  open({});
  send({2, 3, 0, 1, 0, 0, 0});  // two colours, 3 stitches, 1 row
  send({5, 0});
  send({1, 5, 130, 6, 0});
  const SimReport r = virtualConsoleReports().back();
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(r.complete);
  EXPECT_EQ((std::vector<std::vector<uint8_t>>{{5, 6, 6}}), r.decodedRows);
  EXPECT_FALSE(port_->modemStatus() & kMsCtsOn);  // all taken: CTS stays down
}

TEST_F(VirtualConsole, CatchesWireFaults) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> blocks;
    const char* error;
  } cases[] = {
      {"colours byte wrong", {{1, 3, 0, 1, 0, 0, 0}, {5, 0}, {1, 5, 130, 6, 0}}, "colours-per-row"},
      {"runs short of the width", {{1, 3, 0, 1, 0, 0, 0}, {3, 0}, {130, 6, 0}}, "runs give 2 stitches"},
      {"no end byte", {{2, 3, 0, 1, 0, 0, 0}, {5, 0}, {1, 5, 130, 6, 9}}, "end byte"},
      {"repeat run of one", {{1, 3, 0, 1, 0, 0, 0}, {5, 0}, {129, 6, 130, 6, 0}}, "repeat run of 1"},
      {"reserved bytes", {{1, 1, 0, 1, 0, 7, 0}, {3, 0}, {1, 5, 0}}, "reserved"},
  };
  for (const Case& c : cases) {
    open({});
    for (const auto& b : c.blocks) send(b);
    EXPECT_TRUE(hasError(c.error)) << c.name;
    EXPECT_FALSE(virtualConsoleReports().back().complete) << c.name;
    port_.reset();
  }
}

TEST_F(VirtualConsole, BytesWithoutCtsAreAFault) {
  SimOptions o;
  o.ctsNeverRises = true;
  installVirtualConsole(o);
  ASSERT_EQ(0, test::portErrno(openPort("SIM"), port_));
  const uint8_t header[7] = {1, 1, 0, 1, 0, 0, 0};
  port_->write(header, sizeof header, 500);
  EXPECT_TRUE(hasError("while CTS was off"));
}

TEST_F(VirtualConsole, ThePulledCableFailsEverything) {
  SimOptions o;
  o.pullCableAfterBytes = 3;
  open(o);
  waitReady();
  const uint8_t header[7] = {1, 1, 0, 1, 0, 0, 0};
  EXPECT_LT(port_->write(header, sizeof header, 500), 0);
  EXPECT_LT(port_->modemStatus(), 0);
  EXPECT_LT(port_->waitEvent(kEvCts, 10), 0);
  uint8_t b[4];
  EXPECT_LT(port_->read(b, sizeof b), 0);
  EXPECT_EQ(3u, virtualConsoleReports().back().received.size());
  std::unique_ptr<SerialPort> again;
  EXPECT_NE(0, test::portErrno(openPort("SIM"), again));
}

// Held, ENT waits for the press; an armed drop of CTS counts only the sender's looks at the lines (the
// thread that waits for the port's events looks whenever a line changes, as late as the machine lets it);
// the fault hook runs as the drop takes effect.
TEST_F(VirtualConsole, EnterWaitsForThePressAndAnArmedDropForTheSender) {
  SimOptions o;
  o.enterDelayMs = 0;
  o.dropCtsAtQueryAfterBlock = 2;
  installVirtualConsole(o);
  holdVirtualConsoleEnter();
  std::atomic<int> faults{0};
  onVirtualConsoleFault([&] { ++faults; });
  ASSERT_EQ(0, test::portErrno(openPort("SIM"), port_));
  EXPECT_EQ(0, port_->waitEvent(kEvCts | kEvRxChar, 50));
  EXPECT_FALSE(port_->modemStatus() & kMsCtsOn);

  pressVirtualConsoleEnter();
  EXPECT_EQ(static_cast<int>(kEvCts | kEvRxChar), port_->waitEvent(kEvCts | kEvRxChar, 5000));
  uint8_t xon[4];
  EXPECT_EQ(1, port_->read(xon, sizeof xon));
  const uint8_t header[7] = {1, 1, 0, 1, 0, 0, 0};
  const uint8_t length[2] = {3, 0};
  ASSERT_EQ(7, port_->write(header, sizeof header, 500));
  ASSERT_EQ(2, port_->write(length, sizeof length, 500));  // block 2: the drop is armed

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(port_->modemStatus() & kMsCtsOn) << "the event waiter's look " << i;
  EXPECT_EQ(0, faults);
  int looks[2] = {};
  std::thread([&] {
    looks[0] = port_->modemStatus();
    looks[1] = port_->modemStatus();
  }).join();
  EXPECT_TRUE(looks[0] & kMsCtsOn);
  EXPECT_FALSE(looks[1] & kMsCtsOn);
  EXPECT_EQ(1, faults);
  EXPECT_FALSE(port_->modemStatus() & kMsCtsOn) << "down for good";
}

TEST_F(VirtualConsole, LineModelTakesTwelveBitTimesPerByte) {
  SimOptions o;
  o.lineSpeed = 10;  // 96000 baud: 96 bytes take 12 ms
  open(o);
  waitReady();
  const std::vector<uint8_t> bytes(96, 1);
  ASSERT_EQ(96, port_->write(bytes.data(), bytes.size(), 500));
  // The model's own account of the line, not the clock of a test machine.
  EXPECT_NEAR(0.012, virtualConsoleReports().back().lineBusySeconds, 1e-6);
}

}  // namespace
}  // namespace purlgate::sim
