/*
 * Joins one console to a cell buffer, a cursor and a key queue. Drawing calls change the cells and
 * then go through refresh, which presents them unless a hold is open. Input runs the other way:
 * pump reads one console event, turns a mouse report into a code and appends it to the queue, and
 * take hands queued codes to inkey or next_key according to the event mask. The console and the
 * buffer are made together on first use and dropped together, so code that finds one set may rely
 * on the other.
 */
#include "runtime/screen/screen.hpp"

#include <algorithm>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/glyphs.hpp"
#include "runtime/values/code_pages.hpp"

namespace xb {

namespace {

// Must be negative: pump passes it on to the console's read, where 0 would be a poll that returns
// at once.
constexpr double wait_without_limit = -1;
constexpr double seconds_per_tick = 1 / 18.2;
constexpr std::uint8_t bell = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t line_feed = 10;
constexpr std::uint8_t carriage_return = 13;
/// A bell in console output sounds like this.
constexpr double bell_hertz = 800;
// At 18.2 ticks to the second, 2 ticks last about 0.11 seconds.
constexpr double bell_ticks = 2;

}  // namespace

Screen::~Screen() { close(); }

// Does nothing when no console is open, so the destructor may run it again after an explicit
// close.
void Screen::close() {
  if (!console_) return;
  console_->close(last_output());
  console_.reset();
  cells_.reset();
}

// Typeahead and the end-of-input mark belong to the old console and are dropped, while holds,
// colours and the event mask carry over. The new console must be told about the mouse here,
// because set_event_mask speaks to a console only when the setting changes. Clearing glyph_page_
// makes the next refresh send the glyphs again.
void Screen::use_console(std::unique_ptr<Console> console) {
  if (console_) console_->close("");
  console_ = std::move(console);
  glyph_page_ = nullptr;
  cells_ = std::make_unique<CellBuffer>(console_->rows(), console_->cols());
  cursor_ = {};
  input_ended_ = false;
  typeahead_.clear();
  console_->report_mouse((event_mask_ & event_mask::Mouse) != 0);
  refresh();
}

Console& Screen::console() {
  if (!console_) use_console(open_console(default_console_driver()));
  return *console_;
}

CellBuffer& Screen::cells() {
  // Called for its effect: opening the console is what creates cells_.
  console();
  return *cells_;
}

// Comparing with rows() and cols() already opens the console if none is open. The new buffer takes
// its size from the console after the resize, not from the arguments. The cursor keeps its shape.
bool Screen::set_mode(int rows, int cols) {
  if (rows == this->rows() && cols == this->cols()) return true;
  if (rows < 1 || cols < 1 || !console().resize(rows, cols)) return false;
  cells_ = std::make_unique<CellBuffer>(console_->rows(), console_->cols());
  cursor_.row = cursor_.col = 0;
  console_->invalidate();
  refresh();
  return true;
}

void Screen::set_pos(int row, int col) {
  cursor_.row = std::clamp(row, 0, max_row());
  // The limit is cols(), not max_col(): on an 80-column screen column 80 is allowed and means that
  // the row is full.
  cursor_.col = std::clamp(col, 0, cols());
  changed();
}

void Screen::set_cursor_shape(CursorShape shape) {
  cursor_.shape = shape;
  changed();
}

std::string Screen::set_colours(std::string_view list) {
  std::string before = colours_.text();
  colours_.set(list);
  return before;
}

void Screen::write(int row, int col, std::string_view bytes, Attribute attribute) {
  cells().write(row, col, bytes, attribute);
  changed();
}

void Screen::write_at_cursor(std::string_view bytes, Attribute attribute) {
  const int end = cells().write(cursor_.row, cursor_.col, bytes, attribute);
  cursor_.col = std::clamp(end, 0, cols());
  changed();
}

void Screen::fill(Rect area, Attribute attribute, std::uint8_t character) {
  cells().fill(area, {character, attribute});
  changed();
}

void Screen::box(Rect area, std::string_view frame, Attribute attribute) {
  cells().box(area, frame, attribute);
  changed();
}

void Screen::scroll(Rect area, int rows, int cols, Attribute attribute) {
  cells().scroll(area, rows, cols, attribute);
  changed();
}

std::string Screen::save(Rect area) { return cells().save(area); }

void Screen::restore(Rect area, std::string_view saved) {
  cells().restore(area, saved);
  changed();
}

// Only the release that brings the count to 0 presents: after two holds, the first release returns
// 1 and shows nothing. A release without a hold leaves the count at 0.
int Screen::release() {
  if (holds_ > 0 && --holds_ == 0) refresh();
  return holds_;
}

// Pages are compared by address, so the glyphs are sent only when another page object is in use.
// Needs an open console, which both callers make sure of.
void Screen::follow_terminal_page() {
  const CodePage* page = &terminal_code_page();
  if (page == glyph_page_) return;
  glyph_page_ = page;
  console_->set_glyphs(glyphs_for(*page));
}

void Screen::refresh() {
  if (holds_ > 0 || !console_) return;
  follow_terminal_page();
  // Works on a copy, so that a cursor just beyond the right edge is shown on the last column while
  // cursor_ keeps its real column for the next output.
  Cursor shown = cursor_;
  shown.col = std::min(shown.col, max_col());
  console_->present(*cells_, shown);
}

// --- Console output.

void Screen::console_write(std::string_view bytes) {
  // Kept before the branch, so that last_output has the text for both painted and unpainted
  // consoles.
  keep_output(bytes);
  if (!console().paints()) {
    console_->write_output(bytes);
    return;
  }
  ++holds_;  // one present for the whole text
  for (char c : bytes) console_byte(static_cast<std::uint8_t>(c));
  release();
}

// Does not present by itself; the release at the end of console_write does. On the last row the
// cursor stays where it is and the cells scroll instead.
void Screen::console_newline() {
  cursor_.col = 0;
  if (cursor_.row < max_row()) {
    ++cursor_.row;
  } else {
    cells().scroll(whole(), 1, 0, current_colour());
  }
}

void Screen::console_byte(std::uint8_t byte) {
  switch (byte) {
    case carriage_return: cursor_.col = 0; return;
    case line_feed: console_newline(); return;
    case backspace: cursor_.col = std::max(cursor_.col - 1, 0); return;
    case bell: tone(bell_hertz, bell_ticks); return;
    default: break;
  }
  // Wrapping waits for the next printable byte. After exactly 80 bytes on an 80-column row the
  // cursor stands at column 80, so a CR LF that follows moves down one row and leaves no blank row
  // between.
  if (cursor_.col >= cols()) console_newline();
  cells().put(cursor_.row, cursor_.col++, {byte, current_colour()});
  changed();
}

// The deque starts with one empty line and loses its front only after a line was added, so back()
// is always valid.
void Screen::keep_output(std::string_view bytes) {
  constexpr std::size_t kept_lines = 25;
  for (char c : bytes) {
    if (c == '\n') {
      output_lines_.emplace_back();
      if (output_lines_.size() > kept_lines) output_lines_.pop_front();
    } else if (c != '\r') {
      output_lines_.back() += c;
    }
  }
}

std::string Screen::last_output() const {
  std::string text;
  for (std::size_t i = 0; i < output_lines_.size(); ++i) {
    if (i) text += '\n';
    text += output_lines_[i];
  }
  // Console output begins its lines with the line end: drop the empty first line.
  if (!text.empty() && text.front() == '\n') text.erase(0, 1);
  return text;
}

// --- Keys.

int Screen::mouse_code(const MouseReport& report) {
  // Worked out before the stored position is overwritten. Every report updates that position,
  // wheel and button reports included.
  const bool moved = report.row != mouse_row_ || report.col != mouse_col_;
  mouse_row_ = report.row;
  mouse_col_ = report.col;
  switch (report.action) {
    case MouseAction::WheelForward: return key::WheelForward;
    case MouseAction::WheelBackward: return key::WheelBackward;
    case MouseAction::Move: return moved ? key::MouseMove : key::None;
    case MouseAction::Release: {
      MouseButton button = report.button;
      // A release that names no button is matched to the one held: left first, then right, and
      // middle when neither is down.
      if (button == MouseButton::None)
        button = left_down_ ? MouseButton::Left : right_down_ ? MouseButton::Right : MouseButton::Middle;
      if (button == MouseButton::Left) left_down_ = false;
      if (button == MouseButton::Right) right_down_ = false;
      return button == MouseButton::Left ? key::LeftUp : button == MouseButton::Right ? key::RightUp : key::MiddleUp;
    }
    case MouseAction::Press: break;
  }
  const double now = rt().clock().elapsed();
  // Left presses on one cell at 1.0, 1.3 and 1.5 seconds give LeftDown, LeftDoubleClick and
  // LeftDown, because the double click clears last_press_.
  const bool twice = last_press_.button == report.button && last_press_.row == report.row &&
                     last_press_.col == report.col && now - last_press_.at <= double_click_seconds;
  // A third press starts a new pair.
  last_press_ = twice ? Press{} : Press{report.button, now, report.row, report.col};
  switch (report.button) {
    case MouseButton::Left: left_down_ = true; return twice ? key::LeftDoubleClick : key::LeftDown;
    case MouseButton::Right: right_down_ = true; return twice ? key::RightDoubleClick : key::RightDown;
    default: return twice ? key::MiddleDoubleClick : key::MiddleDown;
  }
}

// True means that an event was read, not that a key was queued: a move within the same cell or the
// end of input adds nothing. Callers therefore look in the queue again after each call.
bool Screen::pump(double timeout) {
  if (input_ended_) {
    // Keeps a timed wait at its full length although no event can come any more.
    if (timeout > 0) rt().clock().sleep(timeout);
    return false;
  }
  Console& input = console();
  refresh();
  follow_terminal_page();  // typed letters too, while the display is held
  const std::optional<ConsoleEvent> event = input.read(timeout);
  if (!event) return false;
  switch (event->kind) {
    case ConsoleEvent::Kind::InputEnded: input_ended_ = true; break;
    case ConsoleEvent::Kind::Key: typeahead_.push_back(event->key); break;
    case ConsoleEvent::Kind::Mouse:
      if (const int code = mouse_code(event->mouse)) typeahead_.push_back(code);
      break;
  }
  return true;
}

// Events that the mask refuses are dropped even when `remove` is false. With mask 128 and 1001, 65
// waiting, the mouse move is discarded and 65 is returned.
int Screen::take(int mask, bool remove) {
  while (!typeahead_.empty()) {
    const int code = typeahead_.front();
    if (event_mask::bit_of(code) & mask) {
      if (remove) typeahead_.pop_front();
      return code;
    }
    typeahead_.pop_front();
  }
  return key::None;
}

int Screen::inkey(std::optional<double> seconds, std::optional<int> mask) {
  const int wanted = mask.value_or(event_mask_);
  // A negative time counts as no limit, like 0; an absent one leaves the deadline at the present
  // moment, which makes a poll.
  const bool without_limit = seconds && *seconds <= 0;
  os::Clock& clock = rt().clock();
  const double deadline = clock.elapsed() + (seconds && *seconds > 0 ? *seconds : 0);
  while (true) {
    if (const int code = take(wanted, true)) {
      last_key_ = code;
      return code;
    }
    // Tested after take, so keys still queued are delivered before the Esc that stands for ended
    // input.
    if (input_ended_ && without_limit) {
      last_key_ = key::Esc;
      return key::Esc;
    }
    // Recomputed on each pass, since refused events use up time: a move at 0.5 seconds into a
    // 2-second wait leaves 1.5.
    const double remaining = without_limit ? wait_without_limit : std::max(deadline - clock.elapsed(), 0.0);
    // A poll, or a wait whose time is up, still takes every event already there.
    if (!pump(remaining) && !without_limit) return key::None;
  }
}

// Pumps without waiting until a wanted code turns up or the console has nothing more. The last key
// is not changed.
int Screen::next_key(std::optional<int> mask) {
  const int wanted = mask.value_or(event_mask_);
  while (true) {
    if (const int code = take(wanted, false)) return code;
    if (!pump(0)) return key::None;
  }
}

void Screen::stuff(const std::vector<int>& codes) {
  typeahead_.clear();
  put_keys(codes);
}

void Screen::put_keys(const std::vector<int>& codes) {
  typeahead_.insert(typeahead_.end(), codes.begin(), codes.end());
}

void Screen::put_keys_first(const std::vector<int>& codes) {
  // Inserted as a block, so the codes keep their order: 65, 66 put before a waiting 67 are read as
  // 65, 66, 67.
  typeahead_.insert(typeahead_.begin(), codes.begin(), codes.end());
}

void Screen::set_event_mask(int mask) {
  const bool mouse_before = (event_mask_ & event_mask::Mouse) != 0;
  event_mask_ = mask;
  const bool mouse_now = (mask & event_mask::Mouse) != 0;
  // With no console open the mask is only stored; use_console passes it on later.
  if (console_ && mouse_before != mouse_now) console_->report_mouse(mouse_now);
}

Value Screen::key_action(int code) const {
  const auto found = key_actions_.find(code);
  return found == key_actions_.end() ? Value() : found->second.action;
}

Value Screen::key_condition(int code) const {
  const auto found = key_actions_.find(code);
  return found == key_actions_.end() ? Value() : found->second.condition;
}

Value Screen::set_key_action(int code, Value action, Value condition) {
  // Copied before the entry is erased or overwritten. Removing an action removes its condition
  // too.
  Value before = key_action(code);
  if (action.is_nil())
    key_actions_.erase(code);
  else
    key_actions_[code] = {std::move(action), std::move(condition)};
  return before;
}

void Screen::tone(double hertz, double ticks) { console().tone(hertz, std::max(ticks, 0.0) * seconds_per_tick); }

Screen& screen() { return rt().state<Screen>(); }

}  // namespace xb
