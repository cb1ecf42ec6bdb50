// SPDX-License-Identifier: GPL-3.0-or-later
#include "formdeck/expression.h"

#include <cctype>
#include <cstdlib>

namespace purlgate::formdeck {

// Accepts an optional leading "-" and then 1 to 18 digits. The 18-digit cap keeps every accepted
// text inside the range of long long, so the strtoll calls below cannot overflow. For example, "",
// "-" and "+5" are refused, and "-007" is accepted.
bool isNumberText(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  // Counts everything after the sign; the loop below refuses any of it that is not a digit.
  const std::size_t digits = text.size() - i;
  if (digits == 0 || digits > 18) return false;
  for (; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

namespace {

// A result can be text that may also read as a number, a pure number, or a truth value. A truth
// value has empty text, so strlen of a comparison is 0 and isnumber of it is false.
struct Value {
  bool isNumber = false;
  long long number = 0;
  std::string text;
  bool isTruth = false;
  bool truth = false;

  // Text that reads as a number also gets its number, so a "_tag" holding "42" takes part in "=="
  // and "<".
  static Value ofText(const std::string& t) {
    Value v;
    v.text = t;
    if (isNumberText(t)) {
      v.isNumber = true;
      v.number = std::strtoll(t.c_str(), nullptr, 10);
    }
    return v;
  }
  static Value ofNumber(long long n) {
    Value v;
    v.isNumber = true;
    v.number = n;
    // The decimal text is kept so that strlen and isnumber also work on numbers; strlen of "12345"
    // gives 5, whose text is "5".
    v.text = std::to_string(n);
    return v;
  }
  static Value ofTruth(bool b) {
    Value v;
    v.isTruth = true;
    v.truth = b;
    return v;
  }
  // Text that is not a number is false, and so is the number 0.
  bool asTruth() const {
    if (isTruth) return truth;
    if (isNumber) return number != 0;
    return false;
  }
};

// A recursive-descent parser that evaluates while it parses. pos_ only moves forward, and failed_
// stays set once any rule fails. Both strings are held by reference, so they must outlive the
// parser.
class Parser {
 public:
  Parser(const std::string& s, const std::string& tag) : s_(s), tag_(tag) {}

  // Trailing blanks are skipped before the end check, so "1 " parses, while "1 2" fails because
  // the "2" is left over.
  bool parse(bool& result) {
    Value v = expr();
    skipBlanks();
    if (failed_ || pos_ != s_.size()) return false;
    result = v.asTruth();
    return true;
  }

 private:
  void skipBlanks() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Skips blanks, then matches the token at pos_. The word-boundary test applies only to tokens
  // that start with a letter, so "_tag" and the operators match by prefix alone; "_tagx" leaves
  // "x" unread and the parse fails at the end.
  bool accept(const char* token) {
    skipBlanks();
    std::size_t n = 0;
    while (token[n]) ++n;
    if (s_.compare(pos_, n, token) != 0) return false;
    // A word must not run on into a longer name ("strlength").
    if (std::isalpha(static_cast<unsigned char>(token[0])) && pos_ + n < s_.size() &&
        (std::isalnum(static_cast<unsigned char>(s_[pos_ + n])) || s_[pos_ + n] == '_'))
      return false;
    pos_ += n;
    return true;
  }
  // Sets the sticky flag instead of returning it, so callers carry on and parse() reports the
  // failure.
  void expect(const char* token) {
    if (!accept(token)) failed_ = true;
  }

  // Both operands are always evaluated, and each step yields a truth value.
  Value expr() {
    Value left = conj();
    while (!failed_ && accept("||")) {
      Value right = conj();
      left = Value::ofTruth(left.asTruth() || right.asTruth());
    }
    return left;
  }
  Value conj() {
    Value left = cmp();
    while (!failed_ && accept("&&")) {
      Value right = cmp();
      left = Value::ofTruth(left.asTruth() && right.asTruth());
    }
    return left;
  }
  // At most one comparison per level: in "1 < 2 < 3" the trailing "< 3" stays unread and the parse
  // fails. Truth values have no number, so comparing them is always false.
  Value cmp() {
    Value left = term();
    if (failed_) return left;
    if (accept("==")) {
      Value right = term();
      return Value::ofTruth(left.isNumber && right.isNumber && left.number == right.number);
    }
    if (accept("<")) {
      Value right = term();
      return Value::ofTruth(left.isNumber && right.isNumber && left.number < right.number);
    }
    return left;
  }
  Value term() {
    // Every nested "(", strlen( or isnumber( passes through term again, so depth_ counts nesting.
    if (++depth_ > 64) {  // a definition is data too: no unbounded recursion
      failed_ = true;
      return {};
    }
    Value v = termInner();
    --depth_;
    return v;
  }
  // The keywords are tried before the integer literal; anything else must be a literal.
  Value termInner() {
    skipBlanks();
    if (accept("(")) {
      Value v = expr();
      expect(")");
      return v;
    }
    if (accept("strlen")) {
      expect("(");
      Value v = expr();
      expect(")");
      long long chars = 0;
      // Counts UTF-8 code points by skipping continuation bytes (10xxxxxx); "né" is 3 bytes and 2
      // characters.
      for (unsigned char c : v.text)
        if ((c & 0xC0) != 0x80) ++chars;
      return Value::ofNumber(chars);
    }
    if (accept("isnumber")) {
      expect("(");
      Value v = expr();
      expect(")");
      // Truth values never count as numbers, while a number made by strlen does, because it
      // carries its text.
      return Value::ofTruth(!v.isTruth && isNumberText(v.text));
    }
    if (accept("_tag")) return Value::ofText(tag_);
    // A literal is an optional "-" followed by digits with no blank between them. isNumberText
    // then refuses an empty literal, a lone "-", or more than 18 digits.
    std::size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    std::string literal = s_.substr(start, pos_ - start);
    if (!isNumberText(literal)) {
      failed_ = true;
      return {};
    }
    return Value::ofText(literal);
  }

  const std::string& s_;
  const std::string& tag_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

}  // namespace

// The value becomes "_tag". A malformed expression yields false, the same as a refused value.
bool evaluateValidation(const std::string& expression, const std::string& value, bool* wellFormed) {
  bool result = false;
  Parser parser(expression, value);
  const bool ok = parser.parse(result);
  if (wellFormed) *wellFormed = ok;
  return ok && result;
}

// Words are split on blanks. "(*)" is tested first, because otherwise it would become a watched
// item "*". "-(msg)" is negated with item "msg". "-()" and "()" are too short for their forms and
// become required names as written.
std::vector<ConditionTerm> parseCondition(const std::string& condition) {
  std::vector<ConditionTerm> terms;
  std::size_t i = 0;
  while (i < condition.size()) {
    while (i < condition.size() && std::isspace(static_cast<unsigned char>(condition[i]))) ++i;
    std::size_t start = i;
    while (i < condition.size() && !std::isspace(static_cast<unsigned char>(condition[i]))) ++i;
    // Reached only when trailing blanks end the text.
    if (start == i) break;
    const std::string word = condition.substr(start, i - start);
    ConditionTerm t;
    const std::size_t n = word.size();
    if (word == "(*)") {
      t.kind = ConditionTerm::Kind::always;
    } else if (n > 3 && word[0] == '-' && word[1] == '(' && word[n - 1] == ')') {
      t.kind = ConditionTerm::Kind::negated;
      t.item = word.substr(2, n - 3);
    } else if (n > 2 && word[0] == '(' && word[n - 1] == ')') {
      t.kind = ConditionTerm::Kind::watched;
      t.item = word.substr(1, n - 2);
    } else {
      t.kind = ConditionTerm::Kind::required;
      t.item = word;
    }
    terms.push_back(t);
  }
  return terms;
}

// "(*)" wins even over required items that fail. The callback is asked only about required items,
// and an empty list holds.
bool conditionHolds(const std::vector<ConditionTerm>& terms,
                    const std::function<bool(const std::string& item)>& itemHoldsValue) {
  for (const ConditionTerm& t : terms)
    if (t.kind == ConditionTerm::Kind::always) return true;
  for (const ConditionTerm& t : terms)
    if (t.kind == ConditionTerm::Kind::required && !itemHoldsValue(t.item)) return false;
  return true;
}

// Each "%" starts a conversion: "%%" gives "%". Otherwise an optional "-", a width, and an
// optional "." with a precision must be followed by "s".
std::string formatRow(const std::string& format, const std::vector<std::string>& fields) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool left = false;
    if (j < format.size() && format[j] == '-') {
      left = true;
      ++j;
    }
    auto number = [&](std::size_t& k) {
      long value = 0;
      while (k < format.size() && std::isdigit(static_cast<unsigned char>(format[k]))) {
        value = value * 10 + (format[k] - '0');
        // Clamping at every digit keeps a long run of digits from overflowing.
        if (value > 256) value = 256;
        ++k;
      }
      return static_cast<std::size_t>(value);
    };
    const std::size_t width = number(j);
    std::size_t precision = std::string::npos;
    if (j < format.size() && format[j] == '.') {
      ++j;
      precision = number(j);
    }
    if (j >= format.size() || format[j] != 's') {
      // Only the "%" is written here; the characters after it are copied one by one on later
      // passes.
      out += format[i];  // not a conversion we know: the text stays as written
      continue;
    }
    // Every "%s" uses up one field, even past the end of the list.
    std::string field = next < fields.size() ? fields[next] : std::string();
    ++next;
    // Widths count characters, not bytes: a translated or accented text (UTF-8) lines up in the columns and
    // is never cut inside a character.
    std::size_t characters = 0, cut = field.size();
    // The cut falls at the lead byte of the first character beyond the precision. For "%-4.2s" and
    // "héllo", the cut is at byte 3, giving "hé" plus 2 spaces.
    for (std::size_t b = 0; b < field.size(); ++b) {
      if ((static_cast<unsigned char>(field[b]) & 0xC0) == 0x80) continue;
      if (characters == precision) {
        cut = b;
        break;
      }
      ++characters;
    }
    field.resize(cut);
    const std::string pad(characters < width ? width - characters : 0, ' ');
    out += left ? field + pad : pad + field;
    // The loop's ++i then steps past the "s".
    i = j;
  }
  return out;
}

}  // namespace purlgate::formdeck
