// The list window's columns, layout, frame, painting and rows, and its moves.
#include "browse/list_window.hpp"

#include <algorithm>

#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/blocks.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr int kDefaultTop = 5;
/// The default bottom: this many rows above the last.
constexpr int kBottomMargin = 5;
/// With headings the list starts this many rows below the window's origin.
constexpr int kHeadingRows = 2;
// Distance from the window's top row to the line under the title, where the side joints and column
// joints meet it.
constexpr int kTitleRows = 2;
// The four characters below are single bytes of code page 437: vertical line, horizontal line,
// joint pointing down and joint pointing up.
constexpr char kSeparator = '\xB3';
constexpr char kLine = '\xC4';
constexpr char kTopJoint = '\xC2';
constexpr char kBottomJoint = '\xC1';
// The joints of the frame texts: the right side and the left side.
constexpr std::size_t kRightJointAt = 1;
constexpr std::size_t kLeftJointAt = 3;

xb::Screen& scr() { return xb::screen(); }

// Gives the slot an array of at least the wanted size, replacing anything that is no array. It
// grows the array but does not shorten it. The result is the array held in the slot, so writes
// through it reach the window.
xb::ArrayPtr array_in(Slot<Value> slot, std::size_t size) {
  if (!slot.raw().is_array()) slot.raw() = Value::array();
  const xb::ArrayPtr array = slot.raw().array_ptr();
  if (array->items.size() < size) array->items.resize(size);
  return array;
}

// Zero, negative numbers and values that are not numbers give the fallback. Fractions are cut, so
// 2.7 gives 2.
int positive_or(const Value& v, int otherwise) {
  return v.is_number() && v.num() > 0 ? static_cast<int>(v.num()) : otherwise;
}

/// Step 4 of the layout: three slots at least, and numbers that make sense together.
void settle_caller_state(const ListWindow& lw) {
  const xb::ArrayPtr state = array_in(lw.w.caller_state(), ListCallerState::slots);
  std::vector<Value>& items = state->items;
  // Count is settled first, because the default item depends on it: 1, or 0 for an empty list. The
  // row is then held to the item, which keeps the top item, item - row + 1, from falling below 1.
  // Item 1 with row 7 becomes row 1.
  const int count = positive_or(items[2], 0);
  const int item = positive_or(items[0], std::min(1, count));
  const int row = std::min(positive_or(items[1], 0), item);
  items[0] = Value(item);
  items[1] = Value(row);
  items[2] = Value(count);
}

bool has_function_key(const Window& w, int code) { return Q_ISFUNCKEY(w, code, xb::Out<Value>(nullptr)); }

// Names just those keys that the window has as function or exit keys when it is laid out.
std::string hint_for(const Window& w) {
  std::string hint;
  if (has_function_key(w, key::ShiftF1)) hint += "Shift F1-ajutor, ";
  if (has_function_key(w, key::F10)) hint += "F10-meniu, ";
  if (is_exit_key(w, key::Enter)) hint += "ENTER-acceptare, ";
  if (is_exit_key(w, key::Esc)) hint += "ESC-revenire";
  return hint;
}

/// The row of the headings' line on the screen.
int heading_line(const Window& w) { return w.rect().top + (w.titled() ? kTitleRows : 0) + kHeadingRows; }

// Draws from the bottom layer up: the box, then the joints over its sides, then the close box over
// its top edge. Another order would let the box wipe out the rest.
void frame_list_window(const Window& w, std::string_view box, std::string_view joints) {
  const ListWindow lw(w);
  const xb::Rect area = w.rect();
  const xb::Attribute colour = scr().current_colour();
  scr().box(area, box, colour);
  if (joints.size() > kLeftJointAt) {
    const auto side_joints = [&](int row) {
      scr().write(row, area.left, std::string(1, joints[kLeftJointAt]), colour);
      scr().write(row, area.right, std::string(1, joints[kRightJointAt]), colour);
    };
    if (w.titled()) side_joints(area.top + kTitleRows);
    if (lw.has_headings()) side_joints(heading_line(w));
  }
  // Without a title the column separators meet the top edge itself. With one they meet the line
  // under the title, and paint_headings draws those joints. The first column has no separator,
  // hence the start at 2.
  if (lw.has_headings() && !w.titled()) {
    const List<ListColumn> columns = lw.columns();
    for (std::size_t i = 2; i <= columns.size(); ++i)
      scr().write(area.top, area.left + columns[i].offset(), std::string(1, kTopJoint), colour);
  }
  if (Q_MEXIT(w)) scr().write(area.top, area.right - kCloseBoxOffset, kCloseBoxText, colour);
}

