/*
 * Feeds hand-made Windows key events to key_code and checks which of the program's key codes comes
 * out. No console is needed, because an event is only a filled-in structure. The cases settle
 * which modifier wins when several are held, and when the typed character is used instead of the
 * key.
 */
#include "runtime/os/windows/console_keys.hpp"

#include <gtest/gtest.h>

#include "runtime/screen/keys.hpp"

namespace xb::os {
namespace {

// Builds a single key-down event. The character stays 0 for keys that type nothing, such as the
// arrows.
KEY_EVENT_RECORD press(WORD virtual_key, DWORD state, wchar_t character = 0) {
  KEY_EVENT_RECORD k{};
  k.bKeyDown = TRUE;
  k.wRepeatCount = 1;
  k.wVirtualKeyCode = virtual_key;
  k.dwControlKeyState = state;
  k.uChar.UnicodeChar = character;
  return k;
}

struct Case {
  const char* what;
  WORD virtual_key;
  DWORD state;
  wchar_t character;
  int expected;
};

TEST(ConsoleKeys, ModifiersOverTheCursorAndEditingKeys) {
  // Windows reports AltGr as right Alt together with left Ctrl, so that pair must not be read as
  // either modifier. Shift with PgDn falls back to the plain key. Ctrl+C carries character 3,
  // while a plain letter gives its character as the code.
  const Case cases[] = {
      {"plain arrow", VK_LEFT, 0, 0, key::Left},
      {"Shift selects", VK_LEFT, SHIFT_PRESSED, 0, key::ShiftLeft},
      {"Shift Home", VK_HOME, SHIFT_PRESSED, 0, key::ShiftHome},
      {"Shift Del", VK_DELETE, SHIFT_PRESSED, 0, key::ShiftDel},
      {"Shift PgDn has no selection key", VK_NEXT, SHIFT_PRESSED, 0, key::PgDn},
      {"Ctrl wins over Shift", VK_RIGHT, SHIFT_PRESSED | LEFT_CTRL_PRESSED, 0, key::CtrlRight},
      {"Alt wins over Shift", VK_UP, SHIFT_PRESSED | LEFT_ALT_PRESSED, 0, key::AltUp},
      {"AltGr is neither Ctrl nor Alt", VK_END, RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, 0, key::End},
      {"Ctrl letter", 'C', LEFT_CTRL_PRESSED, 3, key::ctrl('C')},
      {"Alt letter", 'L', LEFT_ALT_PRESSED, 'l', key::alt('L')},
      {"Shift Tab", VK_TAB, SHIFT_PRESSED, 0, key::ShiftTab},
      {"a typed letter", 'A', SHIFT_PRESSED, 'A', 'A'},
      {"Shift alone", VK_SHIFT, SHIFT_PRESSED, 0, key::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_code(press(c.virtual_key, c.state, c.character), cp437_glyphs()), c.expected) << c.what;
}

}  // namespace
}  // namespace xb::os
