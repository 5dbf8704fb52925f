/*
 * Runs groups of windows through Q_MULTIWINDOW with scripted keys and clicks, and checks which
 * members ran, in what order, and what the group's end block was given. Each member's run block
 * logs itself and then reads keys until Q_ISEXITKEY accepts one, whose action value becomes its
 * result. Input has to be queued on the console before the group starts, because the call returns
 * only when the group has ended.
 */
#include <gtest/gtest.h>

#include "ui/keys.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

class WindowGroupTest : public UiTest {
 protected:
  WindowGroupTest() { load_palettes(); }

  /// A member whose run loop reads keys until an exit key and gives that key's action value.
  Window member(const std::string& type, int top, int left, int bottom, int right, std::string name) {
    Window w = new_window(type, top, left, bottom, right);
    w.run_hook().raw() = xb::make_block([this, name](xb::Args args) {
      const Window self(args[0].array_ptr());
      // The mark is logged and then cleared, so a member entered by a click appears once as "bA"
      // and on its next run as plain "b".
      runs.push_back(name + self.mouse_mark().get());
      self.mouse_mark() = "";
      while (true) {
        const int code = static_cast<int>(call("Q_INKEY", {Value(0)}).num());
        xb::Cell found;
        if (call("Q_ISEXITKEY", {self.value(), Value(code), reference(found)}).logical())
          return xb::eval_block(Key(found->array_ptr()).action().raw());
      }
    });
    return w;
  }
  Value run(const std::vector<Window>& members, Value start = Value()) {
    std::vector<Value> list;
    for (const Window& w : members) list.push_back(w.value());
    // The end block notes the number it receives and hands its second argument on as the result.
    // Since ended_on starts at -1, a 0 proves that the block ran.
    const Value end = xb::make_block([this](xb::Args args) {
      ended_on = static_cast<int>(args[0].num());
      return args[1];
    });
    return call("Q_MULTIWINDOW", {Value::array(list), Value(), start, end});
  }
  static std::vector<int> exit_codes(const Window& w) {
    std::vector<int> codes;
    const List<Key> keys(w.exit_keys().raw().array_ptr());
    for (std::size_t i = 1; i <= keys.size(); ++i) codes.push_back(keys[i].code());
    return codes;
  }

  std::vector<std::string> runs;
  int ended_on = -1;
};

TEST_F(WindowGroupTest, TabAndShiftTabMoveCyclicallyPastInactiveMembers) {
  Window a = member("", 1, 1, 5, 20, "a");
  Window b = member("", 1, 30, 5, 50, "b");
  Window c = member("I", 1, 60, 5, 78, "c");
  // From a, Tab goes to b and the next Tab passes inactive c and wraps to a. ShiftTab wraps back
  // past c to b, the next one returns to a, and Esc ends there as member 1.
  console.keys({key::Tab, key::Tab, key::ShiftTab, key::ShiftTab, key::Esc});
  EXPECT_FALSE(run({a, b, c}).logical());
  EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
  EXPECT_EQ(ended_on, 1);
  // The moving keys go with the group; the clicks stay.
  const std::vector<int> left{key::Esc, key::LeftDown, key::LeftDoubleClick};
  EXPECT_EQ(exit_codes(a), left);
  EXPECT_EQ(exit_codes(c), left);
  for (const Window& w : {a, b, c}) EXPECT_EQ(w.state().get(), WindowState::New);
  EXPECT_FALSE(call("Q_INMULTIWINDOWL", {a.value()}).logical());
}

TEST_F(WindowGroupTest, EnterGoesForwardAndEndsAfterTheLastMember) {
  Window a = member("", 1, 1, 5, 20, "a");
  Window memo = member("e", 1, 30, 5, 50, "m");
  Window b = member("", 1, 60, 5, 78, "b");
  for (const Window& w : {a, memo, b})
    call("Q_SETEXITKEY", {w.value(), Value(new_key(key::Enter, "", returns(true)).array())});
  bool inside = false;
  memo.activate_hook().raw() = xb::make_block([&](xb::Args args) {
    inside = call("Q_INMULTIWINDOWL", {args[0]}).logical();
    // Read while the group runs: the "e" member has gained ShiftTab but not Tab.
    EXPECT_EQ(exit_codes(Window(args[0].array_ptr())),
              (std::vector<int>{key::Esc, key::Enter, key::ShiftTab, key::LeftDown, key::LeftDoubleClick}));
    return Value();
  });
  console.keys({key::Enter, key::Enter, key::Enter});
  // The start of -4 names no member, and the run still begins with the first.
  EXPECT_TRUE(run({a, memo, b}, Value(-4)).logical());
  EXPECT_TRUE(inside);
  EXPECT_EQ(runs, (std::vector<std::string>{"a", "m", "b"}));
  EXPECT_EQ(ended_on, 3);
}

TEST_F(WindowGroupTest, AGroupWhoseMembersAreAllInactiveRunsNone) {
  Window a = member("I", 1, 1, 5, 20, "a");
  Window b = member("I", 1, 30, 5, 50, "b");
  EXPECT_TRUE(run({a, b}, Value(2)).is_nil());
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(ended_on, 0);
  EXPECT_EQ(exit_codes(a), (std::vector<int>{key::Esc, key::LeftDown, key::LeftDoubleClick}));
}

TEST_F(WindowGroupTest, AClickOnAnotherMemberRunsItWithTheClickAndAClickBesideZonesIsRefused) {
  call("Q_MPRESENT", {Value(true)});
  Window a = member("", 1, 1, 5, 20, "a");
  Window b = member("", 1, 30, 5, 50, "b");
  // Clicks come apart, or the wait for a double click would take the next one.
  console.click(3, 40).after(1);  // on b
  console.click(3, 45).after(1);  // inside b, on no item zone
  console.key(key::Esc);
  EXPECT_FALSE(run({a, b}).logical());
  EXPECT_EQ(runs, (std::vector<std::string>{"a", "bA", "b"}));
  ASSERT_EQ(console.tones().size(), 1u);
  EXPECT_EQ(console.tones()[0].first, 150);
}

}  // namespace
}  // namespace qkit::testing
