// The text-file viewer: the window kind "v", which shows a text file of any size without
// loading it. It holds only the entries on screen, each with the byte offset where it starts,
// and reads further entries around those offsets with the line reader. Long lines are cut at
// a maximum width (with horizontal scrolling) or wrapped; the rows above and the columns
// left of the cursor can be frozen; a change of the file by another station reloads it.
//
// Line numbers count entries: in cut mode the file's lines, in wrap mode their pieces.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"
#include "viewers/line_reader.hpp"

namespace qkit {

/// The type letter of a text view.
inline constexpr char kTextViewType = 'v';
/// The help topic of the viewer's run loop.
inline constexpr std::string_view kTextViewTopic = "wtext";

/// The caller's options (window slot 13), lengthened to ten slots.
class TextViewOptions : public xb::Record<10> {
 public:
  using Record::Record;
  /// The caller's mode letter; the viewer does not read it.
  Slot<Value> mode() const { return Slot<Value>(at(1)); }
  Slot<std::optional<int>> tab_size() const { return Slot<std::optional<int>>(at(2)); }
  Slot<std::optional<bool>> wrap() const { return Slot<std::optional<bool>>(at(3)); }
  Slot<std::optional<int>> page_length() const { return Slot<std::optional<int>>(at(5)); }
  Slot<std::optional<int>> maximum_width() const { return Slot<std::optional<int>>(at(6)); }
  Slot<std::optional<int>> cursor_row() const { return Slot<std::optional<int>>(at(7)); }
  Slot<std::optional<int>> cursor_column() const { return Slot<std::optional<int>>(at(8)); }
  Slot<std::optional<double>> first_line() const { return Slot<std::optional<double>>(at(9)); }
  Slot<std::optional<int>> first_column() const { return Slot<std::optional<int>>(at(10)); }
};

/// The viewer's state (window slot 14): a reading state with the view's own slots.
class TextViewState : public ReadingState {
 public:
  using ReadingState::ReadingState;
  /// The entries on screen: the frozen rows, then the scrolling rows.
  Slot<Value> entries() const { return Slot<Value>(at(1)); }
  /// The file's date "aaaa.ll.zz" and time; NIL when the file cannot be listed.
  Slot<std::optional<std::string>> stamp() const { return Slot<std::optional<std::string>>(at(3)); }
  Slot<int> text_rows() const { return Slot<int>(at(4)); }
  Slot<int> text_columns() const { return Slot<int>(at(5)); }
  Slot<int> cursor_row() const { return Slot<int>(at(8)); }
  Slot<int> cursor_column() const { return Slot<int>(at(9)); }
  /// The number of the first scrolling line; 0 in the empty state.
  Slot<double> first_line() const { return Slot<double>(at(10)); }
  /// The first text column of the scrolling columns; 0 in the empty state.
  Slot<int> first_column() const { return Slot<int>(at(11)); }
  Slot<int> frozen_rows() const { return Slot<int>(at(12)); }
  Slot<int> frozen_columns() const { return Slot<int>(at(13)); }
  /// Where the first scrolling line began when the view was frozen: the top the text can
  /// be scrolled back to.
  Slot<double> freeze_offset() const { return Slot<double>(at(14)); }
  Slot<double> freeze_line() const { return Slot<double>(at(15)); }
  Slot<int> freeze_column() const { return Slot<int>(at(16)); }
  Slot<int> view_tab_size() const { return Slot<int>(at(17)); }
  Slot<double> found_first_line() const { return Slot<double>(at(18)); }
  Slot<double> found_last_line() const { return Slot<double>(at(19)); }
  Slot<int> found_first_column() const { return Slot<int>(at(20)); }
  Slot<int> found_last_column() const { return Slot<int>(at(21)); }
};

/// Module-wide values of the viewers.
struct TextViewModule {
  /// The last search text (20 characters).
  std::string search_text;
  /// The help page shown last.
  int help_page = 1;
};
TextViewModule& text_view_module();

/// A text view in state new: the caller's type letters plus "v", the four hooks, the state,
/// Shift-F1 (the key help) and Esc (false).
xb::ArrayPtr Q_NEWTEXTWINDOW(xb::OrEmpty<std::string> type, Value top, Value left, Value bottom, Value right,
                             Value title, Value palette, Value items, Value options);

// The hooks.
void CREATE1FVIEW(Window w);
void CREATE2FVIEW(Window w);
Value RUNFVIEW(Window w);
void DESTROYFVIEW(Window w);

// The operations on a text view.
/// Draws the text: mode "1" everything, "2" after a horizontal move, "3" after a vertical one.
void DISPLAY_TEXT(Window w, xb::OrEmpty<std::string> mode);
/// Column, line in page and page on the title row (cut mode, titled windows).
void DISP_FVIEWSTAT(Window w);
/// Writes entries from the first scrolling row on, cutting the visible list after them.
void ASSIGN_ALINE(Window w, Value entries);
/// One line down / up; false (with the refusal signal) when there is none.
bool SCROLL_DWN(Window w);
bool SCROLL_UP(Window w);
/// Ctrl-Q: asks for a text and looks for it from the cursor on, without regard to case; the
/// line it is found on comes to the cursor row, the text marked until the next key and the
/// cursor just after it. False when nothing was found or the form was left.
bool SEARCH_TEXT(Window w);
/// The operations popup (right button, "Op"): the search and the freeze, chosen from a
/// pulldown and run by the keys they put into the keyboard buffer.
void text_view_popup();
/// The key help over the exit keys, the navigation keys and the function keys.
Value FVIEWHELP();
/// The file's stamp, or NIL (after the message) when it cannot be listed.
Value GETDATETIME(Window w);
/// Back to the first line and column, nothing frozen; `empty` for the empty state.
void INIT_RC(Window w, xb::OrEmpty<bool> empty);

void register_text_view(xb::FunctionTable& table);

}  // namespace qkit
