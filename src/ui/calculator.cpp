// The pop-up calculator: a four-function calculator in a window of its own, driven by keys
// or by a keypad of mouse zones. One window and one accumulator serve the whole run of the
// program. Opened over a numeric field, a numeric column of a file window or an editor, it
// types its accumulator back there when it is closed with Enter.
#include "ui/calculator.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/keyboard_and_blocks.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/picture.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/dialogs.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/screen_primitives.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kPalette = "CALCULATOR";
constexpr std::string_view kCreationType = "O";
constexpr std::string_view kHint = "Shift F1-ajutor, Esc-revenire";
constexpr std::string_view kHelpTopic = "wcalc";
constexpr std::string_view kEscHelp = "Esc        - Revenire";
constexpr std::string_view kEnterHelp = "Enter      - Revenire cu numarul din acumulator";
constexpr std::string_view kShiftF1Help = "Shift F1   - Ajutor documentatie si taste";
constexpr std::string_view kDivisionByZero = "  Impartire cu 0 !!! ";
constexpr std::string_view kReadHint = "Click pe numarul care se citeste, Esc abandon ...";
constexpr std::string_view kAccumulatorPicture = "9999999999999.999999";
constexpr BottomButton kEnterButton{"S", "Enter"};
constexpr std::string_view kEnterZone = "S";
constexpr int kNormalCursor = 1;

// The window's size: bottom = top + 18 and right = left + 26.
constexpr int kHeight = 18;
constexpr int kWidth = 26;
/// A window without a place is centred as if it were this high.
constexpr int kCentringHeight = 16;

// Places inside the window, from its top row and left column.
constexpr int kBoxTop = 1, kBoxLeft = 2, kBoxBottom = 4, kBoxRight = 24;
constexpr int kAccumulatorRow = 2, kEntryRow = 3;
constexpr int kDisplayLeft = 3, kDisplayRight = 23;
constexpr int kOperationColumn = 23;
/// The entry ends in the column before this one, where the cursor stands.
constexpr int kEntryEnd = 22;
/// Backspace blanks this much of the entry line.
constexpr int kEntryBlank = 20;

// What the entry takes.
constexpr int kMaxIntegerDigits = 10;
constexpr int kMaxDecimals = 6;
/// A number read from the screen may not be larger.
constexpr double kMaxReadValue = 10000000000.0;
/// The layout of a computed accumulator: 13 integer places, the point and 6 decimals.
constexpr int kAccumulatorWidth = 20;
constexpr double kDivisionMessageSeconds = 2;

/// Without time-out; "*": without double-click detection.
constexpr double kNoTimeOut = 0;
constexpr std::string_view kNoDoubleClick = "*";
constexpr int kCharacterCodes = 256;

// The colour roles of the display.
constexpr int kDisplayRole = role_number(ColourRole::Selected);
constexpr int kKeypadRole = role_number(ColourRole::Unselected);
constexpr int kErrorRole = role_number(ColourRole::Error);

/// A key of the keypad: its caption at a place and the character it types.
struct PadKey {
  int row, col;
  std::string_view caption;
  char value;
  int rows = 1;  ///< the "+" and Enter keys are three rows high
};

constexpr char kEnterChar = '\r';
constexpr PadKey kKeypad[] = {
    {6, 3, " C ", 'C'},
    {6, 9, " / ", '/'},
    {6, 15, " * ", '*'},
    {6, 21, " - ", '-'},
    {8, 3, " 7 ", '7'},
    {8, 9, " 8 ", '8'},
    {8, 15, " 9 ", '9'},
    {8, 21, "   \n + \n   ", '+', 3},
    {10, 3, " 4 ", '4'},
    {10, 9, " 5 ", '5'},
    {10, 15, " 6 ", '6'},
    {12, 3, " 1 ", '1'},
    {12, 9, " 2 ", '2'},
    {12, 15, " 3 ", '3'},
    {12, 21, "   \n = \n   ", kEnterChar, 3},
    {14, 3, "    0    ", '0'},
    {14, 15, " . ", '.'},
    {16, 3, "R-Citire de pe ecran ", 'R'},
};

