/*
 * Evaluates expression texts and compares their values, types and side effects, from plain
 * operators to work areas, code blocks, references and macros. Many tests hand a table to
 * expect_cases, which evaluates the rows in order within the test's one runtime, so a row may
 * build on what an earlier row assigned. Where the result alone proves too little, the test then
 * reads variables, fields, recorded errors or the call counter. Unless a test calls record_errors,
 * an error in an expression leaves evaluate as an exception.
 */
#include <gtest/gtest.h>

#include "expression_fixture.hpp"

namespace xb::testing {
namespace {

// The fixture does not register this one; a test adds it after compiling a call to it.
double LATER(double n) { return n + 1; }

/// An object with one member, TOTAL, and one method, ADD(n), which gives the new total.
class Tally : public ObjectData {
 public:
  std::string class_name() const override { return "TALLY"; }
  // The comparison is exact because member names arrive in upper case, however the expression
  // writes them: t:total and t:Total both reach TOTAL. Other names go to the base class, which
  // raises the error.
  Value get(std::string_view member) override { return member == "TOTAL" ? Value(total_) : ObjectData::get(member); }
  void set(std::string_view member, Value value) override {
    if (member != "TOTAL") return ObjectData::set(member, std::move(value));
    total_ = value.num();
  }
  Value call(std::string_view method, Args args) override {
    if (method != "ADD") return ObjectData::call(method, args);
    // Each argument is added, and with none the total stays as it is. deref() lets a variable
    // passed by reference count with its value.
    for (const Value& a : args) total_ += a.deref().num();
    return total_;
  }
  // Has to be kept in step by hand with the names that get, set and call accept.
  bool has(std::string_view name) const override { return name == "TOTAL" || name == "ADD"; }

 private:
  double total_ = 0;
};

struct Case {
  const char* text;
  Value expected;
};

// The order of the rows matters, since they share variables.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Value got = evaluate(c.text);
    EXPECT_TRUE(got.identical(c.expected)) << c.text << " gave type " << got.type_letter();
  }
}

TEST_F(ExpressionTest, OperatorsFollowXbaseRules) {
  // Rows worth knowing: powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and a sign binds
  // tighter than a power, so -2 ** 2 is 4. A remainder has the sign of the left operand. Text
  // minus text moves the trailing blanks of the left one to the end. An empty text is not
  // contained in another.
  expect_cases({
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 / 4", 2.5},
      {"7 % 3", 1},
      {"-7 % 3", -1},
      {"7 % -3", 1},
      {"7.5 % 2", 1.5},
      {"100000000000000000 % 7", 5},
      {"2 ** 10", 1024},
      {"2 ^ 3 ^ 2", 64},
      {"-2 ** 2", 4},
      {"- -3", 3},
      {"'ab' + [cd] + \"ef\"", "abcdef"},
      {"'ab  ' - 'cd'", "abcd  "},
      {"[a'b]", "a'b"},
      {".T. .AND. .F.", false},
      {".f. .or. .t.", true},
      {"!.T.", false},
      {".NOT. 1 = 2", true},
      {"!1 == 1 .OR. .T.", true},
      {"1 < 2 .AND. 'b' > 'a'", true},
      {"NIL == NIL", true},
      {"NIL = 1", false},
      {"1 != NIL", true},
      {".F. < .T.", true},
      {"'' $ 'abc'", false},
      {"'b' $ 'abc'", true},
      {"'abd' $ 'abc'", false},
      {"(1, 'two', 3)", 3},
      {"IIF(.T., 1, 2)", 1},
      {"IF(1 > 2, 'a', 'b')", "b"},
      {"IIF(.F., 1)", Value()},
  });
}

TEST_F(ExpressionTest, TextsAreBytesWithNulAllowed) {
  using namespace std::string_literals;
  // The s suffix keeps the full length; a plain C string would end at the NUL and the expression
  // would be cut off there.
  EXPECT_TRUE(evaluate("'a\0b' + \"c\" == 'a\0bc'"s).logical());
  EXPECT_EQ(evaluate("'a\0b' + 'c'"s).text(), "a\0bc"s);
}

