/*
 * Checks the script functions that spell whole numbers and money amounts as Romanian words. The
 * tests call them by name through xb::call_function with script values as arguments and compare
 * the returned text. Q_NRLITERE takes a number, a line width and a gender, Q_MONLITERE an amount
 * and a currency, and Q_LEILITERE an amount and a width. Arguments that cannot be spelled end the
 * program, which expect_end observes as an exit code and a message.
 */
#include "base/number_words.hpp"

#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using testing::expect_end;
using xb::Value;

class NumberWordsTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(NumberWordsTest, WritesNumbersInWords) {
  struct Case {
    Value number;
    const char* gender;
    const char* words;
  };
  // The fraction is cut, not rounded: 1234.99 reads as 1234 and the text "0012.7" as 12. One
  // changes form with what follows it: "unu" alone, "una" before a hundred or a thousand, "un"
  // before a million. Thirteen digits are too many and give "***".
  const Case cases[] = {
      {Value(0), "", "zero"},
      {Value(1), "", "unu"},
      {Value(2), "N", "doua"},
      {Value(12), "", "douasprezece"},
      {Value(16), "", "saisprezece"},
      {Value(10), "", "zece"},
      {Value(21), "F", "douazecisiuna"},
      {Value(60), "", "saizeci"},
      {Value(100), "", "unasuta"},
      {Value(215), "", "douasutecincisprezece"},
      {Value(999), "", "nouasutenouazecisinoua"},
      {Value(1000), "", "unamie"},
      {Value(2000), "", "douamii"},
      {Value(21000), "", "douazecisiunamii"},
      {Value(1000000), "", "unmilion"},
      {Value(1000001), "", "unmilionunu"},
      {Value(2001021), "", "douamilioaneunamiedouazecisiunu"},
      {Value(3000000000.0), "", "treimiliarde"},
      {Value(1234.99), "", "unamiedouasutetreizecisipatru"},
      {Value("0012.7"), "", "douasprezece"},
      {Value(1234567890123.0), "", "***"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xb::call_function("Q_NRLITERE", {c.number, Value(), Value(c.gender)}).text(), c.words) << c.words;
}

TEST_F(NumberWordsTest, WritesAmountsWithCurrencyAndFraction) {
  struct Case {
    Value amount;
    Value currency;
    const char* words;
  };
  // Amounts are rounded to two decimals before whole and fraction are split, so 1.995 carries to
  // 2.00, and 0.999 to 1.00, which then takes the singular "leu". EUR has no name for its
  // fraction, so the text ends in a blank after the digits.
  const Case cases[] = {
      {Value(1234.5), Value(), "Unamiedouasutetreizecisipatru lei 50 bani"},
      {Value(1), Value(), "Un leu 00 bani"},
      {Value(0.5), Value(), "Zero lei 50 bani"},
      {Value(2), Value("EUR"), "Doi EUR 00 "},
      {Value(1), Value("EUR"), "Unu EUR 00 "},
      {Value::number(1.995, 10, 3), Value(), "Doi lei 00 bani"},
      {Value::number(0.999, 10, 3), Value(), "Un leu 00 bani"},
      {Value("12.05"), Value(), "Douasprezece lei 05 bani"},
      {Value(1234567890123.0), Value(), "*** lei"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xb::call_function("Q_MONLITERE", {c.amount, c.currency}).text(), c.words) << c.words;
  EXPECT_EQ(xb::call_function("Q_LEILITERE", {Value(3.1)}).text(), "Trei lei 10 bani");
}

TEST_F(NumberWordsTest, AWidthMakesWholeLinesEndedByDashes) {
  // The plain text has 98 characters, so a width of 40 needs at least three lines, and 120 - 98
  // leaves 22 or more dashes.
  const int width = 40;
  const std::string words = xb::call_function("Q_LEILITERE", {Value(777777777.77), Value(width)}).text();
  ASSERT_EQ(words.size() % width, 0u) << words;
  EXPECT_GT(words.size(), static_cast<std::size_t>(width));
  EXPECT_EQ(words.back(), '-');
  // No group's words are split: the text without the fill reads as on one line.
  std::string joined;
  for (std::size_t i = 0; i < words.size(); i += width) {
    std::string line = words.substr(i, width);
    // On a line of dashes alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of('-') + 1);
    joined += line;
  }
  EXPECT_EQ(joined,
            "Saptesutesaptezecisisaptemilioanesaptesutesaptezecisisaptemiisaptesutesaptezecisisapte"
            " lei 77 bani");
  EXPECT_EQ(xb::call_function("Q_NRLITERE", {Value("1234567890123"), Value(width)}).text(), std::string(width, '*'));
  // A width below 35 counts as none.
  EXPECT_EQ(xb::call_function("Q_LEILITERE", {Value(2), Value(34)}).text(), "Doi lei 00 bani");
}

TEST_F(NumberWordsTest, WrongArgumentsEndTheProgram) {
  expect_end("Q_NRLITERE", {Value(-5)}, 1, "parametru q_NrLitere");
  expect_end("Q_NRLITERE", {Value("12a")}, 1, "parametru q_NrLitere");
  expect_end("Q_NRLITERE", {Value(xb::Date())}, 1, "parametru q_NrLitere");
  // Both money functions report under the same name, q_LeiLiter.
  expect_end("Q_MONLITERE", {Value(true)}, 1, "parametru q_LeiLiter");
  expect_end("Q_LEILITERE", {Value()}, 1, "parametru q_LeiLiter");
}

}  // namespace
}  // namespace qkit
