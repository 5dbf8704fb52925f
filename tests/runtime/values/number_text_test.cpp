/*
 * Checks the path of a number to and from text: decimal rounding, right-aligned output in a given
 * width, the default layout a number carries, and parsing of typed text. Rounding works on the
 * decimal value a user would read, so binary noise just below a half does not pull the result
 * down. Parsing returns the value together with the width and decimals that the default output
 * form uses later.
 */
#include "runtime/values/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace xb {
namespace {

struct RoundCase {
  double value;
  int decimals;
  double expected;
};

TEST(NumberText, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  // Negative `decimals` round to the left of the point: 1250 at -2 gives 1300, and 49 at -2 gives
  // 0. The comparison below is exact, so a result must be the very double nearest to the expected
  // decimal.
  const RoundCase cases[] = {
      {1.005, 2, 1.01},  // binary 1.00499999...: the typed amount rounds up
      {2.675, 2, 2.68},
      {-1.005, 2, -1.01},
      {1.004999, 2, 1.0},
      {0.5, 0, 1},
      {-0.5, 0, -1},
      {9.995, 2, 10.0},
      {1234.5, -1, 1230},
      {1250, -2, 1300},
      {49, -2, 0},
      {95, -1, 100},
      {1e-20, 2, 0},
      {123456789012.345, 2, 123456789012.35},
      {0.125, 5, 0.125},
      // Products whose binary value falls just below the half: the tax is still exact.
      {2.5 * 1.19, 2, 2.98},
      {1.9 * 1.05, 2, 2.0},
      {4.5 * 0.09, 2, 0.41},
      {7.5 * 1.19, 2, 8.93},
      // Integer digits are never noise.
      {1234567890123456.0, 0, 1234567890123456.0},
      {98765432109876543.0, -1, 98765432109876540.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(round_decimal(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
  EXPECT_TRUE(std::isinf(round_decimal(std::numeric_limits<double>::infinity(), 2)));
}

struct StrCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(NumberText, WritesRightAlignedWithAsterisksWhenItDoesNotFit) {
  // The width counts the sign and the point: 0.5 with two decimals needs the four characters of
  // "0.50", so width 3 gives asterisks. Width 0 gives an empty text. A negative value that rounds
  // to zero loses its sign, as -0.001 shows.
  const StrCase cases[] = {
      {1.005, 10, 2, "      1.01"},
      {2.5 * 1.19, 6, 2, "  2.98"},
      {0.1 + 0.2, 19, 17, "0.30000000000000000"},
      {1234567890123456.0, 16, 0, "1234567890123456"},
      {-0.001, 6, 2, "  0.00"},
      {-12.5, 6, 1, " -12.5"},
      {3.14159, 8, 0, "       3"},
      {12345, 4, 0, "****"},
      {-123, 3, 0, "***"},
      {0.5, 3, 2, "***"},
      {0.5, 4, 2, "0.50"},
      {2.5, 1, 0, "3"},
      {1e15, 16, 0, "1000000000000000"},
      {7, 0, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value, c.width, c.decimals), c.expected) << c.value;
  EXPECT_EQ(number_text(std::numeric_limits<double>::quiet_NaN(), 5, 0), "*****");
  EXPECT_EQ(number_text(std::numeric_limits<double>::infinity(), 3, 0), "***");
  // A request for more decimals than the width can show builds no huge text.
  EXPECT_EQ(number_text(1, 4, 1000000000), "****");
}

TEST(NumberText, DefaultFormFollowsTheLayout) {
  EXPECT_EQ(number_text(Number{42, 10, 0}), "        42");
  EXPECT_EQ(number_text(Number{-3.1, 8, 3}), "  -3.100");
  // The value needs 14 characters with its two decimals, so the computed layout has to be wider
  // than the ten places of a small number.
  const Number big = computed_number(12345678901.5, 2);
  EXPECT_EQ(big.decimals, 2);
  EXPECT_EQ(number_text(big), "12345678901.50");
  EXPECT_EQ(computed_number(1, 40).decimals, kMaxLayoutDecimals);
}

struct ValCase {
  const char* text;
  double value;
  int decimals;
  int width;
};

TEST(NumberText, ParsesLikeVal) {
  // The width is at least 10 for the integer part, plus one for the point and one per decimal:
  // "12.345" gives 10 + 1 + 3 = 14. Eleven integer digits raise it to 11. Parsing stops at the
  // first character that does not fit, so "1,5" is 1, and text without digits is 0.
  const ValCase cases[] = {
      {"12.345", 12.345, 3, 14}, {"  -7", -7, 0, 10}, {"+3.10", 3.1, 2, 13},
      {"1,5", 1, 0, 10},         {"abc", 0, 0, 10},   {".5", 0.5, 1, 12},
      {"5.", 5, 0, 10},          {"-", 0, 0, 10},     {"12345678901", 12345678901, 0, 11},
      {"\t8x9", 8, 0, 10},       {"", 0, 0, 10},
  };
  for (const auto& c : cases) {
    const Number n = parse_number(c.text);
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.decimals, c.decimals) << c.text;
    EXPECT_EQ(n.width, c.width) << c.text;
  }
  // 400 nines exceed the range of a double and become infinity; a 1 in the 401st decimal place is
  // too small for one and becomes 0.
  EXPECT_TRUE(std::isinf(parse_number(std::string(400, '9')).value));
  EXPECT_EQ(parse_number("0." + std::string(400, '0') + "1").value, 0);
  EXPECT_EQ(parse_number("1." + std::string(40, '5')).decimals, kMaxLayoutDecimals);
}

}  // namespace
}  // namespace xb
