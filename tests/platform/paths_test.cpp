// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "patterns/reader_io.h"
#include "test_support.h"

namespace purlgate {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or removes it) for the life of the object.
class EnvVar {
 public:
  // The previous value is saved so the destructor can put it back, or remove the variable if there
  // was none. name_ keeps the pointer rather than a copy, so name must outlive the object, as
  // string literals do.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// lstat gives the mode of a link itself, not of what it points to. A missing path leaves st
// zeroed, so it gives 0.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// With XDG_RUNTIME_DIR unset, the folder is made under TMPDIR as purlgate-<uid> with mode 0700.
// The second call returns the same path.
TEST(TempFolder, MadePrivateWhenMissingAndThenReused) {
  test::ScratchDir tmp;
  EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
  EnvVar tmpdir("TMPDIR", tmp.path().c_str());
  const std::string expected = tmp.file("purlgate-" + std::to_string(getuid()));
  EXPECT_EQ(tempFolder(), expected);
  EXPECT_EQ(modeOf(expected), 0700u);
  EXPECT_EQ(tempFolder(), expected);
}

// What another user may have left at the folder's name: it is never used nor changed, and what we write
// goes to a fresh private folder, never through a link planted there.
TEST(TempFolder, WhatOthersCouldTouchIsLeftAloneAndAFreshFolderServes) {
  // Each kind is set up in its own scratch folder. The cases are the user's own folder opened to
  // 0777 with a link planted inside it, a link in place of the folder, a plain file at the name,
  // and a folder owned by another user.
  enum Kind { openFolder, linkToFolder, plainFile, othersFolder };
  for (const Kind kind : {openFolder, linkToFolder, plainFile, othersFolder}) {
    SCOPED_TRACE(kind);
    test::ScratchDir tmp;
    EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    EnvVar tmpdir("TMPDIR", tmp.path().c_str());
    const std::string usual = tmp.file("purlgate-" + std::to_string(getuid()));
    const std::string victim = tmp.file("victim");
    { std::ofstream(victim) << "precious"; }
    switch (kind) {
      case openFolder:
        ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
        ASSERT_EQ(chmod(usual.c_str(), 0777), 0);
        fs::create_symlink(victim, usual + "/lib_ROSE.bmp");
        break;
      case linkToFolder:
        fs::create_directory(tmp.file("elsewhere"));
        chmod(tmp.file("elsewhere").c_str(), 0700);
        fs::create_symlink(tmp.file("elsewhere"), usual);
        break;
      case plainFile:
        std::ofstream(usual) << "x";
        break;
      case othersFolder:
        ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
        // Giving the folder to uid + 1 needs privilege, so the case is skipped for an ordinary
        // user.
        if (chown(usual.c_str(), getuid() + 1, static_cast<gid_t>(-1)) != 0)
          GTEST_SKIP() << "cannot give a folder to another user here";
        break;
    }
    // lstat reads the planted object itself, so the later check shows its mode was not changed
    // through a link either.
    const mode_t before = modeOf(usual);

    const std::string folder = tempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder, usual);
    // rfind from position 0 tests that the fresh folder's name starts with the usual name and a
    // dash.
    EXPECT_EQ(folder.rfind(usual + "-", 0), 0u) << folder;
    // symlink_status makes sure the fresh folder is a real folder and not a link.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(tempFolder(), folder) << "the fresh folder is kept for the process";
    EXPECT_EQ(modeOf(usual), before) << "not tightened, not changed";

    const std::string text = "pattern";
    ASSERT_TRUE(
        writeWholeFile(folder + "/lib_ROSE.bmp", reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(contentOf(folder + "/lib_ROSE.bmp"), text);
    // The write into the fresh folder leaves the victim untouched, even when the usual folder
    // holds a link of the same name.
    EXPECT_EQ(contentOf(victim), "precious");
    if (kind == openFolder) {
      EXPECT_TRUE(fs::is_symlink(usual + "/lib_ROSE.bmp"));
    }
  }
}

// Each process that finds the usual folder taken makes a fresh one; it must not outlive the process, or
// every run leaves one more behind.
TEST(TempFolder, AFreshFolderGoesAtExitAndTheUsualOneStays) {
  test::ScratchDir tmp;
  EnvVar runtime("XDG_RUNTIME_DIR", nullptr);
  EnvVar tmpdir("TMPDIR", tmp.path().c_str());
  const std::string usual = tmp.file("purlgate-" + std::to_string(getuid()));
  ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
  ASSERT_EQ(chmod(usual.c_str(), 0777), 0);
  // Two child processes in a row each find the usual folder open to all and make a fresh folder.
  // Each fresh folder must be gone once its child has exited.
  for (int run = 0; run < 2; ++run) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Flushing before fork stops buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string folder = tempFolder();
      { std::ofstream(folder + "/left.tmp") << "x"; }
      [[maybe_unused]] const ssize_t n = write(out[1], folder.data(), folder.size());
      // std::exit runs the exit handlers, where the fresh folder is removed, and _exit would skip
      // them.
      std::exit(0);
    }
    // The parent closes its copy of the write end, so read gets end of file if the child writes
    // nothing.
    close(out[1]);
    char buffer[512];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GT(n, 0);
    const std::string folder(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(folder.rfind(usual + "-", 0), 0u) << folder;
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder))) << folder;
  }
  EXPECT_TRUE(fs::is_directory(usual));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++entries;
  // One entry remains in TMPDIR, the usual folder, so neither run left a fresh folder behind.
  EXPECT_EQ(entries, 1u) << "only the usual folder is left";
}

}  // namespace
}  // namespace purlgate
