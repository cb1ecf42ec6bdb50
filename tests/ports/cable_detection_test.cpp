// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/cable_detection.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/termios_port.h"
#include "ports/fake_sys.h"
#include "test_support.h"

namespace purlgate {
namespace {

// The ports offered, in order.
std::vector<std::string> portNames(const std::vector<CablePort>& ports) {
  // Keeps the order detectCables offers the ports in.
  std::vector<std::string> names;
  for (const CablePort& p : ports) names.push_back(p.port);
  return names;
}

// Builds a fake sysfs and /dev tree. The probe records each name it is asked about, answers EBUSY
// for held names, and otherwise gives 0 or ENOENT by whether the node exists.
struct Detection {
  test::FakeSys sys;
  std::set<std::string> held;       // port names another program holds
  std::vector<std::string> probed;  // port names looked at
  CableScan scan() {
    CableScan s;
    s.sysRoot = sys.sys();
    s.devRoot = sys.dev();
    s.probe = [this](const std::string& path) {
      // Takes the name after the last slash, e.g. ".../dev/ttyUSB5" gives "ttyUSB5".
      const std::string name = path.substr(path.rfind('/') + 1);
      probed.push_back(name);
      if (held.count(name)) return EBUSY;
      return std::filesystem::exists(path) ? 0 : ENOENT;
    };
    return s;
  }
};

// Devices are listed in numeric device order, not string order: 1-2, 1-3, 1-4, 1-5.2, 1-6, then
// 1-10. The 067b device is left out of the list.
TEST(CableDetection, UsableCablesInDeviceIndexOrder) {
  Detection d;
  d.sys.addUsb("1-10", "0403", "Quillwire 7", {"ttyUSB3"});
  d.sys.addUsb("1-2", "0403", "KNOTWIRE", {"ttyUSB5"});         // capitals are fine
  d.sys.addUsb("1-3", "0403", "FT232R USB UART", {"ttyUSB0"});  // someone else's FTDI device
  d.sys.addUsb("1-4", "0403", "Quillwire 8", {"ttyUSB2"});
  d.sys.addUsb("2-1", "067b", "Knotwire", {"ttyUSB1"});               // right name, not an FTDI chip
  d.sys.addUsb("1-5.2", "0403", "knotwire", {"ttyUSB6", "ttyUSB7"});  // two ports on one chip
  d.sys.addUsb("1-6", "0403", "Knotwire", {""});                      // no driver bound: no port

  std::vector<FtdiDevice> devices;
  // The count covers each port of the two-port chip separately and the unbound device with an
  // empty port name. That makes 7, the 067b device not among them.
  ASSERT_EQ(7, listFtdiDevices(d.scan(), devices));
  std::vector<std::string> order;
  for (const FtdiDevice& device : devices) order.push_back(device.portName);
  EXPECT_EQ((std::vector<std::string>{"ttyUSB5", "ttyUSB0", "ttyUSB2", "ttyUSB6", "ttyUSB7", "", "ttyUSB3"}),
            order);
  // Another product's device keeps its own product text as the description.
  EXPECT_EQ("FT232R USB UART", devices[1].description);
  // Nobody else's device gets its port opened to see whether it is busy.
  EXPECT_EQ((std::vector<std::string>{"ttyUSB5", "ttyUSB6", "ttyUSB7", "ttyUSB3"}), d.probed);

  // Only the probed ports are offered; the unbound device with an empty name is not.
  EXPECT_EQ((std::vector<std::string>{"ttyUSB5", "ttyUSB6", "ttyUSB7", "ttyUSB3"}),
            portNames(detectCables(d.scan())));
}

TEST(CableDetection, HeldOrMissingPortsAreNotOffered) {
  Detection d;
  d.sys.addUsb("1-1", "0403", "Knotwire", {"ttyUSB0"});
  d.sys.addUsb("1-2", "0403", "Quillwire 7", {"ttyUSB1"});
  d.held.insert("ttyUSB0");

  std::vector<FtdiDevice> devices;
  ASSERT_EQ(2, listFtdiDevices(d.scan(), devices));
  // A held port is still listed, with description "In Use" and its product kept, but isUsableCable
  // rejects it.
  EXPECT_EQ("In Use", devices[0].description);
  EXPECT_EQ("Knotwire", devices[0].product);
  EXPECT_FALSE(isUsableCable(devices[0]));
  EXPECT_TRUE(isUsableCable(devices[1]));

  EXPECT_EQ((std::vector<std::string>{"ttyUSB1"}), portNames(detectCables(d.scan())));

  // The only cable left is held, or its node is gone: nothing found.
  d.held.insert("ttyUSB1");
  EXPECT_TRUE(detectCables(d.scan()).empty());
  d.held.clear();
  std::filesystem::remove(d.sys.dev() + "/ttyUSB0");
  std::filesystem::remove(d.sys.dev() + "/ttyUSB1");
  // Once both nodes are removed, the probe answers ENOENT for each port, and nothing is offered.
  EXPECT_TRUE(detectCables(d.scan()).empty());
}

TEST(CableDetection, NoDeviceListMeansNoCable) {
  Detection d;
  EXPECT_TRUE(detectCables(d.scan()).empty());  // no FTDI device at all
  CableScan nowhere;
  // A sysfs root that does not exist makes listFtdiDevices return -1, and detectCables then offers
  // nothing, as when no device is found.
  nowhere.sysRoot = d.sys.dev() + "/no-sys-here";
  std::vector<FtdiDevice> devices;
  EXPECT_EQ(-1, listFtdiDevices(nowhere, devices));
  EXPECT_TRUE(detectCables(nowhere).empty());
}

TEST(CableDetection, ACableThisUserMayNotOpenIsOfferedWithANote) {
  Detection d;
  d.sys.addUsb("1-1", "0403", "Knotwire", {"ttyUSB0"});
  d.sys.addUsb("1-2", "0403", "Quillwire 7", {"ttyUSB12"});
  CableScan scan = d.scan();
  std::vector<std::string> asked;
  // The access hook gets the full node path. An EACCES keeps the cable, with the note "(no
  // permission)", instead of dropping it.
  scan.access = [&](const std::string& node) {
    asked.push_back(node);
    return node == d.sys.dev() + "/ttyUSB12" ? EACCES : 0;
  };
  EXPECT_EQ((std::vector<CablePort>{{"ttyUSB0", ""}, {"ttyUSB12", "(no permission)"}}), detectCables(scan));
  EXPECT_EQ((std::vector<std::string>{d.sys.dev() + "/ttyUSB0", d.sys.dev() + "/ttyUSB12"}), asked);
}

TEST(CableDetection, ATerminalDevicePathIsAcceptedWhenThisUserMayOpenIt) {
  std::string device;
  // The last candidate that is a character device is the one tested.
  for (const char* candidate : {"/dev/ttyS0", "/dev/tty0", "/dev/tty1"})
    if (std::filesystem::is_character_file(candidate)) device = candidate;
  const auto allowed = [](const std::string&) { return 0; };
  const auto denied = [](const std::string&) { return EACCES; };
  // Every path here is refused even though access is allowed. They are the controlling terminal, a
  // non-terminal, a missing node, a path with .., one outside /dev, a pts node, a bare name and an
  // empty string.
  for (const char* refused : {"/dev/tty", "/dev/null", "/dev/ttyNoSuchPort9", "/dev/tty0/../null",
                              "/tmp/tty0", "/dev/pts/0", "ttyNoSuchPort9", ""})
    EXPECT_FALSE(isOpenableTtyPath(refused, allowed)) << refused;
  if (device.empty()) GTEST_SKIP() << "no terminal device in /dev";
  EXPECT_TRUE(isOpenableTtyPath(device, allowed));
  // The same device is refused once access answers EACCES.
  EXPECT_FALSE(isOpenableTtyPath(device, denied));
}

TEST(CableDetection, ProbeSeesAPortAnotherProgramHolds) {
  test::ScratchDir dir;
  EXPECT_EQ(ENOENT, probeDevicePort(dir.file("ttyUSB9")));
  // A pseudo-terminal stands in for the cable's port; the "other program" is a port opened here.
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_EQ(0, openpty(&master, &slave, name, nullptr, nullptr));
  // A free pseudo-terminal probes as 0; while openConsoleDevice holds it open, the probe sees
  // EBUSY.
  EXPECT_EQ(0, probeDevicePort(name));
  {
    std::unique_ptr<SerialPort> port;
    ASSERT_EQ(0, test::portErrno(openConsoleDevice(name), port));
    EXPECT_EQ(EBUSY, probeDevicePort(name));
  }
  // Leaving the scope closes the port, so the probe finds it free again.
  EXPECT_EQ(0, probeDevicePort(name));
  close(slave);
  close(master);
}

}  // namespace
}  // namespace purlgate
