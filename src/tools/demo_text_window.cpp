// The recorder's text window: a framed text typed over a screen, moved and sized with the
// keys, and read back from a frame found on a screen.
#include <algorithm>
#include <string_view>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "tools/demo_recorder.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit::demo {

namespace {

/// Tab stops stand every four columns from the left frame.
constexpr int kTabWidth = 4;
/// Tab inserts nothing this close to the right frame.
constexpr int kTabMargin = 5;
/// The attribute of "bg+/n", in which text windows are drawn and found.
constexpr xb::Attribute kTextWindowAttribute = 0x0B;
/// The colour of a text window while it is being read from a screen: blinking, so that it
/// stands out from the frame it was found on.
constexpr std::string_view kReadingColour = "bg+/n*";
constexpr std::string_view kReadHint = "Tab=urmator (Ctrl)-Sageata=misca Alt-Sageata=redim Enter=acceptare Esc=abandon";
constexpr double kRefusalTone = 150;
constexpr double kRefusalTicks = 1;

// The frame characters of code page 437.
constexpr unsigned char kTopLeft = 0xDA, kTopRight = 0xBF, kBottomRight = 0xD9, kBottomLeft = 0xC0;
constexpr unsigned char kHorizontal = 0xC4, kVertical = 0xB3;
constexpr std::size_t kCellBytes = 2;

xb::Screen& scr() { return xb::screen(); }
TextWindow& text() { return recorder().text; }

xb::Rect frame_of(const TextWindow& t) { return {t.top, t.left, t.bottom, t.right}; }

std::string& cursor_line() { return text().lines[text().line()]; }

/// Pads the line with the fill character up to `length`.
void pad(std::string& line, std::size_t length) {
  const std::string fill = fill_char();
  if (fill.empty()) return;
  while (line.size() < length) line += fill;
}

std::size_t text_length(const std::string& line) { return xb::trim_right(line).size(); }

/// The column after a line's text, at most the last inner column.
int column_after(const TextWindow& t, const std::string& line) {
  return std::min(t.left + 1 + static_cast<int>(text_length(line)), t.right - 1);
}

/// The shape of the text cursor: the insert mode's or the overwrite mode's.
xb::CursorShape text_cursor(const TextWindow& t) {
  return t.insert ? xb::CursorShape::Insert : xb::CursorShape::Normal;
}

void keep_cursor_off_frame(TextWindow& t) {
  if (t.col >= t.right) {
    if (t.row < t.bottom - 1) {
      ++t.row;
      t.col = t.left + 1;
    } else {
      t.col = t.right - 1;
    }
  }
  if (t.row >= t.bottom) t.row = t.bottom - 1;
}

/// Draws the window where it stands over the current image.
void redraw() {
  TextWindow& t = text();
  if (!t.shown) return;
  scr().restore(frame_of(t), t.saved);
  t.saved = scr().save(frame_of(t));
  scr().box(frame_of(t), kSingleBox, scr().current_colour());
  refresh_text_window();
}

std::uint8_t cell_character(const std::string& screen, std::size_t offset) {
  return offset < screen.size() ? static_cast<std::uint8_t>(screen[offset]) : 0;
}
bool frame_cell(const std::string& screen, std::size_t offset, unsigned char character) {
  return offset + 1 < screen.size() && cell_character(screen, offset) == character &&
         static_cast<std::uint8_t>(screen[offset + 1]) == kTextWindowAttribute;
}

std::size_t offset_of(int row, int col) {
  return static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(col) * kCellBytes;
}

/// The next frame on the screen from the byte offset on, round to the top once; the
/// frame's corner offset, or nothing.
std::optional<std::size_t> find_box(const std::string& screen, std::size_t from, TextWindow& found) {
  const std::size_t cells = screen.size() / kCellBytes;
  for (std::size_t n = 0; n < cells; ++n) {
    const std::size_t offset = ((from / kCellBytes + n) % cells) * kCellBytes;
    int bottom = 0, right = 0;
    if (!is_box(screen, offset, bottom, right)) continue;
    found.top = static_cast<int>(offset / kRowBytes);
    found.left = static_cast<int>(offset % kRowBytes / kCellBytes);
    found.bottom = bottom;
    found.right = right;
    found.row = found.top + 1;
    found.col = found.left + 1;
    return offset;
  }
  return std::nullopt;
}

/// The characters of the frame's inner rows on the screen, trailing blanks trimmed.
void take_lines(TextWindow& t, const std::string& screen) {
  std::fill(t.lines.begin(), t.lines.end(), std::string());
  for (int row = t.top + 1; row < t.bottom && static_cast<std::size_t>(row - t.top - 1) < t.lines.size(); ++row) {
    std::string line;
    for (int col = t.left + 1; col < t.right; ++col)
      line += static_cast<char>(cell_character(screen, offset_of(row, col)));
    t.lines[static_cast<std::size_t>(row - t.top - 1)] = std::string(xb::trim_right(line));
  }
}

/// The moves and sizes of a window being read; whether the key was one of them.
bool move_or_size(int code) {
  switch (code) {
    case key::Up:
    case key::CtrlUp: move_text_window(-1, 0); return true;
    case key::Down:
    case key::CtrlDown: move_text_window(1, 0); return true;
    case key::Left:
    case key::CtrlLeft: move_text_window(0, -1); return true;
    case key::Right:
    case key::CtrlRight: move_text_window(0, 1); return true;
    case key::AltUp: resize_text_window(-1, 0); return true;
    case key::AltDown: resize_text_window(1, 0); return true;
    case key::AltLeft: resize_text_window(0, -1); return true;
    case key::AltRight: resize_text_window(0, 1); return true;
    default: return false;
  }
}

}  // namespace