// The target that Enter types the accumulator into.
enum class Target { None, Get, FileColumn, Editor };

// Slots of a file window that the calculator reads: the current column in its caller state,
// and a column's value block and picture.
constexpr std::size_t kFileCurrentColumn = 2;
constexpr std::size_t kColumnValueBlock = 2;
constexpr std::size_t kColumnPicture = 3;

/// The calculator's caller state (slot 13): {accumulator, operation, entry}.
class CalculatorState : public Record<3> {
 public:
  using Record::Record;
  Slot<Value> accumulator() const { return Slot<Value>(at(1)); }
  Slot<std::string> operation() const { return Slot<std::string>(at(2)); }
  Slot<std::string> entry() const { return Slot<std::string>(at(3)); }
};

/// The kind data (slot 14): {target flag}.
class CalculatorData : public Record<1> {
 public:
  using Record::Record;
  Slot<bool> targeted() const { return Slot<bool>(at(1)); }
};

/// Module-wide state: the one window, the busy flag and the help page shown last.
struct Calculator {
  std::optional<Window> window;
  bool busy = false;
  int help_page = 1;
  Target target = Target::None;
  std::string column_picture;  ///< the file window column's, for Target::FileColumn
};
Calculator& calculator() { return xb::rt().state<Calculator>(); }

xb::Screen& scr() { return xb::screen(); }

CalculatorState state_of(const Window& w) {
  if (!w.caller_state().raw().is_array()) w.caller_state().raw() = Value::array();
  return CalculatorState(w.caller_state().raw().array_ptr());
}
CalculatorData data_of(const Window& w) {
  if (!w.kind_data().raw().is_array()) w.kind_data().raw() = Value::array({Value(false)});
  return CalculatorData(w.kind_data().raw().array_ptr());
}

int top_of(const Window& w) { return w.top().get().value_or(0); }
int left_of(const Window& w) { return w.left().get().value_or(0); }

/// The highest top row and left column that keep the whole window on the screen.
int lowest_top() { return std::max(scr().max_row() - kHeight, 0); }
int rightmost_left() { return std::max(scr().max_col() - kWidth, 0); }

Value accumulator_number(double value) { return Value::number(value, kAccumulatorWidth, kMaxDecimals); }
double entry_value(const std::string& entry) { return std::strtod(entry.c_str(), nullptr); }

// --- The display.

void show_accumulator(const Window& w) {
  const CalculatorState s = state_of(w);
  const Value acc = s.accumulator().raw();
  const std::string shown = acc.is_number() ? xb::transform(acc, xb::Picture::parse(kAccumulatorPicture))
                                            : std::string(kAccumulatorPicture.size(), ' ');
  write_in(kDisplayRole, top_of(w) + kAccumulatorRow, left_of(w) + kDisplayLeft, shown);
  const std::string operation = s.operation().get();
  write_in(kDisplayRole, top_of(w) + kAccumulatorRow, left_of(w) + kOperationColumn,
           operation.empty() ? " " : operation.substr(0, 1));
}

void blank_entry(const Window& w) {
  write_in(kDisplayRole, top_of(w) + kEntryRow, left_of(w) + kDisplayLeft, std::string(kEntryBlank, ' '));
}

void show_entry(const Window& w) {
  const std::string entry = state_of(w).entry().get();
  const int col = left_of(w) + kEntryEnd - static_cast<int>(entry.size());
  write_in(kDisplayRole, top_of(w) + kEntryRow, col, entry);
}

void clear_display(const Window& w) {
  const std::string blank(kDisplayRight - kDisplayLeft + 1, ' ');
  for (const int r : {kAccumulatorRow, kEntryRow})
    write_in(kDisplayRole, top_of(w) + r, left_of(w) + kDisplayLeft, blank);
}

void add_pad_zone(Window& w, const PadKey& pad, int width) {
  const int top = top_of(w) + pad.row;
  const int left = left_of(w) + pad.col;
  List<MouseZone>(w.mouse_zones().raw().array_ptr())
      .array()
      ->items.push_back(Value::array({Value(zone_id::Item), Value(top), Value(left), Value(top + pad.rows - 1),
                                      Value(left + width - 1), Value(std::string(1, pad.value)), Value(true)}));
}

