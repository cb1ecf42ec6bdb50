// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termios_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace purlgate {
namespace {

TEST(TermiosRecord, ConsoleLineSettingsWhateverTheDeviceReported) {
  termios zeros{};
  termios ones;
  std::memset(&ones, 0xff, sizeof ones);
  termios
      cooked{};  // what a terminal usually reports: echo, canonical, CR/NL mapping, odd parity, flow control
  cooked.c_iflag = ICRNL | IXON | IXOFF | ISTRIP | INPCK | PARMRK | BRKINT;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
  cooked.c_cflag = CS7 | PARENB | PARODD | CRTSCTS | HUPCL | B115200;
  for (termios start : {zeros, ones, cooked}) {
    SCOPED_TRACE(start.c_cflag);
    termios t = start;
    makeConsoleTermios(t);
    EXPECT_EQ(B9600, cfgetospeed(&t));
    EXPECT_EQ(B9600, cfgetispeed(&t));
    EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
    EXPECT_TRUE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & PARODD) << "even parity";
    EXPECT_FALSE(t.c_cflag & CMSPAR);
    EXPECT_TRUE(t.c_cflag & CSTOPB) << "two stop bits";
    EXPECT_FALSE(t.c_cflag & CRTSCTS) << "CTS is watched by the program, not used as flow control";
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_TRUE(t.c_cflag & CLOCAL) << "a missing carrier must not hang the line up";
    // XON and XOFF reach the program as bytes; no byte is changed, dropped or marked.
    EXPECT_EQ(0u, t.c_iflag & (IXON | IXOFF | IXANY | ISTRIP | ICRNL | INLCR | IGNCR | PARMRK | BRKINT));
    EXPECT_EQ(0u, t.c_oflag & OPOST);
    EXPECT_EQ(0u, t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    EXPECT_EQ(1, t.c_cc[VMIN]);
    EXPECT_EQ(0, t.c_cc[VTIME]);
  }
}

TEST(TermiosPort, OnlyPlainDeviceNamesAreOpened) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"ttyUSB0", true}, {"ttyS1", true},          {"", false},         {".", false},
      {"..", false},     {"../etc/passwd", false}, {"pts/0", false},    {"/dev/null", false},
      {"tty..x", false}, {"tty\n", false},         {"/dev/tty", false}, {"/dev/tty../null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.plain, isPlainDeviceName(c.name));
    if (!c.plain) {
      std::unique_ptr<SerialPort> port;
      EXPECT_EQ(EINVAL, test::portErrno(openTermios(c.name), port));
      EXPECT_FALSE(port);
    }
  }
  std::unique_ptr<SerialPort> port;
  EXPECT_EQ(ENOENT, test::portErrno(openTermios("ttyNoSuchPortHere9"), port));
  EXPECT_EQ(ENOENT, test::portErrno(openTermios("/dev/ttyNoSuchPortHere9"), port))
      << "a terminal device's path";
  EXPECT_EQ(ENOTTY, test::portErrno(openTermios("null"), port)) << "a device that is no terminal";
  char file[] = "/tmp/purlgate-notatty-XXXXXX";
  const int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(ENOTTY, test::portErrno(openConsoleDevice(file), port));
  unlink(file);
}

// A pseudo-terminal: the test holds the other end (the "console"). It has no modem lines and drops parity.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
  Pty() {
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  std::vector<uint8_t> readMaster(std::size_t count) {
    std::vector<uint8_t> got;
    while (got.size() < count) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      uint8_t buf[256];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.insert(got.end(), buf, buf + n);
    }
    return got;
  }
};

const std::vector<uint8_t> kAwkwardBytes = {0x11, 0x41, 0x13, 0x0d, 0x0a, 0x00, 0x03, 0x7f, 0xff, 0x1a, 0x04};

TEST(TermiosPort, PtyGetsSpeedAndStopBitsAndCarriesBytesBothWays) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  std::unique_ptr<SerialPort> port;
  ASSERT_EQ(0, test::portErrno(openConsoleDevice(pty.path), port));
  ASSERT_TRUE(port);

  termios t{};
  ASSERT_EQ(0, tcgetattr(pty.slave, &t));
  EXPECT_EQ(B9600, cfgetospeed(&t));
  EXPECT_TRUE(t.c_cflag & CSTOPB);

  // Nothing there yet: the wait ends empty and a read gives 0 without blocking.
  EXPECT_EQ(0, port->waitEvent(kEvMaskConsole, 20));
  uint8_t buf[64];
  EXPECT_EQ(0, port->read(buf, sizeof buf));

  // Program to console: every byte unchanged.
  ASSERT_EQ(static_cast<int>(kAwkwardBytes.size()),
            port->write(kAwkwardBytes.data(), kAwkwardBytes.size(), 500));
  EXPECT_EQ(0, port->drain(2000));
  EXPECT_EQ(kAwkwardBytes, pty.readMaster(kAwkwardBytes.size()));

  // Console to program: XON and XOFF arrive as bytes, raised as a received-character event.
  ASSERT_EQ(static_cast<ssize_t>(kAwkwardBytes.size()),
            ::write(pty.master, kAwkwardBytes.data(), kAwkwardBytes.size()));
  std::vector<uint8_t> got;
  while (got.size() < kAwkwardBytes.size()) {
    const int ev = port->waitEvent(kEvMaskConsole, 5000);
    ASSERT_EQ(static_cast<int>(kEvRxChar), ev);
    const int n = port->read(buf, sizeof buf);
    ASSERT_GT(n, 0);
    got.insert(got.end(), buf, buf + n);
  }
  EXPECT_EQ(kAwkwardBytes, got);
  EXPECT_EQ(0, port->modemStatus()) << "no modem lines on a pseudo-terminal";
}

