/*
 * Calls the keyboard and mouse functions by name, as scripts do, against a test console with
 * scripted input. The console makes an event available when the test clock reaches its time, and a
 * wait moves that clock, so the tests can check exact waiting times without really waiting. INKEY
 * without an argument polls, with 0 it waits without limit, and with another number it waits that
 * many seconds. Stuffed keys, the event mask, key actions, tones and the terminal's code page are
 * covered as well.
 */
#include <gtest/gtest.h>

#include "runtime/values/code_pages.hpp"
#include "screen_fixture.hpp"

namespace xb {
namespace {

using KeyboardTest = ScreenTest;

TEST_F(KeyboardTest, InkeyGivesScriptedKeysInOrderAndRemembersTheLast) {
  console.type("ab").keys({key::Enter, key::CtrlQ, key::ShiftF1});
  EXPECT_EQ(number("NEXTKEY"), 'a');  // left waiting
  EXPECT_EQ(number("INKEY", {0}), 'a');
  EXPECT_EQ(number("INKEY"), 'b');
  EXPECT_EQ(number("LASTKEY"), 'b');
  EXPECT_EQ(number("INKEY", {0}), key::Enter);
  EXPECT_EQ(number("INKEY", {0}), key::CtrlQ);
  EXPECT_EQ(number("INKEY", {0}), key::ShiftF1);
  EXPECT_EQ(number("INKEY"), 0);  // a poll finds nothing, and LASTKEY stays
  EXPECT_EQ(number("LASTKEY"), key::ShiftF1);
  // Keys that are already there cost no time, not even in a wait without limit, and neither does a
  // poll.
  EXPECT_EQ(clock_->slept(), 0);
}

TEST_F(KeyboardTest, TimedWaitsRunOutOnTheClockAndKeysComeWhenDue) {
  EXPECT_EQ(number("INKEY", {2.5}), 0);
  EXPECT_DOUBLE_EQ(clock_->slept(), 2.5);

  // Delays add up from the present 2.5 seconds: x is due at 3.5 and y three seconds after it, at
  // 6.5. The checks below follow the clock through 3, 3.5 and 6.5.
  console.after(1).key('x').after(3).key('y');
  EXPECT_EQ(number("INKEY", {0.5}), 0);  // 'x' is due in one second
  EXPECT_DOUBLE_EQ(clock_->slept(), 3);
  EXPECT_EQ(number("INKEY", {2}), 'x');
  EXPECT_DOUBLE_EQ(clock_->slept(), 3.5);
  EXPECT_EQ(number("NEXTKEY"), 0);  // 'y' is not there yet
  EXPECT_EQ(number("INKEY", {0}), 'y');
  EXPECT_DOUBLE_EQ(clock_->slept(), 6.5);
}

TEST_F(KeyboardTest, OnceInputHasEndedAWaitWithoutLimitGetsEscAndOthersNothing) {
  console.key('k').end_input();
  EXPECT_EQ(number("INKEY", {0}), 'k');
  EXPECT_EQ(number("INKEY", {0}), key::Esc);
  // Asked twice because Esc has to come on every such wait, not once: a loop that waits for a key
  // could otherwise hang after the input has ended.
  EXPECT_EQ(number("INKEY", {0}), key::Esc);
  EXPECT_EQ(number("INKEY"), 0);
  const double before = clock_->slept();
  EXPECT_EQ(number("INKEY", {1.5}), 0);
  EXPECT_DOUBLE_EQ(clock_->slept() - before, 1.5);  // waited the time out, no spinning
  EXPECT_EQ(number("NEXTKEY"), 0);
  EXPECT_TRUE(screen().input_ended());
}

TEST_F(KeyboardTest, StuffedKeysReplaceThoseWaiting) {
  console.type("typed");
  // Looking at the t takes it out of the script and makes it a waiting key, so it is the one that
  // the stuffing below discards.
  EXPECT_EQ(number("NEXTKEY"), 't');
  // A number in the array stands for one key and a text for one key per character, so this gives
  // four keys.
  call("__KEYBOARD", {Value::array({key::CtrlY, "12", key::Enter})});
  EXPECT_EQ(number("INKEY"), key::CtrlY);
  EXPECT_EQ(number("INKEY"), '1');
  EXPECT_EQ(number("INKEY"), '2');
  EXPECT_EQ(number("INKEY"), key::Enter);
  EXPECT_EQ(number("INKEY"), 'y');  // the rest of the script was not typed yet
  call("__KEYBOARD", {"q"});
  call("__KEYBOARD");  // clears
  // The q was stuffed and then cleared, while p was still in the script and so outlived the
  // clearing.
  EXPECT_EQ(number("INKEY"), 'p');
}

TEST_F(KeyboardTest, MouseEventsComeThroughTheEventMaskWithTheirPosition) {
  console.click(3, 10).key('k');
  EXPECT_EQ(number("INKEY", {0}), 'k');  // the default mask lets only keys through
  EXPECT_FALSE(console.mouse_reported());

  // The console is told to report the mouse as soon as the mask lets mouse events through, and to
  // stop once the mask is back to the keyboard.
  screen().set_event_mask(event_mask::All);
  EXPECT_TRUE(console.mouse_reported());
  console.after(1)
      .click(3, 10)
      .after(0.2)
      .click(3, 10)
      .mouse(MouseAction::Move, MouseButton::None, 4, 12)
      .mouse(MouseAction::Press, MouseButton::Right, 4, 12)
      .mouse(MouseAction::Release, MouseButton::Right, 4, 12)
      .mouse(MouseAction::WheelForward, MouseButton::None, 4, 12)
      .mouse(MouseAction::WheelBackward, MouseButton::None, 4, 12)
      .after(1)
      .click(4, 12);
  EXPECT_EQ(number("INKEY", {0}), key::LeftDown);
  EXPECT_EQ(number("MROW"), 3);
  EXPECT_EQ(number("MCOL"), 10);
  EXPECT_TRUE(call("MLEFTDOWN").logical());
  EXPECT_EQ(number("INKEY", {0}), key::LeftUp);
  EXPECT_FALSE(call("MLEFTDOWN").logical());
  EXPECT_EQ(number("INKEY", {0}), key::LeftDoubleClick);  // the second press, 0.2 s later
  EXPECT_EQ(number("INKEY", {0}), key::LeftUp);
  EXPECT_EQ(number("INKEY", {0}), key::MouseMove);
  EXPECT_EQ(number("MROW"), 4);
  EXPECT_EQ(number("MCOL"), 12);
  EXPECT_EQ(number("INKEY", {0}), key::RightDown);
  EXPECT_EQ(number("INKEY", {0}), key::RightUp);
  EXPECT_EQ(number("INKEY", {0}), key::WheelForward);
  EXPECT_EQ(number("INKEY", {0}), key::WheelBackward);
  EXPECT_EQ(number("INKEY", {0}), key::LeftDown);  // a second later: a new click
  EXPECT_EQ(number("INKEY", {0}), key::LeftUp);
  // The mask of one read: no movement, no right-button release.
  console.mouse(MouseAction::Move, MouseButton::None, 1, 1)
      .mouse(MouseAction::Release, MouseButton::Right, 1, 1)
      .key('z');
  // The mask given here holds for this read and drops both mouse events that stand before the z.
  EXPECT_EQ(number("INKEY", {0, 238}), 'z');

  screen().set_event_mask(event_mask::Keyboard);
  EXPECT_FALSE(console.mouse_reported());
}

TEST_F(KeyboardTest, SetkeyKeepsAnActionPerKey) {
  const Value action = make_block([](Args) { return Value(1); });
  // SETKEY returns the action that was set before the call, so the first setting gives NIL; with
  // the key alone it changes nothing.
  EXPECT_TRUE(call("SETKEY", {key::F2, action}).is_nil());
  EXPECT_TRUE(call("SETKEY", {key::F2}).identical(action));
  EXPECT_TRUE(screen().key_action(key::F2).identical(action));
  // Passing NIL removes the action and still returns the old one.
  EXPECT_TRUE(call("SETKEY", {key::F2, Value()}).identical(action));
  EXPECT_TRUE(call("SETKEY", {key::F2}).is_nil());
}

TEST_F(KeyboardTest, ReadvarNamesTheFieldBeingRead) {
  EXPECT_EQ(call("READVAR").text(), "");
  // Setting a name returns the previous one, here still empty.
  EXPECT_EQ(call("READVAR", {"SPARAM"}).text(), "");
  EXPECT_EQ(call("READVAR").text(), "SPARAM");
}

TEST_F(KeyboardTest, TonesLastTheirTicks) {
  call("TONE", {349, 3});
  call("TONE", {300, 5});
  ASSERT_EQ(console.tones().size(), 2u);
  EXPECT_EQ(console.tones()[0].first, 349);
  // A tick is 1/18.2 of a second, so 3 ticks last about 0.165 seconds.
  EXPECT_NEAR(console.tones()[0].second, 3 / 18.2, 1e-9);
  // Each tone holds the program for its length: 3 + 5 ticks are about 0.44 seconds on the clock.
  EXPECT_NEAR(clock_->slept(), 8 / 18.2, 1e-9);
}

}  // namespace
}  // namespace xb

namespace xb {
namespace {

TEST_F(KeyboardTest, TheTerminalCodePageGivesItsLettersAndFramesStayCodePage437) {
  call("DEVOUT", {"x"});
  EXPECT_EQ(console.glyphs()[0xC7], U'\u255F');  // code page 437 until a pair is selected
  ASSERT_TRUE(select_code_pages("RO852"));
  call("DEVOUT", {"y"});
  EXPECT_EQ(console.glyphs()[0xC7], U'\u0103');  // ă of code page 852
  EXPECT_EQ(console.glyphs()[0xC4], U'\u2500');  // a frame stays a frame
  EXPECT_EQ(console.glyphs()[0x1A], U'\u2192');
  // The way back from character to byte has to use the new table too, so that ă finds the byte it
  // is shown for.
  EXPECT_EQ(byte_of(console.glyphs(), U'\u0103'), 0xC7);
}

}  // namespace
}  // namespace xb
