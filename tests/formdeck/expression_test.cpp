// SPDX-License-Identifier: GPL-3.0-or-later
#include "formdeck/expression.h"

#include <gtest/gtest.h>

namespace purlgate::formdeck {
namespace {

// Numbers below 999 pass, plus the two listed above it.
constexpr const char* kTechnique = "isnumber(_tag) && ((_tag < 999) || (_tag == 5757) || (_tag == 7070))";
constexpr const char* kMethod = "_tag == 0 || _tag == 2 || _tag == 3 || _tag == 4";
// strlen counts characters here: "Côm1234" has 7 characters in 8 UTF-8 bytes and passes, while
// "ttyUSB10" has 8 and fails.
constexpr const char* kPort = "strlen(_tag) < 8";

TEST(Validation, TheDefinitionsRules) {
  struct Case {
    const char* expression;
    const char* value;
    bool valid;
  } cases[] = {
      {kTechnique, "998", true},  {kTechnique, "999", false}, {kTechnique, "1000", false},
      {kTechnique, "5757", true}, {kTechnique, "7070", true}, {kTechnique, "0", true},
      {kTechnique, "abc", false}, {kTechnique, "", false},    {kTechnique, "12a", false},
      {kTechnique, " 12", false}, {kTechnique, "-1", true},   {kTechnique, "99999999999999999999", false},
      {kMethod, "0", true},       {kMethod, "2", true},       {kMethod, "3", true},
      {kMethod, "4", true},       {kMethod, "1", false},      {kMethod, "5", false},
      {kMethod, "", false},       {kPort, "Com1", true},      {kPort, "ttyUSB0", true},
      {kPort, "ttyUSB10", false}, {kPort, "", true},          {kPort, "Côm1234", true},
  };
  // "-1" passes, so isnumber takes a sign; a leading space, trailing letters, an empty value and a
  // number too big to hold all fail.
  for (const Case& c : cases)
    EXPECT_EQ(c.valid, evaluateValidation(c.expression, c.value))
        << c.expression << " on \"" << c.value << "\"";
}

TEST(Validation, AnExpressionThatDoesNotParseRefusesEverything) {
  for (const char* bad : {"", "_tag ==", "strlen(_tag", "_tag = 1", "foo(_tag)", "(((((", "_tag < 8)"}) {
    bool wellFormed = true;
    // Text that does not parse sets wellFormed false and gives false whatever the value.
    EXPECT_FALSE(evaluateValidation(bad, "1", &wellFormed)) << bad;
    EXPECT_FALSE(wellFormed) << bad;
  }
  // 200 nested parentheses are refused, not parsed by recursion.
  std::string deep(200, '(');
  deep += "1" + std::string(200, ')');
  EXPECT_FALSE(evaluateValidation(deep, "1"));  // no unbounded recursion on data
}

TEST(Conditions, TermsAndWhatTheyRequire) {
  // Terms are split at spaces; a bare name is required and "-(name)" is negated.
  const auto terms = parseCondition("Idle Port1 Ports -(_Status)");
  ASSERT_EQ(4u, terms.size());
  EXPECT_EQ(ConditionTerm::Kind::required, terms[0].kind);
  EXPECT_EQ(ConditionTerm::Kind::negated, terms[3].kind);
  EXPECT_EQ("_Status", terms[3].item);

  auto holds = [](const char* condition, std::initializer_list<const char*> set) {
    std::vector<std::string> items(set.begin(), set.end());
    return conditionHolds(parseCondition(condition), [&](const std::string& item) {
      return std::find(items.begin(), items.end(), item) != items.end();
    });
  };
  // A term in the form -(_Status) holds whether _Status is set or not.
  EXPECT_TRUE(holds("Idle Port1 Ports -(_Status)", {"Idle", "Port1", "Ports", "_Status"}));
  EXPECT_FALSE(holds("Idle Port1 Ports -(_Status)", {"Idle", "Ports"}));
  // The Download button acts once a pattern is chosen; FirmwareOK is never set.
  EXPECT_TRUE(holds("CurrentPattern (FirmwareOK) (Technique) (fSavePalette)", {"CurrentPattern"}));
  EXPECT_FALSE(holds("CurrentPattern (FirmwareOK) (Technique) (fSavePalette)", {"Technique"}));
  // "(*)", a leading blank and an empty condition all hold with nothing set, while a bare name
  // needs its item.
  EXPECT_TRUE(holds("(*)", {}));
  EXPECT_TRUE(holds("Bin2Load (*)", {}));
  EXPECT_TRUE(holds(" -(_Status)", {}));
  EXPECT_TRUE(holds("", {}));
  EXPECT_FALSE(holds("PrgTable", {}));
}

TEST(RowFormat, StringConversionsOnly) {
  // "%3s" gives "  1"; "%-20.20s" cuts at 20 characters, "Tabular cast on 1:1 ", and the five
  // literal spaces follow.
  EXPECT_EQ("  1      Tabular cast on 1:1      1",
            formatRow("%3s      %-20.20s     %s", {"1", "Tabular cast on 1:1 rib", "1"}));
  EXPECT_EQ("R_SCxDe.bin German", formatRow("%-11s %s", {"R_SCxDe.bin", "German"}));
  // Arguments beyond the conversions are dropped.
  EXPECT_EQ("M_SCLoa.bin ", formatRow("%-12s", {"M_SCLoa.bin", "Module"}));
  // Widths and cuts count characters of UTF-8 texts.
  EXPECT_EQ("Übergangsreihen |", formatRow("%-16.16s|", {"Übergangsreihen"}));
  EXPECT_EQ("Über|", formatRow("%-4.4s|", {"Übergangsreihen"}));
  EXPECT_EQ("  Maße", formatRow("%6s", {"Maße"}));
  // "%%" gives one percent sign, and a conversion with no argument left gives an empty text, so
  // the result ends in a space.
  EXPECT_EQ("100% a ", formatRow("100%% %s %s", {"a"}));
  // Conversions other than %s are copied as plain text.
  EXPECT_EQ("%d %n x", formatRow("%d %n %s", {"x"}));  // never handed to printf
  // A width this large is capped, so the result is 256 characters.
  EXPECT_EQ(256u, formatRow("%999999s", {"x"}).size());
}

}  // namespace
}  // namespace purlgate::formdeck