void draw_keypad(Window& w) {
  for (const PadKey& pad : kKeypad) {
    std::string_view rest = pad.caption;
    int width = 0;
    for (int r = 0; r < pad.rows; ++r) {
      const std::string_view line = rest.substr(0, rest.find('\n'));
      write_in(kKeypadRole, top_of(w) + pad.row + r, left_of(w) + pad.col, line);
      width = static_cast<int>(line.size());
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    }
    add_pad_zone(w, pad, width);
  }
}

// --- The hooks.

bool enter_is_exit_key(const Window& w) { return is_exit_key(w, key::Enter); }

void CREATE1CALCULATOR(Window w) {
  // The whole window stays on the screen, its bottom row included.
  const std::optional<int> top = w.top().get();
  const std::optional<int> left = w.left().get();
  const int new_top = std::clamp(top.value_or((scr().max_row() - kCentringHeight) / 2), 0, lowest_top());
  const int new_left = std::clamp(left.value_or((scr().max_col() - kWidth) / 2), 0, rightmost_left());
  w.top() = new_top;
  w.left() = new_left;
  w.bottom() = new_top + kHeight;
  w.right() = new_left + kWidth;
}

void CREATE2CALCULATOR(Window w) {
  const int top = top_of(w);
  const int left = left_of(w);
  select_role(kKeypadRole);
  scr().box({top + kBoxTop, left + kBoxLeft, top + kBoxBottom, left + kBoxRight}, kSingleBox, scr().current_colour());
  select_role(kDisplayRole);
  scr().fill({top + kAccumulatorRow, left + kDisplayLeft, top + kEntryRow, left + kDisplayRight},
             scr().current_colour());
  clear_zones(w);
  draw_keypad(w);
  if (enter_is_exit_key(w)) {
    add_bottom_buttons(w, {kHelpButton, kFxButton, kEnterButton, kEscButton});
  } else {
    add_bottom_buttons(w, {kHelpButton, kFxButton, kEscButton});
  }
  add_close_box_zone(w);
  const CalculatorState s = state_of(w);
  if (!s.accumulator().raw().is_nil() || !s.operation().get().empty()) show_accumulator(w);
  if (!s.entry().get().empty()) show_entry(w);
  w.saved_cursor_row() = top + kEntryRow;
  w.saved_cursor_column() = left + kEntryEnd;
  w.bottom_line() = std::string(kHint);
  if (enter_is_exit_key(w)) follow_enter(w, {key::LeftDoubleClick});
}

// --- The help.

std::vector<std::string> operating_lines() {
  return {"INTRODUCERE NUMAR:",
          "  0..9       - cifre",
          "  .          - punctul zecimal",
          "OPERATII:",
          "  +          - adunare",
          "  -          - scadere",
          "  *          - inmultire",
          "  /          - impartire",
          "  %          - procent",
          "EFECTUARE OPERATIE:",
          "  Enter      - efectueaza operatia dintre acumulator si",
          "               numarul introdus; rezultatul in acumulator",
          "STERGERE:",
          "  BackSpace  - ultimul caracter introdus",
          "  C          - acumulatorul, operatia si numarul introdus"};
}

std::vector<std::string> moving_lines() {
  return {key_line("\x18", "cu un rind mai sus"),     key_line("\x19", "cu un rind mai jos"),
          key_line("\x1B", "cu o coloana la stinga"), key_line("\x1A", "cu o coloana la dreapta"),
          key_line("Home", "in coltul stinga-sus"),   key_line("End", "in coltul dreapta-jos"),
          key_line("PgUp", "la marginea de sus"),     key_line("PgDn", "la marginea de jos")};
}

