#include "base/automation_script.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/error.hpp"

namespace qkit {
namespace {

using xb::Value;

TEST(AutomationStatementsTest, LinesJoinAtTheContinuationMarkAndNotesAreSkipped) {
  const struct {
    std::string script;
    std::vector<std::string> statements;
  } cases[] = {
      {"o:Add(1);\r\n2)\r\no:Quit()", {"o:Add(1) 2)", "o:Quit()"}},  // the first line goes on in the second
      {"  a := 1  \r\n\r\n\r\nb := 2", {"a := 1", "b := 2"}},
      {"// a note\r\nx := 1\r\n//x := 2", {"x := 1"}},
      {"f(1,;\r\n// between\r\n2)", {"f(1, 2)"}},
      {"f(1,;\r\n\r\ng()", {"f(1,", "g()"}},  // an empty line ends even an open statement
      {"a;\nb;\nc", {"a b c"}},               // lone line feeds are line ends too
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(automation_statements(c.script), c.statements) << c.script;
}

TEST(AutomationStatementsTest, LongLinesAreCutAtTheMemoLineWidth) {
  const std::string word(300, 'x');
  const std::vector<std::string> statements = automation_statements(word);
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0].size(), 254u);
}

/// An automation object as the script sees one: ADD keeps its argument, FAIL fails as a
/// call into a real object fails, QUIET leaves a failure behind without raising it.
class StandInObject : public xb::ObjectData {
 public:
  std::string class_name() const override { return "OLEOBJECT"; }
  bool has(std::string_view) const override { return true; }
  Value call(std::string_view method, xb::Args args) override {
    if (method == "ADD") {
      added.push_back(args.empty() ? Value() : args[0].deref());
      return {};
    }
    last_ole_error() = OleError{kFailure, "Cheia exista deja"};
    if (method == "QUIET") return {};
    xb::ErrorInfo info;
    info.subsystem = std::string(kOleSubsystem);
    info.description = "Cheia exista deja";
    info.operation = "OLEOBJECT:FAIL";
    return xb::raise_error(info);
  }
  static constexpr long kFailure = 0x800A01C9;
  std::vector<Value> added;
};

std::vector<std::string> shown;

Value record_error_message(xb::Args args) {
  shown.push_back(args.empty() || !args[0].deref().is_text() ? std::string() : args[0].deref().text());
  return {};
}

class AutomationScriptTest : public ::testing::Test {
 protected:
  AutomationScriptTest() {
    shown.clear();
    runtime.functions.add_native("Q_MESERR", &record_error_message);
    runtime.variables.declare_public("o", Value(xb::ObjectPtr(object)));
  }

  std::vector<Value>& added() { return object->added; }

  xb::Runtime runtime;
  std::shared_ptr<StandInObject> object = std::make_shared<StandInObject>();
};

TEST_F(AutomationScriptTest, EveryStatementRunsThroughTheCallersVariables) {
  EXPECT_TRUE(run_automation_script("o:Add(1)\r\nn := 2;\r\n+ 3\r\no:Add(n)", false));
  ASSERT_EQ(added().size(), 2u);
  EXPECT_EQ(added()[1].num(), 5);
  EXPECT_TRUE(shown.empty());
}

TEST_F(AutomationScriptTest, AFailedCallStopsTheScriptWithItsTextInEitherMode) {
  for (const bool try_mode : {false, true}) {
    shown.clear();
    added().clear();
    EXPECT_FALSE(run_automation_script("o:Add(1)\r\no:Fail()\r\no:Add(2)", try_mode));
    EXPECT_EQ(added().size(), 1u) << try_mode;
    EXPECT_EQ(shown, std::vector<std::string>{"Cheia exista deja"}) << try_mode;
  }
}

TEST_F(AutomationScriptTest, AFailureLeftWithoutAnErrorStopsOnlyOutsideTryMode) {
  EXPECT_FALSE(run_automation_script("o:Quiet()\r\no:Add(2)", false));
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(shown, std::vector<std::string>{"Cheia exista deja"});
  shown.clear();
  EXPECT_TRUE(run_automation_script("o:Quiet()\r\no:Add(2)", true));
  EXPECT_EQ(added().size(), 1u);
  EXPECT_TRUE(shown.empty());
}

TEST_F(AutomationScriptTest, OtherErrorsAreCaughtInTryModeAndHandledAsUsualOtherwise) {
  EXPECT_FALSE(run_automation_script("x := NOSUCHFUNCTION()\r\no:Add(1)", true));
  EXPECT_TRUE(added().empty());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("NOSUCHFUNCTION"), std::string::npos);

  shown.clear();
  runtime.error_handler = [](const xb::ObjectPtr&) { return Value(7); };  // the program's handler substitutes
  EXPECT_TRUE(run_automation_script("x := NOSUCHFUNCTION()\r\no:Add(x)", false));
  ASSERT_EQ(added().size(), 1u);
  EXPECT_EQ(added()[0].num(), 7);
  EXPECT_TRUE(shown.empty());
}

TEST_F(AutomationScriptTest, TheErrorBlockInPlaceComesBackAfterTheRun) {
  const Value block = xb::make_block([](xb::Args) { return Value(9); });
  runtime.error_block = block;
  EXPECT_FALSE(run_automation_script("o:Fail()", false));
  EXPECT_TRUE(runtime.error_block.identical(block));
  EXPECT_TRUE(run_automation_script("x := NOSUCHFUNCTION()\r\no:Add(x)", false));  // the block still answers
  ASSERT_EQ(added().size(), 1u);
  EXPECT_EQ(added()[0].num(), 9);
}

Value kept_block;

Value keep_error_block(xb::Args) {
  kept_block = xb::rt().error_block;
  return {};
}

TEST_F(AutomationScriptTest, AnErrorBlockKeptByAStatementPassesErrorsOnAfterTheRun) {
  runtime.functions.add_native("KEEP_ERROR_BLOCK", &keep_error_block);
  EXPECT_TRUE(run_automation_script("KEEP_ERROR_BLOCK()", false));
  ASSERT_TRUE(kept_block.is_block());
  runtime.error_block = std::exchange(kept_block, Value());
  runtime.error_handler = [](const xb::ObjectPtr&) { return Value(7); };
  EXPECT_EQ(xb::evaluate("o:Fail()").num(), 7);
}

}  // namespace
}  // namespace qkit
