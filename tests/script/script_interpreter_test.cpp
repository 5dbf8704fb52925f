#include "script/script_interpreter.hpp"

#include <gtest/gtest.h>

#include "runtime/screen/test_console.hpp"
#include "runtime/values/error.hpp"
#include "script/block_runner.hpp"
#include "script/script_fixture.hpp"
#include "script/script_state.hpp"

namespace qkit {
namespace {

using testing::screen;
using testing::script;

/// A line of 300 columns, which the reader cuts into two.
const std::string kWideLine = "x := 'a'" + std::string(286, ' ') + "y := 2";

class InterpreterTest : public testing::ScriptTest {
 protected:
  /// The error that running the text raises (no handler is installed).
  xb::ErrorInfo error_of(const std::string& text) {
    try {
      run(text);
    } catch (const xb::UnhandledError& error) {
      return error.info;
    }
    ADD_FAILURE() << "no error: " << text;
    return {};
  }
};

TEST_F(InterpreterTest, LinesPiecesAndBlocksSetTheirVariables) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<const char*, xb::Value>> expected;
  };
  const Case cases[] = {
      {"two pieces on a line", script({"x := 1; y := 2"}), {{"x", 1}, {"y", 2}}},
      {"a continued line", script({"x := 1 +;", "   2"}), {{"x", 3}}},
      {"a comment ends the continued line", script({"x := 1;", "// y := 5", "y := 2"}), {{"x", 1}, {"y", 2}}},
      {"a line wider than 254 columns is two lines", script({kWideLine}), {{"x", "a"}, {"y", 2}}},
      {"text after the condition", script({"#IF .T.; x := 5", "y := 1", "#ENDIF"}), {{"x", xb::Value()}, {"y", 1}}},
      {"a taken branch skips the later conditions",
       script({"#IF .T.", "x := 1", "#ELSEIF UNDEFINED_FN()", "x := 2", "#ELSE", "x := 3", "#ENDIF"}),
       {{"x", 1}}},
      {"the first true #ELSEIF runs",
       script({"#IF .F.", "x := 1", "#ELSEIF .F.", "x := 2", "#ELSEIF .T.", "x := 3", "#ELSEIF UNDEFINED_FN()", "#ELSE",
               "x := 4", "#ENDIF whatever"}),
       {{"x", 3}}},
      {"#ELSE when nothing was taken",
       script({"#IF .F.", "x := 1", "#ELSEIF .F.", "#ELSE", "x := 4", "#ENDIF"}),
       {{"x", 4}}},
      {"nested blocks",
       script({"#IF .T.", "#IF .F.", "x := 1", "#ELSE", "x := 2", "#ENDIF", "y := 3", "#ENDIF"}),
       {{"x", 2}, {"y", 3}}},
      {"a loop", script({"n := 0", "#WHILE n < 5", "n := n + 1", "#ENDDO"}), {{"n", 5}}},
      {"#LOOP inside #IF inside #WHILE",
       script({"n := 0", "s := 0", "#WHILE n < 5", "n := n + 1", "#IF n % 2 == 0", "#LOOP", "s := s + 100", "#ENDIF",
               "s := s + n", "#ENDDO"}),
       {{"n", 5}, {"s", 9}}},
      {"#EXIT leaves the loop",
       script({"n := 0", "#WHILE .T.", "n := n + 1", "#IF n == 3", "#EXIT", "#ENDIF", "#ENDDO", "y := n"}),
       {{"y", 3}}},
      {"#EXIT leaves only the inner loop",
       script(
           {"n := 0", "s := 0", "#WHILE n < 3", "n := n + 1", "#WHILE .T.", "s := s + 1", "#EXIT", "#ENDDO", "#ENDDO"}),
       {{"n", 3}, {"s", 3}}},
      {"a loop that includes a text on every pass",
       script(
           {"n := 0", "s := 0", "t := 's := s + n'", "#WHILE n < 3", "n := n + 1", "#SDO t", "s := s * 10", "#ENDDO"}),
       {{"n", 3}, {"s", 1230}}},
      {"a false loop reads its body blind",
       script({"#WHILE .F.", "#DO NOWHERE", "x := UNDEFINED_FN()", "#IF UNDEFINED_FN()", "#ENDIF", "#ENDDO", "y := 1"}),
       {{"x", xb::Value()}, {"y", 1}}},
      {"stray block ends at the top are skipped",
       script({"#ENDIF", "#ENDDO", "#ELSE", "#RETURN", "x := 1"}),
       {{"x", 1}}},
      {"#EXIT outside a loop makes the rest blind", script({"x := 1", "#EXIT", "x := 2"}), {{"x", 1}}},
      {"#DECLARE and empty pieces do nothing", script({"#DECLARE anything at all", "x := 1;;  ;", ""}), {{"x", 1}}},
      {"#SDO runs a text held in a variable",
       script({"t := 'y := 3' + CHR(13) + CHR(10) + 'x := y'", "#SDO t"}),
       {{"x", 3}, {"y", 3}}},
      {"a macro sees the current value each time",
       script({"n := 0", "s := ''", "c := 'n'", "#WHILE n < 3", "n := n + 1", "c := IIF(n == 2, '10', 'n')",
               "s := s + STR(&c, 2)", "#ENDDO"}),
       {{"s", " 110 3"}}},
  };
  for (const Case& c : cases) {
    xb::Runtime fresh;
    for (const auto& [name, value] : c.expected) fresh.variables.declare_public(name);
    for (const char* name : {"n", "s", "c", "t"}) fresh.variables.declare_public(name);
    xb::Value code;
    EXPECT_TRUE(PRG_EXEC({c.text}, xb::Out<std::string>(&code))) << c.what;
    EXPECT_EQ(code.text_or_empty(), "R") << c.what;
    for (const auto& [name, value] : c.expected) {
      const xb::Value got = *fresh.variables.find(name);
      EXPECT_TRUE(got.identical(value) || (got.is_number() && value.is_number() && got.num() == value.num()))
          << c.what << ": " << name;
    }
    EXPECT_TRUE(script_state().includes.empty()) << c.what;
    EXPECT_FALSE(script_state().exit_flag || script_state().loop_flag) << c.what;
  }
}

