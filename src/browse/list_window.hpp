// The list window (type letter l): a list held by the caller, one row an item and one column
// a value block evaluated with the item's number, with an item cursor. Unlike the file
// window it has no filters and no queued moves: every move redraws at once. The file picker
// and the print dialog's printer choice are built on it.
//
// The window reaches the items only through the value blocks, so a caller may change the
// list between runs and reset the caller state; after a run it reads the current item.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// A list column: {heading (text) or width (number), value block, picture or NIL, offset
/// from the window's left inner column}. The first column decides whether the window has
/// headings.
class ListColumn : public Record<4> {
 public:
  using Record::Record;
  Slot<Value> heading() const { return Slot<Value>(at(1)); }
  Slot<BlockPtr> value_block() const { return Slot<BlockPtr>(at(2)); }
  Slot<Value> picture() const { return Slot<Value>(at(3)); }
  Slot<int> offset() const { return Slot<int>(at(4)); }

  bool has_heading() const { return heading().raw().is_text(); }
  int width() const;
  /// The item's value as the row shows it.
  std::string shown(int item) const;
};

/// The caller state (window slot 13): {current item, cursor row, number of items}; the file
/// picker keeps more slots after these.
class ListCallerState : public Record<3> {
 public:
  using Record::Record;
  Slot<int> item() const { return Slot<int>(at(1)); }
  Slot<int> row() const { return Slot<int>(at(2)); }
  Slot<int> count() const { return Slot<int>(at(3)); }
};

/// The list window's own data (window slot 14): {number of list rows}.
class ListWindowState : public Record<1> {
 public:
  using Record::Record;
  Slot<int> rows() const { return Slot<int>(at(1)); }
};

/// A list window with the views of its slots.
struct ListWindow {
  Window w;
  explicit ListWindow(Window window) : w(std::move(window)) {}
  ListCallerState caller() const;
  ListWindowState state() const;
  List<ListColumn> columns() const;
  bool has_headings() const;
  int rows() const { return state().rows(); }
  /// The screen row of list row 1, and the left inner column.
  int first_row() const;
  int inner_left() const { return w.client_column(); }
  /// The width a row is blanked over: the inner width, one column more without a frame.
  int row_width() const;
  /// The first item shown on the page.
  int top_item() const;
};

xb::ArrayPtr Q_NEWLISTWINDOW(xb::Opt<std::string> flags, Value top, Value left, Value bottom, Value ignored,
                             Value title, Value palette, Value columns, Value state);
xb::ArrayPtr Q_NEWLCOLUMN(Value heading, Value value, Value picture);
void QL_REFRALL(Window w);
void QL_PUTLINE(Window w, int row, int item);
void QL_UP(Window w);
void QL_DOWN(Window w);
void QL_HOME(Window w);
void QL_END(Window w);
void QL_PGUP(Window w);
void QL_PGDN(Window w);
/// The help pages of the active list window.
void Q_LWINHELP();

// What the file picker builds on.
/// The list window's layout, frame and paint, which the picker's own hooks run first.
void layout_list_window(Window w);
void paint_list_window(Window w);
/// The list window's run loop.
Value run_list_window(Window w);

/// The mouse moves of a list run: a press on the list (or a move while dragging) moves the
/// cursor to the row under the mouse, and while dragging any key outside the list moves one
/// row towards the mouse.
class ListDrag {
 public:
  /// Handles the key when it is one of those; `code` is the key read.
  bool follow(const ListWindow& lw, int code);
  /// A released left button ends the drag.
  void after_key();
  bool dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
};

/// The moves of the arrow and page keys and of their bottom-row buttons; false for another key.
bool list_move_key(const Window& w, int code);
/// Moves the cursor to the list row under the mouse, by repeated single moves.
void move_to_mouse_row(const ListWindow& lw);
/// Whether the code is a click (press or double click) on a zone named exactly `id`.
bool clicked_on(const Window& w, int code, std::string_view id);

}  // namespace qkit
