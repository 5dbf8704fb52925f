/*
 * Connects script calls for cursor, colours, output, boxes, keyboard and mouse to the shared
 * screen, and printed output to the shared device. The functions hold no state of their own; they
 * fill in defaults, convert values and pass the work on. Output takes one of two routes: DEVOUT
 * and DEVPOS choose either the printer or the screen, while QOUT and QQOUT write to the console
 * and, when the printer is switched on, to the device as well. Several setters return the earlier
 * setting so that a script can restore it.
 */
#include "runtime/library/screen.hpp"

#include <string>
#include <vector>

#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/number_text.hpp"

namespace xb {

namespace {

// The frames that DISPBOX knows by number.
constexpr std::string_view single_frame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
constexpr std::string_view double_frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
constexpr int double_frame_number = 2;
// DISPBOX extends shorter frame texts to this length before it draws.
constexpr std::size_t frame_length = 8;

constexpr double default_tone_ticks = 1;

/// The text of a value as console output shows it.
std::string output_text(const Value& value) {
  // References are followed first, so an argument passed by reference prints as its value. The
  // Reference case below only keeps the switch complete.
  const Value& v = value.deref();
  switch (v.type()) {
    case Type::Nil: return "NIL";
    case Type::Logical: return v.logical() ? ".T." : ".F.";
    case Type::Number: return number_text(v.number_layout());
    case Type::Date: return date_text(v.date());
    case Type::Text: return v.text();
    case Type::Array: return "{ Array }";
    case Type::Hash: return "{ Hash }";
    case Type::Block: return "{|| Block }";
    case Type::Object: return "{ Object }";
    case Type::Reference: break;
  }
  return {};
}

std::string joined_output(Args args) {
  std::string text;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The blank goes between values only: 1 and .T. are separated by one, and an empty argument
    // list gives an empty text.
    if (i) text += ' ';
    text += output_text(args[i]);
  }
  return text;
}

/// The standard colour of a colour list given to one call, or the current colour.
Attribute colour_for_call(const std::optional<std::string>& colour) {
  if (!colour || colour->empty()) return screen().current_colour();
  // Works on a copy of the colour list, so a colour given to one call does not change the screen's
  // setting.
  ColourList list = screen().colours();
  list.set(*colour);
  return list[ColourIndex::Standard];
}

/// A rectangle whose missing corners are the screen's.
Rect area_of(Opt<int> top, Opt<int> left, Opt<int> bottom, Opt<int> right) {
  // Each corner is defaulted on its own, so giving only top = 5 selects row 5 to the last row at
  // full width.
  Screen& s = screen();
  return {top.value_or(0), left.value_or(0), bottom.value_or(s.max_row()), right.value_or(s.max_col())};
}

// Flattens text, numbers and nested arrays into one list in order: {"ab", 13} gives 97, 98, 13.
// Values of other types add nothing.
std::vector<int> key_codes(const Value& keys) {
  std::vector<int> codes;
  const Value& v = keys.deref();
  if (v.is_text()) {
    // The cast keeps bytes above 127 positive: 0xE1 becomes 225 rather than a negative code where
    // char is signed.
    for (char c : v.text()) codes.push_back(static_cast<unsigned char>(c));
  } else if (v.is_number()) {
    codes.push_back(static_cast<int>(v.num()));
  } else if (v.is_array()) {
    for (const Value& item : v.items()) {
      const auto more = key_codes(item);
      codes.insert(codes.end(), more.begin(), more.end());
    }
  }
  return codes;
}

}  // namespace

// --- Cursor and size.

int ROW() { return screen().row(); }
int COL() { return screen().col(); }
int MAXROW() { return screen().max_row(); }
int MAXCOL() { return screen().max_col(); }
void SETPOS(int row, int col) { screen().set_pos(row, col); }
/// Gives the screen rows and columns; false when the console cannot take that size.
bool SETMODE(int rows, int cols) { return screen().set_mode(rows, cols); }

int SETCURSOR(Opt<int> shape) {
  Screen& s = screen();
  // Read before the change, because the result is the earlier shape. A shape out of range is
  // ignored, so the call then acts as a plain query.
  const int before = static_cast<int>(s.cursor_shape());
  if (shape && *shape >= 0 && *shape < cursor_shape_count) s.set_cursor_shape(static_cast<CursorShape>(*shape));
  return before;
}