void show_text_window() {
  TextWindow& t = text();
  t.saved = scr().save(frame_of(t));
  t.shown = true;
  scr().box(frame_of(t), kSingleBox, scr().current_colour());
  refresh_text_window();
}

void hide_text_window() {
  TextWindow& t = text();
  if (!t.shown) return;
  scr().restore(frame_of(t), t.saved);
  t.shown = false;
  const Image& image = recorder().current;
  scr().set_pos(image.row, image.col);
  scr().set_cursor_shape(static_cast<xb::CursorShape>(std::clamp(image.shape, 0, xb::cursor_shape_count - 1)));
}

void refresh_text_window() {
  TextWindow& t = text();
  const std::string fill = fill_char();
  const std::size_t width = static_cast<std::size_t>(std::max(t.inner_width(), 0));
  for (int row = t.top + 1; row < t.bottom; ++row) {
    const std::size_t n = static_cast<std::size_t>(row - t.top - 1);
    std::string line = n < t.lines.size() ? t.lines[n].substr(0, width) : std::string();
    if (!fill.empty()) line.resize(width, fill[0]);
    scr().write(row, t.left + 1, line, scr().current_colour());
  }
  keep_cursor_off_frame(t);
  scr().set_pos(t.row, t.col);
  scr().set_cursor_shape(text_cursor(t));
}

void write_char(char c) {
  TextWindow& t = text();
  std::string& line = cursor_line();
  pad(line, t.place());
  if (t.insert || t.place() >= line.size()) {
    line.insert(std::min(t.place(), line.size()), 1, c);
  } else {
    line[t.place()] = c;
  }
  ++t.col;
  redraw();
}

void delete_char() {
  TextWindow& t = text();
  std::string& line = cursor_line();
  const bool beyond = t.place() >= line.size();
  pad(line, t.place());
  if (!beyond) {
    line.erase(t.place(), 1);
  } else if (t.line() + 1 < t.lines.size()) {
    line += t.lines[t.line() + 1];
    t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(t.line()) + 1);
    t.lines.emplace_back();
  }
  redraw();
}

void tab(bool forward) {
  TextWindow& t = text();
  const int column = t.col - t.left;
  if (!forward) {
    t.col = t.left + (column <= kTabWidth ? 1 : (column - 1) / kTabWidth * kTabWidth);
    redraw();
    return;
  }
  if (t.right - t.col <= kTabMargin) return;
  const int stop = (column / kTabWidth + 1) * kTabWidth;
  std::string& line = cursor_line();
  pad(line, t.place());
  const std::string fill = fill_char();
  if (!fill.empty()) line.insert(std::min(t.place(), line.size()), static_cast<std::size_t>(stop - column), fill[0]);
  t.col = t.left + stop;
  redraw();
}

void move_cursor(int rows, int cols) {
  TextWindow& t = text();
  const int row = t.row + rows;
  const int col = t.col + cols;
  if (row <= t.top || row >= t.bottom) return;
  t.row = row;
  t.col = col;
  if (col <= t.left) {
    if (t.row > t.top + 1) {
      --t.row;
      t.col = column_after(t, cursor_line());
    } else {
      t.col -= cols;
    }
  } else if (col >= t.right) {
    if (t.row < t.bottom - 1) {
      ++t.row;
      t.col = t.left + 1;
    } else {
      t.col -= cols;
    }
  }
  redraw();
}

void move_text_window(int rows, int cols) {
  TextWindow& t = text();
  const bool fits = (rows < 0 && t.top > 0) || (rows > 0 && t.bottom < scr().max_row()) || (cols < 0 && t.left > 0) ||
                    (cols > 0 && t.right < scr().max_col());
  if (!fits) return;
  if (t.shown) scr().restore(frame_of(t), t.saved);
  t.top += rows;
  t.bottom += rows;
  t.row += rows;
  t.left += cols;
  t.right += cols;
  t.col += cols;
  if (t.shown) show_text_window();
}

