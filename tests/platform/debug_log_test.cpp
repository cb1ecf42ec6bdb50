// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/debug_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.h"

namespace purlgate {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A missing file gives an empty string.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log goes back to its usual place after each test.
struct LogTo {
  // The destructor passes an empty path, which puts the log back in its usual place even when an
  // assertion ends the test early.
  LogTo(const std::string& path, std::size_t rollAt) { setLogFile(path, rollAt); }
  ~LogTo() { setLogFile(""); }
};

// Each line is 26 characters, 60 dots and a newline, 87 bytes in all. 45 lines make 3915 bytes
// against a roll size of 1000, so the log rolls several times and only the last two files are
// compared.
TEST(DebugLog, RollsBySizeWhileRunning) {
  test::ScratchDir dir;
  const std::string path = dir.file("purlgate.log");
  LogTo to(path, 1000);
  EXPECT_EQ(logFilePath(), path);
  for (int i = 0; i < 45; ++i) {
    log("row %03d of a long session %s\n", i, std::string(60, '.').c_str());
    // Flushing after every line makes the size check happen line by line, which is what keeps the
    // rolled file under 1200 bytes.
    flushLog();
  }
  const std::string current = contentOf(path), before = contentOf(path + ".1");
  EXPECT_LT(current.size(), 1000u);
  EXPECT_GE(before.size(), 1000u);
  EXPECT_LT(before.size(), 1200u) << "moved aside as soon as it passed the size";
  // Nothing lost at the roll: the newest lines follow on from those moved aside.
  const std::string both = before + current;
  // The last 87 bytes of the two files joined must be row 044 whole, which shows the roll split no
  // line.
  EXPECT_EQ(both.substr(both.size() - 87), "row 044 of a long session " + std::string(60, '.') + "\n");
  EXPECT_NE(both.find("row 035"), std::string::npos);
  EXPECT_EQ(logFilePath(), path);
}

// Each name is a FIFO, a FIFO with a reader, a symlink or a folder. Every one must be refused,
// leaving logFilePath empty, while lines still reach the observer.
TEST(DebugLog, OnlyARegularFileOfItsOwnNameIsUsed) {
  test::ScratchDir dir;
  const std::string victim = dir.file("victim");
  { std::ofstream(victim) << "precious"; }
  ASSERT_EQ(mkfifo(dir.file("fifo.log").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.file("read-fifo.log").c_str(), 0600), 0);
  // A reader on the other end: the log could open it, and then a full pipe would block every line.
  const int reader = open(dir.file("read-fifo.log").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_symlink(victim, dir.file("link.log"));
  fs::create_directory(dir.file("folder.log"));

  for (const char* name : {"fifo.log", "read-fifo.log", "link.log", "folder.log"}) {
    SCOPED_TRACE(name);
    LogTo to(dir.file(name), 0);
    std::string seen;
    setLogObserver([&](const std::string& line) { seen = line; });
    // 200 lines of about 520 bytes, roughly 100 KB, are more than a pipe with a reader that never
    // reads would take without blocking.
    for (int i = 0; i < 200; ++i) log("Writing row #%d %s\n", i, std::string(500, 'x').c_str());
    flushLog();
    setLogObserver(nullptr);
    EXPECT_EQ(logFilePath(), "");
    EXPECT_NE(seen.find("Writing row #199"), std::string::npos) << "the lines still reach the observer";
  }
  char byte;
  // The reader is non-blocking, so an empty FIFO gives 0 or -1 at once instead of hanging.
  EXPECT_LE(read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
  close(reader);
  EXPECT_EQ(contentOf(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(dir.file("link.log")));
}

}  // namespace
}  // namespace purlgate
