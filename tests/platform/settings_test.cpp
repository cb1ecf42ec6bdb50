// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file in the INI form the desktop program's QSettings shares (the round trip with Qt itself
// is in tests/qt/): reading hand-made and foreign files, and changes that keep everything else.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/file_io.h"
#include "platform/messages.h"
#include "test_support.h"

namespace purlgate {
namespace {

TEST(SettingsText, ReadsTheGroupAsTheIniReaderDoes) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;  // nullptr: absent
  };
  const Case cases[] = {
      {"[Settings]\nPort1=ttyUSB0\n", "Port1", "ttyUSB0"},
      {"[Settings]\r\nPort1 = ttyUSB0  \r\n", "Port1", "ttyUSB0"},
      {"[Other]\nPort1=no\n[Settings]\nPort1=yes\n", "Port1", "yes"},
      {"Port1=general\n[Settings]\n", "Port1", nullptr},
      {"[Settings]\n; Port1=comment\n", "Port1", nullptr},
      {"[Settings]\nPort1=a;rest is a comment\n", "Port1", "a"},
      {"[Settings]\nPatternFile=\"a;b,c=d\"\n", "PatternFile", "a;b,c=d"},
      {"[Settings]\nPatternFile=\"  padded  \"\n", "PatternFile", "  padded  "},
      {"[Settings]\nPatternFile=\"two\nlines\"\n", "PatternFile", "two\nlines"},
      {"[Settings]\nPatternFile=tab\\there\\x1b\\\\\n", "PatternFile", "tab\there\x1b\\"},
      {"[Settings]\nPatternFile=Kn\xc3\xa4uel\n", "PatternFile", "Kn\xc3\xa4uel"},
      {"[Settings]\nPatternFile=\\x4b\\x6e\n", "PatternFile", "Kn"},
      {"[Settings]\nPatternFile=@@at\n", "PatternFile", "@at"},
      {"[Settings]\nPatternFile=@String(a)\n", "PatternFile", "a"},
      {"[Settings]\nPatternFile=a, b\n", "PatternFile", ""},  // a list is not a text
      {"[Settings]\nTechnique=300\nTechnique=350\n", "Technique", "350"},
      {"[Settings]\n#note=1\nTechnique=-3\n", "Technique", "-3"},
      // A form feed before a bracket is no blank to the reader: the line opens no group.
      {"[Other\n\f[Settings]\nPort1=x\n", "Port1", nullptr},
      {"[Settings]\n\fPort1=x\n", "Port1", "x"},  // but a key is trimmed of it
      // A key's escape takes blanks, a plus or 0x around its hexadecimal digits.
      {"[Settings]\nA%e B=1\n",
       "A\x0e"
       "B",
       "1"},
      {"[Settings]\nA%+e=1\n", "A\x0e", "1"},
      {"[Settings]\nA%U0x4b=1\n", "AK", "1"},
      {"[Settings]\nA%zz=1\n", "A%zz", "1"},
  };
  for (const Case& c : cases) {
    const SettingsMap m = parseSettingsText(c.text);
    if (!c.value) {
      EXPECT_EQ(0u, m.count(c.key)) << c.text;
    } else {
      ASSERT_EQ(1u, m.count(c.key)) << c.text;
      EXPECT_EQ(c.value, m.at(c.key)) << c.text;
    }
  }
}

