// The file window's columns, layout, frame, painting of headings and rows, the bottom-line
// hint and the help pages.
#include <algorithm>
#include <cmath>

#include "base/quit.hpp"
#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kBadColumn = "Parametrii obiectului FColumn incorecti";
constexpr std::string_view kF1Help = "F1         - Ajutor filtre";
constexpr std::string_view kEscHelp = "Esc        - Revenire fara selectie";
constexpr std::string_view kNavigationTitle = "Taste de navigare si selectare in fisier";
constexpr char kDeletedMark = '*';
constexpr char kSeparator = '\xB3';
constexpr char kLine = '\xC4';
constexpr char kTopJoint = '\xC2';
constexpr char kBottomJoint = '\xC1';

// The rows the frame and headings take: top frame, heading row and its line, bottom frame;
// the filter row and its line; a title and its line.
constexpr int kFrameAndHeadingRows = 3;
// These two rows are the line and the filter texts right above the bottom frame; draw_filter_row
// writes to the same places.
constexpr int kFilterRows = 2;
constexpr int kTitleRows = 2;
constexpr int kHeadingRows = 2;
/// The default bottom: this many rows above the last.
constexpr int kBottomMargin = 2;

// The joints of the frame texts: on the top line, the right side, the bottom line, the left side.
constexpr std::size_t kTopJointAt = 0;
// The four positions run clockwise from the top, and frame_file_window needs a joints text that
// reaches the last of them.
constexpr std::size_t kRightJointAt = 1;
constexpr std::size_t kBottomJointAt = 2;
constexpr std::size_t kLeftJointAt = 3;

xb::Screen& scr() { return xb::screen(); }

/// The row of the line under the headings.
int heading_line(const Window& w) { return w.rect().top + (w.titled() ? kTitleRows : 0) + kHeadingRows; }

// Just the yes or no is wanted here, so the key's entry is not asked for.
bool has_function_key(const Window& w, int code) { return Q_ISFUNCKEY(w, code, xb::Out<Value>(nullptr)); }

// Names the keys the window has at layout time. With no filter row, no F10 and no Enter as exit
// key it is "Shift F1-ajutor, ESC-revenire"; a key added after the layout does not appear, because
// the finished hint is stored.
std::string hint_for(const Window& w, bool filter_row) {
  std::string hint = "Shift F1-ajutor, ";
  if (filter_row) hint += "F1-ajutor filtru, ";
  if (has_function_key(w, key::F10)) hint += "F10-meniu, ";
  if (is_exit_key(w, key::Enter)) hint += "ENTER-acceptare, ";
  return hint + "ESC-revenire";
}

/// The value's text through the column's picture.
std::string shown_value(const FColumn& column) {
  const Value text = xb::call_function("TRANSFORM", {column.current_value(), Value(column.picture().get())});
  return text.text_or_empty();
}

/// Writes text at a column of the list, clipped at the window's inner right edge.
void write_clipped(const FileWindow& fw, int row, int col, std::string_view text, int width) {
  // With the inner right edge on column 59, a column of width 8 that starts on 55 gets 5
  // characters, and one that starts on 60 gets no room and is skipped.
  const int room = std::min(width, fw.inner_right() - col + 1);
  if (room <= 0) return;
  scr().write(row, col, fitted(text, room), scr().current_colour());
}

