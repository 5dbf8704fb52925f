// Key codes: what INKEY answers for each key and mouse event.
//
// Printable characters are their byte (32 to 255); Ctrl+letter is 512 plus the letter's
// number in the alphabet (Ctrl-A 513 to Ctrl-Z 538), so that Ctrl-letters never collide
// with the cursor keys that share the low codes. Alt+letter follows the position of the
// key on the keyboard (Alt-Q 272 ... Alt-M 306). Mouse events are 1001 to 1010, the wheel
// 1014 and 1015. 0 means that a wait ran out.
#pragma once

namespace xb::key {

inline constexpr int None = 0;

// Cursor and editing keys.
inline constexpr int Home = 1;
inline constexpr int CtrlRight = 2;
inline constexpr int PgDn = 3;
inline constexpr int Right = 4;
inline constexpr int Up = 5;
inline constexpr int End = 6;
inline constexpr int Del = 7;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int CtrlEnter = 10;
inline constexpr int Enter = 13;
inline constexpr int PgUp = 18;
inline constexpr int Left = 19;
inline constexpr int Ins = 22;
inline constexpr int CtrlEnd = 23;
inline constexpr int Down = 24;
inline constexpr int CtrlLeft = 26;
inline constexpr int Esc = 27;
inline constexpr int F1 = 28;
inline constexpr int CtrlHome = 29;
inline constexpr int CtrlPgDn = 30;
inline constexpr int CtrlPgUp = 31;
inline constexpr int Space = 32;
inline constexpr int CtrlBackspace = 127;
inline constexpr int AltEsc = 257;
inline constexpr int AltBackspace = 270;
inline constexpr int ShiftTab = 271;
inline constexpr int AltEnter = 284;
inline constexpr int CtrlUp = 397;
inline constexpr int CtrlDown = 401;
inline constexpr int CtrlIns = 402;
inline constexpr int CtrlDel = 403;
inline constexpr int CtrlTab = 404;
inline constexpr int AltHome = 407;
inline constexpr int AltUp = 408;
inline constexpr int AltPgUp = 409;
inline constexpr int AltLeft = 411;
inline constexpr int AltRight = 413;
inline constexpr int AltEnd = 415;
inline constexpr int AltDown = 416;
inline constexpr int AltPgDn = 417;
inline constexpr int AltIns = 418;
inline constexpr int AltDel = 419;
// Shift with a cursor or editing key: the text editor's selection.
inline constexpr int ShiftLeft = 424;
inline constexpr int ShiftUp = 425;
inline constexpr int ShiftRight = 426;
inline constexpr int ShiftDown = 427;
inline constexpr int ShiftIns = 428;
inline constexpr int ShiftDel = 429;
inline constexpr int ShiftHome = 430;
inline constexpr int ShiftEnd = 431;

// Function keys. F1 is 28; F2 to F10 are -1 to -9, F11 and F12 -40 and -41.
inline constexpr int F2 = -1;
inline constexpr int F3 = -2;
inline constexpr int F4 = -3;
inline constexpr int F5 = -4;
inline constexpr int F6 = -5;
inline constexpr int F7 = -6;
inline constexpr int F8 = -7;
inline constexpr int F9 = -8;
inline constexpr int F10 = -9;
inline constexpr int F11 = -40;
inline constexpr int F12 = -41;
inline constexpr int ShiftF1 = -10;
inline constexpr int ShiftF10 = -19;
inline constexpr int ShiftF11 = -42;
inline constexpr int ShiftF12 = -43;
inline constexpr int CtrlF1 = -20;
inline constexpr int CtrlF10 = -29;
inline constexpr int CtrlF11 = -44;
inline constexpr int CtrlF12 = -45;
inline constexpr int AltF1 = -30;
inline constexpr int AltF10 = -39;
inline constexpr int AltF11 = -46;
inline constexpr int AltF12 = -47;

/// Which modifier keys were held with a key.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

/// The code of function key n (1 to 12) with the modifiers held (Ctrl before Alt before
/// Shift when several are held).
constexpr int function_key(int n, Modifiers held = {}) {
  constexpr int first_of_ten[] = {F1, ShiftF1, CtrlF1, AltF1};
  constexpr int eleven[] = {F11, ShiftF11, CtrlF11, AltF11};
  const int group = held.ctrl ? 2 : held.alt ? 3 : held.shift ? 1 : 0;
  if (n >= 11) return eleven[group] - (n - 11);
  if (group == 0) return n == 1 ? F1 : 1 - n;
  return first_of_ten[group] - (n - 1);
}

// Ctrl+letter.
inline constexpr int CtrlBase = 512;
constexpr int ctrl(char letter) { return CtrlBase + (letter | 0x20) - 'a' + 1; }
inline constexpr int CtrlA = ctrl('a');
inline constexpr int CtrlC = ctrl('c');
inline constexpr int CtrlN = ctrl('n');
inline constexpr int CtrlQ = ctrl('q');
inline constexpr int CtrlS = ctrl('s');
inline constexpr int CtrlT = ctrl('t');
inline constexpr int CtrlU = ctrl('u');
inline constexpr int CtrlV = ctrl('v');
inline constexpr int CtrlW = ctrl('w');
inline constexpr int CtrlY = ctrl('y');
inline constexpr int CtrlZ = ctrl('z');

/// The code of Alt with a letter or digit, or 0 for another character.
constexpr int alt(char c) {
  // Letters in the order of their keys: rows QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
  constexpr const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int row_start[] = {272, 286, 300};
  constexpr int alt_one = 376;  // Alt-1 .. Alt-9, then Alt-0
  if (c >= '1' && c <= '9') return alt_one + (c - '1');
  if (c == '0') return alt_one + 9;
  const char lower = static_cast<char>(c | 0x20);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == lower) return row_start[r] + i;
  return 0;
}
inline constexpr int AltA = alt('a');
inline constexpr int AltC = alt('c');
inline constexpr int AltL = alt('l');
inline constexpr int AltM = alt('m');
inline constexpr int AltN = alt('n');
inline constexpr int AltR = alt('r');
inline constexpr int AltS = alt('s');
inline constexpr int AltT = alt('t');
inline constexpr int AltV = alt('v');