TEST(TermiosPort, ExclusiveWhileOpen) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  std::unique_ptr<SerialPort> first, second;
  ASSERT_EQ(0, test::portErrno(openConsoleDevice(pty.path), first));
  EXPECT_EQ(EBUSY, test::portErrno(openConsoleDevice(pty.path), second));
  EXPECT_FALSE(second);
  first.reset();
  EXPECT_EQ(0, test::portErrno(openConsoleDevice(pty.path), second));
}

// A process whose terminal is a pseudo-terminal, as a shell's: the terminal is refused under both its names
// and keeps its settings (echo, canonical mode, speed), while another pseudo-terminal still opens.
TEST(TermiosPort, TheUsersOwnTerminalIsRefusedAndLeftAsItWas) {
  Pty terminal, other;
  ASSERT_FALSE(terminal.path.empty());
  ASSERT_FALSE(other.path.empty());
  termios cooked{};
  ASSERT_EQ(0, tcgetattr(terminal.slave, &cooked));
  cooked.c_lflag |= ECHO | ICANON;
  cfsetospeed(&cooked, B38400);
  ASSERT_EQ(0, tcsetattr(terminal.slave, TCSANOW, &cooked));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Bits of the exit status: what went wrong in the child.
    int failed = 0;
    if (setsid() < 0 || ioctl(terminal.slave, TIOCSCTTY, 0) != 0) _exit(64);
    std::unique_ptr<SerialPort> port;
    if (test::portErrno(openConsoleDevice("/dev/tty"), port) != ENOTTY || port) failed |= 1;
    if (test::portErrno(openConsoleDevice(terminal.path), port) != ENOTTY || port) failed |= 2;
    termios now{};
    if (tcgetattr(terminal.slave, &now) != 0 || (now.c_lflag & (ECHO | ICANON)) != (ECHO | ICANON) ||
        cfgetospeed(&now) != B38400)
      failed |= 4;
    int exclusive = 0;
    if (ioctl(terminal.slave, TIOCGEXCL, &exclusive) != 0 || exclusive) failed |= 8;
    if (test::portErrno(openConsoleDevice(other.path), port) != 0 || !port) failed |= 16;
    port.reset();
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1, 2: not refused; 4: settings changed; 8: left exclusive; "
                                       "16: another terminal refused; 64: no terminal of its own";
}

TEST(TermiosPort, HungUpLineFailsEveryCallInsteadOfHanging) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  std::unique_ptr<SerialPort> port;
  ASSERT_EQ(0, test::portErrno(openConsoleDevice(pty.path), port));
  // Bytes that came before the line went away are handed out; the hang-up then ends the wait that
  // follows them. A hang-up discards what the program has not read yet, so the line goes only once
  // both bytes are in.
  const uint8_t last[] = {0x11, 0x42};
  ASSERT_EQ(2, ::write(pty.master, last, sizeof last));

  std::promise<void> bothIn;
  auto arrived = bothIn.get_future();
  auto waiter = std::async(std::launch::async, [&] {
    std::vector<uint8_t> got;
    for (int i = 0; i < 100; ++i) {
      const int ev = port->waitEvent(kEvMaskConsole, 10000);
      if (ev < 0) return std::make_pair(ev, got);
      uint8_t buf[16];
      const int n = port->read(buf, sizeof buf);
      if (n < 0) return std::make_pair(n, got);
      const std::size_t had = got.size();
      got.insert(got.end(), buf, buf + n);
      if (had < sizeof last && got.size() >= sizeof last) bothIn.set_value();
    }
    return std::make_pair(0, got);
  });
  const bool bothArrived = arrived.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  close(pty.master);  // the cable is pulled
  pty.master = -1;
  EXPECT_TRUE(bothArrived) << "the bytes sent before the hang-up did not arrive";
  ASSERT_EQ(std::future_status::ready, waiter.wait_for(std::chrono::seconds(5))) << "the wait hangs";
  const auto [result, got] = waiter.get();
  EXPECT_LT(result, 0);
  EXPECT_EQ(std::vector<uint8_t>(last, last + 2), got);

  uint8_t buf[4];
  const uint8_t byte = 0x55;
  EXPECT_LT(port->waitEvent(kEvCts, 10000), 0);
  EXPECT_LT(port->read(buf, sizeof buf), 0);
  EXPECT_LT(port->write(&byte, 1, 10000), 0);
}

}  // namespace
}  // namespace purlgate
