// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/printable.h"
#include "test_support.h"

namespace purlgate {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder named after the process id, so parallel test processes do not share
// files.
class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("purlgate-fileio-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Resets any fake write function here as well, since a failed assertion can leave a test
    // before it resets its own.
    setFileWriteFunction(nullptr);
    fs::remove_all(dir_);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  static void put(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string get(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// Cap 3 just fits "abc" and cap 2 does not. The sparse file is refused because its size of 64 KiB
// is over the cap, though it holds nothing on disk. Missing files, folders, FIFOs and devices each
// give their own errno. The FIFO must be refused without blocking while it waits for a writer.
TEST_F(FileIo, ReadRefusesWhatIsNotARegularFileWithinTheCap) {
  put(path("small"), "abc");
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  {
    // Sparse: claims far more than it holds on disk.
    std::ofstream big(path("sparse"), std::ios::binary);
  }
  // truncate extends the empty file to 64 KiB without writing any data.
  ASSERT_EQ(truncate(path("sparse").c_str(), 64 * 1024), 0);
  struct Case {
    std::string path;
    std::size_t cap;
    int error;
  } cases[] = {
      {path("small"), 3, 0},         {path("small"), 2, EFBIG},
      {path("sparse"), 1024, EFBIG}, {path("missing"), 1024, ENOENT},
      {dir_.string(), 1024, EISDIR}, {path("fifo"), 1024, EINVAL},  // must not block waiting for a writer
      {"/dev/zero", 1024, EINVAL},
  };
  for (const Case& c : cases) {
    const Result<std::vector<uint8_t>> read = readFileBytes(c.path, c.cap);
    // errnoOf gives 0 for a success, which the "small" case with cap 3 expects.
    EXPECT_EQ(test::errnoOf(read), c.error) << c.path;
    // Opening alone answers the same.
    EXPECT_EQ(test::errnoOf(checkFileForReading(c.path, c.cap)), c.error) << c.path;
  }
  const Result<std::vector<uint8_t>> small = readFileBytes(path("small"));
  ASSERT_TRUE(small);
  EXPECT_EQ(std::string(small->begin(), small->end()), "abc");
  EXPECT_EQ(fileErrorText(EINVAL), "not a regular file");
  EXPECT_EQ(fileErrorText(ENOENT), "No such file or directory");
}

// The callback sees the first min(4096, size) bytes and the full file size before the rest is
// read. An error it returns comes back with its code and reason unchanged. The cases cover a full
// head, a refusal, a file shorter than the head, and an empty file with an empty head.
TEST_F(FileIo, HeadIsLookedAtBeforeTheRestIsRead) {
  const std::string text(10000, 'x');
  struct Case {
    std::size_t fileSize;
    bool refuse;
  } cases[] = {{10000, false}, {10000, true}, {100, false}, {0, false}};
  for (const Case& c : cases) {
    put(path("f"), text.substr(0, c.fileSize));
    // 99999 fails the check if the callback is never called, even for the empty file, which
    // expects 0.
    std::size_t seenHead = 99999, seenSize = 0;
    const Result<std::vector<uint8_t>> read = readFileBytes(
        path("f"), 1 << 20, 4096, [&](std::span<const uint8_t> head, std::size_t size) -> Status {
          seenHead = head.size();
          seenSize = size;
          if (c.refuse) return makeError(ErrorCode::tooLarge, "said by the head");
          return success();
        });
    EXPECT_EQ(seenHead, std::min<std::size_t>(4096, c.fileSize)) << c.fileSize;
    EXPECT_EQ(seenSize, c.fileSize);
    if (c.refuse) {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().code, ErrorCode::tooLarge);
      EXPECT_EQ(read.error().reason, "said by the head");
    } else {
      ASSERT_TRUE(read) << c.fileSize;
      EXPECT_EQ(std::string(read->begin(), read->end()), text.substr(0, c.fileSize));  // head and rest joined
    }
  }
  // The file's own checks come first: the head of a file over the cap is never looked at.
  put(path("f"), text);
  bool looked = false;
  // A cap of 10 against 10000 bytes fails before any head is read.
  const Result<std::vector<uint8_t>> big = readFileBytes(path("f"), 10, 4096, [&](auto, std::size_t) {
    looked = true;
    return success();
  });
  EXPECT_FALSE(big);
  EXPECT_FALSE(looked);
}

TEST_F(FileIo, WriteReplacesWholeOrLeavesTheOldFile) {
  const std::string out = path("picture.bmp");
  put(out, "old picture");
  chmod(out.c_str(), 0640);
  const std::string fresh = "new picture";
  // The file is replaced while keeping its mode 0640.
  ASSERT_TRUE(writeFileBytes(out, reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size()));
  EXPECT_EQ(get(out), fresh);
  struct stat st {};
  stat(out.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its mode";

  // A full disk in the middle of the write: the old file stays, no temporary file is left.
  setFileWriteFunction([](int, const void*, std::size_t size) -> long {
    if (size > 4) return 4;
    errno = ENOSPC;
    return -1;
  });
  const std::string longer(100, 'x');
  EXPECT_EQ(
      test::errnoOf(writeFileBytes(out, reinterpret_cast<const uint8_t*>(longer.data()), longer.size())),
      ENOSPC);
  EXPECT_EQ(get(out), fresh);
  setFileWriteFunction(nullptr);
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  // Only picture.bmp remains, so the partly written temporary file was removed.
  EXPECT_EQ(files, 1);
}

// A FIFO, a folder and /dev/null are refused and left as they are. A parent folder that does not
// exist gives ENOENT.
TEST_F(FileIo, WriteNeverRemovesWhatIsNotARegularFile) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  const uint8_t byte = 1;
  EXPECT_EQ(test::errnoOf(writeFileBytes(path("fifo"), &byte, 1)), EINVAL);
  EXPECT_EQ(test::errnoOf(writeFileBytes(path("folder"), &byte, 1)), EISDIR);
  EXPECT_EQ(test::errnoOf(writeFileBytes("/dev/null", &byte, 1)), EINVAL);
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_TRUE(fs::is_directory(path("folder")));
  EXPECT_EQ(test::errnoOf(writeFileBytes(path("no-such-folder/out"), &byte, 1)), ENOENT);
}

// A 1000-byte file size limit makes a 5000-byte write fail with EFBIG. SIGXFSZ would end the
// process by default, so it is ignored.
TEST_F(FileIo, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  const std::string out = path("pattern.sti");
  put(out, "old stitch image");
  // The limit a full disk or a quota would set; the signal it raises is ignored as a user's shell does.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<uint8_t> big(5000, 7);
  const int error = test::errnoOf(writeFileBytes(out, big.data(), big.size()));
  // The limit and the signal are restored before any EXPECT, so a failing check cannot leave them
  // in place for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(writeErrorText(error), "File too large");
  EXPECT_EQ(get(out), "old stitch image");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1) << "no temporary file left behind";
}

// Every output follows one rule: a link the user made, in a folder of their own, to a file of their own is
// written through (the file it leads to is replaced, the link stays); any other link is refused and left
// as it is, and so is a read-only file.
TEST_F(FileIo, WritesFollowTheUsersOwnLinksAndLeaveReadOnlyFilesAlone) {
  // The test folder is private to its owner. "shared" is writable by all and sticky, like a common
  // temporary folder.
  fs::permissions(dir_, fs::perms::owner_all);
  fs::create_directory(path("shared"));
  fs::permissions(path("shared"), fs::perms::all | fs::perms::sticky_bit);
  put(path("mine.bmp"), "old");
  put(path("victim"), "precious");
  put(path("locked.bmp"), "kept");
  // Only read permission is left, so the owner cannot write the file either.
  fs::permissions(path("locked.bmp"), fs::perms::owner_read | fs::perms::group_read);
  fs::create_symlink(path("mine.bmp"), path("to-mine.bmp"));
  fs::create_symlink("mine.bmp", path("relative.bmp"));
  fs::create_symlink(path("new-victim"), path("to-nothing.bmp"));
  fs::create_symlink(path("victim"), path("shared") + "/planted.bmp");
  fs::create_symlink(path("locked.bmp"), path("to-locked.bmp"));
  struct Case {
    std::string name;
    int error;
  } cases[] = {
      {path("to-mine.bmp"), 0},         {path("relative.bmp"), 0},
      {path("to-nothing.bmp"), EINVAL}, {path("shared") + "/planted.bmp", ELOOP},
      {path("locked.bmp"), EROFS},      {path("to-locked.bmp"), EROFS},
  };
  const std::string text = "picture";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // Absolute and relative links to the user's own file are written through. A dangling link gives
  // EINVAL, a link planted in the sticky folder gives ELOOP, and a read-only file gives EROFS both
  // directly and through a link.
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, test::errnoOf(writeFileBytes(c.name, bytes, text.size()))) << c.name;
    // In every case the link itself stays a link. locked.bmp is the only plain file in the table.
    EXPECT_TRUE(fs::is_symlink(c.name) || c.name == path("locked.bmp")) << c.name;
  }
  EXPECT_EQ("picture", get(path("mine.bmp")));
  EXPECT_EQ("precious", get(path("victim")));
  EXPECT_EQ("kept", get(path("locked.bmp")));
  EXPECT_FALSE(fs::exists(path("new-victim")));
  EXPECT_EQ(writeErrorText(EINVAL), "not a regular file");
  EXPECT_EQ(writeErrorText(EROFS), "the file is read-only: it was left as it is");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  // The eight entries are shared, mine.bmp, victim, locked.bmp and the four links. planted.bmp
  // lies inside shared.
  EXPECT_EQ(files, 8) << "no temporary file left behind";
}

