/*
 * Drives a Windows console window, painting in a separate screen buffer so that the text that was
 * there before can come back at the end. present() compares the wanted cells with those last shown
 * and writes what differs; clearing valid_ makes the next call repaint everything. read() waits
 * for input records, and event_of() turns them into events or drops them. The file-wide `saved`
 * record holds what restoring the console takes, because the control handler and the exit hook run
 * without the object; it has room for one open console at a time.
 */
#include "runtime/os/windows/win32_console.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "runtime/os/windows/console_keys.hpp"
#include "runtime/screen/glyphs.hpp"

namespace xb::os {

namespace {

constexpr double milliseconds_per_second = 1000;
constexpr DWORD minimum_tone_hertz = 37;
constexpr DWORD maximum_tone_hertz = 32767;

// Cursor heights, in percent of the cell.
constexpr DWORD underline_cursor = 12;
constexpr DWORD half_cursor = 50;
constexpr DWORD block_cursor = 100;

/// What a clipboard character that the code page cannot show becomes.
constexpr char unknown_character = '?';
/// Another program may hold the clipboard for a moment.
constexpr int clipboard_tries = 5;
constexpr DWORD clipboard_pause_ms = 20;
/// The button bits of a mouse event; the high word carries the wheel's turn.
constexpr DWORD mouse_button_bits = 0xFFFF;

// Tries 5 times with a pause of 20 ms after each failure, so it gives up after about 100 ms. After
// true, the caller must call CloseClipboard.
bool open_clipboard() {
  // The console window owns what we put there: without an owner, the system takes nothing.
  for (int i = 0; i < clipboard_tries; ++i) {
    if (OpenClipboard(GetConsoleWindow())) return true;
    Sleep(clipboard_pause_ms);
  }
  return false;
}

// What the Ctrl handler needs to give the console back.
struct Saved {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE original = INVALID_HANDLE_VALUE;
  DWORD input_mode = 0;
  // True while our buffer and input mode are in force; give_back does nothing without it.
  bool active = false;
  bool lent = false;  ///< a command runs in the console
} saved;

// Called by close(), by the control handler and at exit. Whichever comes first restores the
// console, and the later ones find `active` false and leave it alone.
void give_back() {
  if (!saved.active) return;
  saved.active = false;
  SetConsoleActiveScreenBuffer(saved.original);
  SetConsoleMode(saved.input, saved.input_mode);
}

// Windows calls this on a thread of its own. TRUE ends the handling, so the program lives on;
// after FALSE the default handler ends the process without running destructors, so the console has
// to be restored before that.
BOOL WINAPI on_console_control(DWORD event) {
  // An interrupt typed while a command runs is the command's.
  if (saved.lent && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) return TRUE;
  give_back();
  return FALSE;  // and let the system end the program
}

class Win32Console : public Console {
 public:
  Win32Console(HANDLE input, HANDLE original);
  ~Win32Console() override { close(""); }

  std::string name() const override { return "WIN"; }
  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  bool paints() const override { return true; }
  void present(const CellBuffer& screen, Cursor cursor) override;
  void invalidate() override { valid_ = false; }
  void set_glyphs(const GlyphTable& glyphs) override {
    glyphs_ = glyphs;
    // The cells stay equal when only the glyphs change, so the comparison in present() would miss
    // it without a full repaint.
    valid_ = false;
  }
  std::optional<ConsoleEvent> read(double timeout) override;
  void write_output(std::string_view bytes) override;
  void tone(double hertz, double seconds) override;
  bool has_mouse() const override { return GetSystemMetrics(SM_MOUSEPRESENT) != 0; }
  void report_mouse(bool on) override;
  bool resize(int rows, int cols) override;
  bool has_clipboard() const override { return true; }
  std::string clipboard_text() override;
  bool set_clipboard_text(std::string_view bytes) override;
  void lend(bool lent) override;
  void close(std::string_view last_output) override;

 private:
  std::optional<ConsoleEvent> event_of(const INPUT_RECORD& record);
  void set_input_mode();
  std::uint8_t byte_of_character(wchar_t c) const;
  wchar_t character_of_byte(std::uint8_t byte) const;

  HANDLE input_;
  HANDLE original_;
  // The buffer we paint in; it equals original_ when no second buffer could be made.
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  int rows_ = 25;
  int cols_ = 80;
  bool open_ = false;
  bool mouse_ = false;
  // The cells last sent to the screen, trusted for comparison only while valid_ is true.
  CellBuffer shown_{1, 1};
  bool valid_ = false;
  DWORD buttons_ = 0;         ///< the mouse buttons held at the last mouse event
  std::vector<int> repeats_;  ///< further presses of a key held down
  GlyphTable glyphs_ = cp437_glyphs();
};

Win32Console::Win32Console(HANDLE input, HANDLE original) : input_(input), original_(original) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(original_, &info);
  // The size is that of the visible window, not of the buffer, which may hold many lines scrolled
  // out of sight. Both ends are inclusive: Top 100 and Bottom 129 make 30 rows.
  rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
  cols_ = info.srWindow.Right - info.srWindow.Left + 1;
  shown_ = CellBuffer(rows_, cols_);

