/*
 * Shows a text file in a window while holding only the entries on screen, each with its file
 * offset; the moves read on from those offsets, forward or backward. Q_NEWTEXTWINDOW installs the
 * hooks: CREATE1FVIEW lays out, CREATE2FVIEW opens the file and paints, RUNFVIEW turns keys and
 * mouse events into the moves of Run, and DESTROYFVIEW closes the handle. Position, frozen part,
 * found text and entries live in the window's state record, shared by View and the free functions.
 * DISPLAY_TEXT paints from that record, so a move updates it first and redraws afterwards.
 */
#include "viewers/text_view.hpp"

#include <algorithm>
#include <cmath>

#include "base/dates.hpp"
#include "base/file_case.hpp"
#include "base/files.hpp"
#include "runtime/library/files.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/screen_primitives.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

using xb::ArrayPtr;

// Taken when the option is missing or negative; a tab size of 0 is kept as given.
constexpr int kDefaultTabSize = 4;
// Taken when the option is missing or not positive, since DISP_FVIEWSTAT divides by the page
// length.
constexpr int kDefaultPageLength = 66;
constexpr int kWidestLine = 1024;
constexpr int kLastFirstColumn = 2048;
constexpr int kStateSlots = 24;
constexpr int kOptionSlots = 10;
constexpr int kSearchTextLength = 20;
constexpr int kNormalCursor = 1;
constexpr int kFirstLine = 1;
// Reloads the file. RUNFVIEW also puts this code in place of the pressed key when the file's stamp
// has changed.
constexpr int kCtrlL = key::ctrl('l');
/// The type letter that keeps the caller's help topic.
constexpr char kKeepTopicType = 'K';
constexpr double kWaitForKey = 0;
/// The poll of the run loop while the left button drags.
constexpr double kDragPoll = 0.05;
// The status fields stand this far left of the window's right edge.
constexpr int kColumnField = 9;
// A field is a label of four characters and its digits. "Lin:" with five digits fills the nine
// columns from right - 19 to right - 11, which leaves one blank before "Col:" at right - 9.
constexpr int kLineField = 19;
constexpr int kPageField = 29;
// Bottom-line buttons that need a wide screen.
constexpr int kColumnsForSideButtons = 93;
constexpr int kColumnsForEscButton = 83;

constexpr std::string_view kStampTemplate = "aaaa.ll.zz";
constexpr std::string_view kNoFileItem = "Eroare obiect TextView: nu s-a transmis un nume de fisier !";
constexpr std::string_view kChangedByOthers = "Modificari de alt utilizator !";
constexpr std::string_view kNotAText = "Eroare text de afisat !";
constexpr std::string_view kHintWithMenu = "Shift F1-ajutor, F10-meniu, Enter-terminare, ESC-abandon";
constexpr std::string_view kHint = "Shift F1-ajutor, Enter-terminare, ESC-abandon";
constexpr std::string_view kHelpTitle = "Taste de navigare";
constexpr std::string_view kHelpPalette = "HELP";
constexpr std::string_view kTextZone = "T";
/// The bottom-line button of the operations popup.
constexpr std::string_view kOperationsZone = "m";

// Redraw modes.
constexpr std::string_view kRedrawAll = "1";
// For sideways moves: the scrolling columns are painted on every row, frozen rows included, and
// the frozen columns stay as they are.
constexpr std::string_view kRedrawColumns = "2";
// For vertical moves: the frozen rows are left alone, and the other rows are painted whole, their
// frozen columns included.
constexpr std::string_view kRedrawRows = "3";

// The slots are made on first use. The record works on the window's own array, so what SCROLL_UP
// or INIT_RC changes through its own record is seen at once by a View made earlier.
TextViewState state_of(const Window& w) {
  Value& slot = w.kind_data().raw();
  if (!slot.is_array()) slot = Value::array(std::vector<Value>(kStateSlots));
  return TextViewState(slot.array_ptr());
}

// Defaults are written back into this record by Q_NEWTEXTWINDOW and CREATE1FVIEW, so later readers
// find the corrected values.
TextViewOptions options_of(const Window& w) {
  Value& slot = w.caller_state().raw();
  if (!slot.is_array()) slot = Value::array(std::vector<Value>(kOptionSlots));
  return TextViewOptions(slot.array_ptr());
}

std::string file_name_of(const Window& w) { return file_of_item(w.items()).value_or(""); }

void refuse() { Q_BEEPKEY(Value()); }

// Pads or cuts: resize also shortens a text that is longer than the width.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

/// `width` characters of a text from its column `first` (1-based), blank beyond its end.
std::string columns_of(const std::string& text, int first, int width) {
  if (width <= 0) return {};
  // A column below 1 is taken as 1, and a start past the end gives blanks. From "abcdef", column 3
  // and width 6 give "cdef" and two blanks.
  const std::size_t from = static_cast<std::size_t>(std::max(first, 1) - 1);
  return padded(from < text.size() ? text.substr(from, static_cast<std::size_t>(width)) : std::string(),
                static_cast<std::size_t>(width));
}

xb::Attribute attribute_of(ColourRole role) {
  SelectedRole selected(role_number(role));
  return xb::screen().current_colour();
}

// The position to start a backward read from when the entry itself is wanted too: it comes back as
// the last entry of the result. Offset 100 with 20 characters gives 119.
std::int64_t last_character(const TextLine& line) {
  return static_cast<std::int64_t>(line.offset + line.text.size()) - 1;
}

/// The view of a text-view window: its state, the visible entries and the reads.
class View {
 public:
  explicit View(Window w) : w_(std::move(w)), s_(state_of(w_)) {}

  const Window& window() const { return w_; }
  const TextViewState& state() const { return s_; }
  int rows() const { return s_.text_rows(); }
  int cols() const { return s_.text_columns(); }
  int frozen() const { return s_.frozen_rows(); }
  int frozen_cols() const { return s_.frozen_columns(); }
  int row() const { return s_.cursor_row(); }
  int col() const { return s_.cursor_column(); }
  double first_line() const { return s_.first_line(); }
  int first_col() const { return s_.first_column(); }
  int width() const { return s_.maximum_width(); }
  // INIT_RC sets the first line to 0 when there is no text to show. Real lines count from 1, so 0
  // is free to serve as the mark.
  bool empty_state() const { return first_line() == 0; }
  bool wrap() const { return s_.wrap(); }

