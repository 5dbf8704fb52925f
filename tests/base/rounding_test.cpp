/*
 * Covers number work where binary fractions or leftover cents would show: rounding, guarded
 * division, zero-filled texts, shares of a total, document numbers and pictures. The helpers
 * round_decimal and number_text are called directly, the rest by name through the runtime.
 * Expected numbers are compared exactly, without a tolerance, so a result must be the very double
 * that its literal gives.
 */
#include "base/rounding.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "runtime/values/number_text.hpp"

namespace qkit {
namespace {

using xb::Value;

class RoundingTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(RoundingTest, RoundsTheDecimalValueHalfAwayFromZero) {
  struct Case {
    double n;
    int decimals;
    double result;
  };
  // 1.005 is stored slightly below its written value, so multiplying by 100 and rounding would
  // give 1.00; the decimal reading gives 1.01. Negative decimals round to the left of the point:
  // 1250 to hundreds is 1300.
  const Case cases[] = {{1.005, 2, 1.01}, {-1.005, 2, -1.01}, {2.675, 2, 2.68}, {0.125, 2, 0.13}, {1234.5, 0, 1235},
                        {1250, -2, 1300}, {49, -2, 0},        {9.995, 2, 10},   {0.0004, 3, 0},   {7, 2, 7}};
  for (const Case& c : cases) EXPECT_EQ(xb::round_decimal(c.n, c.decimals), c.result) << c.n;
  EXPECT_EQ(xb::number_text(1.005, 6, 2), "  1.01");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(xb::number_text(-0.001, 5, 2), " 0.00");
  // A number too wide for its field becomes asterisks, not a shortened number.
  EXPECT_EQ(xb::number_text(12345, 3, 0), "***");
}

TEST_F(RoundingTest, DirectedRoundingNeverMovesTheWrongWay) {
  struct Case {
    const char* function;
    double n;
    double result;
  };
  // DROUND goes towards zero and UROUND away from it, so the sign does not change which digits
  // result. A value that already has two decimals must stay put, or a second rounding would move
  // it again.
  const Case cases[] = {
      {"DROUND", 2.678, 2.67}, {"DROUND", -2.678, -2.67}, {"DROUND", 2.67, 2.67}, {"DROUND", 2.672, 2.67},
      {"UROUND", 2.671, 2.68}, {"UROUND", -2.671, -2.68}, {"UROUND", 2.67, 2.67}, {"UROUND", 2.678, 2.68},
  };
  for (const Case& c : cases) {
    const Value r = xb::call_function(c.function, {Value(c.n), Value(2)});
    EXPECT_EQ(r.num(), c.result) << c.function << " " << c.n;
    // The result also carries the number of decimals with which it is to be shown.
    EXPECT_EQ(r.number_layout().decimals, 2);
  }
  EXPECT_EQ(xb::call_function("DROUND", {Value(7.9)}).num(), 7);
}

TEST_F(RoundingTest, QuantitiesAndGuardedDivision) {
  // Quantities go up to the next whole number, so 0.3 becomes 1. A negative one gives 0, and so
  // does a trace such as 0.00004, while 0.00005 already counts.
  const std::pair<double, double> quantities[] = {{0.00004, 0}, {0.3, 1}, {2.5, 3}, {-4, 0}, {0.00005, 1}};
  for (const auto& [n, result] : quantities) EXPECT_EQ(xb::call_function("OROUND", {Value(n)}).num(), result) << n;
  EXPECT_EQ(xb::call_function("Q_DIV", {Value(10), Value(4)}).num(), 2.5);
  EXPECT_EQ(xb::call_function("Q_DIV", {Value(10), Value(0)}).num(), 0);
  EXPECT_EQ(xb::call_function("Q_DIV", {Value(10), Value(0.004), Value(2)}).num(), 0);  // the divisor rounds to 0
  EXPECT_EQ(xb::call_function("Q_DIV", {Value(10), Value(3), Value(2)}).num(), 3.33);
}

TEST_F(RoundingTest, ZeroFilledTexts) {
  EXPECT_EQ(xb::call_function("STR0", {Value(5), Value(3)}).text(), "005");
  // The zeros replace the leading blanks of the formatted number, so they come before the minus
  // sign.
  EXPECT_EQ(xb::call_function("STR0", {Value(-5), Value(4)}).text(), "00-5");
  EXPECT_EQ(xb::call_function("STR0", {Value(3.14159), Value(6), Value(2)}).text(), "003.14");
  EXPECT_EQ(xb::call_function("STR0", {Value(42)}).text(), "000000000000042");
  EXPECT_EQ(xb::call_function("STR0", {Value(1234), Value(3)}).text(), "***");
}

TEST_F(RoundingTest, SharesAddUpToTheTotal) {
  const Value ones = Value::array({Value(1), Value(1), Value(1)});
  // Each share is 33.33, together 99.99; the missing 0.01 goes to the first of the equal shares.
  Value shares = xb::call_function("Q_REPARTN", {Value(100), ones, Value(100.0 / 3), Value(2)});
  ASSERT_EQ(shares.items().size(), 3u);
  EXPECT_EQ(shares.items()[0].num(), 33.34);
  EXPECT_EQ(shares.items()[1].num(), 33.33);
  EXPECT_EQ(shares.items()[2].num(), 33.33);
  // The correction goes to the largest share; without a total none is made.
  const Value weights = Value::array({Value(1), Value(-5), Value(2)});
  // The shares start as 0.5, -2.5 and 1, together -1. The total counts as -2.0 at one decimal, so
  // -1 is added to -2.5, the largest in absolute value.
  shares = xb::call_function("Q_REPARTN", {Value(-2.01), weights, Value(1.0 / 2), Value(1)});
  EXPECT_EQ(shares.items()[0].num(), 0.5);
  EXPECT_EQ(shares.items()[1].num(), -3.5);
  EXPECT_EQ(shares.items()[2].num(), 1);
  shares = xb::call_function("Q_REPARTN", {Value(), ones, Value(100.0 / 3), Value(2)});
  EXPECT_EQ(shares.items()[0].num(), 33.33);
  EXPECT_TRUE(xb::call_function("Q_REPARTN", {Value(5), Value::array(), Value(1)}).items().empty());
}

TEST_F(RoundingTest, CountsDocumentNumbersUp) {
  // The last group of digits is counted up even when text follows it. The carry stays inside the
  // group: 0099 becomes 0100, but X9 turns into X0 without gaining a digit. Texts without digits
  // stay as they are.
  const std::pair<const char*, const char*> cases[] = {{"FACT", "FACT"},       {"12", "13"},       {"X9", "X0"},
                                                       {"A0099/X", "A0100/X"}, {"A1B09", "A1B10"}, {"", ""}};
  for (const auto& [number, next] : cases)
    EXPECT_EQ(xb::call_function("Q_INCNRDOC", {Value(number)}).text(), next) << number;
  // A number, unlike a text of digits, comes back unchanged.
  EXPECT_EQ(xb::call_function("Q_INCNRDOC", {Value(7)}).num(), 7);
}

TEST_F(RoundingTest, PicturesReadTheRomanianWayThroughTheRuntimesFormatter) {
  // The point groups thousands and the comma marks decimals, both in the picture and in the
  // result; the width of the picture is kept.
  EXPECT_EQ(xb::call_function("Q_TRANSFORM", {Value(1234.5), Value("999.999,99")}).text(), "  1.234,50");
  EXPECT_EQ(xb::call_function("Q_TRANSFORM", {Value(-7.25), Value("@Z 99,9")}).text(), "-7,3");
}

TEST_F(RoundingTest, PicturesReadTheRomanianWay) {
  // The runtime's formatter writes the English way; record what it is asked.
  static std::string picture_seen;
  // This replaces the runtime's own TRANSFORM for the test, so the fixed reply shows the swap of
  // separators on the way back.
  runtime.functions.add_native("TRANSFORM", [](xb::Args args) {
    picture_seen = args[1].text();
    return Value("1,234.50");
  });
  EXPECT_EQ(xb::call_function("Q_TRANSFORM", {Value(1234.5), Value("999.999,99")}).text(), "1.234,50");
  EXPECT_EQ(picture_seen, "999,999.99");
  // Only the part after the blank is swapped; the point in the function part before it stays. The
  // next picture has no blank and passes through whole.
  xb::call_function("Q_TRANSFORM", {Value(1234.5), Value("@Z. 999.999,99")});
  EXPECT_EQ(picture_seen, "@Z. 999,999.99");
  xb::call_function("Q_TRANSFORM", {Value(1234.5), Value("@E,.")});
  EXPECT_EQ(picture_seen, "@E,.");
}

}  // namespace
}  // namespace qkit
