#include "runtime/screen/key_decoder.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace xb {

namespace {

constexpr char esc = '\x1b';
constexpr unsigned char del = 0x7F;
constexpr unsigned char first_printable = 0x20;
constexpr unsigned char last_control_letter = 26;
constexpr unsigned char line_feed = 0x0A;
constexpr unsigned char carriage_return = 0x0D;
constexpr unsigned char backspace = 0x08;
constexpr unsigned char tab = 0x09;

// The xterm modifier parameter is 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
constexpr int modifier_shift = 1;
constexpr int modifier_alt = 2;
constexpr int modifier_ctrl = 4;
constexpr int modifier_meta = 8;

key::Modifiers modifiers_of(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & modifier_shift) != 0, (bits & (modifier_alt | modifier_meta)) != 0, (bits & modifier_ctrl) != 0};
}

// A cursor or editing key with its Ctrl, Alt and Shift codes; a key without a Shift code
// (the page keys) gives its plain code with Shift.
struct EditingKey {
  int plain;
  int ctrl;
  int alt;
  int shift;
};

constexpr EditingKey up{key::Up, key::CtrlUp, key::AltUp, key::ShiftUp};
constexpr EditingKey down{key::Down, key::CtrlDown, key::AltDown, key::ShiftDown};
constexpr EditingKey right{key::Right, key::CtrlRight, key::AltRight, key::ShiftRight};
constexpr EditingKey left{key::Left, key::CtrlLeft, key::AltLeft, key::ShiftLeft};
constexpr EditingKey home{key::Home, key::CtrlHome, key::AltHome, key::ShiftHome};
constexpr EditingKey end{key::End, key::CtrlEnd, key::AltEnd, key::ShiftEnd};
constexpr EditingKey page_up{key::PgUp, key::CtrlPgUp, key::AltPgUp, key::PgUp};
constexpr EditingKey page_down{key::PgDn, key::CtrlPgDn, key::AltPgDn, key::PgDn};
constexpr EditingKey insert{key::Ins, key::CtrlIns, key::AltIns, key::ShiftIns};
constexpr EditingKey erase{key::Del, key::CtrlDel, key::AltDel, key::ShiftDel};

/// Ctrl before Alt before Shift when several are held.
int with_modifiers(EditingKey k, key::Modifiers held) {
  return held.ctrl ? k.ctrl : held.alt ? k.alt : held.shift ? k.shift : k.plain;
}

DecodedInput key_of(int code, std::size_t length) {
  DecodedInput d;
  d.kind = DecodedInput::Kind::Key;
  d.key = code;
  d.length = length;
  return d;
}

DecodedInput ignored(std::size_t length) {
  DecodedInput d;
  d.kind = DecodedInput::Kind::Ignored;
  d.length = length;
  return d;
}

DecodedInput incomplete() { return {}; }

// The final letter of a CSI or SS3 sequence that names a cursor key or F1 to F4.
std::optional<int> letter_key(char final, key::Modifiers held) {
  switch (final) {
    case 'A': return with_modifiers(up, held);
    case 'B': return with_modifiers(down, held);
    case 'C': return with_modifiers(right, held);
    case 'D': return with_modifiers(left, held);
    case 'H': return with_modifiers(home, held);
    case 'F': return with_modifiers(end, held);
    case 'P': return key::function_key(1, held);
    case 'Q': return key::function_key(2, held);
    case 'R': return key::function_key(3, held);
    case 'S': return key::function_key(4, held);
    case 'Z': return key::ShiftTab;
    default: return std::nullopt;
  }
}

constexpr key::Modifiers shift_held{true, false, false};
constexpr key::Modifiers ctrl_held{false, false, true};

// rxvt's arrows with a modifier as a lower-case final letter: Shift after CSI, Ctrl after SS3.
std::optional<int> rxvt_arrow(char final, key::Modifiers held) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return letter_key(static_cast<char>(final - 'a' + 'A'), held);
}

// The number before "~": editing keys and F1 to F12 (VT220 and xterm numbering).
std::optional<int> tilde_key(int number, key::Modifiers held) {
  switch (number) {
    case 1:
    case 7: return with_modifiers(home, held);
    case 2: return with_modifiers(insert, held);
    case 3: return with_modifiers(erase, held);
    case 4:
    case 8: return with_modifiers(end, held);
    case 5: return with_modifiers(page_up, held);
    case 6: return with_modifiers(page_down, held);
    default: break;
  }
  // 11-15 F1-F5, 17-21 F6-F10, 23 F11, 24 F12: the gaps are historical.
  constexpr std::array<int, 12> numbers = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == number) return key::function_key(static_cast<int>(i) + 1, held);
  return std::nullopt;
}