// Gives the visible columns their offsets from the window's left edge, each width plus one for the
// separator: widths 5, 8 and 4 give offsets 0, 6 and 15 and a total of 20.
void lay_out_columns(const FileWindow& fw, int& total) {
  FileWindowState state = fw.state();
  const List<FColumn> columns = fw.columns();
  bool filter_row = false;
  bool any_filter = false;
  total = 0;
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    FColumn column = columns[i];
    const bool filtering = column.filter_block().get() != nullptr;
    any_filter = any_filter || filtering;
    // A hidden column takes no room on the screen, but its filter block has been counted above and
    // its filter text is kept, so it can still filter.
    if (column.hidden()) {
      column.offset() = 0;
      continue;
    }
    column.offset() = total;
    total += column.width() + 1;
    // A visible column without a filter block loses its text, so no text is shown that filters
    // nothing.
    if (!filtering) column.filter_text() = "";
    filter_row = filter_row || filtering;
  }
  state.filter_row() = filter_row;
  // Filters exist but there is no row to type them in. FileWindow::filters() covers both cases,
  // while the filter row's height, drawing and keys depend on filter_row alone.
  state.hidden_only() = !filter_row && any_filter;
}

// Works out the sizes and resets the movement state; nothing of the window itself is drawn yet.
// The columns come first, since the row count, the hint, the window's width and the cursor shape
// depend on what they yield.
void layout_file_window(Window w) {
  const FileWindow fw(w);
  if (!w.bottom().get()) w.bottom() = scr().max_row() - kBottomMargin;
  // Zero stands for as wide as the columns need, because the right edge is later raised to fit
  // them.
  if (!w.right().get()) w.right() = 0;
  int total = 0;
  lay_out_columns(fw, total);
  FileWindowState state = fw.state();
  // With top 2 and bottom 22 this leaves 17 list rows; a filter row brings it to 15, and a title
  // as well to 13.
  int rows = w.rect().bottom - w.rect().top - kFrameAndHeadingRows;
  if (state.filter_row()) rows -= kFilterRows;
  if (w.titled()) rows -= kTitleRows;
  state.rows() = rows;
  keep_bottom_hint(w, hint_for(w, state.filter_row()));

  xb::Tables& tables = xb::rt().tables();
  FileCallerState caller = fw.caller();
  // A NIL area is fixed to the one selected now, so that a later change of selection elsewhere
  // does not move the window to another table.
  if (caller.area().raw().is_nil()) caller.area() = Value(tables.selected());
  const xb::SelectedArea selected(fw.area_number());
  xb::DbfArea* table = fw.area();
  // The order is changed below for the window's sake, so the area's own order is kept to be put
  // back at the end.
  const int own_order = table ? table->order() : 0;
  if (table) {
    state.area_filter() = table->filter_text();
    state.record() = static_cast<int>(table->record_number());
  }
  caller.row() = std::max(caller.row().get(), 1);
  const int count = static_cast<int>(fw.column_count());
  // A column number of 9 among 5 becomes 5, and 0 becomes 1. With no columns the bounds are 0 and
  // 1, which keeps the lower one from exceeding the upper, as std::clamp requires.
  caller.column() = std::clamp(caller.column().get(), std::min(1, count), std::max(count, 1));
  state.pending_jump() = 0;
  state.pending_pages() = 0;
  state.pending_lines() = 0;

  // Centres the window when no left edge was given: a last screen column of 79 and a total of 40
  // give 19.5, rounded to 20.
  if (!w.left().get()) w.left() = static_cast<int>(std::lround((scr().max_col() - total) / 2.0));
  const int left = w.left().get().value_or(0);
  // A given right edge may widen the window but not cut its columns: left 20 and total 40 give at
  // least 60. The screen's last column wins over both, and columns beyond it are clipped when
  // drawn.
  w.right() = std::min(std::max(w.right().get().value_or(0), left + total), scr().max_col());

  w.stable().raw() = Value(false);
  state.quiet() = false;
  state.highlighted() = 0;
  // Set before QF_NEARCOL, so that it works in the caller's order. A NIL order leaves the table as
  // it is, and that order becomes the window's below.
  if (table && caller.order().get()) table->set_order(caller.order().get().value());
  if (fw.filters()) {
    QF_NEARCOL(w);
    w.cursor_shape() =
        state.filter_row() ? static_cast<int>(xb::CursorShape::Normal) : static_cast<int>(xb::CursorShape::Hidden);
  } else {
    // Without filters there is no seek column, and -1 keeps the area's order.
    state.seek_column() = -1;
    w.cursor_shape() = static_cast<int>(xb::CursorShape::Hidden);
  }
  if (table) {
    // First the order now in force is noted as the window's, then the table gets its own back; the
    // other way round the window would lose its order.
    caller.order() = table->order();
    table->set_order(own_order);
  }
}