  // Builds a new vector from the window's list. Changes to it reach the window only through take
  // or assign.
  std::vector<TextLine> entries() const { return lines_of(s_.entries().raw()); }
  void take(const std::vector<TextLine>& lines) const { s_.entries().raw() = entry_list(lines); }
  /// Entries from a position: forward for count > 0, backward for count < 0. Nothing
  /// after a failure, which the reader has shown.
  std::vector<TextLine> read(std::int64_t position, int count) const {
    return read_entries_at(s_, position, count, file_name_of(w_)).value_or(std::vector<TextLine>{});
  }
  /// The frozen entries followed by `scrolling`, at most rows of them.
  void assign(const std::vector<TextLine>& scrolling) const {
    std::vector<TextLine> all = entries();
    // The frozen entries stand at the front of the list and are kept. With 20 rows and 3 of them
    // frozen, 17 scrolling entries fit and further ones are dropped.
    all.resize(std::min<std::size_t>(all.size(), static_cast<std::size_t>(frozen())));
    for (const TextLine& line : scrolling) {
      if (static_cast<int>(all.size()) >= rows()) break;
      all.push_back(line);
    }
    take(all);
  }
  /// The text column under the cursor.
  int text_column() const { return first_col() + col() - frozen_cols() - 1; }
  /// Whether the visible entries leave rows of the window empty.
  bool short_text() const { return static_cast<int>(entries().size()) < rows(); }

  // Const, like set_col, because the value goes into the window's state record and not into the
  // View.
  void set_row(int row) const { s_.cursor_row() = row; }
  void set_col(int col) const { s_.cursor_column() = col; }

  // Cursor row and column count from 1 inside the text area, so row 1 is the client row itself;
  // hence the - 1.
  void place_cursor() const { xb::screen().set_pos(w_.client_row() + row() - 1, w_.client_column() + col() - 1); }

 private:
  Window w_;
  TextViewState s_;
};

// Layout.

int default_of(const std::optional<int>& corner, int fallback) { return corner.value_or(fallback); }

// A wanted width outside 1 to 1024 is ignored. A wrapped text then gets the width of the window,
// and an unwrapped one the widest line.
int maximum_width_of(const TextViewOptions& options, bool wrap, int cols) {
  const std::optional<int> wanted = options.maximum_width();
  if (wanted && *wanted >= 1 && *wanted <= kWidestLine) return *wanted;
  return wrap ? cols : kWidestLine;
}

int within_or_first(const std::optional<int>& value, int last) {
  return value && *value >= 1 && *value <= last ? *value : 1;
}

// Paint.

std::string stamp_of(const Value& entry) {
  const std::vector<Value>& parts = entry.items();
  constexpr std::size_t kDate = 2;
  constexpr std::size_t kTime = 3;
  const xb::Date date = parts.size() > kDate && parts[kDate].is_date() ? parts[kDate].date() : xb::Date();
  const std::string time = parts.size() > kTime ? parts[kTime].text_or_empty() : "";
  // Date and time form one text, so a single comparison in RUNFVIEW notices a change of either.
  return date_to_text(date, kStampTemplate) + time;
}

// The width of the screen decides which buttons fit. With a last column of 79 the Esc, "L" and "R"
// buttons are left out, from 83 on Esc appears, and from 93 on "L" and "R" as well. The ids of the
// moving buttons are the ones key_of_zone looks up, so the two lists have to agree.
Value bottom_buttons() {
  auto button = [](std::string_view id, std::string_view label) { return Value::array({Value(id), Value(label)}); };
  auto label = [](std::string_view text) { return Value::array({Value(""), Value(text), Value(false)}); };
  std::vector<Value> buttons = {button("?", "Help"), button("m", "Op"), button("f", "Fx"), label("Vert:"),
                                button("A", "|<"),   button("U", "<<"), button("u", "<-"), button("d", "->"),
                                button("D", ">>"),   button("Z", ">|"), label("Oriz:"),    button("H", "|<")};
  const int max_col = xb::screen().max_col();
  if (max_col >= kColumnsForSideButtons) {
    buttons.push_back(button("L", "<-"));
    buttons.push_back(button("R", "->"));
  }
  buttons.push_back(button("E", ">|"));
  if (max_col >= kColumnsForEscButton) {
    buttons.push_back(label(""));
    buttons.push_back(button("x", "Esc"));
  }
  return Value::array(std::move(buttons));
}

// The zone covers the whole text area, frozen rows and columns included; click_in_text and
// drag_step tell these apart themselves.
void add_text_zone(const Window& w, int rows, int cols) {
  const int top = w.client_row();
  const int left = w.client_column();
  w.mouse_zones().raw().array_ptr()->items.push_back(
      Value::array({Value(kTextZone), Value(top), Value(left), Value(top + rows - 1), Value(left + cols - 1), Value(),
                    Value(true)}));
}

/// Opens the viewed file read-only with the names as written; -1 when that fails.
int open_viewed_file(const std::string& name) {
  RawFileNames raw;
  return xb::FOPEN(xb::TextOrEmpty{name}, xb::OrEmpty<int>{xb::fopen_mode::Read});
}

void close_viewed_file(const TextViewState& state) {
  const std::optional<int> handle = state.handle();
  // A failed open leaves -1 in the slot, which is not closed. The slot is emptied afterwards, so a
  // second call finds nothing to close.
  if (handle && *handle > 0) xb::FCLOSE(xb::OrEmpty<int>{*handle});
  state.handle() = std::nullopt;
}

/// The entry with number `wanted`, counted from the entries read from the start; nothing
/// when the file has fewer entries. The walk keeps only the entry it is looking for.
std::optional<TextLine> entry_number(const View& view, const std::vector<TextLine>& first, double wanted) {
  if (wanted <= static_cast<double>(first.size())) return first[static_cast<std::size_t>(wanted) - 1];
  StateReader state_reader(view.state());
  LineReader* reader = state_reader.get();
  if (reader == nullptr || first.empty()) return std::nullopt;
  // The walk starts with the last entry already read, so the count starts one before it. With 20
  // entries read and number 50 wanted it starts at 19, the first span makes it 20, and the walk
  // stops at 50.
  double number = static_cast<double>(first.size()) - 1;
  std::optional<LineSpan> found;
  const bool read = reader->forward(first.back().offset, [&](const LineSpan& span) {
    ++number;
    if (number < wanted) return true;
    found = span;
    return false;
  });
  if (!read || !found) return std::nullopt;
  const auto text = reader->text(*found);
  if (!text) return std::nullopt;
  return TextLine{found->offset, *text};
}

