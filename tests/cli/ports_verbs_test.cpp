// SPDX-License-Identifier: GPL-3.0-or-later
// purlgate-cli ports on fake device trees.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "ports/fake_sys.h"

namespace purlgate {
namespace {

struct PortsRun {
  int status = -1;
  std::string out, err;
};

PortsRun ports(const test::FakeSys& sys) {
  PortsRun r;
  // The shell redirection keeps stderr out of run.out; the file sits one folder above the fake
  // device tree, so it never shows up among the listed devices.
  const std::string errFile = sys.dev() + "/../stderr.txt";
  const std::string cmd = std::string(PURLGATE_CLI) + " ports --sys-root '" + sys.sys() + "' --dev-root '" +
                          sys.dev() + "' 2>'" + errFile + "'";
  const test::CommandRun run = test::runCommand(cmd);
  r.status = run.status;
  r.out = run.out;
  char buffer[4096];
  std::size_t n;
  // If the file cannot be opened, err stays empty.
  if (FILE* f = fopen(errFile.c_str(), "r")) {
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) r.err.append(buffer, n);
    fclose(f);
  }
  return r;
}

TEST(CliPorts, ListsUsableCablesOnePerLine) {
  test::FakeSys sys;
  // Cables are added out of order, and the expected output starts with ttyUSB0, so the listing is
  // ordered by tty name.
  sys.addUsb("1-3", "0403", "Quillwire 7", {"ttyUSB1"});
  sys.addUsb("1-1", "0403", "Knotwire", {"ttyUSB0"});
  // Same vendor ID, but an unaccepted product name: it is reported on stderr only and leaves the
  // exit status 0.
  sys.addUsb("1-2", "0403", "FT232R USB UART", {"ttyUSB2"});
  const PortsRun r = ports(sys);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("ttyUSB0\tKnotwire\nttyUSB1\tQuillwire 7\n", r.out);
  // Another FTDI device is found, and said not to be a console cable.
  EXPECT_EQ(
      "ttyUSB2: an FTDI device \"FT232R USB UART\" was found, but it is not one of the accepted cables "
      "(Knotwire, Quillwire 7).\n",
      r.err);
}

TEST(CliPorts, NoCableIsAClearFailure) {
  test::FakeSys sys;
  sys.addUsb("1-2", "0403", "FT232R USB UART", {"ttyUSB2"});
  sys.addUsb("1-1", "0403", "Knotwire", {"ttyUSB0"});
  // With its device node gone, the Knotwire is still seen but cannot be used, so stdout is empty
  // and the status is 1.
  std::filesystem::remove(sys.dev() + "/ttyUSB0");
  const PortsRun r = ports(sys);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_NE(std::string::npos, r.err.find("ttyUSB0: a Knotwire cable, but ")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("No Knotwire or Quillwire cable found")) << r.err;
}

}  // namespace
}  // namespace purlgate