/// The frame: the box, the joints of the title and heading lines and of the filter row's
/// line, the joints of the column separators, the close box.
void frame_file_window(const Window& w, std::string_view box, std::string_view joints) {
  const FileWindow fw(w);
  const xb::Rect area = w.rect();
  const xb::Attribute colour = scr().current_colour();
  scr().box(area, box, colour);
  // Fewer than four joint characters leave the frame a plain box, since the joints below are read
  // by position.
  if (joints.size() <= kLeftJointAt) return;
  const auto joint = [&joints](std::size_t at) { return std::string(1, joints[at]); };
  const auto side_joints = [&](int row) {
    scr().write(row, area.left, joint(kLeftJointAt), colour);
    scr().write(row, area.right, joint(kRightJointAt), colour);
  };
  if (w.titled()) side_joints(area.top + kTitleRows);
  side_joints(heading_line(w));
  const bool filter_row = fw.state().filter_row();
  if (filter_row) side_joints(area.bottom - kFilterRows);
  bool first = true;
  const List<FColumn> columns = fw.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const FColumn column = columns[i];
    if (column.hidden()) continue;
    const int col = area.left + column.offset();
    // The first visible column has the frame to its left and needs no joint, and the limit on the
    // right keeps a joint from overwriting the corner.
    if (!first && col < area.right) {
      // In a titled window the separators start at the line under the title, where the painting
      // puts their joints, so the top frame stays whole. They reach the bottom frame just when
      // there is a filter row, because the list rows have no separator lines.
      if (!w.titled()) scr().write(area.top, col, joint(kTopJointAt), colour);
      if (filter_row) scr().write(area.bottom, col, joint(kBottomJointAt), colour);
    }
    first = false;
  }
  // Written after the joints, so that no joint lands on top of the close box.
  if (Q_MEXIT(w)) scr().write(area.top, area.right - kCloseBoxOffset, kCloseBoxText, colour);
}

void frame_file_window_hook(const Window& w, const FrameTexts& texts) { frame_file_window(w, texts.box, texts.joints); }

void add_zone(Window& w, std::string_view id, const xb::Rect& area, const Value& value) {
  // The zones must be an array before one is added; clear_zones provides it when the slot still
  // holds something else.
  if (!w.mouse_zones().raw().is_array()) clear_zones(w);
  w.mouse_zones().raw().array_ptr()->items.push_back(Value::array(
      {Value(id), Value(area.top), Value(area.left), Value(area.bottom), Value(area.right), value, Value(true)}));
}

// Without a mouse there are no buttons. The F1 button needs a filter row, and the Enter button is
// left out in a menu pair. The list is built in the order in which the buttons are handed over.
void add_buttons(Window& w, bool filter_row, bool in_pair) {
  if (!Q_MPRESENT(Value())) return;
  std::vector<std::pair<std::string_view, std::string_view>> buttons{{"?", "Help"}};
  if (filter_row) buttons.emplace_back("h", "F1");
  for (const auto& b : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"f", "Fx"}, {"A", "|<"}, {"U", "<<"}, {"u", "<"}, {"d", ">"}, {"D", ">>"}, {"Z", ">|"}})
    buttons.push_back(b);
  if (!in_pair) buttons.emplace_back("S", "Enter");
  buttons.emplace_back("x", "Esc");
  std::vector<Value> list;
  list.reserve(buttons.size());
  for (const auto& [id, caption] : buttons) list.push_back(Value::array({Value(id), Value(caption)}));
  if (!w.mouse_zones().raw().is_array()) clear_zones(w);
  Q_BLD24MZONES(w.mouse_zones().raw().array_ptr(), Value::array(std::move(list)).array_ptr());
}

