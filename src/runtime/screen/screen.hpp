// The screen of the runtime: the cell buffer, the cursor, the colours, the keyboard queue
// and the mouse, over one console.
//
// The console is opened when the screen is first used (the driver of
// default_console_driver()); tests put a TestConsole in first. Every drawing operation
// writes into the cell buffer and then shows the changes, unless the display is held
// (DISPBEGIN) until it is released. Module-wide state: one Screen per Runtime, screen().
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen/cell_buffer.hpp"
#include "runtime/screen/colour.hpp"
#include "runtime/screen/console.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/values/code_page.hpp"
#include "runtime/values/value.hpp"

namespace xb {

/// Two presses of a button on the same cell within this time are a double click.
inline constexpr double double_click_seconds = 0.5;

class Screen {
 public:
  Screen() = default;
  /// Closes the console: the terminal is given back and the last console output shown.
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // --- The console.
  /// Replaces the console; the buffer takes its size and is cleared.
  void use_console(std::unique_ptr<Console> console);
  Console& console();
  /// Closes the console now, when one is open: the terminal is given back with the last
  /// console output on it, so that what the program writes to its streams afterwards (a
  /// fatal error's report) is read after it. Drawing again would open a new console.
  void close();

  // --- Size, cells and cursor.
  int rows() { return cells().rows(); }
  int cols() { return cells().cols(); }
  int max_row() { return rows() - 1; }
  int max_col() { return cols() - 1; }
  /// Gives the screen a new size, when the console can take it: the buffer is cleared and
  /// the cursor goes to the top-left corner. False, and nothing changed, otherwise. The size
  /// it has already changes nothing.
  bool set_mode(int rows, int cols);
  /// The cells, for reading; drawing goes through the operations below.
  const CellBuffer& buffer() { return cells(); }

  int row() const { return cursor_.row; }
  int col() const { return cursor_.col; }
  /// Moves the cursor, kept on the screen (the column may stand just beyond the right
  /// edge, where output has ended; the console shows it on the last column).
  void set_pos(int row, int col);
  CursorShape cursor_shape() const { return cursor_.shape; }
  void set_cursor_shape(CursorShape shape);

  // --- Colours.
  ColourList& colours() { return colours_; }
  /// Sets the colour list (see ColourList::set) and returns the one before, as text.
  std::string set_colours(std::string_view list);
  Attribute colour(ColourIndex which) const { return colours_[which]; }
  /// The colour that plain output uses: the one chosen by select_colour, Standard at first.
  Attribute current_colour() const { return colours_[selected_]; }
  ColourIndex selected_colour() const { return selected_; }
  void select_colour(ColourIndex which) { selected_ = which; }

  // --- Drawing. Everything is clipped to the screen.
  /// Writes bytes at the cell; the cursor stays.
  void write(int row, int col, std::string_view bytes, Attribute attribute);
  /// Writes bytes at the cursor and moves the cursor after them (at most to the column
  /// just beyond the right edge).
  void write_at_cursor(std::string_view bytes, Attribute attribute);
  void fill(Rect area, Attribute attribute, std::uint8_t character = ' ');
  void box(Rect area, std::string_view frame, Attribute attribute);
  void scroll(Rect area, int rows, int cols, Attribute attribute);
  std::string save(Rect area);
  void restore(Rect area, std::string_view saved);
  /// The whole screen as a rectangle.
  Rect whole() { return {0, 0, max_row(), max_col()}; }

  /// Holds the display: changes are kept until as many releases as holds. Returns the
  /// number of holds after the call.
  int hold() { return ++holds_; }
  int release();
  int holds() const { return holds_; }
  /// Shows the changes now, unless the display is held.
  void refresh();

  // --- Console output (QOUT and QQOUT): the console text stream at the cursor.
  /// Writes bytes as console output: on the screen at the cursor, in the current colour,
  /// wrapping at the right edge and scrolling at the bottom (CR, LF, BS and BEL act as
  /// such); without a painted screen to standard output.
  void console_write(std::string_view bytes);
  /// The lines of console output kept for the end (the last screenful).
  std::string last_output() const;

