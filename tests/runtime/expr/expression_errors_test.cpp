/*
 * Evaluates faulty expressions and checks the error that reaches the handler, or the exception
 * when there is no handler. One table holds most cases: its loop empties the error list, installs
 * a handler that answers 99, evaluates the text and compares the first error with the row. The
 * rows share one runtime, so variables assigned by a row are still there for later ones. The
 * remaining tests look at the details of an error, at evaluation going on after it and at the
 * state left by unwinding.
 */
#include <gtest/gtest.h>

#include "expression_fixture.hpp"
#include "runtime/expr/limits.hpp"

namespace xb::testing {
namespace {

// Puts `depth` openings before the inner text and as many closings after it: nested(2, "(", "1",
// ")") gives "((1))". An empty `close` suits prefix operators.
std::string nested(int depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// The first item is written before the loop, so there is one separator fewer than items:
// repeated(3, "1", "+") gives "1+1+1". A count below 1 still gives one item.
std::string repeated(int count, std::string_view item, std::string_view separator) {
  std::string text(item);
  for (int i = 1; i < count; ++i) (text += separator) += item;
  return text;
}

// One row of the table below. A code of None turns the row round: it expects that no error is
// raised, and nothing else is checked.
struct ErrorCase {
  std::string text;
  ErrorCode code;
  std::string operation;  ///< empty: not checked
  /// The handler's value is the whole result (not when the failed operation is inside an
  /// assignment, a condition or a logical operator).
  bool substituted = true;
};

// Every kind of bad input ends as a run-time error with a description, handed to the
// handler; the handler's value stands for the result.
TEST_F(ExpressionTest, BadInputBecomesARunTimeError) {
  // The nested and repeated rows are built from kMaxExpressionDepth, so they stay beyond the limit
  // when it is changed. The HALFMAX row works the same way: with a limit of 10 each text would
  // have 6 bytes, and the sum of 12 is too long.
  const std::vector<ErrorCase> cases = {
      {"1 + 'a'", ErrorCode::Argument, "+"},
      {"'a' * 2", ErrorCode::Argument, "*"},
      {"-'a'", ErrorCode::Argument, "-"},
      {"1 = 'a'", ErrorCode::Argument, "="},
      {"{} = {}", ErrorCode::Argument, "="},
      {"1 == 'a'", ErrorCode::Argument, "=="},
      {"'abc' $ 1", ErrorCode::Argument, "$"},
      {".T. .AND. 1", ErrorCode::Argument, ".AND.", false},
      {"!5", ErrorCode::Argument, ".NOT."},
      {"IIF(1, 2, 3)", ErrorCode::Argument, "IIF", false},
      {"s := 'a', s++", ErrorCode::Argument, "++", false},
      {"1 / 0", ErrorCode::ZeroDivision, "/"},
      {"5 % 0", ErrorCode::ZeroDivision, "%"},
      {"{1, 2}[3]", ErrorCode::Bound, "array access"},
      {"{1, 2}[0]", ErrorCode::Bound, "array access"},
      {"{1, 2}[-1]", ErrorCode::Bound, "array access"},
      {"{1, 2}['x']", ErrorCode::Bound, "array access"},
      {"{'k' => 1}['j']", ErrorCode::Bound, "array access"},
      {"a := {1}, a[2] := 0", ErrorCode::Bound, "array assign", false},
      {"'abc'[1]", ErrorCode::Argument, "array access"},
      {"nosuchvariable", ErrorCode::NoVariable, "NOSUCHVARIABLE"},
      {"nosuchvariable += 1", ErrorCode::NoVariable, "NOSUCHVARIABLE"},
      {"nosuchfunction(1)", ErrorCode::NoFunction, "NOSUCHFUNCTION"},
      {"NOALIAS->X", ErrorCode::NoAlias, "NOALIAS"},
      {"NOALIAS->(1)", ErrorCode::NoAlias, "NOALIAS"},
      {"(7)->X", ErrorCode::NoAlias, ""},
      {"FIELD->X", ErrorCode::NoTable, "X"},
      {"{1}:LENGTH", ErrorCode::NoMethod, "ARRAY:LENGTH"},
      {"{=>}:MISSING", ErrorCode::NoMethod, "HASH:MISSING"},
      {"(1):M()", ErrorCode::NoMethod, "NUMERIC:M"},
      {"&(5)", ErrorCode::Argument, "&"},
      {"m := '1 +', &m", ErrorCode::Syntax, "1 +"},
      {"m := '1', &m := 2", ErrorCode::Syntax, "1", false},
      {"d := EVAL({|| 1}), 1", ErrorCode::None, ""},  // no error: the table's control case
      {"1 +", ErrorCode::Syntax, "1 +"},
      {"", ErrorCode::Syntax, ""},
      {"(1", ErrorCode::Syntax, ""},
      {"'abc", ErrorCode::Syntax, ""},
      {"1 ? 2", ErrorCode::Syntax, ""},
      {"1 2", ErrorCode::Syntax, ""},
      {"1.2.3", ErrorCode::Syntax, ""},
      {"12abc", ErrorCode::Syntax, ""},
      {"f(1", ErrorCode::Syntax, ""},
      {"{|a, a| a}", ErrorCode::Syntax, ""},
      {"1 := 2", ErrorCode::Syntax, ""},
      {"@x", ErrorCode::Syntax, ""},
      {"KINDS(@1)", ErrorCode::Syntax, ""},
      {"IIF(.T.)", ErrorCode::Syntax, ""},
      {"a:", ErrorCode::Syntax, ""},
      {"x->", ErrorCode::Syntax, ""},
      {nested(kMaxExpressionDepth + 10, "(", "1", ")"), ErrorCode::Syntax, ""},
      {nested(kMaxExpressionDepth + 10, "{", "1", "}"), ErrorCode::Syntax, ""},
      {nested(kMaxExpressionDepth + 10, "-", "1", ""), ErrorCode::Syntax, ""},
      {nested(kMaxExpressionDepth + 10, "TWICE(", "1", ")"), ErrorCode::Syntax, ""},
      {repeated(kMaxExpressionDepth * 5, "1", "+"), ErrorCode::Syntax, ""},
      {repeated(kMaxExpressionDepth * 5, "x", ":="), ErrorCode::Syntax, ""},
      {"b := {|| EVAL(b)}, EVAL(b)", ErrorCode::Limit, ""},
      {"f := {|n| IIF(n > 0, EVAL(f, n - 1), 0)}, EVAL(f, 100000)", ErrorCode::Limit, ""},
      {"m := '&m', &m", ErrorCode::Limit, "&"},
      {"m := 'EVAL({|| &m})', &m", ErrorCode::Limit, ""},
      {"d := EVAL({|| 1}), EVAL(d)", ErrorCode::Argument, "EVAL"},
      {"HALFMAX() + HALFMAX()", ErrorCode::StringOverflow, "+"},
  };
  for (const ErrorCase& c : cases) {
    // Without this, front() below would still be the error of an earlier row.
    errors.clear();
    // No failing row would give 99 by its own arithmetic, so finding it as the result shows that
    // it came from the handler.
    record_errors(Value(99));
    const Value result = evaluate(c.text);
    if (c.code == ErrorCode::None) {
      EXPECT_TRUE(errors.empty()) << c.text;
      continue;
    }
    // front() on an empty list is undefined, so this must stop the test instead of going on.
    ASSERT_FALSE(errors.empty()) << c.text;
    // The handler's answer lets evaluation continue, so more errors may follow; the row describes
    // the first.
    const ErrorInfo& e = errors.front();
    EXPECT_EQ(e.code, c.code) << c.text << ": " << describe(e);
    if (!c.operation.empty()) {
      EXPECT_EQ(e.operation, c.operation) << c.text;
    }
    EXPECT_FALSE(e.description.empty()) << c.text;
    EXPECT_TRUE(e.can_substitute) << c.text;
    // After a second error the result may stem from a later step, so the value is compared when
    // exactly one was raised.
    if (c.substituted && errors.size() == 1 && c.code != ErrorCode::Limit) {
      EXPECT_TRUE(result.identical(Value(99))) << c.text << " gave type " << result.type_letter();
    }
  }
}

TEST_F(ExpressionTest, OperatorErrorsCarryTheOperandsAndTheXbaseSubCode) {
  record_errors(Value(0));
  evaluate("1 + 'a'");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].sub_code, 1081);
  ASSERT_EQ(errors[0].args.size(), 2u);
  // The operands are kept in the order they were written: args[0] is the 1, args[1] the 'a'.
  EXPECT_EQ(errors[0].args[1].text(), "a");
  EXPECT_EQ(describe(errors[0]), "Error BASE/1081  Argument error: +");
}

TEST_F(ExpressionTest, ZeroDivisionGivesTheHandlersValueAndGoesOn) {
  record_errors(Value(0));
  // The failed division gives the handler's 0, which is assigned to x, so x + 1 is 1.
  EXPECT_EQ(evaluate("x := 10 / 0, x + 1").num(), 1);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ExpressionTest, WithoutAHandlerAnErrorIsUnhandled) {
  // No handler is set in this test. The texts fail in different phases: while operating,
  // compiling, looking up a name, subscripting, and deep inside recursion, where many frames have
  // to be unwound.
  for (const char* text : {"1 + 'a'", "1 +", "nosuch", "{1}[2]", "b := {|| EVAL(b)}, EVAL(b)"}) {
    try {
      evaluate(text);
      // ADD_FAILURE records the failure and goes on, so the remaining texts are still tried.
      ADD_FAILURE() << text << " raised nothing";
    } catch (const UnhandledError& e) {
      EXPECT_NE(e.info.code, ErrorCode::None) << text;
    }
  }
  // The stacks unwound: no frame or private is left behind.
  EXPECT_EQ(runtime.call_stack.depth(), 0u);
  // Area 1 is the one selected at the start, as nothing here selects another.
  EXPECT_EQ(runtime.tables().selected(), 1);
}

}  // namespace
}  // namespace xb::testing