void paint_file_window(Window w) {
  const FileWindow fw(w);
  const FileWindowState state = fw.state();
  const xb::Rect area = w.rect();
  const bool filter_row = state.filter_row();
  // From here on the client row is the first list row: a client row of 3 becomes 5, with the
  // heading on 3 and its line on 4. first_row() and so the row painting, the scrolling and the
  // list's zone rely on this shift, so it has to come before them.
  w.client_row() = w.client_row() + kHeadingRows;
  follow_enter(w, {key::LeftDoubleClick});
  // Zones of an earlier painting are dropped before the new ones are added below.
  clear_zones(w);

  const int heading_row = fw.first_row() - kHeadingRows;
  const int inner = area.right - fw.inner_left();
  // A window too narrow for an inside would give a negative length, which as an unsigned size
  // would be huge.
  const std::string line(static_cast<std::size_t>(std::max(inner, 0)), kLine);
  write_in(role_number(ColourRole::Normal), heading_row + 1, fw.inner_left(), line);
  if (filter_row) write_in(role_number(ColourRole::Normal), area.bottom - kFilterRows, fw.inner_left(), line);
  // Below the list stand the filter line, the filter texts and the frame, or the frame alone: with
  // the bottom on 22 the list ends on row 19 or on row 21.
  const int last_list_row = filter_row ? area.bottom - 3 : area.bottom - 1;
  add_zone(w, "L", {fw.first_row(), fw.inner_left(), last_list_row, fw.inner_right()}, Value());

  const List<FColumn> columns = fw.columns();
  bool first = true;
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const FColumn column = columns[i];
    if (column.hidden()) continue;
    const int separator = area.left + column.offset();
    const int col = separator + 1;
    if (!first && separator < area.right) {
      const auto mark = [&](int row, char c) {
        write_in(role_number(ColourRole::Border), row, separator, std::string(1, c));
      };
      // The joints follow the separator's course: it starts at the title line, crosses the heading
      // row and ends at the line below it; with a filter row it starts again at the filter line
      // and runs through the texts.
      if (w.titled()) mark(area.top + kTitleRows, kTopJoint);
      mark(heading_row, kSeparator);
      mark(heading_row + 1, kBottomJoint);
      if (filter_row) {
        mark(area.bottom - kFilterRows, kTopJoint);
        mark(area.bottom - 1, kSeparator);
      }
    }
    first = false;
    select_role(role_number(ColourRole::Bright));
    write_clipped(fw, heading_row, col, column.heading().get(), column.width());
    // Hidden and locked columns get no zone, so a click cannot make them current. The zone reaches
    // from the filter line to the bottom frame and carries the column's number for
    // filter_cell_under_mouse. Without a filter row, filter_key returns before it looks for these
    // zones.
    if (column.reachable() && col <= fw.inner_right()) {
      const int end = std::min(col + column.width() - 1, fw.inner_right());
      add_zone(w, "F", {area.bottom - kFilterRows, col, area.bottom, end}, Value(static_cast<int>(i)));
    }
  }
  add_buttons(w, filter_row, state.in_menu_pair());
  add_close_box_zone(w);
  select_role(role_number(ColourRole::Normal));
  draw_filter_row(fw);
  // The list rows are filled last, once the frame lines, zones and filter row are in place. NIL
  // makes the stabilizer select the window's area and order itself.
  QF_STABILIZE(w, Value());
}

/// Draws the current record on a list row in a colour role.
void draw_record(const FileWindow& fw, int row, ColourRole role) {
  // QF_PUTLINE writes in the current colour, so the role is chosen first. The guards undo their
  // work in reverse order, the colour before the window's activity.
  const ActiveForWork active(fw.w);
  const SelectedRole colour(role_number(role));
  QF_PUTLINE(fw.w, row);
}

