// The filter row: the key check of the interruptible redraw, the filter keys of the run loop,
// typing a filter text and drawing the row.
#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr int kFirstFilterCharacter = 32;
constexpr int kLastPlainCharacter = 127;
constexpr int kLastCharacter = 255;
constexpr std::string_view kAllCharacters = "@x";
constexpr char kSeekMark = 30;
constexpr char kAlternativeSeekMark = '\xFB';
constexpr char kLine = '\xC4';
constexpr std::string_view kContinueCommand = "X_CONT";
constexpr std::string_view kCommandsVariable = "FIL_GCMD";
/// Rows above the bottom frame: the filter row and its line.
constexpr int kFilterRowAbove = 1;
// Both offsets count up from the window's bottom edge: with the bottom frame on row 22 the texts
// stand on row 21 and their line on row 20. The layout takes the same two rows off the list, so
// the two sets of constants must change together.
constexpr int kFilterLineAbove = 2;

xb::Screen& scr() { return xb::screen(); }

// KeyBreak carries no data, so the key has to be stored in the window before the throw; whoever
// catches it finds the key there. Since the function does not return, the case labels that end in
// a call to it need no break.
[[noreturn]] void break_off(const FileWindow& fw, int code) {
  fw.w.last_key() = code;
  throw KeyBreak{};
}

bool in_pair(const FileWindow& fw) { return fw.state().in_menu_pair(); }

/// The filter part of the key check: a key that changes a filter text breaks the work off.
void check_filter_key(const FileWindow& fw, int code) {
  const std::optional<FColumn> column = fw.current_column();
  const bool has_text = column && !column->filter_text().get().empty();
  switch (code) {
    case key::CtrlLeft:
    case key::CtrlRight: break_off(fw, code);
    // An empty text makes Ctrl-Y a silent no-op, while Backspace gives the refusal signal; in
    // neither case is the redraw broken off for nothing.
    case key::CtrlY:
      if (has_text) break_off(fw, code);
      return;
    case key::Backspace:
      if (has_text) break_off(fw, code);
      refuse();
      return;
    default: break;
  }
  // A character that no longer fits is refused here, so the redraw goes on instead of starting
  // again for a key that could change nothing.
  if (column && in_filter_range(*column, code) && has_room(*column)) break_off(fw, code);
  refuse();
}

/// Queues a jump to the first record and redraws the filter row after a filter change.
void filter_changed(const FileWindow& fw) {
  // The list is not redrawn here. The queued jump and the cleared stable flag leave that to the
  // next stabilizing, so several changes in a row cost one redraw; just the filter row is brought
  // up to date at once.
  fw.state().pending_jump() = -1;
  fw.w.stable().raw() = Value(false);
  draw_filter_row(fw);
}

/// The text with one more character, as the column takes it.
std::string with_character(const FColumn& column, int code) {
  const std::string text = column.filter_text();
  // Without the C flag the new character is upper-cased and the picture is not applied. With the
  // flag the whole text, not just the new character, goes through the picture, and the typed text
  // stands if TRANSFORM returns something other than text.
  if (!column.as_typed()) return text + xb::ascii_upper(std::string(1, static_cast<char>(code)));
  std::string typed = text + static_cast<char>(code);
  if (column.picture().get().empty()) return typed;
  const Value shown = xb::call_function("TRANSFORM", {Value(typed), Value(column.picture().get())});
  return shown.is_text() ? shown.text() : typed;
}

// Takes in a run of waiting characters before the list is redrawn. The column is a view, so
// writing to this copy changes the window's own column.
void type_character(const FileWindow& fw, FColumn column, int code) {
  if (!column.filter_block().get()) {
    refuse();
    return;
  }
  bool added = false;
  while (true) {
    if (has_room(column)) {
      column.filter_text() = with_character(column, code);
      added = true;
      filter_changed(fw);
    }
    const int next = scr().next_key();
    // The next key is looked at before it is taken, so a key outside the filter range stays in the
    // keyboard for the run loop. A character in range is taken even when the text is full: with
    // room for one and A, B, C typed, A is added and B and C are dropped, without a signal because
    // something was added.
    if (next == 0 || !in_filter_range(column, next)) break;
    code = scr().inkey(std::nullopt);
  }
  if (!added) refuse();
}