TEST_F(InterpreterTest, FaultyLinesAndConditionsAreRunTimeErrors) {
  struct Case {
    const char* what;
    std::string text;
    xb::ErrorCode code;
  };
  const Case cases[] = {
      {"a continued assignment joins the next one", script({"x := 1;", "y := 2"}), xb::ErrorCode::Syntax},
      {"a ';' inside a string cuts it", script({"x := \"a;b\""}), xb::ErrorCode::Syntax},
      {"lower-case keywords are expressions", script({"#if .t.", "#endif"}), xb::ErrorCode::Syntax},
      {"an empty condition", script({"#IF", "#ENDIF"}), xb::ErrorCode::Argument},
      {"an empty first piece", script({"#IF ;.T.", "#ENDIF"}), xb::ErrorCode::Argument},
      {"a condition that is not logical", script({"#WHILE 1", "#ENDDO"}), xb::ErrorCode::Argument},
      {"a failing #ELSEIF condition when it is needed", script({"#IF .F.", "#ELSEIF UNDEFINED_FN()", "#ENDIF"}),
       xb::ErrorCode::NoFunction},
      {"#DO without a name", script({"#DO"}), xb::ErrorCode::Argument},
      {"#SDO without an expression", script({"#SDO"}), xb::ErrorCode::Argument},
      {"#DO without HOMEPATH", script({"#DO PART"}), xb::ErrorCode::NoVariable},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text).code, c.code) << c.what;
}

TEST_F(InterpreterTest, WrongBlockEndsAndArgumentsEndTheProgram) {
  struct Case {
    std::string text;
    std::string message;  ///< "%" stands for the text
  };
  const Case cases[] = {
      {script({"#IF .T.", "x := 1"}), "model, trebuia sa urmeze #ENDIF linia: %/         3"},
      {script({"#IF .F.", "#ENDDO", "#ENDIF"}), "model, trebuia sa urmeze #ENDIF linia: %/         2"},
      {script({"x := 1", "#WHILE .F.", "#ENDIF"}), "model, trebuia sa urmeze #ENDDO linia: %/         3"},
      {script({"#WHILE .T.", "#RETURN", "#ENDDO"}), "model, trebuia sa urmeze #ENDDO linia: %/         2"},
      {script({"#WHILE .T.", "#IF .T.", "#RETURN", "#ENDIF", "#ENDDO"}),
       "model, trebuia sa urmeze #ENDIF linia: %/         3"},
      {script({"#IF .T.;", "", "#ENDDO"}), "model, trebuia sa urmeze #ENDIF linia: %/         3"},
      {script({"#IF .T.", kWideLine}), "model, trebuia sa urmeze #ENDIF linia: %/         4"},
      {script({"#DO PART*.TXT"}), "argument #DO: PART*.TXT"},
      {script({"#SDO  5 ; x"}), "argument #SDO: 5"},
      {script({"#SDO GCMD_GETCMD('X')"}), "argument #SDO: GCMD_GETCMD('X')"},
  };
  for (const Case& c : cases) {
    xb::Runtime fresh;
    fresh.variables.declare_public("x");
    fresh.variables.declare_public("y");
    std::string expected = c.message;
    if (const std::size_t mark = expected.find('%'); mark != std::string::npos) expected.replace(mark, 1, c.text);
    EXPECT_EQ(end_message(c.text), expected) << c.text;
  }
}

