// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file in the INI form the desktop program's QSettings shares (the round trip with Qt itself
// is in tests/qt/): reading hand-made and foreign files, and changes that keep everything else.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "platform/file_io.h"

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

TEST(SettingsFile, WrittenWholeIntoTheConfigurationFolder) {
  char folder[] = "/tmp/purlgate-settings-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string dir = folder;
  const std::string path = dir + "/Hollowpine/Purlgate.conf";
  EXPECT_TRUE(readSettingsFile(path).empty());
  ASSERT_EQ(0, writeSettingsFile(path, {{"Port1", std::string("ttyUSB0")}}));
  ASSERT_EQ(0, writeSettingsFile(path, {{"Technique", std::string("350")}}));
  const SettingsMap m = readSettingsFile(path);
  EXPECT_EQ("ttyUSB0", m.at("Port1"));
  EXPECT_EQ("350", m.at("Technique"));
  // A folder where the file should be is neither read nor replaced.
  const std::string odd = dir + "/odd.conf";
  ASSERT_EQ(0, ::mkdir(odd.c_str(), 0700));
  EXPECT_NE(0, writeSettingsFile(odd, {{"Port1", std::string("x")}}));
  struct stat st {};
  ASSERT_EQ(0, ::stat(odd.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  const std::string cmd = "rm -rf '" + dir + "'";
  [[maybe_unused]] int r = system(cmd.c_str());
}

}  // namespace
}  // namespace purlgate
