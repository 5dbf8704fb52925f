/*
 * Checks arithmetic on year-and-month texts by calling the two period functions by name through
 * the runtime, so the argument checks are covered along with the calculation. Q_ADDPERIOADA
 * answers a moved period or an empty text, while Q_DIFPERIOADE answers a signed count and reports
 * through an error text passed by reference.
 */
#include "base/periods.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using xb::Value;

class PeriodsTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(PeriodsTest, MovesPeriodsByMonths) {
  struct Case {
    Value period;
    Value months;
    const char* result;
  };
  // Counted in months, 2024.05 less 29 goes back two years to 2022.05 and five months more to
  // 2021.12.
  const Case cases[] = {
      {Value("2024.01"), Value(-1), "2023.12"}, {Value("2024.01"), Value(11), "2024.12"},
      {Value("2024.12"), Value(1), "2025.01"},  {Value("2024.05"), Value(-29), "2021.12"},
      {Value("2024.13"), Value(1), ""},         {Value("2024.1"), Value(1), ""},
      {Value("    .  "), Value(1), "    .  "},  {Value(""), Value(1), ""},
      {Value("2024.01"), Value("1"), ""},       {Value(202401), Value(1), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xb::call_function("Q_ADDPERIOADA", {c.period, c.months}).text(), c.result) << (c.period.text_or_empty());
}

TEST_F(PeriodsTest, CountsMonthsBetweenPeriods) {
  // It starts non-empty to show that a successful count clears the text.
  auto error = std::make_shared<Value>(Value("old"));
  EXPECT_EQ(xb::call_function("Q_DIFPERIOADE", {Value("2023.11"), Value("2024.02"), Value::reference(error)}).num(), 3);
  EXPECT_EQ(error->text(), "");
  EXPECT_EQ(xb::call_function("Q_DIFPERIOADE", {Value("2024.02"), Value("2023.11"), Value::reference(error)}).num(),
            -3);
  EXPECT_EQ(xb::call_function("Q_DIFPERIOADE", {Value("2024.00"), Value("2023.11"), Value::reference(error)}).num(), 0);
  EXPECT_EQ(error->text(), "Tip parametrii incorecti!");
  EXPECT_EQ(xb::call_function("Q_DIFPERIOADE", {Value("2024.01"), Value(), Value::reference(error)}).num(), 0);
  EXPECT_EQ(error->text(), "Tip parametrii incorecti!");
}

}  // namespace
}  // namespace qkit