/// Shows the wanted first line (option 9) on the cursor row, as far as the file has it.
void show_first_line(const View& view, std::vector<TextLine>& lines, double wanted) {
  const TextViewState& s = view.state();
  s.first_line() = kFirstLine;
  if (wanted <= kFirstLine) return;
  const std::optional<TextLine> entry = entry_number(view, lines, wanted);
  if (!entry) {
    // The file is shorter than the wanted line: the view goes back to the start of the text, with
    // the cursor in the first row and column.
    lines = view.read(0, view.rows());
    INIT_RC(view.window(), xb::OrEmpty<bool>{false});
    return;
  }
  if (view.row() == 1) {
    lines = view.read(static_cast<std::int64_t>(entry->offset), view.rows());
    s.first_line() = wanted;
    return;
  }
  lines = view.read(last_character(*entry), -view.row());
  s.first_line() = wanted - static_cast<double>(lines.size()) + 1;
  if (static_cast<int>(lines.size()) < view.rows() && !lines.empty()) {
    // Fills the rows under the cursor. The read begins with the line already held, so one more is
    // asked for and the first is dropped: 5 of 20 rows filled means 16 read and 15 added.
    const std::vector<TextLine> below =
        view.read(static_cast<std::int64_t>(lines.back().offset), view.rows() - static_cast<int>(lines.size()) + 1);
    if (!below.empty()) lines.insert(lines.end(), below.begin() + 1, below.end());
  }
}

// Drawing.

void draw_row(const View& view, int row, const TextLine* line, std::string_view mode, double number) {
  const Window& w = view.window();
  const TextViewState& s = view.state();
  const int fc = view.frozen_cols();
  const int shown = view.cols() - fc;
  const bool frozen_row = row < view.frozen();
  // In a vertical redraw the scrolling rows hold other entries, so their frozen columns change
  // too. A sideways redraw leaves the frozen columns as they stand.
  const bool with_frozen_part = mode == kRedrawAll || (!frozen_row && mode == kRedrawRows);
  const xb::Attribute locked = attribute_of(ColourRole::Locked);
  const xb::Attribute normal = frozen_row ? locked : attribute_of(ColourRole::Normal);
  const int screen_row = w.client_row() + row;
  const int left = w.client_column();
  const std::string text = line ? line->text : std::string();
  if (with_frozen_part && fc > 0)
    xb::screen().write(screen_row, left, columns_of(text, s.freeze_column() - fc, fc), locked);
  const std::string part = columns_of(text, view.first_col(), shown);
  xb::screen().write(screen_row, left + fc, part, normal);
  // The found text, where it shows.
  if (line && !frozen_row && s.found_first_line() != 0 && number >= s.found_first_line() &&
      number <= s.found_last_line()) {
    // The found columns are cut to the part on screen. A match in columns 70 to 90, with columns 1
    // to 78 shown, is painted from 70 to 78, which is 9 characters.
    const int from = std::max(s.found_first_column().get(), view.first_col());
    const int to = std::min(s.found_last_column().get(), view.first_col() + shown - 1);
    if (from <= to)
      xb::screen().write(
          screen_row, left + fc + from - view.first_col(),
          part.substr(static_cast<std::size_t>(from - view.first_col()), static_cast<std::size_t>(to - from + 1)),
          attribute_of(ColourRole::Selected));
  }
}

// The run loop's moves.

class Run {
 public:
  explicit Run(const Window& w) : view_(w) {}

  /// Carries out a key; false when it was refused.
  bool dispatch(int code);
  void reload();
  /// A left press in the text area puts the cursor there; false when it is refused.
  bool click_in_text();
  const View& view() const { return view_; }

 private:
  const TextViewState& s() const { return view_.state(); }
  void redraw(std::string_view mode) const { DISPLAY_TEXT(view_.window(), xb::TextOrEmpty{std::string(mode)}); }
  // After a read near the end of the file there may be fewer entries than before; the cursor must
  // not stay on a row without one.
  void limit_row() const {
    const int count = static_cast<int>(view_.entries().size());
    if (view_.row() > count) view_.set_row(std::max(count, 1));
  }
  bool at_freeze_top() const { return view_.first_line() == s().freeze_line(); }

  bool up();
  bool down();
  bool ctrl_up();
  bool ctrl_down();
  bool page_down();
  bool page_up();
  bool top();
  bool bottom();
  bool left();
  bool right();
  bool ctrl_left();
  bool ctrl_right();
  bool home();
  bool line_end();
  bool freeze();
  bool unfreeze();

  View view_;
};

// The text scrolls while the cursor keeps its row. Only when the scrolling part is at its start
// does the cursor move instead, and on its first row the key is refused.
bool Run::up() {
  if (view_.row() == view_.frozen() + 1 && at_freeze_top()) return false;
  if (at_freeze_top()) {
    view_.set_row(view_.row() - 1);
    return true;
  }
  return SCROLL_UP(view_.window());
}

// The other way round from up: the cursor moves first, and the text scrolls only once the cursor
// is on the first scrolling row.
bool Run::ctrl_up() {
  if (view_.row() == view_.frozen() + 1 && at_freeze_top()) return false;
  if (view_.row() > view_.frozen() + 1) {
    view_.set_row(view_.row() - 1);
    return true;
  }
  return SCROLL_UP(view_.window());
}

bool Run::down() {
  const int count = static_cast<int>(view_.entries().size());
  // A text that leaves rows empty already shows its last line, so there is nothing to scroll to
  // and the cursor moves down to that line at most.
  if (view_.short_text()) {
    if (view_.row() >= count) return false;
    view_.set_row(view_.row() + 1);
    return true;
  }
  return SCROLL_DWN(view_.window());
}

bool Run::ctrl_down() {
  const int count = static_cast<int>(view_.entries().size());
  if (view_.short_text() && view_.row() >= count) return false;
  // The cursor moves down as long as there is an entry below it; on the last row the text scrolls
  // instead.
  if (view_.row() < std::min(view_.rows(), count)) {
    view_.set_row(view_.row() + 1);
    return true;
  }
  return SCROLL_DWN(view_.window());
}

bool Run::page_down() {
  const std::vector<TextLine> entries = view_.entries();
  const int count = static_cast<int>(entries.size());
  if (view_.short_text()) {
    if (view_.row() >= count) return false;
    view_.set_row(count);
    return true;
  }
  const int scrolling = view_.rows() - view_.frozen();
  const std::vector<TextLine> next = view_.read(static_cast<std::int64_t>(entries.back().offset), scrolling);
  if (next.empty()) return false;
  view_.assign(next);
  s().first_line() = view_.first_line() + scrolling - 1;
  redraw(kRedrawRows);
  limit_row();
  return true;
}

