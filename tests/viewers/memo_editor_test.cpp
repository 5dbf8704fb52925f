/*
 * Drives the memo editor with scripted keys and checks the text it returns and the calls it makes
 * to a user handler. Keys are queued before MEMOEDIT is called, because the call runs the editor
 * until a key ends it. The handler is a plain function, so it reaches the running test's log
 * through a global pointer that the fixture sets and clears. It records each call and then answers
 * from the codes that the test has put into the same log.
 */
#include "viewers/memo_editor.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/library/settings.hpp"
#include "runtime/screen/keys.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

constexpr int kAltB = 304;
constexpr int kCtrlP = 528;

/// What the test handler saw: the mode and the last key of each call.
struct Call {
  int mode;
  int key;
  bool operator==(const Call&) const = default;
};

struct HandlerLog {
  std::vector<Call> calls;
  /// The code to answer for a key in modes 1 and 2 (0 when not listed).
  std::map<int, int> answers;
  /// Codes answered in mode 3, one a call, before 0.
  std::vector<int> start_answers;
  // The WORDWRAP setting last seen on the editor; it starts as true, so a false must have come
  // from a handler call.
  bool wrap_seen = true;
};
// Set only while a MemoEditTest exists. The handler uses it without a check, so T_UDF must not run
// outside such a test.
HandlerLog* log_ = nullptr;

Value test_handler(xb::Args args) {
  const int mode = static_cast<int>(args[0].num());
  const int last = xb::screen().last_key();
  // Recorded before any answer is chosen, so calls answered with 0 are in the log as well.
  log_->calls.push_back({mode, last});
  if (args[3].is_object()) log_->wrap_seen = args[3].object_ptr()->get("WORDWRAP").logical();
  if (mode == 3) {
    if (log_->start_answers.empty()) return Value(0);
    const int code = log_->start_answers.front();
    log_->start_answers.erase(log_->start_answers.begin());
    return Value(code);
  }
  // Idle calls get 0 even for a key listed in `answers`; otherwise the answer to one key could be
  // given again when the editor falls idle.
  if (mode == 0) return Value(0);
  const auto found = log_->answers.find(last);
  return Value(found == log_->answers.end() ? 0 : found->second);
}

class MemoEditTest : public UiTest {
 protected:
  MemoEditTest() {
    log_ = &log;
    runtime.functions.add_native("T_UDF", test_handler);
    // Insert mode makes typed text push the old text along: "ab" before "x" gives "abx", where
    // overwriting would lose the x.
    runtime.settings.others[static_cast<int>(xb::SetNumber::Insert)] = Value(true);
  }
  ~MemoEditTest() override { log_ = nullptr; }

  /// MEMOEDIT over rows 2 to 6, columns 0 to 19.
  Value edit(Value text, Value handler = Value(), std::vector<Value> more = {}) {
    // The order is top, left, bottom, right, then the edit flag and the handler. Values in `more`
    // start at the eighth argument, so the tab size is its second entry.
    std::vector<Value> args = {text, Value(2), Value(0), Value(6), Value(19), Value(true), handler};
    args.insert(args.end(), more.begin(), more.end());
    return call("MEMOEDIT", args);
  }
  static std::string error_of(std::vector<Value> args) {
    try {
      call("MEMOEDIT", std::move(args));
    } catch (const xb::UnhandledError& e) {
      EXPECT_EQ(e.info.sub_code, 1127);
      EXPECT_EQ(e.info.subsystem, "BASE");
      return e.info.description;
    }
    // A call that raises nothing gives this text, which then fails the comparison with the
    // expected message.
    return "no error";
  }
  bool called(Call c) const { return std::find(log.calls.begin(), log.calls.end(), c) != log.calls.end(); }

  HandlerLog log;
};