/// The navigation page of the help.
Value navigation_page(const FileWindow& fw) {
  std::vector<std::string> lines{"\x18 , \x19      - linie  sus, jos", "Home, End  - prima, ultima linie",
                                 "PgUp, PgDn - pagina sus, jos", "Ctrl L     - rescriere ecran"};
  // The filter keys are listed just for a window that has a filter row, and the sum key when the
  // current value is a number, the same test that filter_key makes for Ctrl-T.
  if (fw.state().filter_row()) {
    for (const char* line : {" ", "F1         - ajutor completare filtru", "Ctrl \x1a     - coloana dreapta",
                             "Ctrl \x1b     - coloana stinga", "caracter   - adaugare caracter la filtru",
                             "BackSpace  - stergere ult. caracter din filtru", "Ctrl Y     - stergere filtru"})
      lines.emplace_back(line);
    const std::optional<FColumn> column = fw.current_column();
    if (column && column->current_value().is_number()) lines.emplace_back("Ctrl T     - insumare coloana selectata");
  }
  return help_page(kNavigationTitle, lines);
}

/// The rows the help menus opened on last time.
struct FileHelpRows {
  // Two rows are kept because the two forms of the help have different pages; a row number from
  // one would point to another page in the other. show_help_pages updates them.
  int window = 1;
  int pair = 1;
};

// The block looks up the active window when the key is pressed instead of holding on to the window
// it was made for. With no active window it does nothing.
Value help_action() {
  return xb::make_block([](xb::Args) {
    if (const std::optional<Window> w = active_window()) file_window_help(*w, std::nullopt, false);
    return Value();
  });
}

Value f1_action() {
  return xb::make_block([](xb::Args) {
    if (const std::optional<Window> w = active_window()) current_column_f1(FileWindow(*w));
    return Value();
  });
}

// The heading must be text and the value a block; the other six may be NIL.
bool valid_column(const Value& heading, const Value& value, const Value& picture, const Value& flags,
                  const Value& filter, const Value& text, const Value& order, const Value& f1) {
  const auto text_or_nil = [](const Value& v) { return v.is_nil() || v.is_text(); };
  const auto block_or_nil = [](const Value& v) { return v.is_nil() || v.is_block(); };
  return heading.is_text() && value.is_block() && text_or_nil(picture) && text_or_nil(flags) && block_or_nil(filter) &&
         text_or_nil(text) && (order.is_nil() || order.is_number()) && block_or_nil(f1);
}

}  // namespace

xb::ArrayPtr Q_NEWFCOLUMN(Value heading, Value value, Value picture, Value flags, Value filter, Value filter_text,
                          Value order, Value f1) {
  if (!valid_column(heading, value, picture, flags, filter, filter_text, order, f1)) Q_END(Level::Misuse, kBadColumn);
  const auto text_of = [](const Value& v) { return v.is_nil() ? Value("") : v; };
  // The order of the items must match the slots of FColumn. Picture, flags and filter text turn
  // from NIL into "", since they are read as strings, while NIL stays for the filter block, the
  // order and the F1 block, where it means none. The last item is the offset, 0 until the layout
  // works it out.
  return Value::array({std::move(heading), std::move(value), text_of(picture), text_of(flags), std::move(filter),
                       text_of(filter_text), std::move(order), std::move(f1), Value(0)})
      .array_ptr();
}