  // --- Keys.
  /// Reads the next key or mouse event that the mask lets through (the event-mask
  /// setting when none is given): no wait when `seconds` is nothing, without limit when
  /// it is 0, else up to that many seconds. 0 when the time ran out, Esc for a wait
  /// without limit once input has ended. The key becomes the last key.
  int inkey(std::optional<double> seconds, std::optional<int> mask = std::nullopt);
  /// A cheap look whether a key or mouse event may be waiting (see Console::may_have_input);
  /// when this says no, a read without waiting would find nothing worth the cost.
  bool may_have_input() { return !typeahead_.empty() || console().may_have_input(); }
  /// The next key waiting, left in the queue; 0 when none.
  int next_key(std::optional<int> mask = std::nullopt);
  int last_key() const { return last_key_; }
  void set_last_key(int code) { last_key_ = code; }
  /// Replaces the keys waiting by these (keyboard stuffing).
  void stuff(const std::vector<int>& codes);
  /// Adds keys after those waiting.
  void put_keys(const std::vector<int>& codes);
  /// Puts keys before those waiting, which stay: keys that a program gives itself to
  /// perform next, without losing what the user typed ahead.
  void put_keys_first(const std::vector<int>& codes);
  void clear_typeahead() { typeahead_.clear(); }
  /// Whether input has ended for good (closed standard input, a scheduled job).
  bool input_ended() const { return input_ended_; }

  int event_mask() const { return event_mask_; }
  /// Sets the event-mask setting; the console reports the mouse only while it lets
  /// mouse events through.
  void set_event_mask(int mask);

  // --- Mouse.
  bool mouse_present() { return console().has_mouse(); }
  int mouse_row() const { return mouse_row_; }
  int mouse_col() const { return mouse_col_; }
  bool left_down() const { return left_down_; }
  bool right_down() const { return right_down_; }

  // --- Key actions (SETKEY): blocks that a wait state runs for a key.
  /// The action set for the key, or NIL.
  Value key_action(int code) const;
  /// The condition set with it, or NIL.
  Value key_condition(int code) const;
  /// Sets (a block) or removes (NIL) the action of a key; returns the one before.
  Value set_key_action(int code, Value action, Value condition);

  /// The name of the input field being read (READVAR); the input forms set it.
  std::string read_variable;

  /// Sounds a tone; `ticks` of 1/18.2 second.
  void tone(double hertz, double ticks);

 private:
  CellBuffer& cells();
  void changed() { refresh(); }
  /// Moves one console event into the queue, waiting up to `timeout` (negative: without
  /// limit). False when the time ran out.
  bool pump(double timeout);
  /// The code of a mouse report, 0 when it reports nothing new; keeps the mouse state.
  int mouse_code(const MouseReport& report);
  /// Takes the first waiting key that the mask lets through, dropping those before it
  /// that it does not. 0 when none.
  int take(int mask, bool remove);
  void console_newline();
  void console_byte(std::uint8_t byte);
  void keep_output(std::string_view bytes);

  /// Tells the console the glyphs of the terminal code page when the page has changed.
  void follow_terminal_page();

  std::unique_ptr<Console> console_;
  const CodePage* glyph_page_ = nullptr;  ///< the terminal page the console shows
  std::unique_ptr<CellBuffer> cells_;
  Cursor cursor_;
  ColourList colours_;
  ColourIndex selected_ = ColourIndex::Standard;
  int holds_ = 0;

  std::deque<int> typeahead_;
  int last_key_ = 0;
  int event_mask_ = event_mask::Keyboard;
  bool input_ended_ = false;

  int mouse_row_ = 0;
  int mouse_col_ = 0;
  bool left_down_ = false;
  bool right_down_ = false;
  struct Press {
    MouseButton button = MouseButton::None;
    double at = 0;
    int row = -1;
    int col = -1;
  } last_press_;

  struct KeyAction {
    Value action;
    Value condition;
  };
  std::map<int, KeyAction> key_actions_;

  std::deque<std::string> output_lines_{std::string()};
};

/// The current runtime's screen.
Screen& screen();

}  // namespace xb
