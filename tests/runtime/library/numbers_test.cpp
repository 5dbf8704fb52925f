/*
 * Checks the number functions and their conversion to text, mostly through tables of calls and
 * expected values. A number carries a width and decimals besides its value, and the tests follow
 * both: decimals through the expected values, width through STR or the number's layout. Wrong
 * arguments are checked by error code and by the function name the error carries.
 */
#include "runtime/library/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/runtime.hpp"
#include "support/calls.hpp"

namespace xb {
namespace {

using testing::Call;
using testing::error_of;
using testing::expect_calls;

/// A number with `decimals` places (the width does not take part in the comparison).
Value N(double value, int decimals) { return Value::number(value, 10, decimals); }

class NumberFunctions : public ::testing::Test {
 protected:
  Runtime runtime;
};

TEST_F(NumberFunctions, RoundingWorksOnTheDecimalValue) {
  // As a double, 1.005 lies slightly below its decimal value, so rounding the binary number would
  // give 1.00. The expected 1.01 needs rounding on the decimal digits. Halves go away from zero,
  // so -2.5 becomes -3, and negative places round to tens or hundreds.
  expect_calls({
      {"ROUND", {N(1.005, 3), 2}, N(1.01, 2)},
      {"ROUND", {N(2.675, 3), 2}, N(2.68, 2)},
      {"ROUND", {N(-1.005, 3), 2}, N(-1.01, 2)},
      {"ROUND", {N(-2.5, 1), 0}, N(-3, 0)},
      {"ROUND", {1250, -2}, N(1300, 0)},
      {"ROUND", {N(0.1 + 0.2, 2), 1}, N(0.3, 1)},
      {"INT", {N(-7.9, 2)}, N(-7, 0)},
      {"INT", {N(7.9, 2)}, N(7, 0)},
      {"ABS", {N(-3.5, 2)}, N(3.5, 2)},
  });
  // INT keeps the integer places of a field's number; ROUND shows its decimals.
  const Value whole = call_function("INT", {Value::number(-7.9, 12, 2)});
  // A field 12 wide with 2 decimals has 12 - 2 - 1 = 9 integer places, so the result takes nine
  // columns.
  EXPECT_EQ(call_function("STR", {whole}).text(), "       -7");
  EXPECT_EQ(call_function("STR", {call_function("ROUND", {N(1.005, 3), 2})}).text(), "         1.01");
}

TEST_F(NumberFunctions, ArithmeticFunctions) {
  // SQRT, EXP and LOG take their decimals from this setting, hence the 2 in their expected
  // results.
  runtime.settings.decimals = 2;
  const Date earlier = Date::from_ymd(2024, 1, 1), later = Date::from_ymd(2024, 2, 1);
  // The C++ remainder of -1 by 3 is -1; adding the divisor gives the expected 2. SQRT of a
  // negative number gives 0 and LOG of 0 minus infinity, both without an error.
  expect_calls({
      {"MOD", {7, 3}, N(1, 0)},
      {"MOD", {-1, 3}, N(2, 0)},  // the sign of the divisor
      {"MOD", {1, -3}, N(-2, 0)},
      {"MOD", {N(5.5, 1), 2}, N(1.5, 1)},
      {"MOD", {6, 3}, N(0, 0)},
      {"MAX", {1, 2}, 2},
      {"MIN", {1, 2}, 1},
      {"MAX", {later, earlier}, later},
      {"MIN", {later, earlier}, earlier},
      {"SQRT", {16}, N(4, 2)},
      {"SQRT", {-4}, N(0, 2)},
      {"EXP", {0}, N(1, 2)},
      {"LOG", {1}, N(0, 2)},
      {"LOG", {0}, N(-std::numeric_limits<double>::infinity(), 2)},
      {"VAL", {"12.50"}, N(12.5, 2)},
      {"VAL", {"x"}, N(0, 0)},
  });
  // MAX keeps the layout of the number it chose.
  EXPECT_EQ(call_function("MAX", {Value::number(2.5, 8, 3), 1}).number_layout().width, 8);
  // Infinity has no digits to show, so STR fills the width with stars.
  EXPECT_EQ(call_function("STR", {N(-std::numeric_limits<double>::infinity(), 2)}).text(), "**********");
}

TEST_F(NumberFunctions, StrAndStrzero) {
  // A number too wide for its field becomes stars, not cut digits. Width 0 falls back to 10 and
  // negative decimals count as 0, so 1.5 shows as 2. STRZERO puts the sign ahead of the zeros: -5
  // in 4 columns is "-005".
  expect_calls({
      {"STR", {Value::number(1.005, 10, 3)}, "     1.005"},
      {"STR", {N(1.005, 3), 10, 2}, "      1.01"},
      {"STR", {N(3.7, 1), 5}, "    4"},
      {"STR", {12345, 3}, "***"},
      {"STR", {5, 0}, "         5"},
      {"STR", {N(1.5, 1), 6, -1}, "     2"},
      {"STR", {-5, 4}, "  -5"},
      {"STR", {N(0.125, 3), 6, 2}, "  0.13"},
      {"STR", {N(2.5, 1), Value(), 2}, "         2.50"},
      {"STRZERO", {5, 3}, "005"},
      {"STRZERO", {-5, 4}, "-005"},
      {"STRZERO", {N(12.5, 1), 6, 1}, "0012.5"},
      {"STRZERO", {12345, 3}, "***"},
      {"STRZERO", {7}, "0000000007"},
  });
}

TEST_F(NumberFunctions, Errors) {
  // The width is checked against a limit, so a mistaken number does not ask for a text of a
  // billion characters.
  EXPECT_EQ(error_of("STR", {1, 1e9}).code, ErrorCode::Limit);
  EXPECT_EQ(error_of("MOD", {1, 0}).code, ErrorCode::ZeroDivision);
  // Covers missing arguments as well as wrong kinds. MAX also refuses a number paired with a date,
  // though it accepts two of either.
  const std::vector<Call> wrong_kinds = {
      {"ROUND", {"1", 2}, {}}, {"ROUND", {1}, {}},  {"MAX", {1, Date::from_ymd(2024, 1, 1)}, {}},
      {"MIN", {"a", "b"}, {}}, {"STR", {"1"}, {}},  {"VAL", {1}, {}},
      {"ABS", {Value()}, {}},  {"SQRT", {"4"}, {}},
  };
  for (const Call& call : wrong_kinds) {
    const ErrorInfo e = error_of(call.name, call.args);
    EXPECT_EQ(e.code, ErrorCode::Argument) << call.name;
    EXPECT_EQ(e.operation, call.name);
  }
}

}  // namespace
}  // namespace xb