bool Run::page_up() {
  const std::vector<TextLine> entries = view_.entries();
  const int f = view_.frozen();
  if (static_cast<int>(entries.size()) <= f) return false;
  const TextLine& first = entries[static_cast<std::size_t>(f)];
  // With the scrolling part at its start there is no page above, so the key only takes the cursor
  // to the first scrolling row.
  const bool at_top = static_cast<double>(first.offset) == s().freeze_offset();
  if (at_top) {
    if (view_.row() == f + 1) return false;
    view_.set_row(f + 1);
    return true;
  }
  const int wanted = static_cast<int>(std::min<double>(view_.rows() - f, view_.first_line() - s().freeze_line() + 1));
  std::vector<TextLine> lines = view_.read(last_character(first), -wanted);
  if (lines.empty()) return false;
  s().first_line() = view_.first_line() - static_cast<double>(lines.size()) + 1;
  // When the page above is short, the entries that followed the old first line fill the rest;
  // assign drops those that no longer fit.
  lines.insert(lines.end(), entries.begin() + f + 1, entries.end());
  view_.assign(lines);
  redraw(kRedrawRows);
  return true;
}

bool Run::top() {
  const int f = view_.frozen();
  const int fc = view_.frozen_cols();
  const bool at_top = at_freeze_top() && view_.first_col() == s().freeze_column();
  if (at_top && view_.row() == f + 1 && view_.col() == fc + 1) return false;
  // The entries are read again only after a vertical scroll. A sideways one changes just the first
  // column, and the full redraw below covers both.
  if (!at_freeze_top()) {
    view_.assign(view_.read(static_cast<std::int64_t>(s().freeze_offset()), view_.rows() - f));
    s().first_line() = s().freeze_line();
  }
  view_.set_row(f + 1);
  view_.set_col(fc + 1);
  s().first_column() = s().freeze_column();
  redraw(kRedrawAll);
  return true;
}

bool Run::bottom() {
  const std::vector<TextLine> entries = view_.entries();
  const int count = static_cast<int>(entries.size());
  if (entries.empty()) return false;
  if (view_.short_text()) {
    if (view_.row() == count) return false;
    view_.set_row(count);
    return true;
  }
  SavedBottomRow saved;
  Q_MESHLP(xb::TextOrEmpty{std::string(kWaitText)}, std::nullopt);
  // Walk to the last entry, counting the lines on the way.
  StateReader state_reader(s());
  LineReader* reader = state_reader.get();
  if (reader == nullptr) return false;
  LineSpan last = {entries.back().offset, entries.back().text.size()};
  double last_number = view_.first_line() + (count - view_.frozen()) - 1;
  bool first = true;
  const bool walked = reader->forward(entries.back().offset, [&](const LineSpan& span) {
    // The walk begins with the entry whose number is already known, so the first span must not be
    // counted.
    if (!first) ++last_number;
    first = false;
    last = span;
    return true;
  });
  if (!walked) {
    show_file_error(file_name_of(view_.window()));
    return false;
  }
  // One row fewer than would fit. The empty row makes short_text true, so down and page_down then
  // stop at the last line instead of scrolling on.
  const int wanted = std::max(view_.rows() - view_.frozen() - 1, 1);
  const auto lines = reader->read(static_cast<std::int64_t>(last.offset + last.length) - 1, -wanted);
  if (!lines || lines->empty()) return false;
  view_.assign(*lines);
  s().first_line() = last_number - static_cast<double>(lines->size()) + 1;
  view_.set_row(view_.frozen() + static_cast<int>(lines->size()));
  redraw(kRedrawRows);
  return true;
}

// Works sideways as up does: the text scrolls under the cursor, and the cursor moves only when the
// scrolling columns stand at their start.
bool Run::left() {
  const bool at_left = view_.first_col() == s().freeze_column();
  if (view_.col() == view_.frozen_cols() + 1 && at_left) return false;
  if (at_left) {
    view_.set_col(view_.col() - 1);
    return true;
  }
  s().first_column() = view_.first_col() - 1;
  redraw(kRedrawColumns);
  return true;
}

bool Run::right() {
  if (view_.text_column() >= view_.width()) return false;
  // The last text column on screen. Once it reaches the maximum width there is nothing more to
  // bring in, so the cursor moves instead of the text.
  const int last_shown = view_.first_col() + view_.cols() - view_.frozen_cols() - 1;
  if (last_shown >= view_.width()) {
    view_.set_col(view_.col() + 1);
    return true;
  }
  s().first_column() = view_.first_col() + 1;
  redraw(kRedrawColumns);
  return true;
}

bool Run::ctrl_left() {
  const bool at_left = view_.first_col() == s().freeze_column();
  if (view_.col() == view_.frozen_cols() + 1) {
    if (at_left) return false;
    s().first_column() = view_.first_col() - 1;
    redraw(kRedrawColumns);
    return true;
  }
  view_.set_col(view_.col() - 1);
  return true;
}

bool Run::ctrl_right() {
  if (view_.text_column() >= view_.width()) return false;
  // Only on the last column of the window does the text scroll; before that the cursor moves
  // through the columns shown.
  if (view_.col() == view_.cols()) {
    s().first_column() = view_.first_col() + 1;
    redraw(kRedrawColumns);
    return true;
  }
  view_.set_col(view_.col() + 1);
  return true;
}

bool Run::home() {
  s().first_column() = s().freeze_column();
  view_.set_col(view_.frozen_cols() + 1);
  redraw(kRedrawColumns);
  return true;
}

bool Run::line_end() {
  const std::vector<TextLine> entries = view_.entries();
  const std::size_t index = static_cast<std::size_t>(view_.row() - 1);
  const int e = index < entries.size() ? static_cast<int>(entries[index].text.size()) : 0;
  const int fc = view_.frozen_cols();
  const int cols = view_.cols();
  // Where the line's last character falls among the scrolling columns shown: 1 is the first of
  // them, and 0 or less lies to their left.
  const int d = e - view_.first_col() + 1;
  // The line ends inside the frozen columns, which the cursor does not enter, so it goes to the
  // first scrolling column.
  if (e <= fc) {
    if (view_.col() == fc + 1) return false;
    view_.set_col(fc + 1);
    return true;
  }
  if (view_.first_col() == s().freeze_column() && e < cols) {
    view_.set_col(std::min(e + 1, view_.width()));
    return true;
  }
  if (d > 0 && d < cols - fc) {
    view_.set_col(fc + d);
    // The cursor goes one column past the last character, where the maximum width allows it.
    if (view_.text_column() < view_.width()) view_.set_col(view_.col() + 1);
    return true;
  }
  view_.set_col(cols - 1);
  // For a line running past the right edge, this brings its end to the cursor. With 200
  // characters, 78 columns and none frozen the first column is 200 - 78 + 3 = 125, and cursor
  // column 77 then shows column 201, just past the end. A line that fills the maximum width has no
  // column after it, so the cursor lands on its last character.
  s().first_column() = e == view_.width() ? e - cols + fc + 2 : e - cols + fc + 3;
  redraw(kRedrawColumns);
  return true;
}