TEST_F(ExpressionTest, PrefixComparisonDependsOnTheExactSetting) {
  // With the setting off, the comparison stops at the end of the right text: 'abc' = 'ab' holds,
  // 'ab' = 'abc' does not. 'abc' > 'ab' is therefore false, as the two count as equal. == ignores
  // the setting.
  const std::vector<Case> off = {
      {"'abc' = 'ab'", true},   {"'ab' = 'abc'", false},  {"'abc' = ''", true},     {"'abc' == 'ab'", false},
      {"'abc' != 'ab'", false}, {"'abc' <> 'abd'", true}, {"'abc' # 'abc'", false}, {"'abc' >= 'ab'", true},
      {"'abc' > 'ab'", false},  {"'ab' < 'abc'", true},   {"'b' > 'abc'", true},    {"'abc  ' = 'abc'", true},
      {"'abc' == 'abc'", true},
  };
  expect_cases(off);
  runtime.settings.exact = true;
  // Now the lengths count, except that trailing blanks are still ignored by =, though not by ==.
  expect_cases({
      {"'abc' = 'ab'", false},
      {"'abc' != 'ab'", true},
      {"'abc' > 'ab'", true},
      {"'abc  ' = 'abc'", true},
      {"'abc  ' == 'abc'", false},
      {"'' = 'abc'", false},
  });
}

TEST_F(ExpressionTest, NumbersCarryTheLayoutOfTheirDefaultText) {
  struct Layout {
    const char* text;
    double value;
    int width;
    int decimals;
  };
  // Whole digits take at least 10 places, and decimals add their number plus one for the point:
  // 1.50 gives 10 + 1 + 2 = 13. A sum takes the larger number of decimals and a product adds them,
  // so 1.5 * 2.25 has 1 + 2 = 3. A quotient takes them from the settings, 2 at first.
  const Layout layouts[] = {
      {"1", 1, 10, 0},
      {"1.50", 1.5, 13, 2},
      {".5", 0.5, 12, 1},
      {"123456789012", 123456789012.0, 12, 0},
      {"1.5 + 2.25", 3.75, 13, 2},
      {"2.25 - 1", 1.25, 13, 2},
      {"1.5 * 2.25", 3.375, 14, 3},
      {"10 / 4", 2.5, 13, 2},
      {"1 / 3 * 3", 1, 13, 2},
      {"-1.5", -1.5, 12, 1},
      {"99999 * 99999 * 99999", 99999.0 * 99999.0 * 99999.0, 15, 0},
  };
  for (const Layout& l : layouts) {
    const Value v = evaluate(l.text);
    ASSERT_TRUE(v.is_number()) << l.text;
    // Allows for rounding in the last bits, which 1 / 3 * 3 may bring.
    EXPECT_DOUBLE_EQ(v.num(), l.value) << l.text;
    EXPECT_EQ(v.number_layout().width, l.width) << l.text;
    EXPECT_EQ(v.number_layout().decimals, l.decimals) << l.text;
  }
  // Quotients and powers take their decimals from the setting when they are evaluated, even for a
  // result without a fraction such as 2 ** 2.
  runtime.settings.decimals = 4;
  EXPECT_EQ(evaluate("10 / 4").number_layout().decimals, 4);
  EXPECT_EQ(evaluate("2 ** 2").number_layout().decimals, 4);
}

TEST_F(ExpressionTest, IncrementKeepsTheLayoutOfTheVariable) {
  // Width 3 differs from the 10 that a literal would get, so the check below shows that the layout
  // was not made anew.
  runtime.variables.declare_public("N", Value::number(5, 3, 0));
  EXPECT_EQ(evaluate("N++").num(), 5);
  const Value n = variable("N");
  EXPECT_EQ(n.num(), 6);
  EXPECT_EQ(n.number_layout().width, 3);
}