TEST_F(InterpreterTest, BreakValuesGiveTheReturnCode) {
  struct Case {
    const char* line;
    std::string code;
    xb::Value break_value;
    bool message;
  };
  const Case cases[] = {
      {"BREAK('Cu totul')", "C", "Cu totul", true}, {"BREAK('A')", "A", "A", false}, {"BREAK('R')", "R", "R", false},
      {"BREAK()", "", xb::Value(), false},          {"BREAK(5)", "", 5, false},      {"ABANDON()", "R", "R", false},
      {"ABANDON(, 'A')", "A", "A", false},
  };
  for (const Case& c : cases) {
    xb::Runtime fresh;
    fresh.variables.declare_public("X_BRRETCOD");
    fresh.variables.declare_public("y");
    install_screen(fresh);
    const testing::Outcome outcome = run(script({c.line, "y := 1"}));
    EXPECT_FALSE(outcome.ran) << c.line;
    EXPECT_EQ(outcome.code, c.code) << c.line;
    EXPECT_TRUE(value("X_BRRETCOD").identical(c.break_value) ||
                (c.break_value.is_number() && value("X_BRRETCOD").num() == c.break_value.num()))
        << c.line;
    EXPECT_TRUE(value("y").is_nil()) << c.line;
    EXPECT_EQ(screen().messages,
              c.message ? std::vector<std::string>{"Q_MESERR: Executie intrerupta"} : std::vector<std::string>{})
        << c.line;
  }
}

TEST_F(InterpreterTest, EscapeInterruptsBetweenLinesWhileTheFlagIsOn) {
  declare({"x", "y"});
  xb::use_test_console();  // an exact look at the keys waiting
  xb::screen().stuff({'a', 27});
  const testing::Outcome outcome = run(script({"x := 1", "#IF .F.", "y := 1", "#ENDIF"}));
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.code, "C");
  EXPECT_EQ(value("x").num(), 1);
  EXPECT_TRUE(value("y").is_nil());
  EXPECT_FALSE(xb::screen().may_have_input());
  EXPECT_EQ(screen().messages, std::vector<std::string>{"Q_MESERR: Executie intrerupta"});

  script_state().escape_enabled = false;
  xb::screen().stuff({27});
  EXPECT_TRUE(run(script({"y := 2"})).ran);
  EXPECT_EQ(xb::screen().next_key(), 27);
}

TEST_F(InterpreterTest, ScratchVariablesAndPrivatesLiveForTheRun) {
  declare({"outer", "inner"});
  runtime.variables.declare_public("V1", xb::Value("public"));
  const testing::Outcome outcome =
      run(script({"V1 := 'outer run'", "made := 1", "PRG_EXEC('inner := V1' + CHR(59) + 'V1 := 2')", "outer := V1"}));
  EXPECT_TRUE(outcome.ran);
  EXPECT_TRUE(value("inner").is_nil());
  EXPECT_EQ(value("outer").text(), "outer run");
  EXPECT_EQ(value("V1").text(), "public");
  EXPECT_EQ(value("made").text(), "<undefined>");
}

TEST_F(InterpreterTest, TheApplicationMayRefuseATextBeforeItRuns) {
  declare({"x"});
  runtime.variables.declare_public("gcmd_vopt", xb::evaluate("{|t| IIF('FORMAT' $ t, 'Comanda interzisa', '')}"));
  EXPECT_TRUE(run(script({"x := 1"})).ran);
  EXPECT_EQ(value("x").num(), 1);
  EXPECT_EQ(end_message(script({"FORMAT()"}), 1), "Comanda interzisa");
}

}  // namespace
}  // namespace qkit