TEST_F(MemoEditTest, ArgumentsAreChecked) {
  EXPECT_EQ(error_of({Value(12)}), "<cString> Argument type error");
  // The top row 10 lies below the bottom row 5; each value is valid alone, so the message names
  // all four.
  EXPECT_EQ(error_of({Value("x"), Value(10), Value(0), Value(5), Value(10)}),
            "<nTop,nLeft,nRight,nBottom> Argument error");
  // nRight is checked before nBottom.
  EXPECT_EQ(error_of({Value("x"), Value(1), Value(0), Value("b"), Value("r")}), "<nRight> Argument type error");
  EXPECT_EQ(error_of({Value("x"), Value(), Value(), Value(), Value(), Value(), Value(3)}),
            "<cUserFunction> Argument type error");
  EXPECT_EQ(error_of({Value("x"), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value("4")}),
            "<nTabSize> Argument type error");
}

TEST_F(MemoEditTest, DisplayOnlyDrawsAndReturns) {
  const Value result = edit(Value("first\r\nsecond\tx"), Value(false));
  // Display only gives the text back with its tab, although the screen shows blanks in its place.
  EXPECT_EQ(result.text(), "first\r\nsecond\tx");
  EXPECT_EQ(row(2), "first");
  EXPECT_EQ(row(3), "second   x");
  EXPECT_EQ(xb::screen().row(), 6);
  EXPECT_EQ(xb::screen().col(), 0);
}

TEST_F(MemoEditTest, SavedOrAbandonedWithoutHandler) {
  console.type("ab").key(key::CtrlW);
  // Saving returns the tab as blanks, while leaving with Esc below returns the original text with
  // its tab. An empty handler name counts as no handler.
  EXPECT_EQ(edit(Value("x\ty"), Value("")).text(), "abx   y");
  console.type("ab").key(key::Esc);
  EXPECT_EQ(edit(Value("x\ty")).text(), "x\ty");
  // Tab size 0 removes the tabs.
  console.key(key::CtrlW);
  EXPECT_EQ(edit(Value("x\ty"), Value(), {Value(), Value(0)}).text(), "xy");
  console.key(key::CtrlW);
  EXPECT_EQ(edit(Value("x\ty"), Value(), {Value(), Value(2)}).text(), "x  y");
}

TEST_F(MemoEditTest, EscReachesTheHandlerBeforeTheEditorLeaves) {
  console.type("a").key(key::Esc);
  EXPECT_EQ(edit(Value("text"), Value("t_udf")).text(), "text");
  EXPECT_TRUE(called({2, key::Esc}));
  EXPECT_EQ(log.calls.front().mode, 3);
}

TEST_F(MemoEditTest, CtrlWIsPerformedThenReportedInModeOne) {
  // The pause leaves no key waiting after the 'a', which is what brings the idle call; with Ctrl-W
  // right behind it there would be none.
  console.type("a").after(0.1).key(key::CtrlW);
  EXPECT_EQ(edit(Value("text"), Value("t_udf")).text(), "atext");
  EXPECT_EQ(log.calls.back(), (Call{1, key::CtrlW}));
  // The typed character was reported idle, as no key was waiting behind it.
  EXPECT_TRUE(called({0, 'a'}));
}

TEST_F(MemoEditTest, ReturnCodesOfTheHandler) {
  // Code 15 is typed as a character, 34 switches word wrap, and 32 for F3 leaves the text as it
  // is.
  log.answers = {{kAltB, 15}, {kCtrlP, 34}, {key::F2, key::CtrlY}, {key::F3, 32}};
  console.key(kAltB).type("b").key(kCtrlP).key(key::F3).key(key::CtrlW);
  // The literal is split because "\x0Fb" would be read as one longer hex escape.
  EXPECT_EQ(edit(Value("x"), Value("t_udf")).text(),
            "\x0F"
            "bx");
  EXPECT_FALSE(log.wrap_seen);
  // A Ctrl-letter answered is performed as that key: F2 deletes the line.
  console.key(key::F2).key(key::CtrlW);
  EXPECT_EQ(edit(Value("one\r\ntwo"), Value("t_udf")).text(), "two");
}

