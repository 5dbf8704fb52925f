#include "script/script_checker.hpp"

#include <gtest/gtest.h>

#include "script/script_fixture.hpp"

namespace qkit {
namespace {

using testing::screen;
using testing::script;

class CheckerTest : public testing::ScriptTest {};

TEST_F(CheckerTest, TheFirstFaultIsFound) {
  struct Case {
    std::string text;
    std::string fault;  ///< "" for a sound text
  };
  const Case cases[] = {
      {script({"#WHILE x", "#IF y", "a := 1", "#ELSEIF ((", "#ELSE", "#ENDIF", "#ENDDO"}), ""},
      {script({"#ENDIF", "#DO ((", "#SDO ((", "#RETURN ((", "#EXIT", "#LOOP", "#DECLARE ((", "x := 1;;  ;"}), ""},
      {script({"#IF ((", "#ENDIF"}), ""},
      {script({"#WHILE .T.", "x := 1"}), "model, trebuia sa urmeze #ENDDO linia:   3"},
      {script({"#IF .T.", "#ELSE", "#ELSE"}), "model, trebuia sa urmeze #ENDIF linia:   3"},
      {script({"#IF .T.", "#ENDDO"}), "model, trebuia sa urmeze #ENDIF linia:   2"},
      {script({"a := 1", "b := 1; c := (; d := 1"}), "de sintaxa. Linia:   2, expresia:   2"},
      {script({";; x := )", "#WHILE"}), "de sintaxa. Linia:   1, expresia:   3"},
      {script({"#WHILE .T.", "x := 1 +;", "// comment", "#ENDDO"}), "de sintaxa. Linia:   3, expresia:   1"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> fault = first_syntax_fault(c.text);
    EXPECT_EQ(fault.value_or(""), c.fault) << c.text;
  }
}

TEST_F(CheckerTest, OnlyAFaultIsShown) {
  EXPECT_TRUE(xb::call_function("TDOC_VFPSINTAX", {xb::Value(script({"x := 1"}))}).is_nil());
  EXPECT_TRUE(screen().messages.empty());
  xb::call_function("TDOC_VFPSINTAX", {xb::Value(script({"#IF .T."}))});
  EXPECT_EQ(screen().messages,
            std::vector<std::string>{"Q_MESERR: EROARE: model, trebuia sa urmeze #ENDIF linia:   2"});
}

}  // namespace
}  // namespace qkit
