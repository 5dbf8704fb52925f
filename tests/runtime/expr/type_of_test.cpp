/*
 * Asks type_of for the type letters of many texts and checks that asking has no effect. The table
 * runs in one runtime with an open area and a few variables. The checks after the loop cover the
 * table as a whole: no error reached the handler, COUNTER() never ran and no variable was created
 * or changed.
 */
#include <gtest/gtest.h>

#include "expression_fixture.hpp"

namespace xb::testing {
namespace {

TEST_F(ExpressionTest, TypeTellsTheTypeWithoutSideEffects) {
  open_area(1, "CUST", {{"NAME", Value("Ana")}, {"NOTES", Value::memo("long")}});
  runtime.variables.declare_public("D", Date::from_ymd(2024, 1, 31));
  runtime.variables.declare_public("A", Value::array({Value(1), Value("x")}));
  runtime.variables.declare_public("H", Value(std::make_shared<HashData>()));
  record_errors();
  struct Case {
    const char* text;
    const char* type;
  };
  // "U" stands for NIL or a run-time error, "UI" for a text that would have to run something with
  // side effects, "UE" for one that does not compile. TWICE is registered as pure and so is run;
  // COUNTER is not. &('1 +') gives "U", since the text around the macro compiles.
  const Case cases[] = {
      {"1", "N"},
      {"'a' + 'b'", "C"},
      {".T.", "L"},
      {"NIL", "U"},
      {"D + 1", "D"},
      {"D - D", "N"},
      {"NAME", "C"},
      {"NOTES", "M"},
      {"CUST->NAME", "C"},
      {"CUST->(NAME)", "C"},
      {"(CUST)->NAME + 'x'", "C"},
      {"(NOSUCHALIAS)->NAME", "U"},
      {"A", "A"},
      {"A[2]", "C"},
      {"A[3]", "U"},
      {"H", "H"},
      {"{'k' => 1}:K", "N"},
      {"{|| x := 1}", "B"},
      {"{|| nosuch()}", "B"},
      {"TWICE(2) + 1", "N"},
      {"VALTYPE(1)", "C"},
      {"TYPE('1')", "C"},
      {"IIF(.T., 1, COUNTER())", "N"},
      {"nosuch", "U"},
      {"nosuch()", "U"},
      {"NOALIAS->X", "U"},
      {"CUST->NOFIELD", "U"},
      {"1 + 'a'", "U"},
      {"1 / 0", "U"},
      {"&('1 +')", "U"},
      {"COUNTER()", "UI"},
      {"TWICE(COUNTER())", "UI"},
      {"EVAL({|| 1})", "UI"},
      {"x := 1", "UI"},
      {"A[1] := 2", "UI"},
      {"H:K := 2", "UI"},
      {"D++", "UI"},
      {"TWICE(@fresh)", "U"},
      {"SETREF(@fresh)", "UI"},
      {"1 +", "UE"},
      {"{|| 1 +}", "UE"},
      {"", "UE"},
  };
  for (const Case& c : cases) EXPECT_EQ(type_of(c.text), c.type) << c.text;
  // The message is built only if the check fails, when front() exists.
  EXPECT_TRUE(errors.empty()) << describe(errors.front());
  EXPECT_EQ(counter_calls, 0);
  EXPECT_FALSE(runtime.variables.find("X"));
  EXPECT_FALSE(runtime.variables.find("FRESH"));
  EXPECT_EQ(variable("A").items()[0].num(), 1);
  EXPECT_EQ(variable("D").date(), Date::from_ymd(2024, 1, 31));
}

TEST_F(ExpressionTest, TypeLeavesTheErrorHandlerInPlace) {
  record_errors(Value(5));
  EXPECT_EQ(evaluate("TYPE('1 + nosuch')").text(), "U");
  EXPECT_EQ(evaluate("1 + 'a'").num(), 5);
  // The error inside TYPE was not recorded, the later one was.
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace xb::testing