TEST(SettingsText, EscapesWhatTheReaderWouldMisread) {
  struct Case {
    std::string value, written;
  };
  const Case cases[] = {
      {"plain/path.pat", "plain/path.pat"},
      {"a=b", "\"a=b\""},
      {"a;b", "\"a;b\""},
      {"a,b", "\"a,b\""},
      {" lead", "\" lead\""},
      {"q\"\\", "q\\\"\\\\"},
      {"\x01"
       "a9",
       "\\x1\\x61\\x39"},
      {"@x", "@@x"},
      {"Kn\xc3\xa4uel", "Kn\xc3\xa4uel"},
      {std::string("nul\0in", 6), "@String(nul\\0in)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.written, iniEscapeValue(c.value)) << c.value;
    EXPECT_EQ(c.value, iniUnescapeValue(c.written)) << c.written;
  }
}

TEST(SettingsText, ChangesKeepEverythingElse) {
  const std::string before =
      "[General]\ntop=1\n\n[Settings]\n; mine\nPort1=old\nTechnique=300\nCustom=\"x;y\"\n\n[Window]\nw=2\n";
  const std::string after = applySettingChanges(before, {{"Port1", std::string("new port")},
                                                         {"Technique", std::nullopt},
                                                         {"PatternFile", std::string("/p/a b.pat")}});
  EXPECT_EQ(
      "[General]\ntop=1\n\n[Settings]\n; mine\nPort1=new port\nCustom=\"x;y\"\nPatternFile=/p/a "
      "b.pat\n\n[Window]\nw=2\n",
      after);
  EXPECT_EQ("top=1\n\n[Settings]\nPort1=SIM\n",
            applySettingChanges("top=1", {{"Port1", std::string("SIM")}}));
  EXPECT_EQ("[Settings]\nPort1=SIM\n", applySettingChanges("", {{"Port1", std::string("SIM")}}));
  EXPECT_EQ("[Settings]\n", applySettingChanges("[Settings]\nPort1=a\nPort1=b\n", {{"Port1", std::nullopt}}));
}

// A hand edit can leave the last line open (a quote never closed, a backslash at the very end): the
// reader takes the rest of the file into it, so a value appended after it would never be read back.
TEST(SettingsText, AValueWrittenAfterAnOpenLastLineIsKept) {
  const char* const texts[] = {
      "[Settings]\nPatternFile=\"/p/open quote.pat",
      "[Settings]\nPatternFile=\"/p/open\nquote.pat\n",
      "[Settings]\nPatternFile=/p/a.pat\\",
      "[Settings]\nPatternFile=/p/a.pat  \\\n",
      "[Settings]\nPatternFile=/p/a.pat\\\r\n",
      "[Settings]\nPatternFile=\"/p/a.pat\\",
      "[Settings]\nPatternFile=\"/p/a.pat\\\n",
      "[Settings]\nTechnique=300\n[Window]\ngeometry=\"10 20",
      "[Window]\ngeometry=10\\",
      "[Settings]\nTechnique=300\n[Win\"dow]\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SettingsMap expected = parseSettingsText(text);
    expected["Port1"] = "ttyUSB0";
    const std::string written = applySettingChanges(text, {{"Port1", std::string("ttyUSB0")}});
    EXPECT_EQ(expected, parseSettingsText(written)) << written;
    // Values of other groups read as before.
    EXPECT_EQ(parseGroupText(text, "Window"), parseGroupText(written, "Window")) << written;
    // The open line itself can be replaced.
    expected["PatternFile"] = "/p/new.pat";
    const std::string replaced = applySettingChanges(
        text, {{"Port1", std::string("ttyUSB0")}, {"PatternFile", std::string("/p/new.pat")}});
    EXPECT_EQ(expected, parseSettingsText(replaced)) << replaced;
  }
}

// Settings files in the configuration folder, as users keep them: a FIFO or another odd file in their
// place never blocks nor is replaced; a link the user made to their own file (dotfiles kept elsewhere)
// is written through; a file made read-only is left alone.
class SettingsFileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    previousHook_ = setMessageHook([this](const std::string&, const std::string& text, MessageButtons) {
      messages_ += text + "\n";
      return kAnswerOk;
    });
    ASSERT_EQ(0, ::mkdir(config_.c_str(), 0700));
  }
  void TearDown() override { setMessageHook(previousHook_); }
  static std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  test::ScratchDir dir_;
  std::string config_ = dir_.file("Hollowpine");
  std::string path_ = config_ + "/Purlgate.conf";
  std::string messages_;
  MessageHook previousHook_;
};