bool Run::freeze() {
  const int row = view_.row();
  const int col = view_.col();
  // Keeps at least four rows and four columns scrolling. In a window of 20 rows the lowest row
  // accepted is 17, which freezes 16.
  if (row >= view_.rows() - 2 || col >= view_.cols() - 2) return false;
  if (row > 1) {
    const std::vector<TextLine> entries = view_.entries();
    s().frozen_rows() = row - 1;
    s().first_line() = view_.first_line() + (row - 1);
    s().freeze_offset() = static_cast<double>(entries[static_cast<std::size_t>(row - 1)].offset);
    s().freeze_line() = view_.first_line();
  }
  if (col > 1) {
    s().frozen_columns() = col - 1;
    s().first_column() = view_.first_col() + (col - 1);
    s().freeze_column() = view_.first_col();
  }
  redraw(kRedrawAll);
  return true;
}

bool Run::unfreeze() {
  const int f = view_.frozen();
  if (f > 0 && !at_freeze_top()) {
    // The rows above show again the lines just above the scrolled part.
    std::vector<TextLine> entries = view_.entries();
    if (static_cast<int>(entries.size()) <= f) return false;
    const TextLine& first = entries[static_cast<std::size_t>(f)];
    // The read returns the first scrolling entry as its last one, so one more than the frozen rows
    // is asked for and that last one is not copied.
    const std::vector<TextLine> above = view_.read(last_character(first), -(f + 1));
    for (std::size_t i = 0; i + 1 < above.size() && i < static_cast<std::size_t>(f); ++i)
      entries[static_cast<std::size_t>(f) - (above.size() - 1) + i] = above[i];
    view_.take(entries);
  }
  s().first_line() = view_.first_line() - f;
  s().first_column() = view_.first_col() - view_.frozen_cols();
  s().frozen_rows() = 0;
  s().frozen_columns() = 0;
  s().freeze_offset() = 0;
  s().freeze_line() = kFirstLine;
  s().freeze_column() = 1;
  redraw(kRedrawAll);
  return true;
}

bool Run::click_in_text() {
  xb::Screen& screen = xb::screen();
  const int r = screen.mouse_row() - view_.window().client_row() + 1;
  const int k = screen.mouse_col() - view_.window().client_column() + 1;
  // Refused are a column past the maximum width and, in the next test, a row without an entry and
  // a cell in the frozen part.
  if (view_.first_col() + k - 1 - view_.frozen_cols() > view_.width()) return false;
  if (r > static_cast<int>(view_.entries().size()) || r <= view_.frozen() || k <= view_.frozen_cols()) return false;
  view_.set_row(r);
  view_.set_col(k);
  return true;
}

void Run::reload() {
  const Window& w = view_.window();
  // The file may have changed, so the handle is opened anew and the remembered line starts are
  // dropped; they describe the old content. INIT_RC then also releases the frozen part.
  close_viewed_file(s());
  s().handle() = open_viewed_file(file_name_of(w));
  s().clear_line_start_cache();
  const std::vector<TextLine> lines = view_.read(0, view_.rows());
  INIT_RC(w, xb::OrEmpty<bool>{lines.empty()});
  view_.take(lines);
  redraw(kRedrawAll);
}

/// The key of a bottom-line button or scroll zone, by its id.
int key_of_zone(const Window& w) {
  struct ZoneKey {
    std::string_view id;
    int key;
  };
  // The case of an id matters: "u" and "d" move by a line, "U" and "D" by a page.
  static constexpr ZoneKey zones[] = {
      {"u", key::Up},       {"d", key::Down}, {"U", key::PgUp}, {"D", key::PgDn}, {"A", key::CtrlPgUp},
      {"Z", key::CtrlPgDn}, {"H", key::Home}, {"E", key::End},  {"L", key::Left}, {"R", key::Right},
  };
  for (const ZoneKey& zone : zones) {
    const auto under = zone_under_mouse(w, zone.id);
    if (under && under->first.id().get().is_text() && under->first.id().get().text() == zone.id) return zone.key;
  }
  return key::None;
}

/// While the left button drags, a mouse past an edge of the scrolling area moves the text one
/// step each poll: the key of that step, or none while the mouse is over the text.
int drag_step(const View& view) {
  const Window& w = view.window();
  const xb::Screen& screen = xb::screen();
  const int row = screen.mouse_row();
  const int col = screen.mouse_col();
  // The text zone also covers the frozen rows and columns, so these two tests come before the zone
  // test; after it, a mouse over the frozen part would give no step.
  if (row <= w.client_row() + view.frozen() - 1) return key::Up;
  if (col <= w.client_column() + view.frozen_cols() - 1) return key::Left;
  if (zone_under_mouse(w, kTextZone)) return key::None;
  if (row >= w.client_row() + view.rows() - 1) return key::Down;
  if (col >= w.client_column() + view.cols() - 1) return key::Right;
  return key::None;
}

bool Run::dispatch(int code) {
  // Without a text the keys are refused here, so the moves can count on a first line of at least
  // 1.
  if (view_.empty_state()) return false;
  if (code == key::CtrlHome) {
    if (view_.wrap()) return false;
    // In the first row and column there is nothing above or to the left to freeze. When something
    // is frozen the cursor stands behind it, so this does not block the release.
    if (view_.row() == 1 && view_.col() == 1) return false;
    return view_.frozen() == 0 && view_.frozen_cols() == 0 ? freeze() : unfreeze();
  }
  switch (code) {
    case key::Enter:
    case key::CtrlDown: return ctrl_down();
    case key::CtrlUp: return ctrl_up();
    case key::Up:
    case key::WheelForward: return up();
    case key::Down:
    case key::WheelBackward: return down();
    case key::PgDn: return page_down();
    case key::PgUp: return page_up();
    case key::CtrlPgUp: return top();
    case key::CtrlPgDn: return bottom();
    case key::Home: return home();
    case key::End: return line_end();
    case key::Left: return left();
    case key::Right: return right();
    case key::CtrlLeft: return ctrl_left();
    case key::CtrlRight: return ctrl_right();
    case key::CtrlQ:
      // A text not found is said on the bottom line, not refused.
      SEARCH_TEXT(view_.window());
      return true;
    default: return false;
  }
}

/// Whether a click fell on a zone whose id is `id`.
bool clicked(const Window& w, int code, std::string_view id) {
  if (!key::is_click(code)) return false;
  const auto under = zone_under_mouse(w, id);
  return under && under->first.id().get().is_text() && under->first.id().get().text() == id;
}

