// Texts included with "#DO" and "#SDO", and texts that include or nest without end.
#include <gtest/gtest.h>

#include <string>

#include "runtime/values/error.hpp"
#include "script/script_fixture.hpp"
#include "script/script_state.hpp"

namespace qkit {
namespace {

using testing::script;

class IncludeTest : public testing::ScriptTest {
 protected:
  IncludeTest() {
    runtime.variables.declare_public("HOMEPATH", xb::Value(folder.path().string()));
    declare({"x", "y", "z"});
  }

  xb::ErrorInfo error_of(const std::string& text) {
    try {
      run(text);
    } catch (const xb::UnhandledError& error) {
      return error.info;
    }
    ADD_FAILURE() << "no error";
    return {};
  }
};

TEST_F(IncludeTest, DoReadsTheFileInTheHomeFolderAndGoesOnAfterIt) {
  folder.write("PART.TXT", script({"y := 7", "#RETURN", "y := 8"}));
  folder.write("PART.PRG", script({"y := 9"}));
  EXPECT_TRUE(run(script({"#DO PART", "z := y"})).ran);
  EXPECT_EQ(value("z").num(), 7);
  EXPECT_TRUE(run(script({"#DO  PART.PRG ; ignored", "z := y"})).ran);
  EXPECT_EQ(value("z").num(), 9);
}

TEST_F(IncludeTest, DoOfAMissingFileRunsNothing) {
  EXPECT_TRUE(run(script({"#DO MISSING", "x := 1"})).ran);
  EXPECT_EQ(value("x").num(), 1);
}

TEST_F(IncludeTest, AnAbsoluteNameIgnoresTheHomeFolder) {
  xb::test::TempFolder other;
  other.write("OTHER.TXT", script({"y := 'other'"}));
  runtime.variables.declare_public("HOMEPATH", xb::Value(7));
  EXPECT_TRUE(run(script({"#DO " + other.file("OTHER.TXT")})).ran);
  EXPECT_EQ(value("y").text(), "other");
}

TEST_F(IncludeTest, AnIncludedTextMustEndAtItsTopLevel) {
  const std::string part = script({"y := 1", "#ENDIF"});
  folder.write("PART.TXT", part);
  EXPECT_EQ(end_message(script({"#DO PART"})), "model, trebuia sa urmeze #RETURN linia: " + part + "/         2");
  // A "#RETURN" inside a block of the included text is a wrong end of that block.
  folder.write("PART.TXT", script({"#IF .T.", "#RETURN", "#ENDIF"}));
  EXPECT_EQ(end_message(script({"#DO PART"})).substr(0, 39), "model, trebuia sa urmeze #ENDIF linia: ");
}

TEST_F(IncludeTest, ARunInsideAnIncludedTextKeepsTheIncludeStack) {
  // Were the stack not put back after the inner run, the end of PART would end the whole run.
  folder.write("PART.TXT", script({"PRG_EXEC('x := 1')", "y := 2"}));
  EXPECT_TRUE(run(script({"#DO PART", "z := 3"})).ran);
  EXPECT_EQ(value("y").num(), 2);
  EXPECT_EQ(value("z").num(), 3);
}

TEST_F(IncludeTest, ABreakInsideAnIncludedTextEndsTheRunAndClearsTheStack) {
  folder.write("PART.TXT", script({"y := 1", "ABANDON(, 'A')", "y := 2"}));
  const testing::Outcome outcome = run(script({"#DO PART", "z := 3"}));
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.code, "A");
  EXPECT_EQ(value("y").num(), 1);
  EXPECT_TRUE(value("z").is_nil());
  EXPECT_TRUE(script_state().includes.empty());
}

TEST_F(IncludeTest, TextsThatIncludeOrNestWithoutEndAreRunTimeErrors) {
  folder.write("SELF.TXT", script({"#DO SELF"}));
  runtime.variables.declare_public("t", xb::Value(script({"#SDO t"})));
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "#IF .T.\r\n";
  const std::string texts[] = {script({"#DO SELF"}), script({"#SDO t"}), script({"PRG_EXEC(t)"}), deep};
  for (const std::string& text : texts) {
    const xb::ErrorInfo error = error_of(text);
    EXPECT_EQ(error.code, xb::ErrorCode::Limit) << text.substr(0, 20);
    EXPECT_EQ(script_state().nesting, 0);
  }
  runtime.variables.declare_public("t", xb::Value(script({"PRG_EXEC(t)"})));
  EXPECT_EQ(error_of(script({"PRG_EXEC(t)"})).code, xb::ErrorCode::Limit);
}

}  // namespace
}  // namespace qkit