TEST_F(ExpressionTest, DatesMoveByDaysAndSubtractToDays) {
  runtime.variables.declare_public("D", Date::from_ymd(2024, 3, 1));
  // 2024 is a leap year, so the day before 1 March is 29 February.
  EXPECT_EQ(evaluate("D - 1").date(), Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(evaluate("30 + D").date(), Date::from_ymd(2024, 3, 31));
  EXPECT_EQ(evaluate("(D + 365) - D").num(), 365);
  EXPECT_EQ(evaluate("D - (D + 2)").num(), -2);
  EXPECT_TRUE(evaluate("D < D + 1").logical());
  evaluate("D++");
  EXPECT_EQ(variable("D").date(), Date::from_ymd(2024, 3, 2));
}

TEST_F(ExpressionTest, ArraysHashesAndSubscripts) {
  expect_cases({
      {"{1, 2, 3}[2]", 2},
      {"{{1, 2}, {3, 4}}[2, 1]", 3},
      {"{{1, 2}, {3, 4}}[2][2]", 4},
      {"{'k' => 5, 'j' => 6}['j']", 6},
      {"{1 => 'one'}[1]", "one"},
      {"{'MFP_LINK' => 'x'}:MFP_LINK", "x"},
      {"{'link' => 1}:LINK", 1},
      {"VALTYPE({})", "A"},
      {"VALTYPE({=>})", "H"},
      {"VALTYPE({1,,3}[2])", "U"},
  });
  evaluate("a := {1, 2, 3}, a[2] := 'x', a[3] += 4");
  const Value a = variable("A");
  ASSERT_TRUE(a.is_array());
  // Subscripts in expressions count from 1, items() from 0: a[2] is items()[1].
  EXPECT_EQ(a.items()[1].text(), "x");
  EXPECT_EQ(a.items()[2].num(), 7);
  evaluate("h := {=>}, h:MFP_LINK := 'u', h['n'] := 1, h['n']++, h:mfp_link += 'v'");
  const Value h = variable("H");
  ASSERT_TRUE(h.is_hash());
  // h:MFP_LINK and h:mfp_link reach the same pair, so together with 'n' there are two pairs, not
  // three.
  ASSERT_EQ(h.hash_ptr()->pairs.size(), 2u);
  EXPECT_EQ(h.hash_ptr()->get(Value("MFP_LINK"))->text(), "uv");
  EXPECT_EQ(h.hash_ptr()->get(Value("n"))->num(), 2);
}

TEST_F(ExpressionTest, ObjectsAnswerMembersAndMethods) {
  runtime.variables.declare_public("T", Value(ObjectPtr(std::make_shared<Tally>())));
  // The rows work on one object: 5, then 7; t:TOTAL++ gives 7 but stores 8, and add(1, 2) makes
  // that 11.
  expect_cases({
      {"t:total", 0},
      {"t:Total := 5", 5},
      {"t:TOTAL += 2", 7},
      {"t:TOTAL++", 7},
      {"t:add(1, 2)", 11},
      {"t:ADD()", 11},
  });
  record_errors(Value("substitute"));
  EXPECT_EQ(evaluate("t:MISSING").text(), "substitute");
  EXPECT_EQ(evaluate("t:NOMETHOD(1)").text(), "substitute");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].operation, "TALLY:MISSING");
  EXPECT_EQ(errors[1].code, ErrorCode::NoMethod);
}

TEST_F(ExpressionTest, AssignmentsAndIncrements) {
  // The rows follow one x: x++ gives 7 and leaves 8, ++x gives 9, x-- gives 9 and leaves 8, and
  // --x gives 7. M->x is the same variable as x, hence 10 + 10. y := z := 4 assigns from the
  // right, so both are 4.
  expect_cases({
      {"x := 5", 5},
      {"x += 2", 7},
      {"x++", 7},
      {"x", 8},
      {"++x", 9},
      {"x--", 9},
      {"--x", 7},
      {"x *= 3", 21},
      {"x /= 7", 3},
      {"x -= 1", 2},
      {"x ^= 3", 8},
      {"x %= 5", 3},
      {"s := 'a', s += 'b', s", "ab"},
      {"M->x := 10, M->x + x", 20},
      {"y := z := 4, y + z", 8},
  });
}

TEST_F(ExpressionTest, AssigningAnUnknownNameDeclaresAPrivateOfTheInnermostFrame) {
  {
    PrivateFrame frame(runtime.variables);
    evaluate("fresh := 1");
    EXPECT_EQ(variable("FRESH").num(), 1);
  }
  EXPECT_FALSE(runtime.variables.find("FRESH"));
  // A block call has a frame of its own.
  evaluate("EVAL({|| inner := 1})");
  EXPECT_FALSE(runtime.variables.find("INNER"));
}