/// The result of an exit key, when the key is one of the window's.
std::optional<Value> exit_result(const Window& w, int code) {
  xb::Cell cell = std::make_shared<Value>();
  if (!Q_ISEXITKEY(w, code, xb::Out<Value>(cell.get()))) return std::nullopt;
  // A mouse code set as an exit key counts only with the mouse inside the window.
  if (xb::key::is_mouse(code) && !mouse_inside(w.rect())) return std::nullopt;
  const Key exit_key(cell->is_array() ? cell->array_ptr() : nullptr);
  const xb::BlockPtr action = exit_key.action();
  // The key's block gets the window and its value ends the run; a key without a block gives true.
  return action ? xb::eval_block(Value(action), {w.value()}) : Value(true);
}

}  // namespace

TextViewModule& text_view_module() { return xb::rt().state<TextViewModule>(); }

xb::ArrayPtr Q_NEWTEXTWINDOW(xb::OrEmpty<std::string> type, Value top, Value left, Value bottom, Value right,
                             Value title, Value palette, Value items, Value options) {
  Window w(Q_NEWWINDOW(*type + kTextViewType, std::move(top), std::move(left), std::move(bottom), std::move(right),
                       std::move(title), std::move(palette), std::move(items), std::move(options), Value()));
  // The hooks are only installed here. The file is opened later, by the paint hook.
  w.layout_hook().raw() = function_block<CREATE1FVIEW>();
  w.paint_hook().raw() = function_block<CREATE2FVIEW>();
  w.run_hook().raw() = function_block<RUNFVIEW>();
  w.destroy_hook().raw() = function_block<DESTROYFVIEW>();
  const TextViewOptions opts = options_of(w);
  const TextViewState state = state_of(w);
  const std::optional<int> tab = opts.tab_size();
  state.view_tab_size() = tab && *tab >= 0 ? *tab : kDefaultTabSize;
  // Lines are wrapped unless the option says otherwise, which also turns off freezing and the
  // status fields.
  state.wrap() = opts.wrap().get().value_or(true);
  const std::optional<int> page = opts.page_length();
  if (!page || *page <= 0) opts.page_length() = kDefaultPageLength;
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, "Shift F1   - Ajutor documentatie si taste", function_block<FVIEWHELP>()));
  Q_SETEXITKEY(w, new_key(key::Esc, "Esc        - Abandonare", returns(false)));
  return w.array();
}

void CREATE1FVIEW(Window w) {
  const TextViewState s = state_of(w);
  const TextViewOptions opts = options_of(w);
  xb::Screen& screen = xb::screen();
  w.top() = default_of(w.top(), 1);
  w.left() = default_of(w.left(), 0);
  w.bottom() = default_of(w.bottom(), screen.max_row() - 1);
  w.right() = default_of(w.right(), screen.max_col());
  const xb::Rect area = w.rect();
  const bool framed = w.framed();
  // A frame takes the first and the last row. From top 1 to bottom 23 it leaves 21 rows, and a
  // title takes two of them, so 19 hold text.
  const int inner_height = framed ? area.bottom - area.top - 1 : area.bottom - area.top + 1;
  s.text_rows() = inner_height - (w.titled() ? 2 : 0);
  s.text_columns() = framed ? area.right - area.left - 1 : area.right - area.left + 1;
  s.chunk_size() = kLineChunkSize;
  s.maximum_width() = maximum_width_of(opts, s.wrap(), s.text_columns());
  if (const std::optional<std::string> title = w.title(); title)
    w.title() = padded(*title, static_cast<std::size_t>(std::max(area.right - area.left - 1, 0)));
  w.cursor_shape() = kNormalCursor;
  if (!opts.first_line().get()) opts.first_line() = kFirstLine;
  const std::optional<int> first_column = opts.first_column();
  if (!first_column || *first_column > kLastFirstColumn) opts.first_column() = 1;
  s.cursor_row() = within_or_first(opts.cursor_row(), s.text_rows());
  s.cursor_column() = within_or_first(opts.cursor_column(), s.text_columns());
  s.frozen_rows() = 0;
  s.frozen_columns() = 0;
  s.freeze_line() = kFirstLine;
  s.freeze_offset() = 0;
  s.freeze_column() = 1;
  s.found_first_line() = 0;
  s.found_last_line() = 0;
  s.found_first_column() = 0;
  s.found_last_column() = 0;
  s.clear_line_start_cache();
  // The search text belongs to the module and not to the window, so laying out any text window
  // blanks it.
  text_view_module().search_text = std::string(kSearchTextLength, ' ');
}

void CREATE2FVIEW(Window w) {
  const TextViewState s = state_of(w);
  const TextViewOptions opts = options_of(w);
  const std::optional<std::string> name = file_of_item(w.items());
  if (name) {
    // The stamp is taken before the file is opened, so a change made between the two still shows
    // as a difference in the run loop.
    s.stamp().raw() = GETDATETIME(w);
    s.handle() = open_viewed_file(*name);
  } else {
    s.stamp() = std::nullopt;
    s.handle() = std::nullopt;
    Q_MESERR(xb::TextOrEmpty{std::string(kNoFileItem)}, kWaitForKey);
  }
  SavedBottomRow saved;
  Q_MESHLP(xb::TextOrEmpty{std::string(kWaitText)}, std::nullopt);
  w.mouse_zones().raw() = Value::array();
  if (Q_MPRESENT(Value())) Q_BLD24MZONES(w.mouse_zones().raw().array_ptr(), bottom_buttons().array_ptr());
  add_close_box_zone(w);

  const View view(w);
  std::vector<TextLine> lines = name ? view.read(0, view.rows()) : std::vector<TextLine>{};
  if (lines.empty()) {
    INIT_RC(w, xb::OrEmpty<bool>{true});
  } else {
    show_first_line(view, lines, opts.first_line().get().value_or(kFirstLine));
    // The file may have fewer lines than the wanted cursor row, so the cursor goes up to the last
    // one.
    s.cursor_row() = std::min(s.cursor_row().get(), static_cast<int>(std::max<std::size_t>(lines.size(), 1)));
    const int wanted_column = opts.first_column().get().value_or(1);
    // Puts the wanted column under the cursor: column 100 with the cursor in column 10 gives first
    // column 91. A wanted column not beyond the cursor's is on screen anyway, so the text starts
    // at column 1.
    s.first_column() = wanted_column > s.cursor_column() ? wanted_column - s.cursor_column() + 1 : 1;
  }
  saved.restore();
  w.saved_cursor_row() = w.saved_cursor_row().get().value_or(w.client_row()) + s.cursor_row() - 1;
  w.saved_cursor_column() = w.saved_cursor_column().get().value_or(w.client_column()) + s.cursor_column() - 1;
  add_text_zone(w, s.text_rows(), s.text_columns());
  view.take(lines);
  DISPLAY_TEXT(w, xb::TextOrEmpty{std::string(kRedrawAll)});
  DISP_FVIEWSTAT(w);
  const bool with_menu = Q_ISFUNCKEY(w, key::F10, xb::Out<Value>(nullptr));
  w.bottom_line() = Value(with_menu ? kHintWithMenu : kHint);
}