// Creates the window without drawing it: the hooks set here do the layout, the frame, the painting
// and the running later on.
xb::ArrayPtr Q_NEWFILEWINDOW(xb::Opt<std::string> flags, Value top, Value left, Value bottom, Value right, Value title,
                             Value palette, Value columns, Value state) {
  Window w = new_kind_window(type_letter::File, {flags, top, left, bottom, right, title, palette, columns, state});
  FileWindowState own;
  own.in_menu_pair() = false;
  w.kind_data().raw() = own.value();
  w.frame_hook().raw() = frame_block(frame_file_window_hook);
  w.layout_hook().raw() = hook_block(layout_file_window);
  w.paint_hook().raw() = hook_block(paint_file_window);
  w.run_hook().raw() = xb::make_block([](xb::Args args) {
    // The window comes from the block's first argument, so the hook holds no window of its own;
    // without one it returns NIL.
    const std::optional<Window> fw = args.empty() ? std::nullopt : window_of(args[0].deref());
    return fw ? RUNFILEWINDOW(*fw, std::nullopt) : Value();
  });
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, "Shift F1   - Ajutor documentatie si taste", help_action()));
  Q_SETFUNCKEY(w, new_key(key::F1, kF1Help, f1_action()));
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  return w.array();
}

void QF_PUTLINE(Window w, int row) {
  const FileWindow fw(w);
  // Row 0 stands for a window that shows no record, so the whole list is cleared instead of
  // drawing one.
  if (row < 1) {
    clear_list(fw);
    return;
  }
  const SavedCursor cursor;
  // List rows count from 1: with the first row on 5, row 3 is screen row 7.
  const int screen_row = fw.first_row() + row - 1;
  // Blanking first wipes what stood right of the last column and gives the whole row the current
  // colour, so a highlight has no gaps.
  blank_row(fw, row);
  const xb::DbfArea* table = fw.area();
  const bool deleted = table && table->deleted();
  // In the list the separators are blanks; for a deleted record the mark takes their place between
  // the columns.
  const std::string separator(1, deleted ? kDeletedMark : ' ');
  const int left = w.rect().left;
  bool first = true;
  const List<FColumn> columns = fw.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const FColumn column = columns[i];
    if (column.hidden()) continue;
    const int col = left + column.offset() + 1;
    if (!first && col - 1 <= fw.inner_right()) scr().write(screen_row, col - 1, separator, scr().current_colour());
    first = false;
    write_clipped(fw, screen_row, col, shown_value(column), column.width());
  }
}

void blank_row(const FileWindow& fw, int row) {
  const int width = fw.inner_right() - fw.inner_left() + 1;
  scr().write(fw.first_row() + row - 1, fw.inner_left(), std::string(static_cast<std::size_t>(std::max(width, 0)), ' '),
              scr().current_colour());
}

// Sets the normal colour itself, so that a caller drawing in the selected colour does not leave a
// coloured list behind.
void clear_list(const FileWindow& fw) {
  const SelectedRole colour(role_number(ColourRole::Normal));
  for (int row = 1; row <= fw.state().rows(); ++row) blank_row(fw, row);
}

void scroll_list(const FileWindow& fw, int rows) {
  const SelectedRole colour(role_number(ColourRole::Normal));
  const int top = fw.first_row();
  // The area is limited to the list rows, so headings and filter row stay put: first row 5 and 15
  // rows give rows 5 to 19.
  scr().scroll({top, fw.inner_left(), top + fw.state().rows() - 1, fw.inner_right()}, rows, 0, scr().current_colour());
}

void QF_HILITE(Window w, Value area, xb::Opt<int> row) {
  const FileWindow fw(w);
  const WindowArea selected(fw, area_use(area));
  FileWindowState state = fw.state();
  const int at = row.value_or(fw.caller().row());
  draw_record(fw, at, ColourRole::Selected);
  // A row outside the list counts as no highlight: row 0 has just cleared the list, so there is
  // nothing to take back later.
  state.highlighted() = at >= 1 && at <= state.rows() ? at : 0;
  // Read while the window's area is still selected. Without an open table the number noted before
  // stays.
  if (const xb::DbfArea* table = fw.area()) state.record() = static_cast<int>(table->record_number());
}

