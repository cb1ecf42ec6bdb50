// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file is shared with the desktop program, which reads and writes it through QSettings:
// every value must survive the trip in both directions, and neither side may lose the other's keys.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QSettings>
#include <QString>
#include <fstream>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace purlgate {
namespace {

const std::vector<std::string> kHostileValues = {
    "/home/knitter/My Patterns/a b.pat",
    "a=b",
    "semi;colon",
    "#hash at the start",
    "say \"hello\"",
    "back\\slash\\",
    "comma,separated,words",
    "  blanks at both ends  ",
    "Knäuel Müster ✓ 日本.pat",
    "@starts with an at",
    "@@two ats",
    "tab\there and\nnew line",
    std::string("bell\x01"
                "abc"),
    "\x1b[2J escape",
    "ttyUSB0",
    "",
    "350",
    "-3",
};

class SettingsQt : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/purlgate-settingsqt-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    dir_ = folder;
    path_ = dir_ + "/Hollowpine/Purlgate.conf";
  }
  void TearDown() override {
    const std::string cmd = "rm -rf '" + dir_ + "'";
    [[maybe_unused]] int r = system(cmd.c_str());
  }
  QString qpath() const { return QString::fromStdString(path_); }

  std::string dir_, path_;
};

TEST_F(SettingsQt, ValuesWeWriteReadTheSameInQSettings) {
  for (std::size_t i = 0; i < kHostileValues.size(); ++i) {
    const std::string& value = kHostileValues[i];
    // A file of its own for each value: QSettings keeps a file it has read and reads it again only when
    // its size or time changed, and two values of one length written within the same tick change neither.
    const std::string path = dir_ + "/Hollowpine/Purlgate" + std::to_string(i) + ".conf";
    ASSERT_TRUE(writeSettingsFile(path, {{"PatternFile", value}, {"Port1", value}})) << value;
    QSettings qt(QString::fromStdString(path), QSettings::IniFormat);
    EXPECT_EQ(QString::fromStdString(value), qt.value("Settings/PatternFile").toString()) << value;
    EXPECT_EQ(QString::fromStdString(value), qt.value("Settings/Port1").toString()) << value;
  }
}

TEST_F(SettingsQt, ValuesQSettingsWritesReadTheSameHere) {
  for (const std::string& value : kHostileValues) {
    {
      QSettings qt(qpath(), QSettings::IniFormat);
      qt.setValue("Settings/BackPatternFile", QString::fromStdString(value));
      qt.setValue("Settings/Technique", QString::fromStdString(value));
      qt.sync();
      ASSERT_EQ(QSettings::NoError, qt.status());
    }
    const SettingsMap read = readSettingsFile(path_);
    ASSERT_EQ(1u, read.count("BackPatternFile")) << value;
    EXPECT_EQ(value, read.at("BackPatternFile")) << value;
    EXPECT_EQ(value, read.at("Technique")) << value;
  }
}

TEST_F(SettingsQt, EachSideKeepsTheOthersKeysAndRemovalsHold) {
  {
    QSettings qt(qpath(), QSettings::IniFormat);
    qt.setValue("Window/geometry", QString("10,20 300x400"));
    qt.setValue("topLevel", 42);
    qt.setValue("Settings/Port1", QString("ttyUSB1"));
    qt.setValue("Settings/Technique", QString("300"));
    qt.setValue("Settings/Custom", QString("kept; as = is"));
  }
  ASSERT_TRUE(writeSettingsFile(path_, {{"PatternFile", std::string("/p/a=b;c.pat")},
                                        {"Technique", std::nullopt},
                                        {"Port1", std::string("SIM")}}));
  {
    QSettings qt(qpath(), QSettings::IniFormat);
    EXPECT_EQ("10,20 300x400", qt.value("Window/geometry").toString());
    EXPECT_EQ(42, qt.value("topLevel").toInt());
    EXPECT_EQ("SIM", qt.value("Settings/Port1").toString());
    EXPECT_EQ("/p/a=b;c.pat", qt.value("Settings/PatternFile").toString());
    EXPECT_EQ("kept; as = is", qt.value("Settings/Custom").toString());
    EXPECT_FALSE(qt.contains("Settings/Technique"));
    qt.setValue("Settings/BackPatternFile", QString("/p/back.pat"));
  }
  const SettingsMap read = readSettingsFile(path_);
  EXPECT_EQ("SIM", read.at("Port1"));
  EXPECT_EQ("/p/a=b;c.pat", read.at("PatternFile"));
  EXPECT_EQ("/p/back.pat", read.at("BackPatternFile"));
  EXPECT_EQ(0u, read.count("Technique"));
}

// A last line left open by a hand edit (a quote never closed, a backslash at the very end) takes in the
// rest of the file: read here as QSettings reads it, and what is written after it is still read back.
TEST_F(SettingsQt, AnOpenLastLineReadsAsInQSettingsAndLosesNothingWrittenAfterIt) {
  const char* const texts[] = {
      "[Settings]\nPatternFile=\"/p/open quote.pat", "[Settings]\nPatternFile=\"/p/open\nquote.pat\n",
      "[Settings]\nPatternFile=/p/a.pat \\",         "[Settings]\nPatternFile=/p/a.pat  \\\n",
      "[Settings]\nPatternFile=\"/p/a.pat\\\r\n",    "[Settings]\nTechnique=300\n[Window]\ngeometry=\"10 20",
  };
  int n = 0;
  const auto qtValues = [&](const std::string& text) {
    // A file of its own each time (QSettings keeps what it read of a file).
    const std::string path = dir_ + "/open" + std::to_string(n++) + ".conf";
    std::ofstream(path, std::ios::binary) << text;
    QSettings qt(QString::fromStdString(path), QSettings::IniFormat);
    SettingsMap values;
    qt.beginGroup("Settings");
    for (const QString& key : qt.allKeys())
      values[key.toStdString()] = qt.value(key).toString().toStdString();
    return values;
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SettingsMap expected = qtValues(text);
    EXPECT_EQ(expected, parseSettingsText(text));
    expected["Port1"] = "ttyUSB0";
    EXPECT_EQ(expected, qtValues(applySettingChanges(text, {{"Port1", std::string("ttyUSB0")}})));
  }
}

}  // namespace
}  // namespace purlgate
