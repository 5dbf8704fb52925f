/*
 * Checks text helpers that keep to a requested width: padding, joining a list, and cutting a long
 * text line by line. It also covers putting aliases in parentheses before an expression is typed,
 * and line positions. The line cutter takes its text by reference and shortens it, so repeated
 * calls walk through the whole text. Both cut_line and parenthesised_aliases are also called
 * directly, without going through the runtime.
 */
#include "base/safe_text.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using xb::Value;

class SafeTextTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(SafeTextTest, PadsNeverMakeATextLongerThanAsked) {
  struct Case {
    const char* function;
    std::vector<Value> args;
    const char* result;
  };
  // A text that is too long keeps its leftmost characters whichever side is padded. Centring "ab"
  // in 5 leaves three places, one to the left and two to the right. Q_PADM puts the fill between
  // its two texts and, when they do not fit, cuts the joined text at the end.
  const Case cases[] = {
      {"Q_PADL", {Value("abcdef"), Value(3)}, "abc"},
      {"Q_PADL", {Value("ab"), Value(4), Value("*")}, "**ab"},
      {"Q_PADC", {Value("abcdef"), Value(3)}, "abc"},
      {"Q_PADC", {Value("ab"), Value(5), Value("-=")}, "-ab--"},
      {"Q_PADR", {Value("abcdef"), Value(3)}, "abc"},
      {"Q_PADR", {Value("ab"), Value(4)}, "ab  "},
      // A number is aligned as its digits, without the leading blanks of its default form.
      {"Q_PADR", {Value::number(12, 3, 0), Value(4)}, "12  "},
      {"Q_PADR", {Value(12), Value(4)}, "12  "},
      {"Q_PADL", {Value(12), Value(4), Value("0")}, "0012"},
      {"Q_PADC", {Value::number(1.5, 5, 2), Value(6)}, " 1.50 "},
      {"Q_PADL", {Value(123456), Value(3)}, "123"},
      {"Q_PADR", {Value("ab"), Value(-1)}, ""},
      {"Q_PADM", {Value("ab"), Value("cd"), Value(3)}, "abc"},
      {"Q_PADM", {Value("ab"), Value("cd"), Value(6)}, "ab  cd"},
      {"Q_PADM", {Value(), Value("cd"), Value(3)}, " cd"},
  };
  for (const Case& c : cases) EXPECT_EQ(xb::call_function(c.function, c.args).text(), c.result) << c.function;
}

TEST_F(SafeTextTest, ALeftPaddedListIsJoinedAndWrappedAtABreak) {
  // The items are trimmed before joining, so the outer blanks of the first one do not add to the
  // width.
  const Value words = Value::array({Value(" Str. Lunga "), Value("nr. 12,"), Value("bloc A")});
  EXPECT_EQ(xb::call_function("Q_PADR", {words, Value(30)}).text(), "Str. Lunga nr. 12, bloc A     ");
  // Sixteen characters would end inside "12,", so the line stops after "nr." and is filled up.
  EXPECT_EQ(xb::call_function("Q_PADR", {words, Value(16)}).text(), "Str. Lunga nr.  ");
  // The third argument serves both as the joiner between items and as the fill at the end.
  EXPECT_EQ(xb::call_function("Q_PADR", {words, Value(16), Value("/")}).text(), "Str. Lunga/nr.//");
  // An empty list of break characters turns the wrapping off, and the text is cut at exactly 16.
  EXPECT_EQ(xb::call_function("Q_PADR", {words, Value(16), Value(), Value("")}).text(), "Str. Lunga nr. 1");
}

TEST_F(SafeTextTest, CutsLinesAtLineEndsSeparatorsOrTheWidth) {
  struct Case {
    const char* text;
    int width;
    const char* line;
    const char* rest;
  };
  // A line end is removed from both parts, while a separator stays at the end of the line. The
  // first nine characters of "one two three" are "one two t", so the cut goes back to the last
  // blank.
  const Case cases[] = {
      {"ab\r\ncd", 5, "ab", "cd"},
      {"ab\rcd", 5, "ab", "cd"},
      {"abcde\r\nf", 5, "abcde", "\r\nf"},  // a line end beyond the width is not one
      {"one two three", 9, "one two ", "three"},
      {"a,b.c d;e", 6, "a,b.c ", "d;e"},
      {"abcdefghij", 4, "abcd", "efghij"},
      {"short", 9, "short", ""},
      {"abc", 0, "a", "bc"},  // a width below 1 still takes a character
      {"abc", -3, "a", "bc"},
      {"\r\nab", 0, "", "ab"},
  };
  for (const Case& c : cases) {
    // The variable is passed by reference because the function leaves the remainder in it.
    auto text = std::make_shared<Value>(Value(c.text));
    EXPECT_EQ(xb::call_function("Q_STRLINE", {Value::reference(text), Value(c.width)}).text(), c.line) << c.text;
    EXPECT_EQ(text->text(), c.rest) << c.text;
  }
  std::string thirty(30, 'x');
  std::vector<std::size_t> pieces;
  while (!thirty.empty()) pieces.push_back(cut_line(thirty, 12, " .,;").size());
  // Without any separator the pieces take the full width, and the last one takes what remains of
  // the 30.
  EXPECT_EQ(pieces, (std::vector<std::size_t>{12, 12, 6}));
}

TEST_F(SafeTextTest, TypesExpressionsWithAliasesInParentheses) {
  // A name directly before the arrow is wrapped and blanks between them are kept. A digit cannot
  // begin an alias, so 3-> stays, and so does a name already in parentheses.
  EXPECT_EQ(parenthesised_aliases("STAT->DATA + 1"), "(STAT)->DATA + 1");
  EXPECT_EQ(parenthesised_aliases("a->x+b  ->y"), "(a)->x+(b)  ->y");
  EXPECT_EQ(parenthesised_aliases("3->x + _w->y"), "3->x + (_w)->y");
  EXPECT_EQ(parenthesised_aliases("(a)->x"), "(a)->x");
  static std::string typed;
  // Replacing TYPE shows the rewritten expression that Q_TYPE hands on.
  runtime.functions.add_native("TYPE", [](xb::Args args) {
    typed = args[0].text();
    return Value("D");
  });
  EXPECT_EQ(xb::call_function("Q_TYPE", {Value("STAT->DATA")}).text(), "D");
  EXPECT_EQ(typed, "(STAT)->DATA");
}

TEST_F(SafeTextTest, LinePositionsAreTheRuntimes) {
  const std::string text = "abc def ghi";
  const Value mine = xb::call_function("Q_MLPOS", {Value(text), Value(4), Value(2)});
  const Value runtimes = xb::call_function("MLPOS", {Value(text), Value(4), Value(2)});
  EXPECT_EQ(mine.num(), runtimes.num());
  // Equal results alone could both be a start position of 1, so the second line must lie further
  // on.
  EXPECT_GT(mine.num(), 1);
}

}  // namespace
}  // namespace qkit