void QF_DEHILITE(Window w, Value area, xb::Opt<int> row) {
  const FileWindow fw(w);
  const WindowArea selected(fw, area_use(area));
  // Draws the record that is current now, so it has to be called before the record pointer moves
  // off the highlighted record.
  draw_record(fw, row.value_or(fw.caller().row()), ColourRole::Normal);
  fw.state().highlighted() = 0;
}

Value show_help_pages(const std::vector<Value>& pages, int& row) {
  std::vector<Value> shown;
  for (const Value& page : pages)
    if (!page.is_nil()) shown.push_back(page);
  // The row goes in as a reference, so that Q_PMESSAGES can write the last row back into the cell;
  // anything but a number there leaves the old row.
  xb::Cell cell = std::make_shared<Value>(row);
  xb::call_function("Q_PMESSAGES", {Value::array(std::move(shown)), Value::reference(cell)});
  if (cell->is_number()) row = static_cast<int>(cell->num());
  return Value();
}

void keep_bottom_hint(Window& w, const std::string& hint) {
  if (Q_MPRESENT(Value())) {
    w.bottom_line().raw() = Value();
    return;
  }
  scr().hold();
  {
    // The inner block ends before release(), so the old bottom row is back before the screen is
    // updated and the hint does not flash up. The cells are read after the hint has been written,
    // so they hold it ready to be shown later.
    SavedBottomRow before;
    Q_MESHLP(xb::OrEmpty<std::string>{hint}, std::nullopt);
    w.bottom_line().raw() = Value(bottom_row_cells());
  }
  scr().release();
}

void restore_bottom_line(const FileWindow& fw) {
  const Value& zones = fw.w.mouse_zones().raw();
  // The button line needs both a mouse and some zones; otherwise the stored hint is used, and a
  // NIL hint leaves the bottom line as it is.
  if (Q_MPRESENT(Value()) && zones.is_array() && !zones.array_ptr()->items.empty()) {
    Q_PMESSMZONE(zones);
    return;
  }
  const Value& hint = fw.w.bottom_line().raw();
  if (hint.is_text()) put_bottom_row(hint.text());
}

// A single window shows its own exit keys, the navigation page and its function keys. In a pair
// the exit keys are asked for the bar, whose menu page is added as well; without a bar they are
// asked for no window.
Value file_window_help(const Window& w, const std::optional<Window>& bar, bool pair_form) {
  const FileWindow fw(w);
  FileHelpRows& rows = xb::rt().state<FileHelpRows>();
  if (!pair_form) return show_help_pages({Q_HLPEXITKEYS(w), navigation_page(fw), Q_HLPFUNCKEYS(w)}, rows.window);
  if (!bar) return show_help_pages({Q_HLPEXITKEYS(std::nullopt), navigation_page(fw), Q_HLPFUNCKEYS(w)}, rows.pair);
  return show_help_pages({Q_HLPEXITKEYS(bar), WINHLPMENU(bar, Value(true)), navigation_page(fw), Q_HLPFUNCKEYS(w)},
                         rows.pair);
}

void current_column_f1(const FileWindow& fw) {
  const std::optional<FColumn> column = fw.current_column();
  if (!column || !column->f1_block().get()) {
    refuse();
    return;
  }
  // The block is given the column itself, so one block can serve several columns.
  xb::eval_block(Value(column->f1_block().get()), {column->value()});
}

// Makes these functions known by name in the function table; hooks and helpers are reached from
// C++ and are not entered.
void register_file_window_layout(xb::FunctionTable& table) {
  table.add<Q_NEWFILEWINDOW>("Q_NEWFILEWINDOW");
  table.add<Q_NEWFCOLUMN>("Q_NEWFCOLUMN");
  table.add<QF_PUTLINE>("QF_PUTLINE");
  table.add<QF_HILITE>("QF_HILITE");
  table.add<QF_DEHILITE>("QF_DEHILITE");
}

XB_MODULE(register_file_window_layout);

}  // namespace qkit