void backspace(const FileWindow& fw, FColumn column) {
  std::string text = column.filter_text();
  if (text.empty()) {
    refuse();
    return;
  }
  text.pop_back();
  column.filter_text() = text;
  // Called when the last character has gone, and before filter_changed, because the filter row
  // drawn there reads the seek column from the state.
  if (text.empty()) QF_SAMECOL(fw.w);
  filter_changed(fw);
}

void clear_filter(const FileWindow& fw, FColumn column) {
  // Nothing to clear means no jump, so the list stays on its current record.
  if (column.filter_text().get().empty()) return;
  column.filter_text() = "";
  filter_changed(fw);
}

// The variable may be missing, which gives a null cell, or may hold something other than a number;
// both count as no table.
bool commands_table_present() {
  const xb::Cell cell = xb::rt().variables.find(kCommandsVariable);
  return cell && cell->is_number();
}

void continue_command() {
  if (commands_table_present()) {
    // The command is run after the list has returned at least one entry for it; a missing table, a
    // result that is no array and an empty array all end in the refusal signal.
    const Value listed = xb::call_function("GCMD_LIST", {Value(kContinueCommand)});
    if (listed.is_array() && !listed.array_ptr()->items.empty()) {
      xb::call_function("GCMD_EXEC", {Value(kContinueCommand)});
      return;
    }
  }
  refuse();
}

/// The number of the filter cell under the mouse, when there is one.
std::optional<int> filter_cell_under_mouse(const Window& w) {
  const auto found = zone_under_mouse(w, "F");
  if (!found || !found->first.value().raw().is_number()) return std::nullopt;
  // The zone's value is the column number that paint_file_window stored with the "F" zone.
  return static_cast<int>(found->first.value().raw().num());
}

bool filter_cell_click(const FileWindow& fw, int code) {
  if (code != key::LeftDown && code != key::LeftDoubleClick && code != key::RightDown) return false;
  const std::optional<int> cell = filter_cell_under_mouse(fw.w);
  if (!cell) return false;
  const int current = fw.caller().column();
  if (*cell != current) {
    // The step is the difference of the column numbers: a click on cell 5 while column 2 is
    // current gives 3.
    QF_NEXTCOL(fw.w, *cell - current);
    draw_filter_row(fw);
    if (code == key::RightDown) {
      // The list is stabilized for the new column before its F1 block runs. False is passed
      // because the area is already selected and no key may break this redraw off.
      QF_STABILIZE(fw.w, Value(false));
      current_column_f1(fw);
    }
  } else if (code == key::RightDown) {
    current_column_f1(fw);
  }
  return true;
}

}  // namespace

// An indexed column takes as many characters as its value in the current record has, and none when
// that value is not text. Other columns stop at the heading's width: a heading of 8 characters
// takes a filter of up to 8.
bool has_room(const FColumn& column) {
  const std::size_t length = column.filter_text().get().size();
  if (column.indexed()) {
    const Value value = column.current_value();
    return value.is_text() && length < value.text().size();
  }
  return length < column.heading().get().size();
}

bool in_filter_range(const FColumn& column, int code) {
  const bool all = column.picture().get().find(kAllCharacters) != std::string::npos;
  return code >= kFirstFilterCharacter && code <= (all ? kLastCharacter : kLastPlainCharacter);
}

// Returning lets the redraw go on; break_off ends it by a throw. No key, mouse moves and the left
// button pass without a signal.
void check_key(const FileWindow& fw) {
  const int code = Q_INKEY(std::nullopt, std::nullopt);
  if (code == key::TimedOut || code == key::MouseMove || code == key::LeftDown) return;
  FileWindowState state = fw.state();
  // Tested ahead of the quiet state, so that the same key can also switch that state off again.
  if (code == key::CtrlN) {
    state.quiet() = !state.quiet();
    return;
  }
  if (state.quiet()) {
    if (code == key::Esc) break_off(fw, code);
    refuse();
    return;
  }
  switch (code) {
    case key::Up:
    // Line keys are added up rather than breaking the work off: three times Down and once Up leave
    // 2 more lines to go.
    case key::WheelForward: state.pending_lines() = state.pending_lines() - 1; return;
    case key::Down:
    case key::WheelBackward: state.pending_lines() = state.pending_lines() + 1; return;
    case key::Home:
      // When this jump is already queued, starting again would gain nothing, so the key goes on to
      // the tests below.
      if (state.pending_jump() != -1) break_off(fw, code);
      break;
    case key::End:
      if (state.pending_jump() != 1) break_off(fw, code);
      break;
    case key::PgDn:
    case key::PgUp:
    case kCtrlL: break_off(fw, code);
    case key::Left:
    case key::Right:
      if (in_pair(fw)) break_off(fw, code);
      break;
    default: break;
  }
  // Exit keys come before the filter test, so a character that is an exit key breaks the work off
  // even when the filter text is full.
  if (is_exit_key(fw.w, code)) break_off(fw, code);
  if (state.filter_row()) {
    check_filter_key(fw, code);
    return;
  }
  refuse();
}