void frame_list_window_hook(const Window& w, const FrameTexts& texts) { frame_list_window(w, texts.box, texts.joints); }

// Appends a zone as id, top, left, bottom, right, an empty slot and true, after giving the window
// a zone array if it has none.
void add_zone(Window& w, std::string_view id, const xb::Rect& area) {
  if (!w.mouse_zones().raw().is_array()) clear_zones(w);
  w.mouse_zones().raw().array_ptr()->items.push_back(Value::array(
      {Value(id), Value(area.top), Value(area.left), Value(area.bottom), Value(area.right), Value(), Value(true)}));
}

// Draws the heading row and the line under it in the two rows above the list, then lays each
// separator over them. The line has to come first, or it would cover the bottom joints.
void paint_headings(const ListWindow& lw) {
  const Window& w = lw.w;
  const xb::Rect area = w.rect();
  const int heading_row = lw.first_row() - kHeadingRows;
  if (w.framed())
    write_in(role_number(ColourRole::Normal), heading_row + 1, lw.inner_left(),
             std::string(static_cast<std::size_t>(std::max(area.right - lw.inner_left(), 0)), kLine));
  const List<ListColumn> columns = lw.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const ListColumn column = columns[i];
    if (i > 1 && w.framed()) {
      // The separator stands in the spare cell that layout_list_window leaves after every column.
      // Widths 10 and 5 give offsets 0 and 11, so it is drawn 11 cells right of the frame's left
      // side.
      const int separator = area.left + column.offset();
      const auto mark = [&](int row, char c) {
        write_in(role_number(ColourRole::Border), row, separator, std::string(1, c));
      };
      if (w.titled()) mark(area.top + kTitleRows, kTopJoint);
      mark(heading_row, kSeparator);
      mark(heading_row + 1, kBottomJoint);
    }
    write_in(role_number(ColourRole::Bright), heading_row, lw.inner_left() + column.offset(),
             column.heading().raw().text());
  }
}

// The ids A, U, u, d, D and Z are the ones list_move_key looks for, so the two tables have to
// agree.
void add_buttons(Window& w) {
  add_bottom_buttons(w, {kHelpButton,
                         kFxButton,
                         {"A", "|<"},
                         {"U", "<<"},
                         {"u", "<"},
                         {"d", ">"},
                         {"D", ">>"},
                         {"Z", ">|"},
                         {"S", "Enter"},
                         kEscButton});
}

// Ignores rows outside the painted list, so a move can ask for a row without checking it.
void redraw_row(const ListWindow& lw, int row, int item) {
  if (row >= 1 && row <= lw.rows()) QL_PUTLINE(lw.w, row, item);
}

/// The refusal signal when a move cannot be made.
template <class Move>
void move(Window w, const Move& step) {
  const ListWindow lw(w);
  const ActiveForWork active(w);
  if (!step(lw)) refuse();
}

}  // namespace

// A text heading sets the width by its own length, so blanks added to it widen the column. A
// number gives the width of a column without heading, and anything else gives 0.
int ListColumn::width() const {
  const Value& h = heading().raw();
  if (h.is_text()) return static_cast<int>(h.text().size());
  return h.is_number() ? std::max(static_cast<int>(h.num()), 0) : 0;
}

// The column's block receives the item number and returns the value to show. A column without a
// block shows an empty value.
std::string ListColumn::shown(int item) const {
  const BlockPtr block = value_block();
  const Value value = block ? xb::eval_block(Value(block), {Value(item)}) : Value();
  const Value& p = picture().raw();
  const Value text = xb::call_function("TRANSFORM", {value, p.is_text() ? p : Value("")});
  return text.text_or_empty();
}

// The result is a view of the array kept in the window, so a change made through one view is seen
// by those already open.
ListCallerState ListWindow::caller() const {
  return ListCallerState(array_in(w.caller_state(), ListCallerState::slots));
}
ListWindowState ListWindow::state() const { return ListWindowState(array_in(w.kind_data(), ListWindowState::slots)); }