// The key of a plain byte (no ESC before it).
std::optional<int> byte_key(unsigned char b) {
  if (b == carriage_return) return key::Enter;
  if (b == tab) return key::Tab;
  if (b == backspace || b == del) return key::Backspace;
  if (b == esc) return key::Esc;
  if (b >= 1 && b <= last_control_letter) return key::CtrlBase + b;  // Ctrl-J included
  if (b >= first_printable && b < del) return b;
  return std::nullopt;
}

// Alt with a plain byte.
int alt_key(unsigned char b) {
  if (b == carriage_return) return key::AltEnter;
  if (b == backspace || b == del) return key::AltBackspace;
  if (b >= first_printable && b < del) {
    const int code = key::alt(static_cast<char>(b));
    return code ? code : b;
  }
  return byte_key(b).value_or(key::None);
}

/// The number that marks xterm's report of a key with its modifiers.
constexpr int modified_key_mark = 27;

// A key reported with its modifiers because its byte alone cannot tell them (Ctrl-Enter,
// Ctrl-Backspace, Ctrl-Tab), as terminals send it once asked to.
std::optional<int> modified_key(int code, key::Modifiers held) {
  if (code <= 0 || code > del) return std::nullopt;
  const unsigned char c = static_cast<unsigned char>(code);
  if (held.ctrl && std::isalpha(c)) return key::ctrl(static_cast<char>(c));
  if (held.ctrl && code == tab) return key::CtrlTab;
  if (held.ctrl && code == carriage_return) return key::CtrlEnter;
  if (held.ctrl && (code == del || code == backspace)) return key::CtrlBackspace;
  if (held.alt) return alt_key(c);
  if (held.shift && code == tab) return key::ShiftTab;
  return byte_key(c);
}

std::vector<int> parameters_of(std::string_view text) {
  std::vector<int> numbers;
  int current = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      current = (current < 0 ? 0 : current * 10) + (c - '0');
    } else if (c == ';' || c == ':') {
      numbers.push_back(current < 0 ? 0 : current);
      current = -1;
    }
  }
  numbers.push_back(current < 0 ? 0 : current);
  return numbers;
}

int parameter(const std::vector<int>& p, std::size_t i, int missing) {
  return i < p.size() && p[i] > 0 ? p[i] : missing;
}

constexpr int mouse_motion_bit = 32;
constexpr int mouse_wheel_bit = 64;
constexpr int mouse_button_bits = 3;
constexpr int mouse_no_button = 3;

MouseReport mouse_report(int buttons, int col, int row, bool released) {
  MouseReport m;
  m.row = row;
  m.col = col;
  const int button = buttons & mouse_button_bits;
  if (buttons & mouse_wheel_bit) {
    m.action = button == 0 ? MouseAction::WheelForward : MouseAction::WheelBackward;
    return m;
  }
  constexpr std::array<MouseButton, 4> names = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                                MouseButton::None};
  m.button = names[button];
  if (buttons & mouse_motion_bit)
    m.action = MouseAction::Move;
  else if (released || button == mouse_no_button)
    m.action = MouseAction::Release;
  else
    m.action = MouseAction::Press;
  return m;
}

DecodedInput mouse_of(MouseReport report, std::size_t length) {
  DecodedInput d;
  d.kind = DecodedInput::Kind::Mouse;
  d.mouse = report;
  d.length = length;
  return d;
}

// ESC [ M b x y: the three bytes carry 32 plus the button and 33 plus the 0-based column and row.
constexpr int legacy_mouse_length = 6;
constexpr int legacy_offset = 32;

DecodedInput decode_legacy_mouse(std::string_view bytes, bool complete) {
  if (bytes.size() < legacy_mouse_length) return complete ? ignored(bytes.size()) : incomplete();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - legacy_offset; };
  return mouse_of(mouse_report(at(3), at(4) - 1, at(5) - 1, false), legacy_mouse_length);
}

// Where a CSI sequence's body starts, after ESC [.
constexpr std::size_t csi_body = 2;

// The Linux console's F1 to F5: ESC [ [ A to E.
DecodedInput decode_console_function_key(std::string_view bytes, bool complete) {
  if (bytes.size() < csi_body + 2) return complete ? key_of(key::Esc, 1) : incomplete();
  const char letter = bytes[csi_body + 1];
  if (letter >= 'A' && letter <= 'E') return key_of(key::function_key(letter - 'A' + 1), csi_body + 2);
  return ignored(csi_body + 2);
}

// The SGR mouse report "ESC [ < b ; x ; y" ended by M when pressed, m when released.
DecodedInput decode_sgr_mouse(std::string_view params, char final, std::size_t length) {
  if (final != 'M' && final != 'm') return ignored(length);
  const auto p = parameters_of(params.substr(1));
  if (p.size() < 3) return ignored(length);
  return mouse_of(mouse_report(p[0], p[1] - 1, p[2] - 1, final == 'm'), length);
}