// Mouse events.
inline constexpr int MouseMove = 1001;
inline constexpr int LeftDown = 1002;
inline constexpr int LeftUp = 1003;
inline constexpr int RightDown = 1004;
inline constexpr int RightUp = 1005;
inline constexpr int LeftDoubleClick = 1006;
inline constexpr int RightDoubleClick = 1007;
inline constexpr int MiddleDown = 1008;
inline constexpr int MiddleUp = 1009;
inline constexpr int MiddleDoubleClick = 1010;
inline constexpr int WheelForward = 1014;
inline constexpr int WheelBackward = 1015;

constexpr bool is_mouse(int code) { return code >= MouseMove && code <= WheelBackward; }
/// A left press or a double click: what chooses what is under the mouse.
constexpr bool is_click(int code) { return code == LeftDown || code == LeftDoubleClick; }

}  // namespace xb::key

namespace xb::event_mask {

// The bits of the event mask (the second argument of INKEY and the event-mask setting):
// which kinds of event a read reports.
inline constexpr int Move = 1;
inline constexpr int LeftDown = 2;
inline constexpr int LeftUp = 4;
inline constexpr int RightDown = 8;
inline constexpr int RightUp = 16;
inline constexpr int Middle = 32;
inline constexpr int Wheel = 64;
inline constexpr int Keyboard = 128;
inline constexpr int All = 255;
inline constexpr int Mouse = All & ~Keyboard;

/// The bit that lets the event of this code through.
constexpr int bit_of(int code) {
  switch (code) {
    case key::MouseMove: return Move;
    case key::LeftDown:
    case key::LeftDoubleClick: return LeftDown;
    case key::LeftUp: return LeftUp;
    case key::RightDown:
    case key::RightDoubleClick: return RightDown;
    case key::RightUp: return RightUp;
    case key::MiddleDown:
    case key::MiddleUp:
    case key::MiddleDoubleClick: return Middle;
    case key::WheelForward:
    case key::WheelBackward: return Wheel;
    default: return Keyboard;
  }
}

}  // namespace xb::event_mask
