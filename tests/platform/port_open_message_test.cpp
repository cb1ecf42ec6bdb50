#include "platform/port_open_message.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace purlgate {
namespace {

namespace fs = std::filesystem;

struct FakeDev {
  fs::path root;
  FakeDev() {
    char dir[] = "/tmp/purlgate-dev-XXXXXX";
    root = mkdtemp(dir);
  }
  ~FakeDev() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string node(const char* name) {
    const fs::path p = root / name;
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
    const std::string text = portOpenMessage(c.port, c.error, dev.root.string());
    for (const std::string& part : c.parts) EXPECT_TRUE(contains(text, part)) << text;
  }
}

TEST(PortOpenMessage, NoPermissionNamesTheGroupThatOwnsTheDevice) {
  FakeDev dev;
  const std::string node = dev.node("ttyUSB0");
  // Without a group of its own the node belongs to root's group; the message then names Debian's group.
  const std::string plain = portOpenMessage("ttyUSB0", EACCES, dev.root.string());
  EXPECT_TRUE(contains(plain, "No permission to open serial port ttyUSB0")) << plain;
  EXPECT_TRUE(contains(plain, "group")) << plain;

  const group* gr = getgrnam("dialout");
  if (!gr || chown(node.c_str(), static_cast<uid_t>(-1), gr->gr_gid) != 0)
    GTEST_SKIP() << "no dialout group to hand the fake device to";
  const std::string text = portOpenMessage("ttyUSB0", EACCES, dev.root.string());
  EXPECT_TRUE(contains(text, "\"dialout\"")) << text;
  EXPECT_TRUE(contains(text, "log out and in again")) << text;
  EXPECT_EQ(text, portOpenMessage("ttyUSB0", -EPERM, dev.root.string()));
}

}  // namespace
}  // namespace purlgate