// The key of a CSI sequence with its numeric parameters and final byte.
std::optional<int> csi_key(std::string_view params, char final) {
  const auto p = parameters_of(params);
  // xterm's form of a key with its modifiers: "ESC [ 27 ; modifiers ; code ~".
  if (final == '~' && p.size() == 3 && p[0] == modified_key_mark) return modified_key(p[2], modifiers_of(p[1]));
  const key::Modifiers held = modifiers_of(parameter(p, 1, 1));
  if (final == '~') return tilde_key(parameter(p, 0, 0), held);
  // The older rxvt marks: "$" shift, "^" ctrl, "@" ctrl and shift.
  if (final == '$' || final == '^' || final == '@') {
    const key::Modifiers rxvt{final != '^', false, final != '$'};
    return tilde_key(parameter(p, 0, 0), rxvt);
  }
  if (final == 'u') return modified_key(parameter(p, 0, 0), held);
  if (auto k = letter_key(final, held)) return k;
  if (p.size() == 1 && p[0] == 0) return rxvt_arrow(final, shift_held);
  return std::nullopt;
}

// A CSI sequence; `bytes` begins with ESC [.
DecodedInput decode_csi(std::string_view bytes, bool complete) {
  if (bytes.size() > csi_body && bytes[csi_body] == 'M') return decode_legacy_mouse(bytes, complete);
  if (bytes.size() > csi_body && bytes[csi_body] == '[') return decode_console_function_key(bytes, complete);
  std::size_t end = csi_body;
  // rxvt ends shifted keys with "$", which is otherwise an intermediate byte.
  while (end < bytes.size() && bytes[end] != '$' &&
         (static_cast<unsigned char>(bytes[end]) < 0x40 || bytes[end] > 0x7E)) {
    if (static_cast<unsigned char>(bytes[end]) < first_printable) return ignored(end);  // broken off
    ++end;
  }
  if (end >= bytes.size()) return complete ? key_of(key::Esc, 1) : incomplete();
  const std::size_t length = end + 1;
  const char final = bytes[end];
  const std::string_view params = bytes.substr(csi_body, end - csi_body);
  if (!params.empty() && params.front() == '<') return decode_sgr_mouse(params, final, length);
  if (!params.empty() && (params.front() == '?' || params.front() == '>' || params.front() == '='))
    return ignored(length);
  if (const std::optional<int> k = csi_key(params, final)) return key_of(*k, length);
  return ignored(length);
}

// The keypad in application mode: ESC O followed by a letter.
std::optional<int> keypad_key(char letter) {
  constexpr std::string_view digits = "pqrstuvwxy";
  if (auto at = digits.find(letter); at != std::string_view::npos) return '0' + static_cast<int>(at);
  switch (letter) {
    case 'M': return key::Enter;
    case 'j': return '*';
    case 'k': return '+';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return std::nullopt;
  }
}

// An SS3 sequence; `bytes` begins with ESC O. Some terminals put the modifier between:
// ESC O 5 P.
DecodedInput decode_ss3(std::string_view bytes, bool complete) {
  std::size_t at = 2;
  int modifier = 1;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') modifier = bytes[at++] - '0';
  if (at >= bytes.size()) return complete ? key_of(key::alt('o'), 2) : incomplete();
  const char letter = bytes[at];
  if (auto k = letter_key(letter, modifiers_of(modifier))) return key_of(*k, at + 1);
  if (auto k = rxvt_arrow(letter, ctrl_held)) return key_of(*k, at + 1);
  if (auto k = keypad_key(letter)) return key_of(*k, at + 1);
  return ignored(at + 1);
}

// The length of the UTF-8 sequence that begins with the byte, 0 when it begins none.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

DecodedInput decode_utf8(std::string_view bytes, bool complete) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = utf8_length(lead);
  if (length == 0) return ignored(1);
  if (bytes.size() < length) return complete ? ignored(bytes.size()) : incomplete();
  constexpr unsigned char continuation_mask = 0xC0;
  constexpr unsigned char continuation = 0x80;
  constexpr std::array<unsigned char, 5> lead_bits = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t c = lead & lead_bits[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & continuation_mask) != continuation) return ignored(i);
    c = (c << 6) | (b & 0x3F);
  }
  DecodedInput d;
  d.kind = DecodedInput::Kind::Character;
  d.character = c;
  d.length = length;
  return d;
}

}  // namespace

DecodedInput decode_input(std::string_view bytes, bool complete) {
  if (bytes.empty()) return incomplete();
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first != esc) {
    if (first >= 0x80) return decode_utf8(bytes, complete);
    if (auto k = byte_key(first)) return key_of(*k, 1);
    return ignored(1);
  }
  if (bytes.size() == 1) return complete ? key_of(key::Esc, 1) : incomplete();
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') return decode_csi(bytes, complete);
  if (second == 'O') return decode_ss3(bytes, complete);
  if (second == esc) return key_of(key::Esc, 1);
  if (second == line_feed) return key_of(key::AltEnter, 2);
  return key_of(alt_key(second), 2);
}

}  // namespace xb
