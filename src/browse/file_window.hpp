// The file window (type letter f): a browse of a DBF work area in a framed window, one row a
// record and one column a value block, with a filter row in which the user types a filter
// text per column.
//
// Keys do not move the record pointer: they queue moves (a jump to the first or the last
// record, page moves, line moves) in the window's state, and the stabilizer carries them
// out and redraws. With key checks on, every record tested reads the keyboard, so that a
// key pressed during a long redraw breaks it off (KeyBreak) and is handled at once.
//
// The public QF_ functions take the window first and then the area argument: NIL selects
// the window's work area and index order and restores them afterwards, false means the
// caller has selected them, true also lets a pending key break the work off.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "ui/window.hpp"

namespace qkit {

/// A file-window column: {heading, value block, picture, flags, filter block, filter text,
/// index order, F1 block, screen offset}.
class FColumn : public Record<9> {
 public:
  using Record::Record;
  Slot<std::string> heading() const { return Slot<std::string>(at(1)); }
  Slot<BlockPtr> value_block() const { return Slot<BlockPtr>(at(2)); }
  Slot<std::string> picture() const { return Slot<std::string>(at(3)); }
  Slot<std::string> flags() const { return Slot<std::string>(at(4)); }
  Slot<BlockPtr> filter_block() const { return Slot<BlockPtr>(at(5)); }
  Slot<std::string> filter_text() const { return Slot<std::string>(at(6)); }
  /// NIL none, 0 the natural order, n the table's order n.
  Slot<std::optional<int>> order() const { return Slot<std::optional<int>>(at(7)); }
  Slot<BlockPtr> f1_block() const { return Slot<BlockPtr>(at(8)); }
  Slot<int> offset() const { return Slot<int>(at(9)); }

  bool hidden() const { return has_flag('N'); }
  bool locked() const { return has_flag('L'); }
  /// Filter characters stay as typed and go through the picture.
  bool as_typed() const { return has_flag('C'); }
  bool reachable() const { return !hidden() && !locked(); }
  bool indexed() const { return order().get().value_or(0) > 0; }
  int width() const { return static_cast<int>(heading().get().size()); }
  /// The value shown for the current record.
  Value current_value() const;

 private:
  bool has_flag(char flag) const { return flags().get().find(flag) != std::string::npos; }
};

/// The caller's state (window slot 13): {work area, current column, cursor row, order}.
class FileCallerState : public Record<4> {
 public:
  using Record::Record;
  /// A number or an alias; NIL: the area selected at layout.
  Slot<Value> area() const { return Slot<Value>(at(1)); }
  Slot<int> column() const { return Slot<int>(at(2)); }
  /// The list row of the current record; 0 when the window shows no record.
  Slot<int> row() const { return Slot<int>(at(3)); }
  Slot<std::optional<int>> order() const { return Slot<std::optional<int>>(at(4)); }
};

/// The file window's own state (window slot 14).
class FileWindowState : public Record<12> {
 public:
  using Record::Record;
  Slot<bool> filter_row() const { return Slot<bool>(at(1)); }
  Slot<bool> in_menu_pair() const { return Slot<bool>(at(2)); }
  /// -1 to the first record, 1 to the last, 0 none.
  Slot<int> pending_jump() const { return Slot<int>(at(3)); }
  Slot<int> pending_pages() const { return Slot<int>(at(4)); }
  Slot<int> pending_lines() const { return Slot<int>(at(5)); }
  /// Only Esc interrupts the redraw.
  Slot<bool> quiet() const { return Slot<bool>(at(6)); }
  Slot<int> rows() const { return Slot<int>(at(7)); }
  /// -1 keep the area's order, 0 the natural order, n column n.
  Slot<int> seek_column() const { return Slot<int>(at(8)); }
  Slot<bool> hidden_only() const { return Slot<bool>(at(9)); }
  Slot<std::string> area_filter() const { return Slot<std::string>(at(10)); }
  Slot<int> record() const { return Slot<int>(at(11)); }
  Slot<int> highlighted() const { return Slot<int>(at(12)); }
};

/// Ctrl-L, the full redraw.
inline constexpr int kCtrlL = xb::key::ctrl('l');

/// Thrown by the key check when a key breaks the work off; the key is the window's last key.
struct KeyBreak {};

/// A file window with the views of its slots.
struct FileWindow {
  Window w;
  explicit FileWindow(Window window) : w(std::move(window)) {}
  FileWindowState state() const;
  FileCallerState caller() const;
  List<FColumn> columns() const {
    return List<FColumn>(w.items().raw().is_array() ? w.items().raw().array_ptr() : nullptr);
  }
  std::size_t column_count() const { return columns().size(); }
  FColumn column(std::size_t number) const { return columns()[number]; }
  /// The caller's current column, when it is one of the window's.
  std::optional<FColumn> current_column() const;
  /// The work area of the caller state (null when nothing is open there).
  xb::DbfArea* area() const;
  int area_number() const;
  bool filters() const { return state().filter_row() || state().hidden_only(); }
  /// The first list row on the screen and the left inner column.
  int first_row() const { return w.client_row(); }
  int inner_left() const { return w.client_column(); }
  int inner_right() const { return w.rect().right - 1; }
  /// The seek text: the seek column's filter text, when there is a seek column.
  std::string seek_text() const;
};

/// How a QF_ function treats the work area (its area argument).
enum class AreaUse { Select, Selected, Interruptible };
AreaUse area_use(const Value& argument);

/// Selects the window's work area and order for the work, when asked to, and puts back the
/// area's order and the selected area afterwards.
class WindowArea {
 public:
  WindowArea(const FileWindow& fw, AreaUse use);
  ~WindowArea();
  WindowArea(const WindowArea&) = delete;
  WindowArea& operator=(const WindowArea&) = delete;

