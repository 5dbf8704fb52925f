// Key decoding: the bytes that xterm-like terminals (and tmux) send for keys and mouse
// events, turned into key codes. A pure function, so that every sequence is tested as data.
//
// Cursor and function keys arrive as CSI (ESC [) or SS3 (ESC O) sequences with the xterm
// modifier parameter ("ESC [ 1 ; 5 A" is Ctrl-Up, "ESC [ 1 ; 2 A" Shift-Up, which the text
// editor's selection takes; rxvt's "ESC [ a" is Shift-Up too); Alt+key as ESC followed by the key;
// Ctrl-letters as the control bytes 1 to 26, except those that are Tab (9), Enter (13) and
// Backspace (8, and 127); keys whose byte cannot carry their modifiers (Ctrl-Enter,
// Ctrl-Backspace, Ctrl-Tab) as "ESC [ code ; modifiers u" or xterm's
// "ESC [ 27 ; modifiers ; code ~"; the mouse as SGR reports ("ESC [ < b ; x ; y M" or "m") or the
// older three-byte reports. A lone ESC is the Esc key once no byte follows it within the
// escape delay: the caller decodes again with `complete` set.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/screen/keys.hpp"

namespace xb {

enum class MouseAction { Press, Release, Move, WheelForward, WheelBackward };
enum class MouseButton { None, Left, Middle, Right };

struct MouseReport {
  MouseAction action = MouseAction::Move;
  MouseButton button = MouseButton::None;
  int row = 0;  ///< from 0 at the top
  int col = 0;  ///< from 0 at the left
};

struct DecodedInput {
  enum class Kind {
    Incomplete,  ///< the bytes begin a sequence that is not whole yet
    Key,         ///< `key` holds the code
    Character,   ///< a character beyond ASCII typed on a Unicode terminal: `character`
    Mouse,       ///< `mouse` holds the report
    Ignored,     ///< a sequence that means nothing here (focus reports, pasting marks...)
  };
  Kind kind = Kind::Incomplete;
  std::size_t length = 0;  ///< bytes taken from the front of the input
  int key = key::None;
  char32_t character = 0;
  MouseReport mouse;
};

/// Decodes the first key, character or mouse event of `bytes` (which must not be empty).
/// With `complete` false, a prefix of a longer sequence gives Incomplete; with it true,
/// whatever is there is decoded (a lone ESC is Esc).
DecodedInput decode_input(std::string_view bytes, bool complete);

}  // namespace xb