void HLPCALCULATOR(bool with_moves) {
  std::vector<Value> pages;
  if (Value exits = Q_HLPEXITKEYS(std::nullopt); !exits.is_nil()) pages.push_back(exits);
  pages.push_back(help_page("Taste de operare ale calculatorului", operating_lines()));
  if (with_moves) pages.push_back(help_page("Taste pentru mutarea calculatorului", moving_lines()));
  if (Value functions = Q_HLPFUNCKEYS(std::nullopt); !functions.is_nil()) pages.push_back(functions);
  Calculator& c = calculator();
  c.help_page = help_menu(Value::array(pages).array_ptr(), c.help_page);
}

void help_without_moves() { HLPCALCULATOR(false); }
void help_with_moves() { HLPCALCULATOR(true); }

// --- Reading a number from the screen.

bool number_character(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

/// The number around the column in a row of saved cells: digits, points and commas (which
/// are dropped), up to a second point on either side.
std::string number_at(const std::string& cells, int col, int cell_bytes) {
  const int count = static_cast<int>(cells.size()) / cell_bytes;
  const auto char_at = [&](int c) { return cells[static_cast<std::size_t>(c) * static_cast<std::size_t>(cell_bytes)]; };
  std::string number;
  bool point = false;
  const auto take = [&](char c) {
    if (c == '.') {
      if (point) return false;
      point = true;
    }
    return true;
  };
  for (int c = col; c >= 0 && c < count && number_character(char_at(c)); --c) {
    if (!take(char_at(c))) break;
    if (char_at(c) != ',') number.insert(number.begin(), char_at(c));
  }
  for (int c = col + 1; c < count && number_character(char_at(c)); ++c) {
    if (!take(char_at(c))) break;
    if (char_at(c) != ',') number.push_back(char_at(c));
  }
  return number;
}

std::string READ_NRECRAN() {
  const SavedBottomRow bottom;
  Q_MESHLP({std::string(kReadHint)}, std::nullopt);
  while (true) {
    const int code = Q_INKEY(kNoTimeOut, std::string(kNoDoubleClick));
    if (code == key::Esc) return "";
    if (code != key::LeftDown) continue;
    const int row = scr().mouse_row();
    const std::string cells = scr().save({row, 0, row, scr().max_col()});
    return number_at(cells, scr().mouse_col(), saved_cell_bytes());
  }
}

// --- The run.

/// The next key of the run: a click that activated the window comes first.
int next_key(Window& w) {
  int code = 0;
  const std::optional<int> last = w.last_key().get();
  if (w.mouse_mark().get() == "A" && zone_under_mouse(w) && last &&
      (!is_exit_key(w, *last) || *last == key::LeftDown)) {
    code = *last;
  } else {
    code = Q_INKEY(kNoTimeOut, std::string(kNoDoubleClick));
  }
  w.mouse_mark() = "";
  return code;
}

/// The character a key stands for: a click on the keypad counts as its key.
char character_of(const Window& w, int code) {
  if (key::is_click(code)) {
    if (const auto zone = zone_under_mouse(w, zone_id::Item)) {
      const Value& value = zone->first.value().raw();
      if (value.is_text() && !value.text().empty()) return value.text()[0];
    }
  }
  if (code < 0 || code >= kCharacterCodes) return '\0';
  const char c = static_cast<char>(code);
  return c == ',' ? '.' : c;
}

bool is_operation(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%'; }

/// Whether the entry takes one more character.
bool entry_takes(const std::string& entry, char c) {
  const std::size_t point = entry.find('.');
  if (c == '.') return point == std::string::npos;
  if (point == std::string::npos) return static_cast<int>(entry.size()) < kMaxIntegerDigits;
  return static_cast<int>(entry.size() - point - 1) < kMaxDecimals;
}

void type_character(Window& w, char c) {
  CalculatorState s = state_of(w);
  std::string entry = s.entry().get();
  if (!s.accumulator().raw().is_nil() && s.operation().get().empty()) {
    // A new number needs an operation or C first.
    Q_BEEPKEY(Value());
    return;
  }
  if (!entry_takes(entry, c)) {
    Q_BEEPKEY(Value());
    return;
  }
  s.entry() = entry + c;
  show_entry(w);
}

void division_by_zero(const Window& w) {
  Q_BEEPKEY(Value());
  write_in(kErrorRole, top_of(w) + kEntryRow, left_of(w) + kDisplayLeft, kDivisionByZero);
  Q_INKEY(kDivisionMessageSeconds, std::string(kNoDoubleClick));
  blank_entry(w);
}

/// An operation key, or Enter with an operation pending: the entry goes into the
/// accumulator by the pending operation, and the key becomes the pending one.
void operate(Window& w, char c) {
  CalculatorState s = state_of(w);
  const double x = entry_value(s.entry().get());
  const Value acc = s.accumulator().raw();
  if (!acc.is_number()) {
    s.accumulator() = accumulator_number(x);
  } else {
    double result = acc.num();
    const std::string pending = s.operation().get();
    const char op = pending.empty() ? '\0' : pending[0];
    if (op == '+') result += x;
    if (op == '-') result -= x;
    if (op == '*') result *= x;
    if (op == '%') result = result * x / 100;
    if (op == '/') {
      if (x != 0) {
        result /= x;
      } else {
        division_by_zero(w);
      }
    }
    s.accumulator() = accumulator_number(xb::round_decimal(result, kMaxDecimals));
  }
  s.operation() = c == kEnterChar ? std::string() : std::string(1, c);
  s.entry() = "";
  show_accumulator(w);
  blank_entry(w);
}

void read_from_screen(Window& w) {
  const std::string number = READ_NRECRAN();
  if (!number.empty() && entry_value(number) > kMaxReadValue) {
    Q_BEEPKEY(Value());
    return;
  }
  state_of(w).entry() = number;
  blank_entry(w);
  show_entry(w);
}

/// What the rest of the keys do; a result ends the run.
std::optional<Value> other_key(Window& w, int code, Hover& hover) {
  const Clicked clicked = clicked_zone(w, code);
  if (clicked == Clicked::CloseBox || clicked == Clicked::EscButton) return Value(false);
  if (clicked == Clicked::FxButton) {
    Q_FX(w);
    return std::nullopt;
  }
  if (clicked == Clicked::HelpButton) {
    help_with_moves();
    return std::nullopt;
  }
  if (key::is_click(code) && enter_is_exit_key(w) && zone_under_mouse(w, kEnterZone)) return Value(true);
  if (is_exit_key(w, code) && (!Q_MEVENT(Value(code)) || Q_MMWIN(Value(), w) > 0)) return exit_key_result(w, code);
  if (code == key::LeftDown && mouse_inside(w.rect())) {
    Q_MOVEWINDOW(w, std::nullopt);
  } else if (code == key::MouseMove) {
    hover.follow(w, code);
  } else if (code != key::LeftUp && code != key::RightUp) {
    Q_BEEPKEY(Value());
  }
  return std::nullopt;
}

Value RUNCALCULATOR(Window w) {
  const HelpTopic topic(w, kHelpTopic);
  const SelectedRole role(kDisplayRole);
  Hover hover;
  while (true) {
    scr().clear_typeahead();
    const int code = next_key(w);
    const char c = character_of(w, code);
    const CalculatorState s = state_of(w);
    std::optional<Value> result;
    if (xb::is_ascii_digit(c) || c == '.') {
      type_character(w, c);
    } else if (code == key::Backspace) {
      std::string entry = s.entry().get();
      if (!entry.empty()) entry.pop_back();
      state_of(w).entry() = entry;
      blank_entry(w);
      show_entry(w);
    } else if (c == 'C' || c == 'c') {
      clear_display(w);
      state_of(w).accumulator() = Value();
      state_of(w).operation() = "";
      state_of(w).entry() = "";
    } else if (is_operation(c) || (c == kEnterChar && !s.operation().get().empty())) {
      operate(w, c);
    } else if (c == 'r' || c == 'R') {
      read_from_screen(w);
    } else if (c == kEnterChar && key::is_click(code)) {
      // The keypad's Enter: as the key Enter.
      result = enter_is_exit_key(w) ? std::optional<Value>(Value(true)) : std::nullopt;
      if (!result) Q_BEEPKEY(Value());
    } else {
      result = other_key(w, code, hover);
    }
    if (result) return *result;
  }
}

// --- Opening.

/// The picture of the file window's current column, when it shows a number.
std::optional<std::string> numeric_column_picture(const Window& w) {
  const Value& state = w.caller_state().raw();
  const Value& columns = w.items().raw();
  if (!state.is_array() || !columns.is_array()) return std::nullopt;
  const std::vector<Value>& slots = state.array_ptr()->items;
  if (slots.size() < kFileCurrentColumn || !slots[kFileCurrentColumn - 1].is_number()) return std::nullopt;
  const auto number = static_cast<std::size_t>(slots[kFileCurrentColumn - 1].num());
  const std::vector<Value>& list = columns.array_ptr()->items;
  if (number < 1 || number > list.size() || !list[number - 1].is_array()) return std::nullopt;
  const std::vector<Value>& column = list[number - 1].array_ptr()->items;
  if (column.size() < kColumnPicture || !column[kColumnValueBlock - 1].is_block()) return std::nullopt;
  const Value& picture = column[kColumnPicture - 1];
  if (!picture.is_text() || picture.text().empty()) return std::nullopt;
  if (!xb::eval_block(column[kColumnValueBlock - 1]).is_number()) return std::nullopt;
  return picture.text();
}

bool editing_object(const Window& w) {
  const Value& data = w.kind_data().raw();
  if (!w.has_type('T') || !data.is_object()) return false;
  const Value position = data.object_ptr()->call("PEDIT", {});
  return position.is_number() && position.num() > 0;
}

/// The target of the active window, if it has one.
Target detect_target() {
  Calculator& c = calculator();
  const std::optional<Window> active = active_window();
  if (!active) return Target::None;
  if (active->has_type(type_letter::Get)) {
    const xb::InputFieldPtr field = xb::input_field_of(read_state().active);
    if (field && field->type() == 'N') return Target::Get;
  }
  if (active->has_type(type_letter::File)) {
    if (const std::optional<std::string> picture = numeric_column_picture(*active)) {
      c.column_picture = *picture;
      return Target::FileColumn;
    }
  }
  if (editing_object(*active)) return Target::Editor;
  return Target::None;
}

/// The accumulator as the editor receives it: STR left-trimmed, without trailing zeros.
std::string plain_number(const Value& acc) {
  if (!acc.is_number()) return "0";
  std::string text = xb::number_text(acc.number_layout());
  text.erase(0, text.find_first_not_of(' '));
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string formatted(const Value& acc, std::string_view picture) {
  const Value number = acc.is_number() ? acc : Value(0);
  return xb::transform(number, xb::Picture::parse(picture));
}

/// Types the accumulator into the target: Ctrl-Y, which clears it, then the value.
void type_into_target(const Value& acc) {
  Calculator& c = calculator();
  std::string value;
  if (c.target == Target::Get) {
    const xb::InputFieldPtr field = xb::input_field_of(read_state().active);
    value = (field ? formatted(acc, field->picture_text()) : plain_number(acc)) + ".";
  } else if (c.target == Target::FileColumn) {
    value = formatted(acc, c.column_picture);
    value.erase(0, value.find_first_not_of(' '));
  } else {
    value = plain_number(acc);
  }
  Q_KEYBOARD(Value::array({Value(key::CtrlY), Value(value)}));
}

// The move keys: each makes the run return so that the window can be moved.
constexpr int kMoveKeys[] = {key::Left, key::Right, key::Up, key::Down, key::Home, key::End, key::PgUp, key::PgDn};

/// The place a move key takes the window to, none for another key or a step past the edge.
std::optional<std::pair<int, int>> moved_place(const Window& w, int code) {
  const int top = top_of(w);
  const int left = left_of(w);
  switch (code) {
    case key::Up: return top > 0 ? std::optional(std::pair(top - 1, left)) : std::nullopt;
    case key::Down: return top < lowest_top() ? std::optional(std::pair(top + 1, left)) : std::nullopt;
    case key::Left: return left > 0 ? std::optional(std::pair(top, left - 1)) : std::nullopt;
    case key::Right: return left < rightmost_left() ? std::optional(std::pair(top, left + 1)) : std::nullopt;
    case key::Home: return std::pair(0, 0);
    case key::End: return std::pair(lowest_top(), rightmost_left());
    case key::PgUp: return std::pair(0, left);
    case key::PgDn: return std::pair(lowest_top(), left);
    default: return std::nullopt;
  }
}

/// Moves the window by a move key; false when it does not move.
bool move_by(Window& w, int code) {
  const std::optional<std::pair<int, int>> place = moved_place(w, code);
  if (!place) return false;
  w.top() = place->first;
  w.left() = place->second;
  return true;
}

Window calculator_window() {
  Calculator& c = calculator();
  if (!c.window) {
    c.window = Window(Q_NEWCALCULATOR(std::string(kCreationType), Value(0), Value(scr().max_col() - kWidth), Value(),
                                      Value(), Value(), Value(std::string(kPalette)), Value(), Value()));
    for (const int code : kMoveKeys) Q_SETEXITKEY(c.window, new_key(code, "", returns(true)));
  }
  return *c.window;
}

bool clicked_on(const Window& w, int code, std::string_view zone) {
  return key::is_click(code) && zone_under_mouse(w, zone);
}

bool keypad_enter(const Window& w, int code) {
  if (!key::is_click(code)) return false;
  const auto zone = zone_under_mouse(w, zone_id::Item);
  if (!zone) return false;
  const Value& value = zone->first.value().raw();
  return value.is_text() && value.text() == std::string(1, kEnterChar);
}

}  // namespace

xb::ArrayPtr Q_NEWCALCULATOR(xb::Opt<std::string> type, Value top, Value left, Value /*bottom*/, Value /*right*/,
                             Value title, Value palette, Value /*items*/, Value state) {
  if (!state.is_array()) state = Value::array({Value(), Value(""), Value("")});
  Window w =
      new_kind_window(type_letter::Calculator, {type, top, left, Value(), Value(), title, palette, Value(), state});
  w.layout_hook().raw() = hook_block(CREATE1CALCULATOR);
  w.paint_hook().raw() = hook_block(CREATE2CALCULATOR);
  w.run_hook().raw() = run_block(RUNCALCULATOR);
  w.kind_data().raw() = Value::array({Value(false)});
  w.cursor_shape() = kNormalCursor;
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, kShiftF1Help, action_block(help_without_moves)));
  return w.array();
}