Value RUNFVIEW(Window w) {
  // The help topic lives in the private frame of this call.
  if (!w.has_type(kKeepTopicType)) xb::rt().variables.declare_private("Q_DOCOPEL", Value(kTextViewTopic));
  Run run(w);
  const TextViewState s = state_of(w);
  Hover hover;
  bool dragging = false;
  while (true) {
    int code = key::None;
    // With the mark set and the mouse on a zone, the key already received is used instead of
    // waiting for one. An exit key other than a left press is not used again; a new key is read.
    // The mark is then cleared, so this happens once.
    if (w.mouse_mark().get() == "A" && zone_under_mouse(w).has_value()) {
      code = w.last_key().get().value_or(key::None);
      if (code != key::LeftDown && is_exit_key(w, code)) code = Q_INKEY(0.0, std::nullopt);
      w.mouse_mark() = "";
    } else {
      // During a drag the wait is short, so drag_step gets its turn even while the mouse stands
      // still.
      code = Q_INKEY(dragging ? std::optional<double>(kDragPoll) : std::optional<double>(0.0), std::nullopt);
    }
    if (!Q_MLEFTDOWN(Value())) dragging = false;
    // The mark on a found text lasts until the next event, which wipes it before it is carried
    // out.
    if (s.found_first_line() != 0) {
      s.found_first_line() = 0;
      s.found_last_line() = 0;
      DISPLAY_TEXT(w, xb::TextOrEmpty{std::string(kRedrawAll)});
    }
    // The exits are tested before the file is looked at, so the window can be left while the file
    // is missing.
    if (clicked(w, code, zone_id::Escape) || clicked(w, code, zone_id::CloseBox)) return Value(false);
    if (const std::optional<Value> result = exit_result(w, code)) return *result;

    const Value stamp = GETDATETIME(w);
    // The file cannot be listed: the view is emptied and the key dropped. With the stamp cleared,
    // the test below reloads the text as soon as the file is back.
    if (stamp.is_nil()) {
      s.stamp() = std::nullopt;
      INIT_RC(w, xb::OrEmpty<bool>{true});
      s.entries().raw() = Value::array();
      DISPLAY_TEXT(w, xb::TextOrEmpty{std::string(kRedrawAll)});
      DISP_FVIEWSTAT(w);
      refuse();
      continue;
    }
    if (!s.stamp().get() || stamp.text() != *s.stamp().get()) {
      Q_MESERR(xb::TextOrEmpty{std::string(kChangedByOthers)}, kWaitForKey);
      s.stamp() = stamp.text();
      // The reload takes the place of the pressed key, which is not carried out: the offsets held
      // belong to the old content.
      code = kCtrlL;
    }

    if (dragging && (code == key::MouseMove || code == key::None)) {
      if (const int step = drag_step(run.view()); step != key::None) code = step;
    }
    bool done = true;
    if (clicked(w, code, zone_id::FunctionKeys)) {
      Q_FX(w);
    } else if (clicked(w, code, zone_id::Help)) {
      FVIEWHELP();
    } else if (code == key::RightDown || clicked(w, code, kOperationsZone)) {
      text_view_popup();
    } else if ((code == key::LeftDown || (code == key::MouseMove && Q_MLEFTDOWN(Value()))) &&
               zone_under_mouse(w, kTextZone)) {
      // A press puts the cursor on the text, and a move with the button down takes it along.
      done = run.click_in_text();
      if (done) dragging = true;
    } else if (code == kCtrlL) {
      run.reload();
    } else if (code == key::MouseMove) {
      hover.follow(w, code);
    } else if (code == key::None) {
    } else if (key::is_click(code) && key_of_zone(w) != key::None) {
      done = run.dispatch(key_of_zone(w));
    } else {
      done = run.dispatch(code);
    }
    if (!done) refuse();
    // The cursor is put back after a refused key too, since messages and popups may have moved it.
    run.view().place_cursor();
    DISP_FVIEWSTAT(w);
  }
}

void DESTROYFVIEW(Window w) {
  // Looks at the slot directly, because state_of would create a state for a window that never had
  // one.
  const Value& slot = w.kind_data().raw();
  if (slot.is_array()) close_viewed_file(TextViewState(slot.array_ptr()));
}

void DISPLAY_TEXT(Window w, xb::OrEmpty<std::string> mode) {
  const View view(w);
  SelectedRole keep;
  const std::vector<TextLine> entries = view.entries();
  const int f = view.frozen();
  for (int row = 0; row < view.rows(); ++row) {
    const bool frozen_row = row < f;
    if (frozen_row && *mode == kRedrawRows) continue;
    const TextLine* line =
        static_cast<std::size_t>(row) < entries.size() ? &entries[static_cast<std::size_t>(row)] : nullptr;
    draw_row(view, row, line, *mode, view.first_line() + (row - f));
  }
}

void DISP_FVIEWSTAT(Window w) {
  const View view(w);
  if (view.wrap() || !w.titled()) return;
  const double n = view.first_line() + view.row() - view.frozen() - 1;
  const int c = view.first_col() + view.col() - view.frozen_cols() - 1;
  const int page_length = options_of(w).page_length().get().value_or(kDefaultPageLength);
  const double page = std::trunc((n - 1) / page_length) + 1;
  const double line = n - (page - 1) * page_length;
  const xb::Rect area = w.rect();
  const int title_row = area.top + (w.framed() ? 1 : 0);
  const xb::Attribute colour = attribute_of(ColourRole::Title);
  auto field = [&](int from_right, std::string_view label, double value, std::size_t width) {
    const int column = area.right - from_right;
    // In a narrow window a field that would start left of the client area is left out.
    if (column < w.client_column()) return;
    xb::screen().write(title_row, column,
                       std::string(label) + padded(std::to_string(static_cast<long long>(value)), width), colour);
  };
  field(kColumnField, "Col:", c, 4);
  field(kLineField, "Lin:", line, 5);
  field(kPageField, "Pag:", page, 5);
  view.place_cursor();
}

void ASSIGN_ALINE(Window w, Value entries) { View(w).assign(lines_of(entries)); }

bool SCROLL_DWN(Window w) {
  const View view(w);
  const std::vector<TextLine> entries = view.entries();
  // The second scrolling entry becomes the first. Without one the last line is already on top, and
  // the scroll is refused.
  const std::size_t second = static_cast<std::size_t>(view.frozen()) + 1;
  if (second >= entries.size()) return false;
  const std::vector<TextLine> lines =
      view.read(static_cast<std::int64_t>(entries[second].offset), view.rows() - view.frozen());
  if (lines.empty()) return false;
  view.state().first_line() = view.first_line() + 1;
  view.assign(lines);
  DISPLAY_TEXT(w, xb::TextOrEmpty{std::string(kRedrawRows)});
  const int count = static_cast<int>(view.entries().size());
  // Near the end of the file one entry fewer may come back, so the cursor is held on the last one.
  if (view.row() > count) view.set_row(count);
  return true;
}

