/*
 * A console driven by a script, for tests. Builder calls queue events with due times on the
 * runtime's clock, and read delivers them in order, sleeping on that clock until each is due.
 * Presented cells are copied into a buffer of its own, from which the text can be read back.
 */
#include "runtime/screen/test_console.hpp"

#include <algorithm>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"

namespace xb {

namespace {

std::string without_trailing_blanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Starting from the current time makes events added without after() due at once.
TestConsole::TestConsole(int rows, int cols, bool paints)
    : paints_(paints), shown_(rows, cols), next_due_(rt().clock().elapsed()) {}

// Events share one due time until after() moves it on, and they are read strictly from the front.
TestConsole& TestConsole::add(ConsoleEvent event) {
  script_.push_back({next_due_, event});
  return *this;
}

TestConsole& TestConsole::key(int code) { return add({ConsoleEvent::Kind::Key, code, {}}); }

TestConsole& TestConsole::keys(std::initializer_list<int> codes) {
  for (int code : codes) key(code);
  return *this;
}

TestConsole& TestConsole::type(std::string_view text) {
  // Without the cast, a byte of 255 could become -1 where char is signed, which is the code of F2.
  for (char c : text) key(static_cast<unsigned char>(c));
  return *this;
}

TestConsole& TestConsole::mouse(MouseAction action, MouseButton button, int row, int col) {
  ConsoleEvent e{ConsoleEvent::Kind::Mouse, 0, {action, button, row, col}};
  return add(e);
}

// Two clicks on one cell without after() between them fall within the double-click time when read
// together, so the second press becomes LeftDoubleClick.
TestConsole& TestConsole::click(int row, int col) {
  mouse(MouseAction::Press, MouseButton::Left, row, col);
  return mouse(MouseAction::Release, MouseButton::Left, row, col);
}

TestConsole& TestConsole::after(double seconds) {
  // Counts from the later of the last due time and now: with next_due_ at 3 and the clock at 5,
  // after(2) gives 7.
  next_due_ = std::max(next_due_, rt().clock().elapsed()) + seconds;
  return *this;
}

TestConsole& TestConsole::end_input() { return add({ConsoleEvent::Kind::InputEnded, 0, {}}); }

TestConsole& TestConsole::clipboard(std::string_view bytes) {
  clipboard_ = std::string(bytes);
  return *this;
}

TestConsole& TestConsole::resizable() {
  resizable_ = true;
  return *this;
}

bool TestConsole::resize(int rows, int cols) {
  if (!resizable_) return Console::resize(rows, cols);
  shown_ = CellBuffer(rows, cols);
  return true;
}

bool TestConsole::set_clipboard_text(std::string_view bytes) {
  // Setting fails until clipboard() has given the console a clipboard, even an empty one.
  if (!clipboard_) return false;
  clipboard_ = std::string(bytes);
  return true;
}

std::string TestConsole::row_text(int row) const { return without_trailing_blanks(shown_.row_text(row)); }

// Blank rows at the end are dropped but those between are kept: rows "A", "", "B", "" give "A", an
// empty line and "B".
std::string TestConsole::text() const {
  std::string all;
  for (int row = 0; row < shown_.rows(); ++row) {
    if (row) all += '\n';
    all += row_text(row);
  }
  while (!all.empty() && all.back() == '\n') all.pop_back();
  return all;
}

void TestConsole::present(const CellBuffer& screen, Cursor cursor) {
  // Counts the cells changed by this present alone, while presents_ grows even when nothing
  // differs.
  cells_sent_ = 0;
  for (int row = 0; row < screen.rows() && row < shown_.rows(); ++row)
    for (int col = 0; col < screen.cols() && col < shown_.cols(); ++col)
      if (!(shown_.at(row, col) == screen.at(row, col))) {
        shown_.put(row, col, screen.at(row, col));
        ++cells_sent_;
      }
  cursor_ = cursor;
  ++presents_;
}

std::optional<ConsoleEvent> TestConsole::read(double timeout) {
  os::Clock& clock = rt().clock();
  const double now = clock.elapsed();
  if (script_.empty()) {
    // A wait without limit on an empty script could never finish, so it reports the end of input,
    // and inkey then answers Esc.
    if (timeout < 0) return ConsoleEvent{ConsoleEvent::Kind::InputEnded, 0, {}};
    clock.sleep(timeout);
    return std::nullopt;
  }
  const double due = script_.front().due;
  // An event due exactly at the end of the wait is still delivered: at time 10 with a timeout of
  // 2, one due at 12 is returned and one due at 12.5 is not.
  if (timeout >= 0 && due > now + timeout) {
    clock.sleep(timeout);
    return std::nullopt;
  }
  if (due > now) clock.sleep(due - now);
  ConsoleEvent event = script_.front().event;
  script_.pop_front();
  return event;
}

bool TestConsole::may_have_input() { return !script_.empty() && script_.front().due <= rt().clock().elapsed(); }

void TestConsole::tone(double hertz, double seconds) {
  tones_.emplace_back(hertz, seconds);
  // Lets the tone take its time on the clock, so events scheduled meanwhile become due.
  rt().clock().sleep(seconds);
}

void TestConsole::close(std::string_view last_output) {
  closed_ = true;
  last_output_ = last_output;
}

// The screen owns the console, so the returned reference holds only until that console is closed
// or replaced.
TestConsole& use_test_console(int rows, int cols, bool paints) {
  auto console = std::make_unique<TestConsole>(rows, cols, paints);
  TestConsole& made = *console;
  screen().use_console(std::move(console));
  return made;
}

}  // namespace xb
