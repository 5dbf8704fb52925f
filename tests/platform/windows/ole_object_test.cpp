// Automation objects on a dictionary object that every Windows system has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/automation_script.hpp"
#include "base/end_capture.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/error.hpp"

namespace qkit {
namespace {

using xb::Value;

constexpr char kDictionary[] = "Scripting.Dictionary";

/// A run-time error that the test's handler let through.
struct Raised {
  xb::ErrorInfo info;
};

std::vector<std::string> shown;

Value record_error_message(xb::Args args) {
  shown.push_back(args.empty() || !args[0].deref().is_text() ? std::string() : args[0].deref().text());
  return {};
}

class OleObjectTest : public ::testing::Test {
 protected:
  OleObjectTest() {
    shown.clear();
    runtime.functions.add_native("Q_MESERR", &record_error_message);
    runtime.error_handler = [](const xb::ObjectPtr& error) -> Value {
      throw Raised{dynamic_cast<const xb::ErrorObject&>(*error).info()};
    };
  }

  /// A new dictionary in the public variable `d`.
  void make_dictionary() {
    const xb::Cell d = runtime.variables.declare_public("d");
    ASSERT_TRUE(xb::call_function("Q_CREATEOBJECT", {Value(kDictionary), Value::reference(d)}).logical());
    ASSERT_TRUE(d->is_object());
  }

  static Value run(std::string_view text) { return xb::evaluate(text); }

  xb::Runtime runtime;
};

TEST_F(OleObjectTest, MethodsAndPropertiesOfADictionary) {
  make_dictionary();
  run("d:Add('ro', 'Romania')");
  run("d:Add(2, 1.5)");
  run("d:Add('azi', STOD('20261229'))");
  run("d:Add('da', .T.)");
  EXPECT_EQ(run("d:Count").num(), 4);
  EXPECT_EQ(run("d:Item('ro')").text(), "Romania");
  EXPECT_EQ(run("d:Item(2)").num(), 1.5);
  EXPECT_EQ(run("DTOS(d:Item('azi'))").text(), "20261229");
  EXPECT_TRUE(run("d:Item('da')").logical());
  EXPECT_TRUE(run("d:Exists('ro')").logical());
  EXPECT_FALSE(run("d:Exists('hu')").logical());
  EXPECT_EQ(run("LEN(d:Keys())").num(), 4);
  EXPECT_EQ(run("d:Keys()[1]").text(), "ro");
  run("d:Remove('ro')");
  EXPECT_EQ(run("d:Count").num(), 3);
  run("d:RemoveAll");  // a method named without parentheses is called all the same
  EXPECT_EQ(run("d:Count").num(), 0);
}

TEST_F(OleObjectTest, PropertiesAreWrittenAndObjectsPassedAsArguments) {
  make_dictionary();
  run("d:CompareMode := 1");  // text keys compare without regard to case
  EXPECT_EQ(run("d:CompareMode").num(), 1);
  run("d:Add('Ro', 1)");
  EXPECT_TRUE(run("d:Exists('RO')").logical());
  run("k := 'inner'");
  run("d:Add(@k, d)");  // a reference to a variable, and an object as a value
  EXPECT_EQ(run("k").text(), "inner");
  EXPECT_EQ(run("d:Item('inner'):Count").num(), 2);
}

TEST_F(OleObjectTest, AFailedCallIsARunTimeErrorAndIsRemembered) {
  make_dictionary();
  run("d:Add('ro', 1)");
  const struct {
    std::string statement;
    xb::ErrorCode code;
  } cases[] = {
      {"d:Add('ro', 2)", xb::ErrorCode::None},  // the object refuses: the key is there
      {"d:NoSuchMethod()", xb::ErrorCode::NoMethod},
      {"d:Add({=>}, 1)", xb::ErrorCode::Argument},  // a hash has no automation form
  };
  for (const auto& c : cases) {
    clear_ole_error();
    try {
      run(c.statement);
      ADD_FAILURE() << c.statement << " raised nothing";
    } catch (const Raised& raised) {
      EXPECT_EQ(raised.info.subsystem, kOleSubsystem) << c.statement;
      EXPECT_EQ(raised.info.code, c.code) << c.statement;
      EXPECT_FALSE(raised.info.description.empty()) << c.statement;
      EXPECT_NE(last_ole_error().code, 0) << c.statement;
      EXPECT_EQ(last_ole_error().text, raised.info.description) << c.statement;
    }
  }
}

TEST_F(OleObjectTest, CreationFailsQuietlyWithTheObjectNil) {
  const xb::Cell o = runtime.variables.declare_public("o", Value("old"));
  for (const Value& name : {Value("RV.NoSuchProgram"), Value("{00000000-0000-0000-0000-000000000000}"), Value(3)}) {
    EXPECT_FALSE(xb::call_function("Q_CREATEOBJECT", {name, Value::reference(o)}).logical());
    EXPECT_TRUE(o->is_nil());
    *o = Value("old");
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(OleObjectTest, AScriptRunsOverTheCallersObjectsAndStopsOnTheFirstFailure) {
  make_dictionary();
  EXPECT_TRUE(xb::call_function("Q_OLEEXEC", {Value("d:Add('a', 1)\r\nd:Add('b',;\r\n 2)"), Value()}).logical());
  EXPECT_EQ(run("d:Count").num(), 2);
  for (const Value& mode : {Value("try"), Value()}) {
    shown.clear();
    EXPECT_FALSE(
        xb::call_function("Q_OLEEXEC", {Value("d:Add('c', 3)\r\nd:Add('a', 1)\r\nd:Add('z', 4)"), mode}).logical());
    EXPECT_EQ(run("d:Count").num(), 3);  // 'c' went in, the duplicate stopped the script before 'z'
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].empty());
    run("d:Remove('c')");
  }
}

TEST_F(OleObjectTest, OnlyAScriptThatIsNoTextEndsTheProgram) {
  testing::expect_end("Q_OLEEXEC", {Value(3), Value("try")}, 1,
                      "OleExec() -nu s-a transmis o secventa de comenzi valide !");
}

}  // namespace
}  // namespace qkit