  saved.input = input_;
  saved.original = original_;
  // Has to be read before set_input_mode() changes it: give_back and lend() put this mode back.
  GetConsoleMode(input_, &saved.input_mode);
  screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen_ == INVALID_HANDLE_VALUE) screen_ = original_;
  const COORD size{static_cast<SHORT>(cols_), static_cast<SHORT>(rows_)};
  SetConsoleScreenBufferSize(screen_, size);
  SetConsoleActiveScreenBuffer(screen_);
  // Set only after the handles and the mode are stored, and before the handler is installed, so
  // the handler finds a complete record.
  saved.active = true;
  SetConsoleCtrlHandler(on_console_control, TRUE);
  // The initializer of a static runs once, so the exit hook is registered a single time however
  // many consoles are opened.
  static const bool at_exit_registered = (std::atexit(give_back), true);
  (void)at_exit_registered;
  set_input_mode();
  open_ = true;
}

void Win32Console::set_input_mode() {
  // No line input, no echo, no Ctrl-C break; the mouse only while it is wanted (so that the
  // console's own selection works otherwise).
  DWORD mode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;
  if (mouse_) mode |= ENABLE_MOUSE_INPUT;
  SetConsoleMode(input_, mode);
}

// While the console is closed, the wish is only remembered.
void Win32Console::report_mouse(bool on) {
  mouse_ = on;
  if (open_) set_input_mode();
}

bool Win32Console::resize(int rows, int cols) {
  if (!open_ || rows > std::numeric_limits<SHORT>::max() || cols > std::numeric_limits<SHORT>::max()) return false;
  // The window must always fit in the buffer: shrink it first, then size the buffer, then
  // let the window show all of it.
  const SMALL_RECT smaller{0, 0, static_cast<SHORT>(std::min(cols, cols_) - 1),
                           static_cast<SHORT>(std::min(rows, rows_) - 1)};
  // Going from 25 by 80 to 43 by 60, `smaller` covers 25 rows and 60 columns, which fits both the
  // old buffer and the new one. The corners are inclusive, hence the - 1.
  const SMALL_RECT whole{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
  if (!SetConsoleWindowInfo(screen_, TRUE, &smaller) ||
      !SetConsoleScreenBufferSize(screen_, COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)}) ||
      !SetConsoleWindowInfo(screen_, TRUE, &whole)) {
    // Any of the three steps may have failed. rows_ and cols_ are still the old size here, so the
    // old buffer and window can be set again from them.
    const SMALL_RECT before{0, 0, static_cast<SHORT>(cols_ - 1), static_cast<SHORT>(rows_ - 1)};
    SetConsoleScreenBufferSize(screen_, COORD{static_cast<SHORT>(cols_), static_cast<SHORT>(rows_)});
    SetConsoleWindowInfo(screen_, TRUE, &before);
    return false;
  }
  rows_ = rows;
  cols_ = cols;
  // The new record is blank and does not match the screen, so valid_ must go false with it.
  shown_ = CellBuffer(rows_, cols_);
  valid_ = false;
  return true;
}

std::uint8_t Win32Console::byte_of_character(wchar_t c) const {
  // Line ends and tabs stay what they are; the glyphs of control bytes are shown, not typed.
  if (c < L' ') return static_cast<std::uint8_t>(c);
  // A character outside the glyph table becomes '?', so each character still gives exactly one
  // byte.
  return byte_of(glyphs_, c).value_or(static_cast<std::uint8_t>(unknown_character));
}

wchar_t Win32Console::character_of_byte(std::uint8_t byte) const {
  if (byte < ' ') return static_cast<wchar_t>(byte);
  return static_cast<wchar_t>(glyphs_[byte]);
}

