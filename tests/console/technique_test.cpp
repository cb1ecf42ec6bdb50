// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/technique.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "patterns/reader_io.h"
#include "test_support.h"

namespace purlgate {
namespace {

class Technique : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the template has to be a writable array;
    // dir_ takes the name it made.
    char folder[] = "/tmp/purlgate-tech-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    dir_ = folder;
    // The tests here never create the pattern file itself; checkTechnique is handed its path and
    // looks for technique files in the same folder.
    pattern_ = dir_ + "/heart.txt";
  }
  // The folder is removed with everything a test wrote into it, such as T0015.e8k; the result of
  // system is ignored.
  void TearDown() override { [[maybe_unused]] int r = system(("rm -rf '" + dir_ + "'").c_str()); }
  // "" when the check passes, else its refusal's words.
  std::string refusal(int technique) {
    const Result<TechniqueHeader> h = checkTechnique(technique, pattern_);
    return h ? std::string() : h.error().reason;
  }
  std::string dir_, pattern_;
};

TEST_F(Technique, CatalogueDecides) {
  struct Case {
    int technique;
    bool back;
    const char* refusal;
  } cases[] = {
      {300, false, ""},
      {350, true, ""},
      {545, true, ""},  // second catalogue only
      {1, false, "Technique 1 cannot be knitted with a pattern drawing."},
      {33, false, "Technique 33 cannot be knitted with a pattern drawing."},
      {15, false, "Technique 15 does not exist."},
      {5757, false, "Technique 5757 does not exist."},
  };
  // A passing check must give an empty refusal and a failing one the exact words; the technique
  // number is streamed so a failure names its case.
  for (const Case& c : cases) {
    const Result<TechniqueHeader> h = checkTechnique(c.technique, pattern_);
    EXPECT_EQ(c.refusal, h ? std::string() : h.error().reason) << c.technique;
    if (h) {
      EXPECT_EQ(c.back, h->backBed()) << c.technique;
      // Header bytes 1 and 2 hold the technique number high byte first: 545 is 0x0221, so bytes[1]
      // is 2 and bytes[2] is 0x21 (33), and 2 << 8 | 33 gives back 545.
      EXPECT_EQ(c.technique, h->bytes[1] << 8 | h->bytes[2]) << c.technique;
    }
  }
}

TEST_F(Technique, AFileBesideThePatternWins) {
  // Bytes 1 and 2 (0, 15) give technique 15, which the catalogue does not have; the array's
  // unlisted bytes are zero by aggregate initialisation.
  const uint8_t front[11] = {0, 0, 15, 0, 4};
  ASSERT_TRUE(writeWholeFile(dir_ + "/T0015.e8k", front, sizeof front));
  const Result<TechniqueHeader> h = checkTechnique(15, pattern_);
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->backBed());
  // The header is the file's eleven bytes as written.
  EXPECT_EQ(0, std::memcmp(front, h->bytes.data(), sizeof front));

  // Also over a number the catalogue knows, and a short file counts its missing bytes as 0.
  const uint8_t none[3] = {1, 2, 3};
  // Three bytes only, under a number the catalogue would accept: the file is used instead of the
  // catalogue, and what it gives is refused.
  ASSERT_TRUE(writeWholeFile(dir_ + "/T0300.e8k", none, sizeof none));
  EXPECT_EQ("Technique 300 cannot be knitted with a pattern drawing.", refusal(300));
}

// The names that purlgate-cli lists are those of the desktop program's Techniques dialog.
TEST(TechniqueNames, AreThoseOfTheSectorTable) {
  std::ifstream in(std::string(PURLGATE_SOURCE_DIR) + "/resources/formdeck/transfer.json");
  const auto definitions = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(definitions.is_discarded());
  const auto& rows = definitions["tables"]["TECHNIQUETABLE"]["rows"];
  ASSERT_FALSE(rows.empty());
  int named = 0;
  // Every number from 0 to 999 is tried, so a name outside the JSON table would make the count
  // exceed the number of rows.
  for (int number = 0; number < 1000; ++number) named += catalogueTechniqueName(number) != nullptr;
  EXPECT_EQ(static_cast<int>(rows.size()), named);
  for (const auto& row : rows) {
    // Column 2 of each row holds the number as text and column 1 the name.
    const int number = std::stoi(row[2].get<std::string>());
    const char* name = catalogueTechniqueName(number);
    ASSERT_NE(nullptr, name) << number;
    EXPECT_EQ(row[1].get<std::string>(), name);
    EXPECT_GE(catalogueTechniqueFlags(number), 0) << number << " is in the catalogue";
  }
}

}  // namespace
}  // namespace purlgate