 private:
  bool selected_here_ = false;
  int previous_area_ = 0;
  int previous_order_ = 0;
  xb::DbfArea* area_ = nullptr;
};

/// Makes a created but inactive window active for the work and gives the activity back.
class ActiveForWork {
 public:
  explicit ActiveForWork(const Window& w);
  ~ActiveForWork();
  ActiveForWork(const ActiveForWork&) = delete;
  ActiveForWork& operator=(const ActiveForWork&) = delete;
  bool activated() const { return activated_; }

 private:
  bool activated_ = false;
  Value previous_;
};

// Painting (file_window_layout.cpp).
xb::ArrayPtr Q_NEWFILEWINDOW(xb::Opt<std::string> flags, Value top, Value left, Value bottom, Value right, Value title,
                             Value palette, Value columns, Value state);
xb::ArrayPtr Q_NEWFCOLUMN(Value heading, Value value, Value picture, Value flags, Value filter, Value filter_text,
                          Value order, Value f1);
void QF_PUTLINE(Window w, int row);
/// Blanks one list row.
void blank_row(const FileWindow& fw, int row);
void QF_HILITE(Window w, Value area, xb::Opt<int> row);
void QF_DEHILITE(Window w, Value area, xb::Opt<int> row);
/// Clears every list row.
void clear_list(const FileWindow& fw);
/// Scrolls the list rows up (positive) or down (negative).
void scroll_list(const FileWindow& fw, int rows);
/// The help menu (Q_PMESSAGES) over the pages that are not NIL, opening on `row`, which
/// then holds the row to open on next time.
Value show_help_pages(const std::vector<Value>& pages, int& row);
/// Without a mouse, the hint shown once and kept as the window's bottom row (slot 21), the
/// row before put back, all in one display update; with a mouse, no hint.
void keep_bottom_hint(Window& w, const std::string& hint);
/// The bottom line after a redraw: the mouse buttons, or the saved hint row.
void restore_bottom_line(const FileWindow& fw);
/// The help pages of Shift-F1; `pair_form` gives the pages of a menu pair, with the bar's
/// pages when there is a bar.
Value file_window_help(const Window& w, const std::optional<Window>& bar, bool pair_form);
/// F1 on the current column.
void current_column_f1(const FileWindow& fw);

// Moves over passing records (file_window_moves.cpp).
bool QF_FILTER(Window w, Value area);
bool QF_BOF(Window w, Value area);
bool QF_EOF(Window w, Value area);
void QF_GOTOP(Window w, Value area);
void QF_GOBOTTOM(Window w, Value area);
int QF_SKIP(xb::Opt<int> count, Window w, Value area);
std::string Q_NEXTSTR(xb::TextOrEmpty text);
/// Whether the current record lies outside the range of the seek text.
bool outside_range(const FileWindow& fw);

// The stabilizer (stabilizer.cpp).
void QF_STABILIZE(Window w, Value area);
void QF_REFRPOS(Window w, int record, Value area);
void QF_REFRCURRENT(Window w, Value area);
void QF_HOME(Window w, Value area, xb::OrEmpty<bool> no_stabilize);
void QF_END(Window w, Value area, xb::OrEmpty<bool> no_stabilize);
void QF_UP(Window w, Value area);
void QF_DOWN(Window w, Value area);

// Filters (file_window_filters.cpp, seek_column.cpp).
/// Reads one key without waiting and breaks off the work for a key that needs handling.
void check_key(const FileWindow& fw);
void draw_filter_row(const FileWindow& fw);
/// Handles a filter key of the run loop; false when the key is none of them.
bool filter_key(const FileWindow& fw, int code);
/// The room a filter text has, and whether a code is in the column's filter range.
bool has_room(const FColumn& column);
bool in_filter_range(const FColumn& column, int code);
void QF_NEARCOL(Window w);
void QF_NEXTCOL(Window w, int step);
void QF_SAMECOL(Window w);
/// The previous reachable column, when the current one is locked.
void leave_locked_column(const FileWindow& fw);
/// Moves the current column by `step` reachable columns, cyclically.
void move_column(const FileWindow& fw, int step);

// Sums and counts (sums.cpp).
void QF_SUMCOL(Window w);
void QF_NUMCOL(Window w);
Value AREZECIMALE(xb::TextOrEmpty picture);

// The run loop (file_window_run.cpp).
Value RUNFILEWINDOW(Window w, std::optional<Window> bar);
Value Q_FILEMENU(Window file, Window bar, std::optional<Window> extra);

/// The text shown while the framework works: Q_MESWAIT, else "Asteptati !".
std::string wait_text();
/// The refusal signal.
void refuse();

}  // namespace qkit
