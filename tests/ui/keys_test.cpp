/*
 * Tests the key records of windows, the global key list and the reader that acts on them. Keys are
 * attached to the active window or to the runtime's key state, then scripted console events are
 * fed to Q_INKEY, whose result and side effects are compared. The later tests cover what is built
 * from the same lists: the help pages, the function-key list and the message wait. A nil first
 * argument to the key functions stands for the active window, so the window has to be activated
 * first.
 */
#include "ui/keys.hpp"

#include <gtest/gtest.h>

#include "runtime/screen/screen.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

using xb::make_block;

class KeysTest : public UiTest {
 protected:
  KeysTest() {
    load_palettes();
    use_stand_in_dialogs();
  }
  // Activation must follow creation; it is what lets the calls with a nil window find this one.
  Window active_window_at(int top) {
    Window w = new_window("", top, 1, top + 4, 40);
    call("Q_CREATEWINDOW", {w.value()});
    call("Q_ACTWINDOW", {w.value()});
    return w;
  }
  static Value key_of(int code, const char* help, Value action) { return new_key(code, help, action).value(); }
  static std::vector<std::string> lines_of(const Value& page) {
    std::vector<std::string> lines;
    for (const Value& line : Window(page.array_ptr()).items().raw().array_ptr()->items) lines.push_back(line.text());
    return lines;
  }
  // With no seconds the reader polls and gives 0 when nothing waits, with 0 it waits for a key,
  // and with a positive number it gives 0 once the time is up.
  static int inkey(Value seconds = Value(), Value options = Value()) {
    return static_cast<int>(call("Q_INKEY", {seconds, options}).num());
  }
};

TEST_F(KeysTest, SettingAKeyAddsReplacesInPlaceOrRemoves) {
  Window w = active_window_at(1);
  const Value first = returns(true);
  const Value second = returns(false);
  struct Step {
    Value key;
    Value code_before;  ///< the code of the record handed back
    const char* help_before;
    std::vector<int> codes_after;
  };
  // The steps build on each other, starting from a window that has Esc (27) as its one exit key. A
  // known code is replaced in its place, so 27 stays first; a record without an action removes the
  // code, and removing 5, which is not there, changes nothing.
  const Step steps[] = {
      {key_of(13, "Enter      - Gata", first), Value(), "", {27, 13}},
      {call("Q_NEWKEY", {Value(9), Value(), first}), Value(), "", {27, 13, 9}},
      {key_of(27, "Esc        - Iesire", second), Value(27), "Esc        - Abandonare", {27, 13, 9}},
      {call("Q_NEWKEY", {Value(13)}), Value(13), "Enter      - Gata", {27, 9}},
      {call("Q_NEWKEY", {Value(5)}), Value(), "", {27, 9}},
      {call("Q_NEWKEY"), Value(), "", {27, 9}},
  };
  for (const Step& step : steps) {
    // A record comes back even when nothing was replaced; its code is then nil and its help text
    // empty.
    const Key before(call("Q_SETEXITKEY", {Value(), step.key}).array_ptr());
    EXPECT_TRUE(before.code().raw().identical(step.code_before)) << step.help_before;
    EXPECT_EQ(before.help().get(), step.help_before);
    std::vector<int> codes;
    const List<Key> keys(w.exit_keys().raw().array_ptr());
    for (std::size_t i = 1; i <= keys.size(); ++i) codes.push_back(keys[i].code());
    EXPECT_EQ(codes, step.codes_after) << step.help_before;
  }
  xb::Cell found;
  EXPECT_TRUE(call("Q_ISEXITKEY", {Value(), Value(27), reference(found)}).logical());
  EXPECT_EQ(Key(found->array_ptr()).help().get(), "Esc        - Iesire");
  // The reference receives the record held in the window's list, which counts from 1.
  EXPECT_EQ(Key(found->array_ptr()).array(), List<Key>(w.exit_keys().raw().array_ptr())[1].array());
  EXPECT_FALSE(call("Q_ISEXITKEY", {Value(), Value(13), reference(found)}).logical());
  // A failed search overwrites the reference with an empty record, so the Esc record found before
  // does not linger in it.
  EXPECT_TRUE(found->array_ptr()->items[0].is_nil());
  // The test has set no function key, so this one comes with the window.
  EXPECT_TRUE(call("Q_ISFUNCKEY", {Value(), Value(-10)}).logical());
  EXPECT_FALSE(call("Q_ISGLOBALKEY", {Value()}).logical());
  call("Q_DEACTWINDOW");
  EXPECT_FALSE(call("Q_ISEXITKEY", {Value(), Value(27)}).logical());  // no window: false
}