bool SCROLL_UP(Window w) {
  const View view(w);
  const std::vector<TextLine> entries = view.entries();
  const int count = static_cast<int>(entries.size());
  const int f = view.frozen();
  // The freeze line is not tested here. up and ctrl_up do that before the call, and another caller
  // has to as well, or the lines would run into the frozen rows.
  if (count <= f) return false;
  std::vector<TextLine> lines;
  if (view.short_text()) {
    // A short text has a row to spare, so the entries shown are read again with one more in front.
    lines = view.read(last_character(entries.back()), -(count - f + 1));
  } else if (count - f >= 2) {
    lines = view.read(last_character(entries[static_cast<std::size_t>(count - 2)]), -(count - f));
  } else {
    // With a single scrolling row there is no entry before it to start from, so the read starts
    // just ahead of its own offset.
    lines = view.read(static_cast<std::int64_t>(entries.back().offset) - 1, -1);
  }
  if (lines.empty()) return false;
  view.state().first_line() = view.first_line() - 1;
  view.assign(lines);
  DISPLAY_TEXT(w, xb::TextOrEmpty{std::string(kRedrawRows)});
  return true;
}

Value FVIEWHELP() {
  const std::optional<Window> active = active_window();
  if (!active) return Value();
  const std::string up(1, '\x18');
  const std::string down(1, '\x19');
  const std::string left(1, '\x1B');
  const std::string right(1, '\x1A');
  struct HelpLine {
    std::string key;
    std::string_view text;
  };
  const HelpLine navigation[] = {
      {left, "- glisare text cu un caracter la stinga"},
      {right, "- glisare text cu un caracter la dreapta"},
      {up, "- glisare text cu un rind in sus"},
      {down, "- glisare text cu un rind in jos"},
      {"Ctrl" + left, "- muta cursorul cu un caracter la stinga"},
      {"Ctrl" + right, "- muta cursorul cu un caracter la dreapta"},
      {"Home", "- muta cursorul la inceputul rindului"},
      {"End", "- muta cursorul la sfirsitul rindului"},
      {"Ctrl" + up, "- muta cursorul cu un rind in sus"},
      {"Ctrl" + down, "- muta cursorul cu un rind in jos"},
      {"PgUp", "- o pagina in sus"},
      {"PgDwn", "- o pagina in jos"},
      {"Ctrl PgUp", "- inceputul textului"},
      {"Ctrl PgDwn", "- sfirsitul textului"},
      {"Ctrl Home", "- blocare/deblocare linie si coloana curenta"},
      {"Ctrl L", "- revenire la starea initiala"},
      {"Ctrl Q", "- cautare text"},
  };
  constexpr std::size_t kKeyColumn = 11;
  // Ctrl Home is refused in a wrapped text, so its help line is left out there.
  const bool cut_mode = !state_of(*active).wrap();
  std::vector<Value> lines;
  for (const HelpLine& line : navigation) {
    if (!cut_mode && line.key == "Ctrl Home") continue;
    lines.emplace_back(padded(line.key, kKeyColumn) + std::string(line.text));
  }
  const Value message =
      xb::call_function("Q_NEWMESSAGE", {Value("O"), Value(), Value(), Value(), Value(), Value(kHelpTitle),
                                         Value(kHelpPalette), Value::array(std::move(lines))});
  const Value pages = Value::array({Q_HLPEXITKEYS(std::nullopt), message, Q_HLPFUNCKEYS(std::nullopt)});
  // The page goes by reference, so the help opens next time on the page where it was left.
  xb::Cell page = std::make_shared<Value>(text_view_module().help_page);
  const Value result = xb::call_function("Q_PMESSAGES", {pages, Value::reference(page)});
  if (page->is_number()) text_view_module().help_page = static_cast<int>(page->num());
  return result;
}

Value GETDATETIME(Window w) {
  const Value& items = w.items();
  const Value& item = items.is_array() && !items.items().empty() ? items.items().front() : items;
  if (!item.is_text()) {
    Q_MESERR(xb::TextOrEmpty{std::string(kNotAText)}, kWaitForKey);
    return Value();
  }
  const std::string name = file_name_of(w);
  Value listing;
  {
    RawFileNames raw;
    listing = Q_DIRECTORY(xb::TextOrEmpty{name}, xb::TextOrEmpty{});
  }
  // Exactly one directory entry is expected. None, or several, counts as a failure: the error is
  // shown and NIL tells RUNFVIEW to empty the view.
  if (!listing.is_array() || listing.items().size() != 1 || !listing.items().front().is_array()) {
    show_file_error(name);
    return Value();
  }
  return Value(stamp_of(listing.items().front()));
}

// Resets position, frozen part and cursor but leaves the entries, the stamp and the line starts
// alone. The caller stores the matching entries and redraws.
void INIT_RC(Window w, xb::OrEmpty<bool> empty) {
  const TextViewState s = state_of(w);
  s.first_line() = *empty ? 0 : kFirstLine;
  s.first_column() = *empty ? 0 : 1;
  s.frozen_rows() = 0;
  s.frozen_columns() = 0;
  s.freeze_line() = kFirstLine;
  s.freeze_offset() = 0;
  s.freeze_column() = 1;
  s.cursor_row() = 1;
  s.cursor_column() = 1;
}

void register_text_view(xb::FunctionTable& table) {
  table.add<Q_NEWTEXTWINDOW>("Q_NEWTEXTWINDOW");
  table.add<CREATE1FVIEW>("CREATE1FVIEW");
  table.add<CREATE2FVIEW>("CREATE2FVIEW");
  table.add<RUNFVIEW>("RUNFVIEW");
  table.add<DESTROYFVIEW>("DESTROYFVIEW");
  table.add<DISPLAY_TEXT>("DISPLAY_TEXT");
  table.add<DISP_FVIEWSTAT>("DISP_FVIEWSTAT");
  table.add<ASSIGN_ALINE>("ASSIGN_ALINE");
  table.add<SCROLL_DWN>("SCROLL_DWN");
  table.add<SCROLL_UP>("SCROLL_UP");
  table.add<SEARCH_TEXT>("SEARCH_TEXT");
  table.add<FVIEWHELP>("FVIEWHELP");
  table.add<GETDATETIME>("GETDATETIME");
  table.add<INIT_RC>("INIT_RC");
}

XB_MODULE(register_text_view);

}  // namespace qkit
