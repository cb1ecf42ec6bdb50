// SPDX-License-Identifier: GPL-3.0-or-later
#include "itembag/dialog_places.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace purlgate {
namespace {

TEST(DialogPlaces, LinesAndJunk) {
  const DialogPlace none{};
  struct Case {
    const char* line;
    bool ok;
    DialogPlace place;
  } cases[] = {
      // Well-formed: a place, a place with a size, maximised or not.
      {"PURLGATE 120 80", true, {"PURLGATE", 120, 80, 0, 0, false}},
      {"CONFIGURATION -5 300", true, {"CONFIGURATION", -5, 300, 0, 0, false}},
      {"FULLVIEW 10 20 640 480 1", true, {"FULLVIEW", 10, 20, 640, 480, true}},
      {"FULLVIEW 10 20 640 480 0", true, {"FULLVIEW", 10, 20, 640, 480, false}},
      {"FULLVIEW\t10  20 640 480\r", true, {"FULLVIEW", 10, 20, 640, 480, false}},
      {"  LEADING 1 2", true, {"LEADING", 1, 2, 0, 0, false}},
      // Missing fields: no place without x and y; a size needs both numbers.
      {"", false, none},
      {"PURLGATE", false, none},
      {"PURLGATE 120", false, none},
      {"120 80", false, none},  // "120" taken for a name, then no place
      {"FULLVIEW 10 20 640", true, {"FULLVIEW", 10, 20, 0, 0, false}},
      // Junk: words for numbers, numbers with words stuck to them, junk after the numbers.
      {"bad line", false, none},
      {"PURLGATE x 80", false, none},
      {"PURLGATE 120 80abc", false, none},
      {"PURLGATE 0x10 80", false, none},
      {"PURLGATE +5 80", false, none},
      {"PURLGATE 1 2 wide 480", true, {"PURLGATE", 1, 2, 0, 0, false}},
      {"PURLGATE 1 2 640 480 yes", true, {"PURLGATE", 1, 2, 640, 480, false}},
      {"PURLGATE 1 2 640 480 2", true, {"PURLGATE", 1, 2, 640, 480, false}},
      {"PURLGATE 1 2 3 4 1 more words", true, {"PURLGATE", 1, 2, 3, 4, true}},
      // Overflowing and out-of-range numbers: no place, or no size.
      {"PURLGATE 99999999999 80", false, none},
      {"PURLGATE 120 -2147483649", false, none},
      {"PURLGATE 100001 0", false, none},
      {"PURLGATE -100000 100000", true, {"PURLGATE", -100000, 100000, 0, 0, false}},
      {"PURLGATE 1 2 99999999999 480 1", true, {"PURLGATE", 1, 2, 0, 0, false}},
      {"PURLGATE 1 2 0 480 1", true, {"PURLGATE", 1, 2, 0, 0, false}},
      {"PURLGATE 1 2 640 -480 1", true, {"PURLGATE", 1, 2, 0, 0, false}},
  };
  for (const Case& c : cases) {
    const std::optional<DialogPlace> place = parseDialogPlace(c.line);
    ASSERT_EQ(c.ok, place.has_value()) << "\"" << c.line << "\"";
    if (!place) continue;
    EXPECT_EQ(c.place, *place) << c.line;
    // What is written reads back the same.
    EXPECT_EQ(c.place, parseDialogPlace(dialogXYLine(*place))) << c.line;
  }
}

TEST(DialogPlaces, ATextIsReadLineByLine) {
  const auto places = parseDialogXY("PURLGATE 120 80\nbad line\n\nFULLVIEW 1 2 3 4 1\nLAST 5 6");
  ASSERT_EQ(3u, places.size());
  EXPECT_EQ("PURLGATE", places[0].name);
  EXPECT_TRUE(places[1].maximised);
  EXPECT_EQ("LAST", places[2].name);
  EXPECT_EQ("PURLGATE 120 80\n", dialogXYLine(places[0]));
  EXPECT_EQ("FULLVIEW 1 2 3 4 1\n", dialogXYLine(places[1]));
  EXPECT_EQ("3 4", dialogPlaceNumbers({"", 3, 4, 0, 0, true}));  // no size, so no maximised either
}

}  // namespace
}  // namespace purlgate