TEST_F(KeysTest, TheReaderPollsAndNeverGivesLeftButtonReleases) {
  EXPECT_EQ(inkey(), 0);
  call("Q_MPRESENT", {Value(true)});
  console.mouse(xb::MouseAction::Release, xb::MouseButton::Left, 1, 1).key('a');
  EXPECT_EQ(inkey(Value(0)), 'a');
}

TEST_F(KeysTest, AQuickSecondClickIsADoubleClickAndASingleClickLosesAKeyTypedJustAfter) {
  call("Q_MPRESENT", {Value(true)});
  console.click(3, 3).after(0.1).click(3, 3);
  // The second click comes 0.1 seconds after the first, so the two merge into one code, and the
  // poll that follows finds nothing left of them.
  EXPECT_EQ(inkey(Value(0)), key::LeftDoubleClick);
  EXPECT_EQ(inkey(), 0);

  console.after(1).click(3, 3).after(0.1).key('z').after(0.5).key('y');
  // After a click the reader keeps looking for a second one and drops the 'z' typed 0.1 seconds
  // later. The 'y', half a second after that, comes too late to be taken and is read normally.
  EXPECT_EQ(inkey(Value(0)), key::LeftDown);
  EXPECT_EQ(inkey(Value(0)), 'y');

  console.after(1).click(3, 3).after(0.1).key('z');
  // With the "*" option the reader does not swallow the key that follows the click, so 'z' is
  // still there for the next call.
  EXPECT_EQ(inkey(Value(0), Value("*")), key::LeftDown);
  EXPECT_EQ(inkey(Value(0)), 'z');
}

TEST_F(KeysTest, FunctionAndGlobalKeysActInsideTheReader) {
  std::vector<std::string> acted;
  const auto action = [&acted](const char* name) {
    return make_block([&acted, name](xb::Args args) {
      // The third block argument is the name of the variable being read, here the "CAMP" set on
      // the screen below.
      acted.push_back(std::string(name) + ":" + args[2].text());
      return Value();
    });
  };
  call("Q_SETGLOBALKEY", {key_of(key::F9, "F9         - Global", action("global9"))});
  call("Q_SETGLOBALKEY", {key_of(key::F2, "F2         - Global", action("global2"))});
  Window w = active_window_at(1);
  call("Q_SETFUNCKEY", {Value(), key_of(key::F2, "F2         - Propriu", action("own2"))});
  xb::screen().read_variable = "CAMP";
  console.keys({key::F2, key::F9, 'x'});
  EXPECT_EQ(inkey(Value(0)), 'x');
  // F2 is both a global key and the window's own, and the window's action wins. Neither function
  // key is returned; the reader goes on to 'x', which also becomes the window's last key.
  EXPECT_EQ(acted, (std::vector<std::string>{"own2:CAMP", "global9:CAMP"}));
  EXPECT_EQ(w.last_key().get(), 'x');

  // A window still being redrawn refuses its function keys, not the global ones.
  w.stable() = false;
  console.keys({key::F2, key::F9});
  EXPECT_EQ(inkey(Value(1)), 0);
  // Two actions ran before, so a third means that F9 acted and F2 did not; the single tone is F2's
  // refusal.
  EXPECT_EQ(acted.size(), 3u);
  EXPECT_EQ(acted.back(), "global9:CAMP");
  EXPECT_EQ(console.tones().size(), 1u);

  // Shift-F1 opens the help menu and the reader waits for the next key.
  w.stable().raw() = Value();
  console.keys({key::ShiftF1, 'q'});
  EXPECT_EQ(inkey(Value(0)), 'q');
  EXPECT_EQ(help_menus_shown, 1);
}