Value Q_CALCULATOR(Value accumulator) {
  Calculator& c = calculator();
  if (c.busy) {
    Q_BEEPKEY(Value());
    return Value();
  }
  c.busy = true;
  Window w = calculator_window();
  CalculatorState s = state_of(w);
  if (!accumulator.is_nil()) s.accumulator() = accumulator;
  s.operation() = "";
  s.entry() = "";
  data_of(w).targeted() = false;

  c.target = detect_target();
  if (c.target != Target::None) {
    Q_SETEXITKEY(w, new_key(key::Enter, kEnterHelp, returns(true)));
    data_of(w).targeted() = true;
  }
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, kShiftF1Help, action_block(help_with_moves)));

  while (true) {
    Q_POPUPWINDOW(w, std::nullopt);
    const int code = w.last_key().get().value_or(key::Esc);
    if (code == key::Esc || clicked_on(w, code, zone_id::CloseBox) || clicked_on(w, code, zone_id::Escape)) break;
    if (code == key::Enter || keypad_enter(w, code) || clicked_on(w, code, kEnterZone)) {
      if (c.target != Target::None) type_into_target(state_of(w).accumulator().raw());
      break;
    }
    if (!move_by(w, code)) Q_BEEPKEY(Value());
  }

  Q_SETFUNCKEY(w, new_key(key::ShiftF1, "", Value()));
  Q_SETEXITKEY(w, new_key(key::Enter, "", Value()));
  c.busy = false;
  return state_of(w).accumulator().raw();
}

void register_calculator(xb::FunctionTable& table) {
  table.add<Q_CALCULATOR>("Q_CALCULATOR");
  table.add<Q_NEWCALCULATOR>("Q_NEWCALCULATOR");
}

XB_MODULE(register_calculator);

}  // namespace qkit