TEST_F(MemoEditTest, StartCallsRepeatUntilZero) {
  // A control code is typed; another character code means nothing.
  log.start_answers = {32, 15, 'z'};
  console.key(key::CtrlW);
  EXPECT_EQ(edit(Value("x"), Value("t_udf")).text(), "\x0Fx");
  const auto starts = std::count_if(log.calls.begin(), log.calls.end(), [](const Call& c) { return c.mode == 3; });
  // Three listed answers and the 0 that ends the series make four calls, though only the 15
  // changes the text.
  EXPECT_EQ(starts, 4);
}

TEST_F(MemoEditTest, DragPollCallsTheHandlerTwentyTimesASecond) {
  runtime.variables.declare_public("LSCROLL", Value(true));
  console.after(1.0).key(key::Esc);
  edit(Value("x"), Value("t_udf"));
  const auto polls = std::count(log.calls.begin(), log.calls.end(), Call{1, key::None});
  // Twenty calls a second over the one second before Esc make about 20; the range leaves room for
  // timing.
  EXPECT_GE(polls, 18);
  EXPECT_LE(polls, 21);
}

TEST_F(MemoEditTest, KeyBlocksRunInsteadOfTheKey) {
  // The block stuffs a key, which the editor carries over to its next turn.
  xb::screen().set_key_action(key::F4, xb::make_block([](xb::Args args) {
                                EXPECT_EQ(args.size(), 3u);
                                xb::screen().put_keys({'q'});
                                return Value();
                              }),
                              Value());
  console.key(key::F4).key(key::CtrlW);
  // The stuffed q is handled before the Ctrl-W queued earlier, or the saved text would be "x".
  EXPECT_EQ(edit(Value("x")).text(), "qx");
}

TEST_F(MemoEditTest, AKeyBlockActsOnlyWhileItsConditionHolds) {
  // The condition block holds this flag by reference, so setting it later enables the key without
  // registering the action again.
  bool active = false;
  xb::screen().set_key_action(key::F4, xb::make_block([](xb::Args) {
                                xb::screen().put_keys({'q'});
                                return Value();
                              }),
                              xb::make_block([&active](xb::Args args) {
                                EXPECT_EQ(args.size(), 3u);
                                return Value(active);
                              }));
  console.key(key::F4).key(key::CtrlW);
  EXPECT_EQ(edit(Value("x")).text(), "x");
  active = true;
  console.key(key::F4).key(key::CtrlW);
  EXPECT_EQ(edit(Value("x")).text(), "qx");
}

TEST_F(MemoEditTest, ScriptsUseTheClass) {
  const Value made = call("TMEMOEDITOR");
  ASSERT_TRUE(made.is_object());
  // The class function gives the same object on each call; editors are made from it with NEW.
  EXPECT_TRUE(call("TMEMOEDITOR").identical(made));
  std::vector<Value> args = {Value("abc"), Value(0), Value(0), Value(4), Value(19)};
  const Value editor = made.object_ptr()->call("NEW", xb::Args(args));
  ASSERT_TRUE(editor.is_object());
  // The reference points into the object held by `editor`, which therefore has to live until the
  // last check.
  auto& object = *editor.object_ptr();
  EXPECT_EQ(object.get("AEDITKEYS").items().size(), 21u);
  EXPECT_EQ(object.get("AASCIIKEYS").items().size(), 224u);
  EXPECT_EQ(object.get("AEXTKEYS").items().size(), 13u);
  std::vector<Value> end = {Value(key::End)};
  object.call("PERFORM", xb::Args(end));
  // End moves behind the last letter of "abc", to column 3 when counting from 0.
  EXPECT_EQ(object.get("TEXTCOLUMN").num(), 3);
  std::vector<Value> handler = {Value("t_udf")};
  object.call("MEMOINIT", xb::Args(handler));
  EXPECT_TRUE(object.call("EXISTUDF", {}).logical());
  EXPECT_EQ(object.get("XUSERFUNCTION").text(), "t_udf");
}

}  // namespace
}  // namespace qkit::testing