// --- Colours.

std::string SETCOLOR(Opt<std::string> list) {
  Screen& s = screen();
  // Without a list the call only reads the current colours as text.
  return list ? s.set_colours(*list) : s.colours().text();
}

int COLORSELECT(int which) {
  Screen& s = screen();
  const int before = static_cast<int>(s.selected_colour());
  // The range check must precede the cast, since the number comes straight from the script. An
  // invalid one leaves the selection as it was.
  if (which >= 0 && which < colour_list_size) s.select_colour(static_cast<ColourIndex>(which));
  return before;
}

// --- Output.

void DISPOUT(Value value, Opt<std::string> colour) {
  screen().write_at_cursor(output_text(value), colour_for_call(colour));
}

void DEVOUT(Value value, Opt<std::string> colour) {
  // The colour applies only on the screen route; the printer route drops it.
  if (device().to_printer()) {
    device().print(output_text(value));
  } else {
    DISPOUT(std::move(value), std::move(colour));
  }
}

void DEVPOS(int row, int col) {
  // Tests the same switch as DEVOUT, so a DEVPOS followed by a DEVOUT addresses the same target
  // while the switch is unchanged.
  if (device().to_printer()) {
    device().move_to(row, col);
  } else {
    screen().set_pos(row, col);
  }
}

void QOUT(Args args) {
  // The line break comes before the text, so the cursor stays behind the output and a following
  // QQOUT continues on the same line.
  std::string line(1, '\n');
  line += joined_output(args);
  screen().console_write(line);
  if (printer().switched_on()) {
    // On the device the line break is a move to column 0 of the next row, so substr(1) drops the
    // newline character from the printed text.
    device().move_to(device().row() + 1, 0);
    device().print(line.substr(1));
  }
}
void QQOUT(Args args) {
  const std::string text = joined_output(args);
  screen().console_write(text);
  if (printer().switched_on()) device().print(text);
}

int PROW() { return device().row(); }
int PCOL() { return device().col(); }
void SETPRC(int row, int col) { device().set_position(row, col); }

// --- Areas and boxes.

std::string SAVESCREEN(Opt<int> top, Opt<int> left, Opt<int> bottom, Opt<int> right) {
  // RESTSCREEN builds its rectangle with the same defaults, so equal arguments name the same area
  // as long as the screen keeps its size.
  return screen().save(area_of(top, left, bottom, right));
}

void RESTSCREEN(Opt<int> top, Opt<int> left, Opt<int> bottom, Opt<int> right, TextOrEmpty saved) {
  screen().restore(area_of(top, left, bottom, right), *saved);
}

void DISPBOX(int top, int left, int bottom, int right, Value frame, Opt<std::string> colour) {
  const Value& f = frame.deref();
  std::string chars;
  if (f.is_text() && !f.text().empty()) {
    // Frame texts of 8 or more characters are passed on whole. "ab" is extended to "abbbbbbb"; the
    // emptiness test above is what makes back() valid.
    chars = f.text();
    // A short frame is finished with its last character.
    if (chars.size() < frame_length) chars.append(frame_length - chars.size(), chars.back());
  } else {
    // Only the number 2, after truncation, selects the double frame. Other numbers, an empty text
    // and values of other types give the single one.
    chars = f.is_number() && static_cast<int>(f.num()) == double_frame_number ? double_frame : single_frame;
  }
  Screen& s = screen();
  s.box({top, left, bottom, right}, chars, colour_for_call(colour));
  // Leaves the cursor at the first cell inside the frame: a box from row 2, column 5 puts it at
  // row 3, column 6.
  s.set_pos(top + 1, left + 1);
}

// DISPBEGIN and DISPEND belong in pairs; DISPCOUNT reports the screen's count of holds.
void DISPBEGIN() { screen().hold(); }
void DISPEND() { screen().release(); }
int DISPCOUNT() { return screen().holds(); }