TEST_F(ExpressionTest, BareNamesReadFieldsBeforeVariables) {
  MemoryArea* cust = open_area(1, "CUST", {{"NAME", Value("Ana")}, {"SUM", Value::number(2.5, 8, 2)}});
  open_area(2, "ORD", {{"NAME", Value("order")}, {"QTY", 3}});
  runtime.tables().select(1);
  runtime.variables.declare_public("NAME", Value("variable"));
  // CUST is selected, so a bare NAME is its field, and M-> is needed to get at the variable. In
  // ORD->(NAME) the expression runs with ORD selected. In (ord)->QTY no variable or field has the
  // name ord, so the name itself serves as the alias.
  expect_cases({
      {"NAME", "Ana"},
      {"M->NAME", "variable"},
      {"FIELD->NAME", "Ana"},
      {"_FIELD->name", "Ana"},
      {"ORD->NAME", "order"},
      {"ORD->(NAME)", "order"},
      {"(2)->QTY", 3},
      {"('ord')->QTY", 3},
      {"(ord)->QTY", 3},
      {"which := 2, (which)->QTY", 3},
      {"2->QTY", 3},
      {"CUST->SUM * 2", 5},
  });
  EXPECT_EQ(runtime.tables().selected(), 1);
  // Assignment follows the same order as reading: the bare NAME changes the field and leaves the
  // variable alone.
  evaluate("NAME := 'Bob', CUST->SUM += 1, M->NAME := 'memory'");
  EXPECT_EQ(cust->field(1).text(), "Bob");
  EXPECT_EQ(cust->field(2).num(), 3.5);
  EXPECT_EQ(variable("NAME").text(), "memory");
}

TEST_F(ExpressionTest, AliasedExpressionSelectsTheAreaAndRestoresItOnABreak) {
  open_area(1, "CUST", {{"NAME", Value("Ana")}});
  open_area(2, "ORD", {{"QTY", 3}});
  runtime.tables().select(1);
  // QTY is found because ORD is selected inside the parentheses. The Break leaves from there as a
  // C++ exception, so the old area must be selected again during unwinding.
  EXPECT_THROW(evaluate("ORD->(BREAK(QTY))"), Break);
  EXPECT_EQ(runtime.tables().selected(), 1);
}

TEST_F(ExpressionTest, BlocksAreClosuresOverTheParametersAroundThem) {
  // Parameters without an argument are NIL, an empty block gives NIL, and a block with several
  // expressions gives the last one.
  expect_cases({
      {"EVAL({|a, b| a * b}, 6, 7)", 42},
      {"EVAL({|a, b| b}, 1)", Value()},
      {"EVAL({|| })", Value()},
      {"EVAL({|a| a := a + 1, a * 2}, 4)", 10},
      {"EVAL(EVAL({|x| {|y| x + y}}, 10), 5)", 15},
      {"VALTYPE(EVAL(EVAL({|x| {|y| {|z| x + y + z}}}, 1), 2))", "B"},
      {"EVAL(EVAL(EVAL({|x| {|y| {|z| x * 100 + y * 10 + z}}}, 1), 2), 3)", 123},
      {"VALTYPE({|| 1})", "B"},
  });
  // Each closure keeps the parameters of the call that made it.
  evaluate("mk := {|n| {|| n}}, b1 := EVAL(mk, 1), b2 := EVAL(mk, 2)");
  // 1 * 10 + 2 = 12; if both blocks shared one n, the result would be 22.
  expect_cases({{"EVAL(b1) * 10 + EVAL(b2)", 12}});
  // A closure shares the parameter with its maker: a change through one is seen by the other.
  evaluate("pair := EVAL({|n| {{|| n}, {|v| n := v}}}, 1), EVAL(pair[2], 9)");
  expect_cases({{"EVAL(pair[1])", 9}});
}

