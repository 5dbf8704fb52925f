/*
 * Turns one console key press into a key code by going through a fixed order: editing keys from a
 * table, function keys, a few named keys, Ctrl and Alt letters, Alt digits, and last the character
 * that the keyboard layout made of the press. The order matters: Ctrl with a letter carries a
 * control character too, which the last step would look up as a glyph.
 */
#include "runtime/os/windows/console_keys.hpp"

#include "runtime/screen/keys.hpp"

namespace xb::os {

namespace {

bool ctrl_held(DWORD state) { return (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0; }
bool alt_held(DWORD state) { return (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0; }
bool shift_held(DWORD state) { return (state & SHIFT_PRESSED) != 0; }

struct EditingKey {
  WORD virtual_key;
  int plain;
  int ctrl;
  int alt;
  int shift;  ///< the text editor's selection; PgUp and PgDn have none
};

// PgUp and PgDn repeat their plain code in the shift column, so the lookup needs no special case.
constexpr EditingKey editing_keys[] = {
    {VK_UP, key::Up, key::CtrlUp, key::AltUp, key::ShiftUp},
    {VK_DOWN, key::Down, key::CtrlDown, key::AltDown, key::ShiftDown},
    {VK_LEFT, key::Left, key::CtrlLeft, key::AltLeft, key::ShiftLeft},
    {VK_RIGHT, key::Right, key::CtrlRight, key::AltRight, key::ShiftRight},
    {VK_HOME, key::Home, key::CtrlHome, key::AltHome, key::ShiftHome},
    {VK_END, key::End, key::CtrlEnd, key::AltEnd, key::ShiftEnd},
    {VK_PRIOR, key::PgUp, key::CtrlPgUp, key::AltPgUp, key::PgUp},
    {VK_NEXT, key::PgDn, key::CtrlPgDn, key::AltPgDn, key::PgDn},
    {VK_INSERT, key::Ins, key::CtrlIns, key::AltIns, key::ShiftIns},
    {VK_DELETE, key::Del, key::CtrlDel, key::AltDel, key::ShiftDel},
};

}  // namespace

int key_code(const KEY_EVENT_RECORD& k, const GlyphTable& glyphs) {
  const DWORD state = k.dwControlKeyState;
  // AltGr is Ctrl and Alt together: it types characters.
  const bool alt_gr = ctrl_held(state) && alt_held(state);
  const bool ctrl = ctrl_held(state) && !alt_gr;
  const bool alt = alt_held(state) && !alt_gr;
  // Ctrl wins over Alt, and Alt over Shift: Ctrl+Shift+Left gives CtrlLeft. With AltGr both flags
  // are false, so the shift or plain code is given.
  for (const auto& e : editing_keys)
    if (e.virtual_key == k.wVirtualKeyCode) return ctrl ? e.ctrl : alt ? e.alt : shift_held(state) ? e.shift : e.plain;
  if (k.wVirtualKeyCode >= VK_F1 && k.wVirtualKeyCode <= VK_F12)
    return key::function_key(k.wVirtualKeyCode - VK_F1 + 1, {shift_held(state), alt, ctrl});
  switch (k.wVirtualKeyCode) {
    case VK_TAB: return shift_held(state) ? key::ShiftTab : ctrl ? key::CtrlTab : key::Tab;
    case VK_RETURN: return alt ? key::AltEnter : ctrl ? key::CtrlEnter : key::Enter;
    case VK_ESCAPE: return key::Esc;
    case VK_BACK: return alt ? key::AltBackspace : ctrl ? key::CtrlBackspace : key::Backspace;
    default: break;
  }
  // Letter key codes are the capital letters whatever Shift does. Without Ctrl or Alt the key
  // falls through to its character, which keeps the case typed.
  if (k.wVirtualKeyCode >= 'A' && k.wVirtualKeyCode <= 'Z') {
    const char letter = static_cast<char>(k.wVirtualKeyCode);
    if (ctrl) return key::ctrl(letter);
    if (alt) return key::alt(letter);
  }
  if (alt && k.wVirtualKeyCode >= '0' && k.wVirtualKeyCode <= '9')
    return key::alt(static_cast<char>(k.wVirtualKeyCode));
  const wchar_t c = k.uChar.UnicodeChar;
  if (c == 0) return key::None;
  // A character with no byte in the glyph table is dropped as None.
  if (auto byte = byte_of(glyphs, c)) return *byte;
  return key::None;
}

}  // namespace xb::os
