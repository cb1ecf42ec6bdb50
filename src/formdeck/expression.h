// SPDX-License-Identifier: GPL-3.0-or-later
// The small languages of the dialog definitions: validation expressions and enabling conditions.
// Both are plain C++ so that the rules can be tested without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace purlgate::formdeck {

// Evaluates a validation expression against the text of the control's own item ("_tag").
//
// Grammar:  expr := and ("||" and)* ;  and := cmp ("&&" cmp)* ;  cmp := term (("==" | "<") term)? ;
//           term := "(" expr ")" | "strlen" "(" expr ")" | "isnumber" "(" expr ")" | "_tag" | integer
// Rules:
// - "_tag" is the item's text. It counts as a number only when it is one: an optional "-" and 1 to 18
//   decimal digits with nothing before or after (no blanks, no "+", no decimal point).
// - "strlen" gives the number of characters (UTF-8 code points) of its argument's text.
// - "isnumber" is true when its argument is a number by the rule above.
// - "==" and "<" compare numbers; when either side is not a number the comparison is false, so a value
//   that is not a number never passes a numeric test.
// - "&&" and "||" take truth values: a comparison's result, or a number that is not 0.
// An expression that does not parse refuses every value; wellFormed (when given) tells the two apart.
bool evaluateValidation(const std::string& expression, const std::string& value, bool* wellFormed = nullptr);

// True for the texts that the validation rules above count as numbers.
bool isNumberText(const std::string& text);

// One term of an enabling condition.
struct ConditionTerm {
  enum class Kind {
    required,  // a bare name: the item must be present and hold a value (non-empty text, a number
               // other than 0, bytes, or a table)
    watched,   // "(name)": the control follows the item (the condition is looked at again when it
               // changes), but the item may be absent or empty
    negated,   // "-(name)": as "(name)"; the item carries a message or a state that is shown, and its
               // presence never takes the control away from the user
    always,    // "(*)": the control is always available
  };
  Kind kind = Kind::required;
  std::string item;
};

// Splits a condition into its terms. Terms are separated by blanks; anything that is not one of the four
// forms counts as a bare name of that text.
std::vector<ConditionTerm> parseCondition(const std::string& condition);

// Whether the control is available: "(*)" anywhere, or every required item holds a value. An empty
// condition leaves the control always available.
bool conditionHolds(const std::vector<ConditionTerm>& terms,
                    const std::function<bool(const std::string& item)>& itemHoldsValue);

// A printf-style line for a list: only "%s" conversions with an optional "-" flag, width and precision
// (as "%-20.20s" or "%3s") and "%%"; any other conversion is copied as text. Missing arguments format
// as empty texts; width and precision are capped at 256, so a definition cannot ask for absurd lines.
std::string formatRow(const std::string& format, const std::vector<std::string>& fields);

}  // namespace purlgate::formdeck