// Files count as one when they share device and inode. That holds for a "./" path, a hard link and
// a symlink, but not for a file with equal content. A missing file never matches.
TEST_F(FileIo, SameFileByDeviceAndInode) {
  put(path("a.pat"), "x");
  ASSERT_EQ(link(path("a.pat").c_str(), path("b.pat").c_str()), 0);
  fs::create_symlink(path("a.pat"), path("c.pat"));
  put(path("d.pat"), "x");
  EXPECT_TRUE(sameFile(path("a.pat"), dir_.string() + "/./a.pat"));
  EXPECT_TRUE(sameFile(path("a.pat"), path("b.pat")));
  EXPECT_TRUE(sameFile(path("a.pat"), path("c.pat")));
  EXPECT_FALSE(sameFile(path("a.pat"), path("d.pat")));
  EXPECT_FALSE(sameFile(path("a.pat"), path("missing.pat")));
}

// Control bytes, including ESC, BEL, tab, newline, DEL and the two-byte UTF-8 form of the C1 CSI,
// become \xNN for each byte. Valid UTF-8 letters stay. Invalid bytes are escaped, and a literal
// backslash is doubled, so a written "\x1b" cannot be mistaken for an escaped byte.
TEST(PrintableName, ControlCharactersBecomeVisible) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain name.pat", "plain name.pat"},
      {"gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},           // UTF-8 letters stay
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},             // retitles a terminal
      {"a\x1b[2Jb", "a\\x1b[2Jb"},                            // clears it
      {"tab\there\nline\x7f", "tab\\x09here\\x0aline\\x7f"},  //
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                 // one-byte CSI in UTF-8
      {"bad\xff\xc3", "bad\\xff\\xc3"},  // not UTF-8
      {"back\\x1b", "back\\\\x1b"},      // a written escape stays apart
  };
  for (const Case& c : cases) EXPECT_EQ(printableName(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace purlgate