TEST_F(SettingsFileKinds, AFifoIsNeitherWaitedForNorReplaced) {
  ASSERT_EQ(0, ::mkfifo(path_.c_str(), 0600));
  EXPECT_TRUE(readSettingsFile(path_).empty());
  EXPECT_TRUE(readSettingsGroup(path_, "Monitor").empty());
  EXPECT_EQ(EINVAL, test::errnoOf(writeSettingsFile(path_, {{"Port1", std::string("x")}})));
  struct stat st {};
  ASSERT_EQ(0, ::lstat(path_.c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SettingsFileKinds, ALinkToTheUsersOwnFileIsWrittenThrough) {
  const std::string dotfiles = dir_.file("dotfiles");
  ASSERT_EQ(0, ::mkdir(dotfiles.c_str(), 0700));
  const std::string real = dotfiles + "/Purlgate.conf";
  put(real, "[Settings]\nTechnique=300\n");
  ASSERT_EQ(0, ::symlink("../dotfiles/Purlgate.conf", path_.c_str()));
  ASSERT_TRUE(writeSettingsGroup(path_, "Positions", {{"MAIN", std::string("1 2")}}));
  ASSERT_TRUE(writeSettingsFile(path_, {{"Port1", std::string("ttyUSB1")}}));
  struct stat st {};
  ASSERT_EQ(0, ::lstat(path_.c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ("300", readSettingsFile(real).at("Technique"));
  EXPECT_EQ("ttyUSB1", readSettingsFile(real).at("Port1"));
  EXPECT_EQ("1 2", readSettingsGroup(real, "Positions").at("MAIN"));
  EXPECT_EQ("", messages_);
}

TEST_F(SettingsFileKinds, LinksThatAreNotTheUsersOwnAreRefused) {
  const std::string victim = dir_.file("victim");
  put(victim, "precious");
  const std::string shared = dir_.file("shared");
  ASSERT_EQ(0, ::mkdir(shared.c_str(), 0700));
  ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));
  const std::string fifo = dir_.file("fifo");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  struct Case {
    std::string link, target;
  };
  const Case cases[] = {
      {shared + "/Purlgate.conf", victim},  // planted in a folder others can write to
      {path_, fifo},                        // leads to no regular file
      {path_, dir_.file("missing")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link + " -> " + c.target);
    ::unlink(c.link.c_str());
    ASSERT_EQ(0, ::symlink(c.target.c_str(), c.link.c_str()));
    EXPECT_FALSE(writeSettingsFile(c.link, {{"Port1", std::string("x")}}));
    struct stat st {};
    ASSERT_EQ(0, ::lstat(c.link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  EXPECT_EQ("precious", contentOf(victim));
  EXPECT_NE(0, ::access(dir_.file("missing").c_str(), F_OK));
}

TEST_F(SettingsFileKinds, AReadOnlyFileIsLeftAloneAndSaidByTheCaller) {
  put(path_, "[Settings]\nPort1=ttyUSB0\n");
  ASSERT_EQ(0, ::chmod(path_.c_str(), 0400));
  const Status stored = writeSettingsFile(path_, {{"Port1", std::string("SIM")}});
  ASSERT_FALSE(stored);
  EXPECT_EQ(EROFS, stored.error().sysErrno);
  EXPECT_EQ("[Settings]\nPort1=ttyUSB0\n", contentOf(path_));
  // The writer shows nothing itself: the caller says it in these words.
  EXPECT_EQ("", messages_);
  const std::string said = settingsNotStoredText(path_, stored);
  EXPECT_EQ(said.size() - std::strlen("Purlgate.conf is read-only: the settings were not stored"),
            said.rfind("Purlgate.conf is read-only: the settings were not stored"))
      << said;
}

TEST(SettingsFile, WrittenWholeIntoTheConfigurationFolder) {
  char folder[] = "/tmp/purlgate-settings-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string dir = folder;
  const std::string path = dir + "/Hollowpine/Purlgate.conf";
  EXPECT_TRUE(readSettingsFile(path).empty());
  ASSERT_TRUE(writeSettingsFile(path, {{"Port1", std::string("ttyUSB0")}}));
  ASSERT_TRUE(writeSettingsFile(path, {{"Technique", std::string("350")}}));
  const SettingsMap m = readSettingsFile(path);
  EXPECT_EQ("ttyUSB0", m.at("Port1"));
  EXPECT_EQ("350", m.at("Technique"));
  // A folder where the file should be is neither read nor replaced.
  const std::string odd = dir + "/odd.conf";
  ASSERT_EQ(0, ::mkdir(odd.c_str(), 0700));
  EXPECT_FALSE(writeSettingsFile(odd, {{"Port1", std::string("x")}}));
  struct stat st {};
  ASSERT_EQ(0, ::stat(odd.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  const std::string cmd = "rm -rf '" + dir + "'";
  [[maybe_unused]] int r = system(cmd.c_str());
}

}  // namespace
}  // namespace purlgate
