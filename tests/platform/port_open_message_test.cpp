// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_open_message.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace purlgate {
namespace {

namespace fs = std::filesystem;

// Stands in for /dev with a fresh temporary folder that portOpenMessage and portAccess are given
// as the device root; mkdtemp rewrites the XXXXXX in place before root takes the name.
struct FakeDev {
  fs::path root;
  FakeDev() {
    char dir[] = "/tmp/purlgate-dev-XXXXXX";
    root = mkdtemp(dir);
  }
  ~FakeDev() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if the folder cannot be removed.
    fs::remove_all(root, ec);
  }
  std::string node(const char* name) {
    const fs::path p = root / name;
    // A one-byte regular file is enough for the messages, which look only at whether the node
    // exists and at its owner, group and mode.
    std::ofstream(p).put('\0');
    return p.string();
  }
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PortOpenMessage, SaysWhatToDo) {
  FakeDev dev;
  dev.node("ttyUSB1");
  // Each case checks only that every listed part appears somewhere in the message. A negated error
  // such as -ENOENT is read like its positive. A name with a path or a control character is
  // quoted, escaped and refused as a name.
  struct Case {
    const char* port;
    int error;
    std::vector<std::string> parts;
  } cases[] = {
      {"ttyUSB7", ENOENT, {"ttyUSB7", "not found", dev.root.string() + "/ttyUSB7", "plugged in"}},
      {"ttyUSB7", -ENOENT, {"ttyUSB7", "not found"}},
      {"ttyUSB1", ENXIO, {"ttyUSB1", "plug it in again"}},
      {"ttyUSB1", EBUSY, {"ttyUSB1", "in use by another program"}},
      {"ttyUSB1", ENOTTY, {"is not a serial port"}},
      {"ttyUSB1", EIO, {"Check the cable"}},
      {"ttyUSB1", EROFS, {"Cannot open serial port ttyUSB1", "Read-only"}},
      {"../etc/passwd", EINVAL, {"\"../etc/passwd\" is not a serial port name", "ttyUSB0"}},
      {"tty\x1b[2J", EINVAL, {"\"tty\\x1b[2J\""}},
      {"SIM", ENODEV, {"virtual console"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + std::to_string(c.error));
    // For ENOENT the message names the node under the given root, e.g. root + "/ttyUSB7".
    const std::string text = portOpenMessage(c.port, c.error, dev.root.string());
    for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text;
  }
  // A port typed as its device's path is spoken of by its name.
  EXPECT_EQ(portOpenMessage("ttyNoSuchPort9", ENOENT), portOpenMessage("/dev/ttyNoSuchPort9", ENOENT));
  // /dev/null is a device path, but not a serial port name, so it is quoted and refused.
  EXPECT_TRUE(contains(portOpenMessage("/dev/null", EINVAL), "\"/dev/null\" is not a serial port name"));
}

// A fake device node handed to another owner and group; the user who asks is given, not taken from the
// process (the tests may run as root, whom no mode stops).
TEST(PortOpenMessage, NoPermissionNamesTheGroupThatOwnsTheDevice) {
  FakeDev dev;
  const std::string node = dev.node("ttyUSB0");
  const gid_t uucp = 10;  // a group of every Debian system, that the knitter below is not in
  const group* gr = getgrgid(uucp);
  // Handing a file to group 10 needs root, so the test is skipped when chown fails or no such
  // group exists.
  if (!gr || chown(node.c_str(), 0, uucp) != 0) GTEST_SKIP() << "cannot hand the fake device to group 10";
  const std::string groupName = gr->gr_name;
  // groups are the groups this login holds now; listedGroups are the groups the user is listed in.
  // joinedLater is listed in uucp but does not hold it, which gives the "not yet in this login
  // session" text.
  PortUser knitter;
  knitter.uid = 1000;
  knitter.gid = 1000;
  knitter.groups = {1000};
  knitter.listedGroups = {1000};
  knitter.name = "knitter";
  PortUser joinedLater = knitter;
  joinedLater.listedGroups = {1000, uucp};
  PortUser member = knitter;
  member.groups = {1000, uucp};
  struct Case {
    const char* name;
    mode_t mode;
    // A reference is enough because all three users outlive the loop.
    const PortUser& user;
    int access;
    std::vector<std::string> parts;
  } cases[] = {
      {"not in the group",
       0660,
       knitter,
       EACCES,
       {"No permission to open serial port ttyUSB0", "\"" + groupName + "\"",
        "sudo usermod -aG " + groupName + " knitter", "log out and in again",
        "udev rule gives the user at the seat access"}},
      {"joined since the login", 0660, joinedLater, EACCES, {"not yet in this login session"}},
      {"in the group", 0660, member, 0, {}},
      {"no group may open it", 0600, member, EACCES, {"mode 0600", "\"" + groupName + "\"", "udev"}},
      {"open to everyone", 0666, knitter, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is set before both checks. portAccess weighs the owner, group and other bits
    // against the given user and returns 0 or an errno.
    ASSERT_EQ(0, chmod(node.c_str(), c.mode));
    EXPECT_EQ(c.access, portAccess(node, c.user));
    const std::string text = portOpenMessage("ttyUSB0", EACCES, dev.root.string(), c.user);
    for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text;
    // EACCES and -EPERM must give the same text.
    EXPECT_EQ(text, portOpenMessage("ttyUSB0", -EPERM, dev.root.string(), c.user));
  }
  // A device of group root is named as such: no guess at another group.
  ASSERT_EQ(0, chown(node.c_str(), 0, 0));
  ASSERT_EQ(0, chmod(node.c_str(), 0660));
  const std::string text = portOpenMessage("ttyUSB0", EACCES, dev.root.string(), knitter);
  EXPECT_TRUE(contains(text, "\"root\"")) << text;
  EXPECT_FALSE(contains(text, "dialout")) << text;
  // A node that does not exist gives ENOENT rather than a permission error.
  EXPECT_EQ(ENOENT, portAccess(dev.root.string() + "/ttyUSB9", knitter));
}

}  // namespace
}  // namespace purlgate