void draw_filter_row(const FileWindow& fw) {
  if (!fw.state().filter_row()) return;
  const SavedCursor cursor;
  scr().set_cursor_shape(xb::CursorShape::Hidden);
  const xb::Rect area = fw.w.rect();
  const int seek = fw.state().seek_column();
  const char seek_mark = Q_BOXSD() ? kAlternativeSeekMark : kSeekMark;
  const List<FColumn> columns = fw.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const FColumn column = columns[i];
    if (column.hidden()) continue;
    // Offset 0 is the frame's own column, so text starts one further right: left edge 10 and
    // offset 6 put the separator on 16 and the text on 17. With the inner right edge on 20, four
    // characters remain for it.
    const int col = area.left + column.offset() + 1;
    if (col > fw.inner_right()) continue;
    const int room = std::min(column.width(), fw.inner_right() - col + 1);
    write_in(role_number(column.locked() ? ColourRole::Locked : ColourRole::Bright), area.bottom - kFilterRowAbove, col,
             fitted(column.filter_text().get(), room));
    const char mark = static_cast<int>(i) == seek ? seek_mark : kLine;
    write_in(role_number(ColourRole::Border), area.bottom - kFilterLineAbove, col, std::string(1, mark));
  }
  select_role(role_number(ColourRole::Normal));
  // The current column's text is written again after the loop, and the cursor is stored on the
  // cell behind it, where the next character will appear: text "AB" at column 17 gives column 19.
  if (const std::optional<FColumn> column = fw.current_column(); column && !column->hidden()) {
    const int col = area.left + column->offset() + 1;
    const std::string text = column->filter_text();
    write_in(role_number(ColourRole::Bright), area.bottom - kFilterRowAbove, col, text);
    select_role(role_number(ColourRole::Normal));
    fw.w.saved_cursor_row() = area.bottom - kFilterRowAbove;
    fw.w.saved_cursor_column() = col + static_cast<int>(text.size());
  }
}

// True means the key is used up, even if it changed nothing, as with Ctrl-Y when there is no
// current column. False leaves the key to the caller.
bool filter_key(const FileWindow& fw, int code) {
  if (!fw.state().filter_row()) return false;
  if (filter_cell_click(fw, code)) return true;
  const std::optional<FColumn> column = fw.current_column();
  switch (code) {
    case key::CtrlLeft: move_column(fw, -1); return true;
    case key::CtrlRight: move_column(fw, 1); return true;
    case key::CtrlY:
      if (column) clear_filter(fw, *column);
      return true;
    case key::CtrlT:
      // The type of the value in the current record decides; without a current column the count is
      // taken.
      if (column && column->current_value().is_number()) {
        QF_SUMCOL(fw.w);
      } else {
        QF_NUMCOL(fw.w);
      }
      return true;
    case key::AltT:
      if (column && column->current_value().is_number()) {
        QF_SUMCOL(fw.w);
      } else {
        continue_command();
      }
      return true;
    case key::Backspace:
      if (column) backspace(fw, *column);
      return true;
    case key::MouseMove:
    case key::TimedOut: return true;
    default: break;
  }
  // Tested last, after the keys with a meaning of their own have been dealt with.
  if (column && in_filter_range(*column, code)) {
    type_character(fw, *column, code);
    return true;
  }
  return false;
}

void register_file_window_filters(xb::FunctionTable& table) { table.add<QF_FILTER>("QF_FILTER"); }

XB_MODULE(register_file_window_filters);

}  // namespace qkit