void SCROLL(Opt<int> top, Opt<int> left, Opt<int> bottom, Opt<int> right, Opt<int> rows, Opt<int> cols) {
  Screen& s = screen();
  // Missing distances count as 0. The screen's standard colour is passed along, whichever colour
  // is selected.
  s.scroll(area_of(top, left, bottom, right), rows.value_or(0), cols.value_or(0), s.colour(ColourIndex::Standard));
}

// --- Keyboard.

int INKEY(Opt<double> seconds, Opt<int> mask) { return screen().inkey(seconds, mask); }
int NEXTKEY(Opt<int> mask) { return screen().next_key(mask); }
int LASTKEY() { return screen().last_key(); }

// A value without key codes, such as NIL, hands the screen an empty list.
void __KEYBOARD(Value keys) { screen().stuff(key_codes(keys)); }

Value SETKEY(Args args) {
  // The argument count is tested first because args[0] may not exist. Without a numeric key code
  // the result is NIL.
  if (args.empty() || !args[0].deref().is_number()) return {};
  const int code = static_cast<int>(args[0].deref().num());
  if (args.size() < 2) return screen().key_action(code);
  const Value& action = args[1].deref();
  // An action that is neither a block nor NIL changes nothing and the current action is returned.
  // An explicit NIL passes this test and reaches set_key_action, unlike a missing second argument,
  // which only queries.
  if (!action.is_nil() && !action.is_block()) return screen().key_action(code);
  return screen().set_key_action(code, action, args.size() > 2 ? args[2].deref() : Value());
}

std::string READVAR(Opt<std::string> name) {
  Screen& s = screen();
  // Copied before the assignment below, which would otherwise overwrite the name to be returned.
  std::string before = s.read_variable;
  if (name) s.read_variable = *name;
  return before;
}

void TONE(double hertz, Opt<double> ticks) { screen().tone(hertz, ticks.value_or(default_tone_ticks)); }

// --- Mouse.

bool MPRESENT() { return screen().mouse_present(); }
int MROW() { return screen().mouse_row(); }
int MCOL() { return screen().mouse_col(); }
bool MLEFTDOWN() { return screen().left_down(); }
bool MRIGHTDOWN() { return screen().right_down(); }

// Unlike the number and regex functions, these are registered without the pure trait: they read or
// change screen and device state, so equal arguments can give different results.
void register_screen(FunctionTable& table) {
  table.add<ROW>("ROW");
  table.add<COL>("COL");
  table.add<MAXROW>("MAXROW");
  table.add<MAXCOL>("MAXCOL");
  table.add<SETPOS>("SETPOS");
  table.add<SETMODE>("SETMODE");
  table.add<SETCURSOR>("SETCURSOR");
  table.add<SETCOLOR>("SETCOLOR");
  table.add<COLORSELECT>("COLORSELECT");
  table.add<DISPOUT>("DISPOUT");
  table.add<DEVOUT>("DEVOUT");
  table.add<DEVPOS>("DEVPOS");
  table.add<QOUT>("QOUT");
  table.add<QQOUT>("QQOUT");
  table.add<PROW>("PROW");
  table.add<PCOL>("PCOL");
  table.add<SETPRC>("SETPRC");
  table.add<SAVESCREEN>("SAVESCREEN");
  table.add<RESTSCREEN>("RESTSCREEN");
  table.add<DISPBOX>("DISPBOX");
  table.add<DISPBEGIN>("DISPBEGIN");
  table.add<DISPEND>("DISPEND");
  table.add<DISPCOUNT>("DISPCOUNT");
  table.add<SCROLL>("SCROLL");
  table.add<INKEY>("INKEY");
  table.add<NEXTKEY>("NEXTKEY");
  table.add<LASTKEY>("LASTKEY");
  table.add<__KEYBOARD>("__KEYBOARD");
  table.add<SETKEY>("SETKEY");
  table.add<READVAR>("READVAR");
  table.add<TONE>("TONE");
  table.add<MPRESENT>("MPRESENT");
  table.add<MROW>("MROW");
  table.add<MCOL>("MCOL");
  table.add<MLEFTDOWN>("MLEFTDOWN");
  table.add<MRIGHTDOWN>("MRIGHTDOWN");
}

}  // namespace xb