List<ListColumn> ListWindow::columns() const {
  return List<ListColumn>(w.items().raw().is_array() ? w.items().raw().array_ptr() : nullptr);
}

// The first column decides for the whole window.
bool ListWindow::has_headings() const {
  const List<ListColumn> list = columns();
  return !list.empty() && list[1].has_heading();
}

int ListWindow::first_row() const { return w.client_row() + (has_headings() ? kHeadingRows : 0); }

// A frame takes one more cell. With widths 10 and 5 the right side is 17 cells from the left,
// which leaves 16 inside: 10, the gap and 5.
int ListWindow::row_width() const {
  const xb::Rect area = w.rect();
  return area.right - area.left - (w.framed() ? 1 : 0);
}

// Item 12 on row 3 puts item 10 at the top.
int ListWindow::top_item() const {
  const ListCallerState c = caller();
  return std::max(c.item() - c.row() + 1, 1);
}

void layout_list_window(Window w) {
  const ListWindow lw(w);
  // The defaults apply only to a place that was not given, so a given 0 stays.
  if (!w.top().get()) w.top() = kDefaultTop;
  if (!w.bottom().get()) w.bottom() = scr().max_row() - kBottomMargin;
  int total = 0;
  const List<ListColumn> columns = lw.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    ListColumn column = columns[i];
    // Painting relies on this stored offset, so the layout has to run first. One cell is added
    // after each column for the separator.
    column.offset() = total;
    total += column.width() + 1;
  }
  // Centres the window, which needs the total of the columns: with a last column of 79 and a total
  // of 17 the left is 31 and the right 48.
  if (!w.left().get()) w.left() = (scr().max_col() - total) / 2;
  w.right() = w.left().get().value_or(0) + total;
  settle_caller_state(lw);
  keep_bottom_hint(w, hint_for(w));
}

void paint_list_window(Window w) {
  ListWindow lw(w);
  const xb::Rect area = w.rect();
  const int first = lw.first_row();
  // Must be set before QL_REFRALL, which paints this many rows. In a framed window with first row
  // 9 and bottom 19 the list has 10 rows, 9 to 18.
  lw.state().rows() = area.bottom - first + 1 - (w.framed() ? 1 : 0);
  // Emptied on every paint, or repeated painting would pile up zones.
  clear_zones(w);
  if (lw.has_headings()) paint_headings(lw);
  const int inset = w.framed() ? 1 : 0;
  // The zone of the list rows themselves, without the frame.
  add_zone(w, "L", {first, lw.inner_left(), area.bottom - inset, area.right - inset});
  add_buttons(w);
  add_close_box_zone(w);
  select_role(role_number(ColourRole::Normal));
  QL_REFRALL(w);
}

// Builds the window and hooks in its frame, layout, paint and run functions. The fifth argument is
// not used, because layout_list_window works out the right side from the columns.
xb::ArrayPtr Q_NEWLISTWINDOW(xb::Opt<std::string> flags, Value top, Value left, Value bottom, Value /*ignored*/,
                             Value title, Value palette, Value columns, Value state) {
  Window w = new_kind_window(type_letter::List, {flags, top, left, bottom, Value(), title, palette, columns, state});
  // Zero rows until the first paint, so redraw_row draws nothing before the size of the list is
  // known.
  w.kind_data().raw() = Value::array({Value(0)});
  w.frame_hook().raw() = frame_block(frame_list_window_hook);
  w.layout_hook().raw() = hook_block(layout_list_window);
  w.paint_hook().raw() = hook_block(paint_list_window);
  w.run_hook().raw() = run_block(run_list_window);
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, "Shift F1   - Ajutor documentatie si taste", action_block(Q_LWINHELP)));
  return w.array();
}

// The last slot is the column's offset, filled in by layout_list_window.
xb::ArrayPtr Q_NEWLCOLUMN(Value heading, Value value, Value picture) {
  return Value::array({std::move(heading), std::move(value), std::move(picture), Value(0)}).array_ptr();
}