void resize_text_window(int rows, int cols) {
  TextWindow& t = text();
  const bool fits = (rows < 0 && t.bottom > t.top + 2) || (rows > 0 && t.bottom < scr().max_row()) ||
                    (cols < 0 && t.right > t.left + 2) || (cols > 0 && t.right < scr().max_col());
  if (!fits) return;
  if (t.shown) scr().restore(frame_of(t), t.saved);
  t.bottom += rows;
  t.right += cols;
  if (t.shown) show_text_window();
}

void cursor_to_line_start() {
  text().col = text().left + 1;
  redraw();
}

void cursor_to_line_end() {
  TextWindow& t = text();
  t.col = column_after(t, cursor_line());
  redraw();
}

void new_line() {
  TextWindow& t = text();
  if (t.insert) {
    std::string& line = cursor_line();
    const std::string rest = t.place() < line.size() ? line.substr(t.place()) : std::string();
    if (t.place() < line.size()) line.erase(t.place());
    t.lines.insert(t.lines.begin() + static_cast<std::ptrdiff_t>(t.line()) + 1, rest);
    t.lines.pop_back();
  }
  ++t.row;
  t.col = t.left + 1;
  redraw();
}

void delete_line() {
  TextWindow& t = text();
  t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(t.line()));
  t.lines.emplace_back();
  t.col = t.left + 1;
  redraw();
}

bool is_box(const std::string& screen, std::size_t corner, int& bottom_row, int& right_col) {
  if (!frame_cell(screen, corner, kTopLeft)) return false;
  const int top = static_cast<int>(corner / kRowBytes);
  const int left = static_cast<int>(corner % kRowBytes / kCellBytes);
  const int rows = static_cast<int>(screen.size() / kRowBytes);
  int right = left + 1;
  while (right < kScreenCols && frame_cell(screen, offset_of(top, right), kHorizontal)) ++right;
  if (right >= kScreenCols || !frame_cell(screen, offset_of(top, right), kTopRight)) return false;
  int bottom = top + 1;
  while (bottom < rows && frame_cell(screen, offset_of(bottom, right), kVertical)) ++bottom;
  if (bottom >= rows || !frame_cell(screen, offset_of(bottom, right), kBottomRight)) return false;
  for (int col = right - 1; col > left; --col)
    if (!frame_cell(screen, offset_of(bottom, col), kHorizontal)) return false;
  if (!frame_cell(screen, offset_of(bottom, left), kBottomLeft)) return false;
  for (int row = bottom - 1; row > top; --row)
    if (!frame_cell(screen, offset_of(row, left), kVertical)) return false;
  bottom_row = bottom;
  right_col = right;
  return true;
}

/// Shows the box found at `corner` and lets the user take it with Enter, move or size it, or go
/// on to the next box on the screen with Tab (round to the top, so there always is one). False
/// when left with Esc.
bool choose_box(const std::string& screen, std::size_t corner, TextWindow& t) {
  show_text_window();
  show_message(std::string(kReadHint));
  bool accepted = false;
  while (true) {
    const int code = scr().inkey(0);
    if (code == key::Enter) {
      accepted = true;
      break;
    }
    if (code == key::Esc) break;
    if (move_or_size(code)) {
      show_message(std::string(kReadHint));
      continue;
    }
    if (code == key::Tab) {
      hide_text_window();
      corner = find_box(screen, corner + kCellBytes, t).value_or(corner);
      show_text_window();
      show_message(std::string(kReadHint));
      continue;
    }
    scr().tone(kRefusalTone, kRefusalTicks);
  }
  hide_message();
  hide_text_window();
  return accepted;
}

/// The text window takes the lines inside the box chosen, its cursor at the first of them.
void take_box(TextWindow& t, const std::string& screen) {
  take_lines(t, screen);
  t.row = t.top + 1;
  t.col = t.left + 1;
  t.shown = true;
}

void read_text_window() {
  Recorder& r = recorder();
  const TextWindow remembered = r.text;
  hide_text_window();
  const std::string colours = scr().set_colours(kReadingColour);
  const xb::Cell fill = xb::rt().variables.find(kFillVariable);
  if (fill) *fill = xb::Value("");
  TextWindow& t = r.text;
  std::fill(t.lines.begin(), t.lines.end(), std::string());
  const std::string screen = r.current.screen;
  bool accepted = false;
  if (const std::optional<std::size_t> corner = find_box(screen, 0, t)) {
    accepted = choose_box(screen, *corner, t);
  } else {
    scr().tone(kRefusalTone, kRefusalTicks);
  }
  scr().set_colours(colours);
  if (fill) *fill = xb::Value(kFill);
  if (accepted) {
    take_box(t, screen);
    return;
  }
  const bool was_shown = remembered.shown;
  t = remembered;
  t.shown = was_shown;
}

}  // namespace qkit::demo
