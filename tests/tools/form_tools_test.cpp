#include "tools/form_tools.hpp"

#include <gtest/gtest.h>

#include "runtime/os/environment.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/test_console.hpp"
#include "script/script_interpreter.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit {
namespace {

using xb::Value;

/// What the stand-in of the general command saw in X_1.
struct CommandSeen {
  std::string code;
  Value parameter;
};

class FormToolsTest : public testing::UiTest {
 protected:
  FormToolsTest() { runtime.variables.declare_public("RESULT"); }

  Value run(const std::string& line) {
    Value code;
    EXPECT_TRUE(PRG_EXEC({line + "\r\n"}, xb::Out<std::string>(&code))) << line;
    return *runtime.variables.find("RESULT");
  }
};

TEST_F(FormToolsTest, MarkingAPulldownItem) {
  const Value labels =
      run("aItems := {Q_NEWPCMD(\"xUnu\"), Q_NEWPCMD(\"xDoi\"), Q_NEWPCMD(\"xTrei\")}, "
          "RESULT := {X_MARCPDOPT(aItems, 2), aItems[1][1], aItems[2][1], aItems[3][1]}");
  ASSERT_EQ(labels.items().size(), 4u);
  EXPECT_EQ(labels.items()[0].text(), "Doi");
  EXPECT_EQ(labels.items()[1].text(), " Unu");
  EXPECT_EQ(labels.items()[2].text(),
            "\x10"
            "Doi");
  EXPECT_EQ(labels.items()[3].text(), " Trei");
}

TEST_F(FormToolsTest, TheQuestionLeavesTheBottomLineAsItWas) {
  call("DEVPOS", {Value(24), Value(0)});
  call("DEVOUT", {Value("linia de jos")});
  const std::string before = bottom_row();
  struct Case {
    std::vector<int> keys;
    bool accepted;
  };
  for (const Case& c : {Case{{'d', xb::key::Enter}, true}, Case{{xb::key::Esc}, false}}) {
    for (int k : c.keys) console.key(k);
    EXPECT_EQ(call("X_MESQRY", {Value("Continuati ? "), Value("DN"), Value("N")}).logical(), c.accepted);
    EXPECT_EQ(bottom_row(), before);
  }
  xb::Cell answer;
  console.keys({'d', xb::key::Enter});
  call("Q_MESQRY", {Value("Continuati ? "), Value("DN"), reference(answer, Value("N"))});
  EXPECT_NE(bottom_row(), before) << "the plain question leaves itself on the line";
}

TEST_F(FormToolsTest, AWebPageRunsTheBrowserThroughTheGeneralCommand) {
  runtime.functions.add_native("GCMD_EXEC", [](xb::Args args) {
    CommandSeen& seen = xb::rt().state<CommandSeen>();
    seen.code = args[0].deref().text();
    seen.parameter = *xb::rt().variables.find("X_1");
    return Value(true);
  });
  struct Case {
    const char* browser;
    const char* expected;
  };
  for (const Case c : {Case{"", "iexplore"}, Case{"firefox", "firefox"}}) {
    xb::os::set_environment("Q_EXEHTM", c.browser);
    EXPECT_TRUE(run("RESULT := X_WWWRUND(\"http://exemplu.ro\")").logical());
    const CommandSeen& seen = runtime.state<CommandSeen>();
    EXPECT_EQ(seen.code, "RUND");
    ASSERT_EQ(seen.parameter.items().size(), 2u);
    EXPECT_EQ(seen.parameter.items()[0].text(), c.expected);
    EXPECT_EQ(seen.parameter.items()[1].text(), "http://exemplu.ro");
    EXPECT_FALSE(runtime.variables.find("X_1")) << "the parameter was private to the call";
  }
  xb::os::set_environment("Q_EXEHTM", "");
}

}  // namespace
}  // namespace qkit