// Paints the items from the top one down, then blanks the rows left over. With 10 rows, 25 items
// and item 20 on top, rows 1 to 6 show 20 to 25 and rows 7 to 10 are cleared. An empty list clears
// them all.
void QL_REFRALL(Window w) {
  const ListWindow lw(w);
  const ActiveForWork active(w);
  const ListCallerState c = lw.caller();
  const int count = c.count();
  int item = lw.top_item();
  int row = 1;
  for (; row <= lw.rows() && item <= count; ++row, ++item) QL_PUTLINE(w, row, item);
  const SelectedRole normal(role_number(ColourRole::Normal));
  for (; row <= lw.rows(); ++row)
    scr().write(lw.first_row() + row - 1, lw.inner_left(),
                std::string(static_cast<std::size_t>(std::max(lw.row_width(), 0)), ' '), scr().current_colour());
}

// The colour depends on whether the row is the current one in the caller state, so moves must
// store the new row before they redraw.
void QL_PUTLINE(Window w, int row, int item) {
  const ListWindow lw(w);
  const ActiveForWork active(w);
  const SavedCursor cursor;
  const ColourRole role = row == lw.caller().row() ? ColourRole::Selected : ColourRole::Normal;
  const SelectedRole colour(role_number(role));
  const int screen_row = lw.first_row() + row - 1;
  const int width = std::max(lw.row_width(), 0);
  // Blanks the whole row first, so the gaps between columns take the row's colour and no longer
  // text stays behind.
  scr().write(screen_row, lw.inner_left(), std::string(static_cast<std::size_t>(width), ' '), scr().current_colour());
  const List<ListColumn> columns = lw.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const ListColumn column = columns[i];
    // Cells left up to the right edge. A column that starts beyond it is skipped, and one that
    // crosses it is cut.
    const int room = width - column.offset();
    if (room <= 0) continue;
    const std::string text = column.shown(item).substr(0, static_cast<std::size_t>(room));
    scr().write(screen_row, lw.inner_left() + column.offset(), text, scr().current_colour());
  }
}

// Inside the list only two rows change. From item 5 on row 3, row 3 is drawn again with item 5 and
// row 2 with item 4, now selected. On row 1 the row stays and the whole list scrolls.
void QL_UP(Window w) {
  move(w, [](const ListWindow& lw) {
    ListCallerState c = lw.caller();
    if (c.item() <= 1) return false;
    const int old_row = c.row();
    c.item() = c.item() - 1;
    if (old_row > 1) {
      c.row() = old_row - 1;
      redraw_row(lw, old_row, c.item() + 1);
      redraw_row(lw, old_row - 1, c.item());
    } else {
      QL_REFRALL(lw.w);
    }
    return true;
  });
}

void QL_DOWN(Window w) {
  move(w, [](const ListWindow& lw) {
    ListCallerState c = lw.caller();
    const int rows = lw.rows();
    if (c.item() < c.count()) {
      const int old_row = c.row();
      c.item() = c.item() + 1;
      // Above the last row the selection moves; on it the list scrolls under a selection that
      // stays.
      if (old_row < rows) {
        c.row() = old_row + 1;
        redraw_row(lw, old_row, c.item() - 1);
        redraw_row(lw, old_row + 1, c.item());
      } else {
        QL_REFRALL(lw.w);
      }
      return true;
    }
    // The last item rests one row above the bottom.
    if (c.count() > 0 && c.row() == rows && rows > 1) {
      // With 10 rows and item 25 of 25 on row 10, the list moves up by one and leaves row 10
      // blank. The next press finds row 9 and is refused.
      c.row() = rows - 1;
      QL_REFRALL(lw.w);
      return true;
    }
    return false;
  });
}

void QL_HOME(Window w) {
  move(w, [](const ListWindow& lw) {
    ListCallerState c = lw.caller();
    if (c.item() <= 1) return false;
    c.item() = 1;
    c.row() = 1;
    QL_REFRALL(lw.w);
    return true;
  });
}

void QL_END(Window w) {
  move(w, [](const ListWindow& lw) {
    ListCallerState c = lw.caller();
    const int rows = lw.rows();
    if (c.item() >= c.count()) return false;
    // True when the list already shows a blank row after the last item, and then only the
    // selection moves. With 10 rows and 25 items, item 20 on row 3 gives 27, so the row becomes 8
    // and the top stays 18.
    if (c.item() - c.row() + rows > c.count()) {
      c.row() = c.row() + c.count() - c.item();
    } else {
      c.row() = std::max(rows - 1, 1);
    }
    // Stored after the row, whose formula needs the old item.
    c.item() = c.count();
    QL_REFRALL(lw.w);
    return true;
  });
}