TEST_F(KeysTest, SwitchingGlobalKeysOffKeepsOnlyF9AndCtrlF1) {
  for (int code : {key::F9, key::F2, key::CtrlF1}) call("Q_SETGLOBALKEY", {key_of(code, "x", returns(true))});
  const auto codes = [] {
    std::vector<int> list;
    for (std::size_t i = 1; i <= key_state().global.size(); ++i) list.push_back(key_state().global[i].code());
    return list;
  };
  // Each call returns the state before the switch: true here, false when the keys are turned on
  // again.
  EXPECT_TRUE(call("Q_SWICHGLOBALKEYS", {Value(false)}).logical());
  EXPECT_EQ(codes(), (std::vector<int>{key::F9, key::CtrlF1}));
  call("Q_SETGLOBALKEY", {key_of(key::F3, "x", returns(true))});
  EXPECT_FALSE(call("Q_SWICHGLOBALKEYS", {Value(true)}).logical());
  // Switching on brings back the list saved when the keys went off, so F2 returns and the F3 added
  // in between is gone.
  EXPECT_EQ(codes(), (std::vector<int>{key::F9, key::F2, key::CtrlF1}));
}

TEST_F(KeysTest, TheKeysKeptWhileGlobalKeysAreOffStayInTheOrderTheyWereAdded) {
  // Adds Ctrl-F1 before F9, the reverse of the test above, to show that the kept keys follow the
  // order of adding and not a fixed one.
  for (int code : {key::CtrlF1, key::F2, key::F9}) call("Q_SETGLOBALKEY", {key_of(code, "x", returns(true))});
  call("Q_SWICHGLOBALKEYS", {Value(false)});
  ASSERT_EQ(key_state().global.size(), 2u);
  EXPECT_EQ(key_state().global[1].code().get(), key::CtrlF1);
  EXPECT_EQ(key_state().global[2].code().get(), key::F9);
}

TEST_F(KeysTest, TheKeyWatchIsFalseOnlyForQuestions) {
  EXPECT_FALSE(call("Q_WATCHKEY", {Value("?x")}).logical());
  EXPECT_FALSE(call("Q_WATCHKEY", {Value("??")}).logical());
  for (const char* event : {"<", ">", "+", "|"}) EXPECT_TRUE(call("Q_WATCHKEY", {Value(event)}).logical()) << event;
}

TEST_F(KeysTest, HelpPagesListTheKeysWithHelpLines) {
  call("Q_SETGLOBALKEY", {key_of(key::F2, "F2         - Global", returns(true))});
  call("Q_SETGLOBALKEY", {key_of(key::F3, "F3         - Calcul", returns(true))});
  call("Q_SETGLOBALKEY", {key_of(key::F4, "", returns(true))});
  Window w = active_window_at(1);
  call("Q_SETEXITKEY", {Value(), key_of(key::LeftDown, "", returns(true))});
  call("Q_SETFUNCKEY", {Value(), key_of(key::F2, "F2         - Propriu", returns(true))});

  const Value exits = call("Q_HLPEXITKEYS");
  EXPECT_EQ(lines_of(exits), std::vector<std::string>{"Esc        - Abandonare"});
  EXPECT_EQ(Window(exits.array_ptr()).title().raw().text(), "Taste de iesire");
  EXPECT_FALSE(call("Q_ISFUNCKEY", {exits, Value(key::ShiftF1)}).logical());

  const Value functions = call("Q_HLPFUNCKEYS");
  // Global keys come first, then the window's own. The global F2 is left out because the window
  // has its own F2, and F4 because it has no help line.
  EXPECT_EQ(lines_of(functions),
            (std::vector<std::string>{"F3         - Calcul", "Shift F1   - Ajutor documentatie si taste",
                                      "F2         - Propriu"}));
  EXPECT_EQ(Window(functions.array_ptr()).palette_wanted().raw().text(), "HELP");

  // Exit keys without a help line still give a page, with no lines; no exit keys give none.
  call("Q_SETEXITKEY", {Value(), key_of(key::Esc, "", Value())});
  // The left-button key set above is still an exit key, so the list is not empty although it
  // yields no line.
  const Value unlisted = call("Q_HLPEXITKEYS");
  ASSERT_TRUE(unlisted.is_array());
  EXPECT_TRUE(lines_of(unlisted).empty());
  w.exit_keys().raw() = Value::array();
  EXPECT_TRUE(call("Q_HLPEXITKEYS").is_nil());
  call("Q_DEACTWINDOW");
  // Of the three global keys F4 has no help line, and without a window nothing hides the global
  // F2: two lines.
  EXPECT_EQ(lines_of(call("Q_HLPFUNCKEYS")).size(), 2u);  // the global ones, with no window
}