// An empty result means no text on the clipboard or a clipboard that could not be opened. The data
// stays the clipboard's property: it is copied and unlocked before closing, and not freed.
std::string Win32Console::clipboard_text() {
  std::string bytes;
  if (!open_clipboard()) return bytes;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      for (const wchar_t* c = text; *c; ++c) bytes += static_cast<char>(byte_of_character(*c));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

// The block is filled before the clipboard is opened, which keeps the clipboard busy only briefly
// and leaves its old contents alone when memory runs out. On every path that fails after the
// allocation, the block is still ours and is freed.
bool Win32Console::set_clipboard_text(std::string_view bytes) {
  // The clipboard requires movable memory; the extra character is the closing zero.
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (bytes.size() + 1) * sizeof(wchar_t));
  if (!data) return false;
  auto* text = static_cast<wchar_t*>(GlobalLock(data));
  if (!text) {
    GlobalFree(data);
    return false;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = character_of_byte(static_cast<std::uint8_t>(bytes[i]));
  text[bytes.size()] = L'\0';
  GlobalUnlock(data);
  if (!open_clipboard()) {
    GlobalFree(data);
    return false;
  }
  EmptyClipboard();
  // Once set, the data belongs to the clipboard.
  const bool set = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
  if (!set) GlobalFree(data);
  CloseClipboard();
  return set;
}

// Called with true before a command runs and with false after it. The flag is set before the input
// mode changes, because the restored mode can turn Ctrl+C into an interrupt again, which the
// handler must then leave to the command.
void Win32Console::lend(bool lent) {
  if (!open_) return;
  saved.lent = lent;
  if (lent) {
    // The command sees the console as the program found it: its text, line input, echo.
    SetConsoleActiveScreenBuffer(original_);
    SetConsoleMode(input_, saved.input_mode);
    return;
  }
  SetConsoleActiveScreenBuffer(screen_);
  set_input_mode();
  // Forces the next present() to send every cell instead of relying on what was shown before the
  // command.
  valid_ = false;
}

void Win32Console::present(const CellBuffer& screen, Cursor cursor) {
  if (!open_) return;
  // The given screen may differ in size from the window; only the part common to both is painted.
  const int rows = std::min(screen.rows(), rows_);
  const int cols = std::min(screen.cols(), cols_);
  std::vector<CHAR_INFO> line(static_cast<std::size_t>(cols));
  for (int row = 0; row < rows; ++row) {
    // Each row is written as one stretch from its first to its last changed cell: changes in
    // columns 3 and 10 send the 8 cells from 3 to 10, unchanged ones included. An unchanged row
    // sends nothing.
    int first = -1, last = -1;
    for (int col = 0; col < cols; ++col) {
      if (valid_ && shown_.at(row, col) == screen.at(row, col)) continue;
      if (first < 0) first = col;
      last = col;
    }
    if (first < 0) continue;
    for (int col = first; col <= last; ++col) {
      const ScreenCell cell = screen.at(row, col);
      line[col - first].Char.UnicodeChar = static_cast<WCHAR>(glyphs_[cell.character]);
      line[col - first].Attributes = cell.attribute;
      // The record follows each cell sent, so the next comparison starts from this picture.
      shown_.put(row, col, cell);
    }
    const COORD size{static_cast<SHORT>(last - first + 1), 1};
    SMALL_RECT target{static_cast<SHORT>(first), static_cast<SHORT>(row), static_cast<SHORT>(last),
                      static_cast<SHORT>(row)};
    WriteConsoleOutputW(screen_, line.data(), size, COORD{0, 0}, &target);
  }
  valid_ = true;
  CONSOLE_CURSOR_INFO shape{underline_cursor, TRUE};
  switch (cursor.shape) {
    case CursorShape::Hidden: shape.bVisible = FALSE; break;
    case CursorShape::Normal: break;
    case CursorShape::Block: shape.dwSize = block_cursor; break;
    // Any shape not named above gets the half-height cursor.
    default: shape.dwSize = half_cursor; break;
  }
  SetConsoleCursorInfo(screen_, &shape);
  SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(cursor.col), static_cast<SHORT>(cursor.row)});
}

