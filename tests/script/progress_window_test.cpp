#include "script/progress_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/screen/keys.hpp"
#include "script/script_interpreter.hpp"
#include "ui/dialog_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

/// A script text: the lines with CR LF after each.
std::string script(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) (text += line) += "\r\n";
  return text;
}

// A titled progress window on 25 by 80: rows 5 to 18, columns 8 to 71; the title on row 6,
// the ten lines from row 8 on, each 60 columns from column 10.
constexpr int kTitleRow = 6;
constexpr int kFirstLineRow = 8;
constexpr int kLineColumn = 10;
constexpr int kShownWidth = 60;
/// What PUTMSG keeps of a line: the right column less the left one less 2.
constexpr std::size_t kKeptWidth = 61;

class ProgressWindowTest : public DialogTest {
 protected:
  std::string shown_line(int number) const { return row(kFirstLineRow + number - 1).substr(kLineColumn, kShownWidth); }
  static std::string trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }
  /// The lines the open window holds.
  static std::vector<Value> held_lines() {
    const std::optional<Window> w = active_window();
    return w ? w->items().raw().items() : std::vector<Value>{};
  }
  bool ran(const std::string& text, std::string& code) {
    Value returned;
    const bool done = PRG_EXEC(xb::TextOrEmpty{text}, xb::Out<std::string>(&returned));
    code = returned.is_text() ? returned.text() : "<not set>";
    return done;
  }
};

TEST_F(ProgressWindowTest, ElevenLinesScrollTheFirstAway) {
  INITMSG(xb::TextOrEmpty{"Calcul solduri"});
  NEWMSG();
  EXPECT_NE(row(kTitleRow).find("Calcul solduri"), std::string::npos);
  EXPECT_EQ(bottom_row().find("Asteptati !") != std::string::npos, true) << bottom_row();
  for (int i = 1; i <= 11; ++i) PUTMSG(xb::TextOrEmpty{"Linia " + std::to_string(i)});
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(trimmed(shown_line(n)), "Linia " + std::to_string(n + 1)) << n;
  ENDMSG();
  EXPECT_TRUE(window_manager().opened.empty());
  EXPECT_EQ(row(kFirstLineRow).find("Linia"), std::string::npos);
}

TEST_F(ProgressWindowTest, LinesArePaddedOrCutToTheWindow) {
  INITMSG(xb::TextOrEmpty{"Titlu"});
  NEWMSG();
  const std::string long_text(100, 'L');
  PUTMSG(xb::TextOrEmpty{"scurt"});
  PUTMSG(xb::TextOrEmpty{long_text});
  const std::vector<Value> lines = held_lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].text(), "scurt" + std::string(kKeptWidth - 5, ' '));
  EXPECT_EQ(lines[1].text(), long_text.substr(0, kKeptWidth));
  EXPECT_EQ(lines[2].text(), "");
  // The window shows each line within its frame.
  EXPECT_EQ(shown_line(2), long_text.substr(0, kShownWidth));
  EXPECT_EQ(sketch(kFirstLineRow + 1).substr(kLineColumn + kShownWidth), " |");
  ENDMSG();
}

TEST_F(ProgressWindowTest, EndWithoutAWindowDoesNothingAndANewWindowStartsEmptyWithTheLastTitle) {
  fill_background();
  const std::string before = row(kFirstLineRow);
  ENDMSG();
  EXPECT_TRUE(window_manager().opened.empty());

  INITMSG(xb::TextOrEmpty{"Export"});
  NEWMSG();
  PUTMSG(xb::TextOrEmpty{"prima"});
  ENDMSG();
  ENDMSG();
  EXPECT_EQ(row(kFirstLineRow), before);

  NEWMSG();
  EXPECT_NE(row(kTitleRow).find("Export"), std::string::npos);
  for (const Value& line : held_lines()) EXPECT_EQ(line.text(), "");
  PUTMSG(xb::TextOrEmpty{"din nou"});
  EXPECT_EQ(trimmed(shown_line(1)), "din nou");
  ENDMSG();
}

TEST_F(ProgressWindowTest, WithoutATitleTheWindowIsSmall) {
  NEWMSG();
  const std::optional<Window> w = active_window();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->rect().bottom - w->rect().top + 1, 12);
  EXPECT_EQ(w->rect().right - w->rect().left + 1, 4);
  ENDMSG();
}

TEST_F(ProgressWindowTest, MisuseShowsItsMessageAndStopsTheScriptQuietly) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::vector<Case> cases{
      {"a second window", script({"NEWMSG()", "NEWMSG()", "x := 1"}), "Fereastra de mesaje este creata !"},
      {"a line without a window", script({"PUTMSG('x')", "x := 1"}), "Fereastra de mesaje NU ESTE creata !"},
      {"a line after the end", script({"NEWMSG()", "ENDMSG()", "PUTMSG('x')", "x := 1"}),
       "Fereastra de mesaje NU ESTE creata !"},
  };
  // The script's Esc poll would take the keys meant for the message.
  xb::call_function("GCMD_ESC", {Value(false)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.variables.declare_public("x", Value(0));
    snapshots.clear();
    console.keys({kSnapshotKey, key::Enter});
    std::string code;
    EXPECT_FALSE(ran(c.text, code));
    EXPECT_EQ(code, "R");
    EXPECT_EQ(runtime.variables.find("x")->num(), 0);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_NE(snapshots[0].back().find(c.message), std::string::npos) << snapshots[0].back();
    // The stop closed the window.
    EXPECT_TRUE(window_manager().opened.empty());
  }
}

}  // namespace
}  // namespace qkit::testing