TEST_F(KeysTest, TheFunctionKeyListRunsTheChosenKeyWithKeyActionsOff) {
  std::vector<std::string> acted;
  const auto action = [&acted](const char* name) {
    return make_block([&acted, name](xb::Args args) {
      // Marks a call that came with arguments, which tells an action run by the key reader from
      // one run after the list has closed.
      acted.push_back(std::string(name) + (args.empty() ? "" : "(args)"));
      return Value();
    });
  };
  call("Q_SETGLOBALKEY", {key_of(key::F3, "F3         - Calcul", action("calcul"))});
  active_window_at(1);
  call("Q_SETFUNCKEY", {Value(), key_of(key::F2, "F2         - Sume", action("sume"))});
  console.key(key::F2);
  EXPECT_TRUE(call("Q_FX").logical());
  EXPECT_EQ(acted, std::vector<std::string>{"sume"});  // run after the list, without arguments
  const Window list(last_pulldown.array_ptr());
  EXPECT_EQ(list.type().get(), "OFp");
  EXPECT_EQ(list.title().raw().text(), "Taste functionale");
  const std::vector<Value>& items = list.items().raw().array_ptr()->items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].array_ptr()->items[0].text(), "F3         - Calcul");
  // The fourth field of an item is its shortcut, so pressing F2 in the list picks the F2 entry
  // instead of firing the key's action inside the reader.
  EXPECT_EQ(items[2].array_ptr()->items[3].num(), key::F2);
  EXPECT_TRUE(call("Q_ISEXITKEY", {list.value(), Value(key::Enter)}).logical());
  EXPECT_TRUE(call("Q_ISEXITKEY", {list.value(), Value(key::LeftDoubleClick)}).logical());

  console.key(key::Esc);
  EXPECT_FALSE(call("Q_FX").logical());
  EXPECT_EQ(acted.size(), 1u);
}

TEST_F(KeysTest, TheMessageWaitIgnoresMouseMovement) {
  call("Q_MPRESENT", {Value(true)});
  console.mouse(xb::MouseAction::Move, xb::MouseButton::None, 4, 4)
      .mouse(xb::MouseAction::Press, xb::MouseButton::Right, 4, 4)
      .mouse(xb::MouseAction::Release, xb::MouseButton::Right, 4, 4)
      .key('k');
  EXPECT_EQ(call("INKEYNM", {Value(0)}).num(), key::RightDown);
  // The button's release is skipped like the movement, so the next call goes straight to the typed
  // key.
  EXPECT_EQ(call("INKEYNM", {Value(0)}).num(), 'k');
  // The wait must leave the screen's event mask as it was, or later readers would miss mouse
  // events.
  EXPECT_EQ(xb::screen().event_mask(), xb::event_mask::All);
}

}  // namespace
}  // namespace qkit::testing