// Turns one record into an event, or gives nothing for records the program does not see, such as
// key releases, lone Shift or Ctrl presses and size changes. Along the way it updates buttons_,
// repeats_ and valid_.
std::optional<ConsoleEvent> Win32Console::event_of(const INPUT_RECORD& record) {
  if (record.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    if (!k.bKeyDown) return std::nullopt;
    const int code = key_code(k, glyphs_);
    if (code == key::None) return std::nullopt;
    // One record can stand for several presses: a count of 3 returns one event now and leaves two
    // codes for the next calls of read().
    for (WORD i = 1; i < k.wRepeatCount; ++i) repeats_.push_back(code);
    return ConsoleEvent{ConsoleEvent::Kind::Key, code, {}};
  }
  if (record.EventType == MOUSE_EVENT) {
    const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
    MouseReport report;
    report.row = m.dwMousePosition.Y;
    report.col = m.dwMousePosition.X;
    if (m.dwEventFlags & MOUSE_WHEELED) {
      // The wheel's turn is a signed number in the high word; without the cast to SHORT a backward
      // turn would look like a large positive one.
      report.action =
          static_cast<SHORT>(HIWORD(m.dwButtonState)) > 0 ? MouseAction::WheelForward : MouseAction::WheelBackward;
      return ConsoleEvent{ConsoleEvent::Kind::Mouse, 0, report};
    }
    if (m.dwEventFlags & MOUSE_HWHEELED) return std::nullopt;  // no sideways scrolling
    const DWORD held = m.dwButtonState & mouse_button_bits;
    // A record tells which buttons are down, not which one changed, so it is compared with the
    // last state. With left held (1) and right added (3), pressed is 3 & ~1 = 2, the right button;
    // letting go of left then gives released = 3 & ~2 = 1.
    const DWORD pressed = held & ~buttons_;
    const DWORD released = buttons_ & ~held;
    buttons_ = held;
    // When several buttons change in one record only one is reported: left before right, and any
    // other as the middle one.
    auto button_of = [](DWORD bits) {
      if (bits & FROM_LEFT_1ST_BUTTON_PRESSED) return MouseButton::Left;
      if (bits & RIGHTMOST_BUTTON_PRESSED) return MouseButton::Right;
      return MouseButton::Middle;
    };
    if (pressed) {
      report.action = MouseAction::Press;
      report.button = button_of(pressed);
    } else if (released) {
      report.action = MouseAction::Release;
      report.button = button_of(released);
    } else {
      report.action = MouseAction::Move;
    }
    return ConsoleEvent{ConsoleEvent::Kind::Mouse, 0, report};
  }
  // Gives no event itself; read() sees the cleared flag and repaints.
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) valid_ = false;
  return std::nullopt;
}

// Waits for the next event. A negative timeout waits without limit, and 0 takes only what is
// already there. An empty result means the time ran out; a failed wait or read comes back as
// InputEnded.
std::optional<ConsoleEvent> Win32Console::read(double timeout) {
  // Kept presses go out before new input is looked at, which preserves the order of typing.
  if (!repeats_.empty()) {
    const int code = repeats_.front();
    repeats_.erase(repeats_.begin());
    return ConsoleEvent{ConsoleEvent::Kind::Key, code, {}};
  }
  const ULONGLONG start = GetTickCount64();
  while (true) {
    DWORD wait = INFINITE;
    if (timeout >= 0) {
      // Worked out anew in each round, so records that give no event do not restart the wait: with
      // a timeout of 2 seconds and a key release after 500 ms, 1500 ms are left.
      const double left = timeout * milliseconds_per_second - static_cast<double>(GetTickCount64() - start);
      wait = left > 0 ? static_cast<DWORD>(left) : 0;
    }
    const DWORD woke = WaitForSingleObject(input_, wait);
    if (woke == WAIT_TIMEOUT) return std::nullopt;
    if (woke != WAIT_OBJECT_0) return ConsoleEvent{ConsoleEvent::Kind::InputEnded, 0, {}};
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got)) return ConsoleEvent{ConsoleEvent::Kind::InputEnded, 0, {}};
    if (got == 0) continue;
    if (auto event = event_of(record)) return event;
    if (!valid_) {
      // present() writes to shown_ while it reads its argument, so it is given a copy.
      const CellBuffer was = shown_;
      present(was, Cursor{});
    }
  }
}

void Win32Console::write_output(std::string_view bytes) {
  DWORD put = 0;
  WriteConsoleA(screen_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
}

void Win32Console::tone(double hertz, double seconds) {
  const DWORD frequency = static_cast<DWORD>(hertz);
  const DWORD duration = static_cast<DWORD>(seconds * milliseconds_per_second);
  // Beep accepts only this range. A frequency outside it becomes a silence of the same length, so
  // the timing holds either way.
  if (frequency >= minimum_tone_hertz && frequency <= maximum_tone_hertz)
    Beep(frequency, duration);
  else
    Sleep(duration);
}

// Harmless to call twice, so the destructor may follow an explicit close. The original buffer is
// made active before ours is closed, and the last output goes to the original, where it stays
// readable after the program ends.
void Win32Console::close(std::string_view last_output) {
  if (!open_) return;
  open_ = false;
  give_back();
  SetConsoleCtrlHandler(on_console_control, FALSE);
  // The original buffer is not ours to close, and the last output below still needs it.
  if (screen_ != original_) CloseHandle(screen_);
  if (!last_output.empty()) {
    std::string text;
    for (char c : last_output) {
      if (c == '\n') text += '\r';
      text += c;
    }
    text += "\r\n";
    DWORD put = 0;
    WriteConsoleA(original_, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
  }
}

}  // namespace

// GetConsoleMode succeeds only on console handles, so redirected input or output gives null here.
// The handles are the standard ones, and the console object borrows them.
std::unique_ptr<Console> open_win32_console() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode) || !GetConsoleMode(output, &mode)) return nullptr;
  return std::make_unique<Win32Console>(input, output);
}

}  // namespace xb::os