void QL_PGUP(Window w) {
  move(w, [](const ListWindow& lw) {
    ListCallerState c = lw.caller();
    if (c.item() <= 1) return false;
    const int top = lw.top_item();
    // Pages overlap by one item: with 10 rows and item 20 on top the new top is 11, and 20 ends up
    // on the last row. From the first page the selection goes to item 1.
    c.item() = top == 1 ? 1 : std::max(top - (lw.rows() - 1), 1);
    c.row() = 1;
    QL_REFRALL(lw.w);
    return true;
  });
}

void QL_PGDN(Window w) {
  move(w, [](const ListWindow& lw) {
    ListCallerState c = lw.caller();
    const int rows = lw.rows();
    const int count = c.count();
    if (c.item() >= count) return false;
    const int top = lw.top_item();
    // The last item is already in view, so the selection goes to it without scrolling. The row is
    // worked out before the item is overwritten.
    if (top + rows - 1 >= count) {
      c.row() = c.row() + count - c.item();
      // Only now may the item change, as the line above needs its old value.
      c.item() = count;
    } else if (count - top == rows) {
      c.item() = count;
      c.row() = std::max(rows - 1, 1);
    } else {
      // The last visible item becomes the top one: from top 1 with 10 rows, item 10 moves to row
      // 1. The case before this one catches a last item just below the view, such as top 15 of 25,
      // and puts it on row 9.
      c.item() = top + rows - 1;
      c.row() = 1;
    }
    QL_REFRALL(lw.w);
    return true;
  });
}

// Answers true for any move key or move button, even when the move itself was refused, so true
// means the key was recognised.
bool list_move_key(const Window& w, int code) {
  struct MoveKey {
    int code;
    std::string_view button;
    void (*move)(Window);
  };
  static constexpr MoveKey kMoves[] = {{key::Up, "u", QL_UP},     {key::Down, "d", QL_DOWN}, {key::PgUp, "U", QL_PGUP},
                                       {key::PgDn, "D", QL_PGDN}, {key::Home, "A", QL_HOME}, {key::End, "Z", QL_END}};
  for (const MoveKey& m : kMoves) {
    if (code == m.code || clicked_on(w, code, m.button)) {
      m.move(w);
      return true;
    }
  }
  return false;
}

// Walks to the clicked row with single moves. The view shares its array with those moves, so its
// row and item change as they run. The target is held between 1 and the number of rows, and a
// click below the last item stops on that item.
void move_to_mouse_row(const ListWindow& lw) {
  const ListCallerState c = lw.caller();
  const int target = std::clamp(scr().mouse_row() - lw.first_row() + 1, 1, std::max(lw.rows(), 1));
  while (c.row() < target && c.item() < c.count()) QL_DOWN(lw.w);
  while (c.row() > target && c.item() > 1) QL_UP(lw.w);
}

bool clicked_on(const Window& w, int code, std::string_view id) {
  // The mouse position matters only for click codes; without this test an ordinary key pressed
  // over a button would count as a click on it.
  if (!key::is_click(code)) return false;
  const auto found = zone_under_mouse(w, id);
  return found && found->first.id().raw().is_text() && found->first.id().raw().text() == id;
}

// Makes the window builders and the moves callable by name.
void register_list_window(xb::FunctionTable& table) {
  table.add<Q_NEWLISTWINDOW>("Q_NEWLISTWINDOW");
  table.add<Q_NEWLCOLUMN>("Q_NEWLCOLUMN");
  table.add<QL_REFRALL>("QL_REFRALL");
  table.add<QL_PUTLINE>("QL_PUTLINE");
  table.add<QL_UP>("QL_UP");
  table.add<QL_DOWN>("QL_DOWN");
  table.add<QL_HOME>("QL_HOME");
  table.add<QL_END>("QL_END");
  table.add<QL_PGUP>("QL_PGUP");
  table.add<QL_PGDN>("QL_PGDN");
  table.add<Q_LWINHELP>("Q_LWINHELP");
}

XB_MODULE(register_list_window);

}  // namespace qkit