TEST_F(ExpressionTest, BlocksCompiledFromTextsAndTheirSource) {
  const BlockPtr increment = compile_block("{|a| a + 1}");
  Value arg = 1;
  // Args is built from a pointer and a count, here a list of one value.
  EXPECT_EQ(increment->call(Args(&arg, 1)).num(), 2);
  EXPECT_EQ(increment->source(), "{|a| a + 1}");
  open_area(1, "CUST", {{"NAME", Value("Ana")}});
  // A text without the block signs becomes a block without parameters. Area 1 is already selected,
  // so NAME finds its field at the call.
  const BlockPtr key = compile_block("NAME + '!'");
  EXPECT_EQ(key->call({}).text(), "Ana!");
  EXPECT_THROW(compile_block("NAME +"), UnhandledError);
  // The table engine compiles its keys and filters here.
  EXPECT_EQ(runtime.tables().compile("NAME")->call({}).text(), "Ana");
}

TEST_F(ExpressionTest, ReferencesReachTheVariable) {
  evaluate("v := 1, SETREF(@v)");
  EXPECT_EQ(variable("V").num(), 42);
  // Passing an unknown name by reference creates the variable once the function assigns to it.
  evaluate("SETREF(@unset)");
  EXPECT_EQ(variable("UNSET").num(), 42);
  // A parameter that was given @w stands for w itself: assigning to it, or passing it on with @a,
  // changes w. In the last row the parameter lives on in the inner block after the outer call has
  // returned.
  expect_cases({
      {"EVAL({|a| SETREF(@a), a}, 1)", 42},
      {"KINDS(@v, v)", "@N"},
      {"w := 0, EVAL({|a| a := 5}, @w), w", 5},
      {"w := 0, EVAL({|a| SETREF(@a, 7)}, @w), w", 7},
      {"EVAL(EVAL({|a| {|| SETREF(@a, 8), a}}, 1))", 8},
  });
}

TEST_F(ExpressionTest, MacrosCompileTheirTextOnceAndCanBeAssigned) {
  runtime.variables.declare_public("CODE", Value("1 + 2"));
  runtime.variables.declare_public("NAMEOF", Value("target"));
  // A macro's text is compiled as an expression of its own, not pasted in: &CODE. * 2 is (1 + 2) *
  // 2 = 6, where pasting would give 5. The dot ends the macro's name.
  expect_cases({
      {"&CODE", 3},
      {"&CODE. * 2", 6},
      {"&('1' + '2')", 12},
      {"&NAMEOF := 5", 5},
      {"target", 5},
      {"&NAMEOF += 1", 6},
      {"EVAL({|c| &c}, '40 + 2')", 42},
  });
  // Equal results mean that the second request got the expression compiled for the first.
  EXPECT_EQ(try_compile("1 + 2"), try_compile("1 + 2"));
  evaluate("SETREF(@&NAMEOF)");
  EXPECT_EQ(variable("TARGET").num(), 42);
}

TEST_F(ExpressionTest, CallsPassSkippedArgumentsAsNilAndIifIsLazy) {
  // A comma always separates two arguments, even when nothing stands beside it: KINDS(,) gets two
  // NILs, while KINDS() gets none.
  expect_cases({
      {"KINDS(1, , 'x')", "NUC"},
      {"KINDS()", ""},
      {"KINDS(,)", "UU"},
      {"KINDS(1, )", "NU"},
      {"IIF(.T., 1, COUNTER())", 1},
      {"IF(.F., COUNTER(), 2)", 2},
      {".F. .AND. COUNTER() > 0", false},
      {".T. .OR. COUNTER() > 0", true},
  });
  // The four COUNTER() calls above stand in a branch not chosen or behind a left operand that
  // already decides.
  EXPECT_EQ(counter_calls, 0);
}

TEST_F(ExpressionTest, AFunctionRegisteredAfterCompilingIsFound) {
  record_errors(Value("missing"));
  // The name is looked up at each evaluation, so the same compiled call first fails and then works
  // once the function is there.
  const ExpressionPtr call = compile("LATER(2)");
  EXPECT_EQ(call->evaluate().text(), "missing");
  runtime.functions.add<LATER>("LATER");
  EXPECT_EQ(call->evaluate().num(), 3);
}

TEST_F(ExpressionTest, BreakCarriesItsValue) {
  try {
    evaluate("BREAK('stop')");
    FAIL() << "no break";
  } catch (const Break& b) {
    EXPECT_EQ(b.value.text(), "stop");
  }
}

}  // namespace
}  // namespace xb::testing
