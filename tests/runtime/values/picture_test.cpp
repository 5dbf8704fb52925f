/*
 * Checks picture strings, which describe how a value is shown and which characters may be typed.
 * `Picture::parse` splits the string into function flags and a template mask; `transform` then
 * applies both to a value, and `accept` judges one typed character at one template place. The type
 * of the value matters throughout, since the same place can behave differently for texts, numbers
 * and logicals. Dates and the default forms also depend on the runtime settings.
 */
#include "runtime/values/picture.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"

namespace xb {
namespace {

TEST(Picture, SplitsFunctionsFromTheTemplate) {
  // Functions run from "@" to the first blank and the rest is the mask. The digits after S belong
  // to it, so S40 sets a scroll width of 40.
  const Picture p = Picture::parse("@!KS40 XXX-99");
  EXPECT_TRUE(p.functions.upper);
  EXPECT_TRUE(p.functions.clear_on_first_key);
  EXPECT_EQ(p.functions.scroll_width, 40);
  EXPECT_FALSE(p.functions.insert_literals);
  EXPECT_EQ(p.mask, "XXX-99");

  // Lower-case x lets characters above 127 in; upper-case X is the debit mark.
  EXPECT_TRUE(Picture::parse("@x").functions.extended);
  EXPECT_FALSE(Picture::parse("@x").functions.debit);
  EXPECT_TRUE(Picture::parse("@X").functions.debit);
  EXPECT_FALSE(Picture::parse("@X").functions.extended);
  EXPECT_EQ(Picture::parse("@ks12").functions.scroll_width, 12);
  EXPECT_TRUE(Picture::parse("@rz,").functions.blank_zero);

  // Without a leading "@" the whole string is the mask, and the point divides its places into
  // three integer digits and two decimals.
  const Picture plain = Picture::parse("999.99");
  EXPECT_EQ(plain.mask, "999.99");
  EXPECT_FALSE(plain.functions.upper);
  EXPECT_EQ(plain.number_places().integer, 3);
  EXPECT_EQ(plain.number_places().decimals, 2);
  EXPECT_TRUE(Picture::parse("@").mask.empty());
  EXPECT_TRUE(Picture::is_place('A', Type::Text));
  EXPECT_FALSE(Picture::is_place('A', Type::Number));
  EXPECT_TRUE(Picture::is_place('*', Type::Number));
}

struct Case {
  Value value;
  const char* picture;
  const char* expected;
};

class TransformTest : public ::testing::Test {
 protected:
  // Parses each picture anew and names the value's type and the picture on failure, since a wrong
  // result alone would not tell which row it came from.
  static void check(const std::vector<Case>& cases) {
    for (const auto& c : cases)
      EXPECT_EQ(transform(c.value, Picture::parse(c.picture)), c.expected)
          << "value of type " << c.value.type_letter() << ", picture \"" << c.picture << "\"";
  }
  // Built before each test body, so a changed setting such as the date format does not reach the
  // next test.
  Runtime runtime;
};

TEST_F(TransformTest, Texts) {
  // Without @R a literal uses up a character of the value, so "abcdef" under "XX-XX" loses its
  // "c"; with @R the literal is inserted and the "c" stays. A short text is padded to the mask,
  // and an empty value gives an empty text.
  check({
      {"abc", "@!", "ABC"},
      {"abcdef", "XX-XX", "ab-de"},  // a literal stands over the value's character
      {"abcdef", "@R XX-XX", "ab-cd"},
      {"1234567890", "@R 999.999.9999", "123.456.7890"},
      {"ab", "XXXX", "ab  "},
      {"abc", "!XX", "Abc"},
      {"abc", "", "abc"},
      {"abc", "@K", "abc"},
      {Value::memo("memo"), "@!", "MEMO"},
      {Value(), "999", ""},
  });
}

TEST_F(TransformTest, Numbers) {
  // The arguments after the value are width and decimals. An empty picture falls back on them:
  // 1234.50 is padded to 12 characters.
  const Value amount = Value::number(1234.5, 12, 2);
  // A number that does not fit turns its digit places into asterisks and keeps the point: 123.4
  // under "99.99" is "**.**". The sign needs a place too, so -0.5 under "9.99" gives up its
  // leading zero and becomes "-.50". The comma and point of the mask are swapped by @E.
  check({
      {amount, "9,999.99", "1,234.50"},
      {amount, "@E 9,999.99", "1.234,50"},
      {amount, "", "     1234.50"},
      {amount, "@E", "     1234,50"},
      {Value(12), "9,999", "   12"},
      {Value(-123), "9,999", " -123"},  // the sign stands next to the digits, not before a comma
      {Value(-1234), "99,999", "-1,234"},
      {Value(12345), "999", "***"},
      {Value::number(123.4, 6, 1), "99.99", "**.**"},
      {Value::number(0.5, 4, 1), ".99", ".50"},
      {Value::number(-0.5, 4, 1), "9.99", "-.50"},
      {Value::number(1.005, 5, 3), "9.99", "1.01"},
      {Value(0), "@Z 999", "   "},
      {Value::number(0.001, 5, 3), "@Z 9.99", "    "},  // zero once rounded to what is shown
      {Value(5), "@B 9999", "5   "},
      {Value(-5), "@( 999", "( 5)"},  // "(" at the left edge, over the blank the sign had
      {Value(-5), "@) 999", " (5)"},
      {Value(-555), "@( 999", "(555)"},
      {Value(5), "@( 999", "  5"},
      {Value(5), "@C 999", "  5 CR"},
      {Value(-5), "@C 999", " -5"},
      {Value(-5), "@X 999", "  5 DB"},
      {Value(5), "@X 999", "  5"},
      {Value(12), "$$$$", "$$12"},
      {Value(12), "***,***", "*****12"},
      {Value(7), "999 lei", "  7 lei"},
      {Value::number(12345678.9, 12, 2), "999,999,999.99", " 12,345,678.90"},
      {Value::number(-12345678.9, 12, 2), "@E 999,999,999.99", "-12.345.678,90"},
  });
}

TEST_F(TransformTest, DatesFollowTheDateFormat) {
  const Value d = Date::from_ymd(2024, 3, 5);
  check({{d, "", "05/03/2024"}, {d, "@D", "05/03/2024"}, {d, "@E", "05/03/2024"}, {Date(), "@D", "  /  /    "}});
  // From here the month comes first with a two-digit year. @E still puts the day first but keeps
  // the short year, and a digit mask leaves the date format in charge.
  runtime.settings.date_format = "mm/dd/yy";
  check({{d, "", "03/05/24"}, {d, "@E", "05/03/24"}, {d, "99/99/99", "03/05/24"}});
}

TEST_F(TransformTest, Logicals) {
  // A Y place shows Y or N and an L place T or F. One value fills one place, so the second L stays
  // blank.
  check({{true, "", "T"},
         {false, "", "F"},
         {false, "Y", "N"},
         {true, "L", "T"},
         {true, "[Y]", "[Y]"},
         {false, "LL", "F "}});
}

struct AcceptCase {
  const char* picture;
  char place;
  char typed;
  Type type;
  std::optional<char> expected;
};

TEST_F(TransformTest, TemplatePlacesAcceptWhatTheyStandFor) {
  // An empty optional means the key is rejected; otherwise `accept` returns the character to
  // store, which may differ from the typed one.
  const std::optional<char> refused;
  // A 9 place takes a minus for numbers but not for texts. Logical places store capitals, and Y
  // takes "n" but not "t", while L also takes "y". With @A even an X place refuses a point.
  const AcceptCase cases[] = {
      {"", '9', '5', Type::Text, '5'},        {"", '9', '-', Type::Text, refused},
      {"", '9', '-', Type::Number, '-'},      {"", '9', 'a', Type::Number, refused},
      {"", '#', ' ', Type::Text, ' '},        {"", '#', 'x', Type::Text, refused},
      {"", 'A', 'q', Type::Text, 'q'},        {"", 'A', '1', Type::Text, refused},
      {"@!", 'A', 'q', Type::Text, 'Q'},      {"", 'N', '1', Type::Text, '1'},
      {"", 'N', '.', Type::Text, refused},    {"", 'L', 'y', Type::Logical, 'Y'},
      {"", 'L', 'x', Type::Logical, refused}, {"", 'Y', 't', Type::Logical, refused},
      {"", 'Y', 'n', Type::Logical, 'N'},     {"", '!', 'q', Type::Text, 'Q'},
      {"", 'X', '.', Type::Text, '.'},        {"@A", 'X', '.', Type::Text, refused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Picture::parse(c.picture).accept(c.place, c.typed, c.type), c.expected)
        << c.picture << " place " << c.place << " typed " << c.typed;
}

}  // namespace
}  // namespace xb
