// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/technique.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "itembag/itembag.h"
#include "patterns/reader_io.h"
#include "platform/messages.h"

namespace purlgate {
namespace {

class Technique : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    bag_ = bagOpen(("technique:" + std::to_string(serial++)).c_str());
    char folder[] = "/tmp/purlgate-tech-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    dir_ = folder;
    bagSetString(bag_, "CurrentPattern", (dir_ + "/heart.txt").c_str());
    setMessageHook([this](const std::string& caption, const std::string& text, MessageButtons) {
      messages_.push_back(caption + ": " + text);
      return kAnswerOk;
    });
  }
  void TearDown() override {
    setMessageHook(nullptr);
    [[maybe_unused]] int r = system(("rm -rf '" + dir_ + "'").c_str());
  }
  Bag* bag_ = nullptr;
  std::string dir_;
  std::vector<std::string> messages_;
};

TEST_F(Technique, CatalogueDecides) {
  struct Case {
    const char* technique;  // null: no Technique item
    int check, back;
    const char* message;
  } cases[] = {
      {"300", 1, 0, nullptr},
      {"350", 1, 1, nullptr},
      {"545", 1, 1, nullptr},  // second catalogue only
      {"1", -1, 0, "Technique warning: Technique 1 cannot be knitted with a pattern drawing."},
      {"33", -1, 0, "Technique warning: Technique 33 cannot be knitted with a pattern drawing."},
      {"15", -1, 0, "Technique warning: Technique 15 does not exist."},
      {"5757", -1, 0, "Technique warning: Technique 5757 does not exist."},
      {nullptr, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    messages_.clear();
    bagSetItem(bag_, "TechHdr", nullptr, 0);
    if (c.technique)
      bagSetString(bag_, "Technique", c.technique);
    else
      bagSetItem(bag_, "Technique", nullptr, 0);
    EXPECT_EQ(c.check, techniqueCheck(bag_)) << (c.technique ? c.technique : "none");
    if (c.check == 1) {
      EXPECT_EQ(c.back, backBedQuery(bag_)) << c.technique;
    }
    if (c.message) {
      ASSERT_EQ(1u, messages_.size());
      EXPECT_EQ(c.message, messages_[0]);
    } else {
      EXPECT_TRUE(messages_.empty());
    }
  }
}

TEST_F(Technique, AFileBesideThePatternWins) {
  const uint8_t front[11] = {0, 0, 15, 0, 4};
  ASSERT_TRUE(writeWholeFile(dir_ + "/T0015.e8k", front, sizeof front));
  bagSetString(bag_, "Technique", "15");
  EXPECT_EQ(1, techniqueCheck(bag_));
  EXPECT_EQ(0, backBedQuery(bag_));

  // Also over a number the catalogue knows, and a short file counts its missing bytes as 0.
  const uint8_t none[3] = {1, 2, 3};
  ASSERT_TRUE(writeWholeFile(dir_ + "/T0300.e8k", none, sizeof none));
  bagSetString(bag_, "Technique", "300");
  EXPECT_EQ(-1, techniqueCheck(bag_));
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ("Technique warning: Technique 300 cannot be knitted with a pattern drawing.", messages_[0]);
}

// The names that purlgate-cli lists are those of the desktop program's Techniques dialog.
TEST(TechniqueNames, AreThoseOfTheSectorTable) {
  std::ifstream in(std::string(PURLGATE_SOURCE_DIR) + "/resources/formdeck/transfer.json");
  const auto definitions = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(definitions.is_discarded());
  const auto& rows = definitions["tables"]["TECHNIQUETABLE"]["rows"];
  ASSERT_FALSE(rows.empty());
  int named = 0;
  for (int number = 0; number < 1000; ++number) named += catalogueTechniqueName(number) != nullptr;
  EXPECT_EQ(static_cast<int>(rows.size()), named);
  for (const auto& row : rows) {
    const int number = std::stoi(row[2].get<std::string>());
    const char* name = catalogueTechniqueName(number);
    ASSERT_NE(nullptr, name) << number;
    EXPECT_EQ(row[1].get<std::string>(), name);
    EXPECT_GE(catalogueTechniqueFlags(number), 0) << number << " is in the catalogue";
  }
}

}  // namespace
}  // namespace purlgate
