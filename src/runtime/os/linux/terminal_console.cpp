/*
 * Paints a cell buffer on a terminfo terminal and reads its keys and mouse. The constructor loads
 * the capabilities, finds the size and enters raw mode; present() then sends the cells that differ
 * from shown_, the copy of what the terminal holds. Signal handlers for a resize or a continue set
 * flags, which take_signals() turns into a new size or a full repaint during present() and read().
 * What is needed to give the terminal back lies in the global restore_data, filled before the
 * handlers are installed, so that close(), exit and an ending signal share one way out.
 */
#include "runtime/os/linux/terminal_console.hpp"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX, not in <csignal>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/os/linux/terminal_input.hpp"
#include "runtime/screen/glyphs.hpp"

// terminfo last: its header defines many lower-case macros.
#include <curses.h>
#include <term.h>
#undef tone  // a terminfo capability of that name would hide the Console member

namespace xb::os {

namespace {

constexpr int fallback_rows = 25;
constexpr int fallback_cols = 80;
constexpr int bright_bit = 8;
constexpr int sixteen_colours = 16;
constexpr int eight_colours = 8;
/// The ANSI colour number of each of the eight DOS colours.
constexpr std::array<int, 8> ansi_of_dos = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view mouse_on = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouse_off = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
/// Keys whose byte cannot carry their modifiers (Ctrl-Enter, Ctrl-Backspace) are reported
/// with them while this mode is on; terminals that lack it ignore both texts.
constexpr std::string_view modified_keys_on = "\x1b[>4;1m";
constexpr std::string_view modified_keys_off = "\x1b[>4;0m";

// Cursor styles of the "Ss" capability.
constexpr int style_blinking_block = 1;
constexpr int style_blinking_underline = 3;

// --- What a signal handler needs: plain data, written before the handlers are installed.

constexpr std::size_t restore_capacity = 512;
// Fixed storage, because a signal handler may not allocate or touch a std::string that is being
// changed.
struct RestoreData {
  volatile sig_atomic_t active = 0;
  termios saved{};
  char text[restore_capacity] = {};
  std::size_t length = 0;
};
RestoreData restore_data;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;

/// Every signal whose default action ends the program.
constexpr std::array ending_signals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE,
                                       SIGILL,  SIGABRT, SIGTRAP, SIGSYS,  SIGPIPE,   SIGALRM, SIGUSR1,
                                       SIGUSR2, SIGXCPU, SIGXFSZ, SIGIO,   SIGVTALRM, SIGPROF, SIGPWR};

/// The handler's own stack, so that a program whose stack ran out still restores.
constexpr std::size_t signal_stack_size = 64 * 1024;
alignas(16) char signal_stack[signal_stack_size];

/// Gives the terminal back: the restoring text, then the saved modes. Safe in a signal
/// handler (write and tcsetattr only), and harmless when called twice.
void restore_terminal() {
  if (!restore_data.active) return;
  // Cleared first, so that a later call, such as the one from atexit after close(), does nothing.
  restore_data.active = 0;
  std::size_t done = 0;
  while (done < restore_data.length) {
    const ssize_t put = ::write(STDOUT_FILENO, restore_data.text + done, restore_data.length - done);
    if (put <= 0 && errno != EINTR) break;
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_data.saved);
}

// The signal is blocked while its handler runs, so the raised one arrives when the handler
// returns, now with the default action. The parent process thus sees the true cause of the end.
void on_ending_signal(int number) {
  restore_terminal();
  ::signal(number, SIG_DFL);
  ::raise(number);
}

// Just a flag: asking for the size and repainting are not fit for a signal handler, so
// take_signals() does them later.
void on_resize(int) { resized = 1; }
void on_continue(int) { continued = 1; }

void install_handlers() {
  stack_t stack{};
  stack.ss_sp = signal_stack;
  stack.ss_size = signal_stack_size;
  ::sigaltstack(&stack, nullptr);
  struct sigaction ending {};
  ending.sa_handler = on_ending_signal;
  // Without this flag the handler would run on the normal stack and the alternate one would go
  // unused.
  ending.sa_flags = SA_ONSTACK;
  sigemptyset(&ending.sa_mask);
  for (int number : ending_signals) {
    // A signal that the program was started with ignored stays ignored.
    struct sigaction found {};
    if (::sigaction(number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    ::sigaction(number, &ending, nullptr);
  }
  // SA_RESTART is not set, so a write can return early with EINTR; the write loops here try again.
  struct sigaction flag {};
  sigemptyset(&flag.sa_mask);
  flag.sa_handler = on_resize;
  ::sigaction(SIGWINCH, &flag, nullptr);
  flag.sa_handler = on_continue;
  ::sigaction(SIGCONT, &flag, nullptr);
}

void remove_handlers() {
  for (int number : ending_signals) {
    struct sigaction found {};
    // Resets just the signals that still have our handler; those left ignored by
    // install_handlers() stay ignored.
    if (::sigaction(number, nullptr, &found) == 0 && found.sa_handler == on_ending_signal) ::signal(number, SIG_DFL);
  }
  ::signal(SIGWINCH, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
}

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    // The terminal is gone or refuses the bytes; the rest is dropped, as there is nobody to tell.
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

/// A terminfo string capability, empty when the terminal lacks it.
std::string capability(const char* name) {
  // Looks in the entry loaded by setupterm, which open_terminal_console() therefore calls before
  // it builds the console.
  char* s = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own mark of a name that is no string.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

/// Appends a capability with its parameters filled in.
template <class... Numbers>
void append_parameterised(std::string& out, const std::string& cap, Numbers... numbers) {
  if (cap.empty()) return;
  // tiparm returns a buffer that its next call reuses, so the text is copied out at once.
  if (const char* filled = tiparm(cap.c_str(), numbers...)) out += filled;
}

bool locale_is_utf8() {
  // The first variable that is set and not empty decides, in the order the C library uses:
  // LC_ALL=C with LANG=en_US.UTF-8 gives false.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string v(value);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
  }
  return false;
}

// Derives the raw modes from the saved ones, so settings not named here, such as the line speed,
// stay as the user had them. With ICRNL off Enter arrives as a carriage return, and with OPOST off
// a line feed no longer returns to the first column.
termios raw_mode(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE is a mask of several bits and must be cleared before CS8 is set.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  // A read returns as soon as one byte is there; time limits are left to poll().
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override { close(""); }

  std::string name() const override { return "TRM"; }
  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  bool paints() const override { return true; }
  void present(const CellBuffer& screen, Cursor cursor) override;
  void invalidate() override { valid_ = false; }
  void set_glyphs(const GlyphTable& glyphs) override {
    glyphs_ = glyphs;
    input_.set_glyphs(glyphs);
    valid_ = false;
  }
  std::optional<ConsoleEvent> read(double timeout) override;
  void write_output(std::string_view bytes) override { write_all(bytes); }
  void tone(double hertz, double seconds) override;
  bool has_mouse() const override { return true; }
  void report_mouse(bool on) override;
  void lend(bool lent) override;
  void close(std::string_view last_output) override;

 private:
  void enter();
  void query_size();
  void append_attribute(std::string& out, Attribute a) const;
  void append_glyph(std::string& out, std::uint8_t byte);
  void append_cursor(std::string& out, Cursor cursor);
  void take_signals();

  int rows_ = fallback_rows;
  int cols_ = fallback_cols;
  // Follows the window, while rows_ and cols_ keep the size found at the start. The program's
  // screen thus does not change under it, and present() cuts off what does not fit.
  int term_rows_ = fallback_rows;
  int term_cols_ = fallback_cols;
  bool utf8_ = false;
  bool last_cell_safe_ = false;  ///< writing the bottom-right cell does not scroll
  // Negative when terminfo gives no number, which append_attribute() treats as no colours.
  int colours_ = 0;
  bool open_ = false;
  bool mouse_ = false;

  std::string move_, hide_cursor_, show_cursor_, strong_cursor_, reset_attributes_, set_fore_, set_back_;
  std::string bold_, reverse_, clear_, enter_lines_, leave_lines_, cursor_style_, reset_cursor_style_;
  std::string enter_screen_, leave_screen_, bell_;

  // What the terminal is taken to hold. It can be compared with while valid_ is true; otherwise
  // present() clears and sends every cell that fits.
  CellBuffer shown_{1, 1};
  bool valid_ = false;
  Cursor cursor_shown_{-1, -1, CursorShape::Normal};
  bool cursor_valid_ = false;
  // Whether the terminal is switched to its line-drawing set; it must follow each switch sent, or
  // letters would come out as lines.
  bool in_lines_ = false;
  // The false keeps a line feed apart from Enter, which raw mode delivers as a carriage return.
  TerminalInput input_{STDIN_FILENO, false};
  GlyphTable glyphs_ = cp437_glyphs();
};

TerminalConsole::TerminalConsole() {
  utf8_ = locale_is_utf8();
  move_ = capability("cup");
  hide_cursor_ = capability("civis");
  show_cursor_ = capability("cnorm");
  strong_cursor_ = capability("cvvis");
  reset_attributes_ = capability("sgr0");
  set_fore_ = capability("setaf");
  set_back_ = capability("setab");
  bold_ = capability("bold");
  reverse_ = capability("rev");
  clear_ = capability("clear");
  enter_lines_ = capability("smacs");
  leave_lines_ = capability("rmacs");
  cursor_style_ = capability("Ss");
  reset_cursor_style_ = capability("Se");
  enter_screen_ = capability("smcup");
  leave_screen_ = capability("rmcup");
  bell_ = capability("bel");
  colours_ = tigetnum("colors");
  // With this flag the cursor waits at the right edge after the last column is written, so the
  // corner cell causes no scroll. tigetflag gives -1 for a name that is no flag, hence the test
  // for more than 0.
  last_cell_safe_ = tigetflag("xenl") > 0;
  query_size();
  // The size has to be known before shown_ is made, and all capabilities before enter() builds the
  // restoring text from them.
  rows_ = term_rows_;
  cols_ = term_cols_;
  shown_ = CellBuffer(rows_, cols_);
  enter();
}

void TerminalConsole::query_size() {
  winsize size{};
  // The call may succeed and report 0 by 0, as on a serial line; terminfo's size is used then.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    term_rows_ = size.ws_row;
    term_cols_ = size.ws_col;
    return;
  }
  const int r = tigetnum("lines");
  const int c = tigetnum("cols");
  term_rows_ = r > 0 ? r : fallback_rows;
  term_cols_ = c > 0 ? c : fallback_cols;
}

void TerminalConsole::enter() {
  termios saved{};
  // open_ stays false here, so present(), lend() and close() do nothing.
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  // The restoring text is ready before the terminal changes, so that a signal at any
  // moment finds it.
  std::string restore = std::string(mouse_off) + std::string(modified_keys_off) + reset_attributes_ + show_cursor_ +
                        reset_cursor_style_ + leave_lines_ + leave_screen_;
  // Without an alternate screen our cells would stay behind, so the screen is cleared instead.
  if (leave_screen_.empty()) restore += clear_;
  restore_data.length = std::min(restore.size(), restore_capacity);
  std::memcpy(restore_data.text, restore.data(), restore_data.length);
  restore_data.saved = saved;
  // Set after the text and the modes, since the handler takes it as the sign that both are
  // complete.
  restore_data.active = 1;
  install_handlers();
  // The static runs the registration once per process, however many consoles are made.
  static const bool at_exit_registered = (std::atexit(restore_terminal), true);
  (void)at_exit_registered;

  const termios raw = raw_mode(saved);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  write_all(enter_screen_ + std::string(modified_keys_on) + reset_attributes_ + clear_);
  if (mouse_) write_all(mouse_on);
  open_ = true;
  valid_ = false;
  cursor_valid_ = false;
}

void TerminalConsole::take_signals() {
  if (continued) {
    // Stopped and continued from outside: the shell may have changed the modes.
    continued = 0;
    if (open_) {
      const termios raw = raw_mode(restore_data.saved);
      ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    }
    // Other programs may have written over the screen meanwhile.
    valid_ = false;
  }
  if (resized) {
    // Cleared before the size is asked for, so that a resize arriving in between sets it again and
    // is not lost.
    resized = 0;
    query_size();
    valid_ = false;
  }
}

void TerminalConsole::append_attribute(std::string& out, Attribute a) const {
  // Starts from plain, because bold and reverse of the cell before would otherwise carry over.
  out += reset_attributes_;
  const int fore = foreground_of(a);
  const int back = background_of(a);
  // Background 7 with foreground 0 is reversed. Foreground 14 on background 1 compares 6 with 1,
  // so it is not reversed, just bold.
  if (set_fore_.empty() || colours_ < eight_colours) {
    // Without colours, light text on a dark ground is plain and the rest is reversed.
    if ((back & ~bright_bit) > (fore & ~bright_bit)) out += reverse_;
    if (fore & bright_bit) out += bold_;
    return;
  }
  const bool sixteen = colours_ >= sixteen_colours;
  // DOS colour 9 has the low bits 1, which is ANSI 4: with sixteen colours it becomes 4 + 8 = 12,
  // with eight it is bold and 4. A bright background loses its brightness with eight colours.
  const int fore_ansi = ansi_of_dos[fore & ~bright_bit] + (sixteen && (fore & bright_bit) ? bright_bit : 0);
  const int back_ansi = ansi_of_dos[back & ~bright_bit] + (sixteen && (back & bright_bit) ? bright_bit : 0);
  if (!sixteen && (fore & bright_bit)) out += bold_;
  append_parameterised(out, set_fore_, fore_ansi);
  append_parameterised(out, set_back_, back_ansi);
}

void TerminalConsole::append_glyph(std::string& out, std::uint8_t byte) {
  if (utf8_) {
    append_utf8(out, glyphs_[byte]);
    return;
  }
  // A zero letter means that the terminal has no line set or that the byte is no line character;
  // ASCII is used then.
  const char letter = enter_lines_.empty() ? '\0' : line_drawing_letter(byte);
  if (letter != 0) {
    // Sent at the start of a run, so a long frame line switches the set once.
    if (!in_lines_) out += enter_lines_;
    in_lines_ = true;
    out += letter;
    return;
  }
  if (in_lines_) out += leave_lines_;
  in_lines_ = false;
  out += ascii_glyph(byte);
}

void TerminalConsole::append_cursor(std::string& out, Cursor cursor) {
  const bool on_screen = cursor.row < term_rows_ && cursor.col < term_cols_;
  // A cursor outside a window that has become too small is hidden: row 24 does not exist in a
  // window of 20 rows.
  const CursorShape shape = on_screen ? cursor.shape : CursorShape::Hidden;
  if (on_screen) append_parameterised(out, move_, cursor.row, cursor.col);
  // The position was sent above, so an unchanged shape needs nothing more.
  if (cursor_valid_ && shape == cursor_shown_.shape) return;
  switch (shape) {
    case CursorShape::Hidden: out += hide_cursor_; break;
    case CursorShape::Normal:
      out += show_cursor_;
      append_parameterised(out, cursor_style_, style_blinking_underline);
      break;
    default:
      out += show_cursor_;
      // Prefers a real block shape; a terminal without cursor styles gets its most visible cursor.
      if (!cursor_style_.empty())
        append_parameterised(out, cursor_style_, style_blinking_block);
      else
        out += strong_cursor_;
      break;
  }
  cursor_shown_.shape = shape;
  cursor_valid_ = true;
}

void TerminalConsole::present(const CellBuffer& screen, Cursor cursor) {
  if (!open_) return;
  take_signals();
  std::string out;
  if (!valid_) {
    out += reset_attributes_ + clear_;
    cursor_valid_ = false;
  }
  const int rows = std::min(screen.rows(), term_rows_);
  const int cols = std::min(screen.cols(), term_cols_);
  int at_row = -1, at_col = -1;
  // No cell has the attribute -1, so the first cell sent sets its colours.
  int attribute = -1;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const ScreenCell cell = screen.at(row, col);
      // The contains() test is needed when the program's screen has grown beyond shown_.
      if (valid_ && shown_.contains(row, col) && shown_.at(row, col) == cell) continue;
      // Writing the corner would scroll the whole picture up on such a terminal.
      if (row == term_rows_ - 1 && col == term_cols_ - 1 && !last_cell_safe_) continue;
      // The terminal's cursor moves on with each cell. If columns 5, 6 and 9 of a row changed, the
      // position is sent for 5 and for 9, and 6 simply follows.
      if (row != at_row || col != at_col) append_parameterised(out, move_, row, col);
      if (cell.attribute != attribute) {
        // The reset in append_attribute() can also end the line set on some terminals, so the set
        // is left first and in_lines_ stays true to the terminal.
        if (in_lines_) out += leave_lines_;
        in_lines_ = false;
        append_attribute(out, cell.attribute);
        attribute = cell.attribute;
      }
      append_glyph(out, cell.character);
      at_row = row;
      at_col = col + 1;
    }
  }
  if (in_lines_) out += leave_lines_;
  in_lines_ = false;
  if (screen.rows() != shown_.rows() || screen.cols() != shown_.cols())
    shown_ = CellBuffer(screen.rows(), screen.cols());
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) shown_.put(row, col, screen.at(row, col));
  valid_ = true;
  const bool moved = cursor.row != cursor_shown_.row || cursor.col != cursor_shown_.col;
  // Painting leaves the terminal's cursor behind the last cell, so any output calls for placing it
  // again. With no change at all nothing is sent.
  if (!out.empty() || moved || !cursor_valid_ || cursor.shape != cursor_shown_.shape) {
    append_cursor(out, cursor);
    cursor_shown_.row = cursor.row;
    cursor_shown_.col = cursor.col;
  }
  write_all(out);
}

std::optional<ConsoleEvent> TerminalConsole::read(double timeout) {
  auto event = input_.read(timeout);
  // Handled after the wait, so that a resize that came during it shows without waiting for the
  // program's next present().
  take_signals();
  if (!valid_) {
    // Repaint what was shown before at once: the terminal was resized or came back.
    const CellBuffer was = shown_;
    // The copy keeps the source apart from shown_, which present() writes to.
    present(was, cursor_shown_);
  }
  return event;
}

void TerminalConsole::tone(double, double seconds) {
  // The bell has no pitch, so the frequency goes unused; the pause stands for the length.
  write_all(bell_.empty() ? std::string("\a") : bell_);
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void TerminalConsole::report_mouse(bool on) {
  // Remembered so that lend() can switch the reports off for another program and on again
  // afterwards.
  mouse_ = on;
  if (open_) write_all(on ? mouse_on : mouse_off);
}

// Hands the terminal to another program with the user's modes and takes it back. restore_data
// stays active and the handlers stay installed, so an ending signal while it is lent still
// restores.
void TerminalConsole::lend(bool lent) {
  if (!open_) return;
  if (lent) {
    std::string out = reset_attributes_ + show_cursor_ + std::string(modified_keys_off);
    if (mouse_) out += mouse_off;
    if (in_lines_) out += leave_lines_;
    in_lines_ = false;
    write_all(out);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_data.saved);
    return;
  }
  const termios raw = raw_mode(restore_data.saved);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  write_all(modified_keys_on);
  if (mouse_) write_all(mouse_on);
  // The other program may have changed the cursor's shape. valid_ is not touched, so repainting
  // the cells takes invalidate().
  cursor_valid_ = false;
}

void TerminalConsole::close(std::string_view last_output) {
  if (!open_) return;
  // Makes a second close(), such as the destructor's, do nothing.
  open_ = false;
  restore_terminal();
  remove_handlers();
  // Written after the restore, so it lands on the user's normal screen and its line ends work
  // again.
  if (!last_output.empty()) {
    write_all(last_output);
    write_all("\n");
  }
}

}  // namespace

std::unique_ptr<Console> open_terminal_console() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return nullptr;
  // Given a place for the error, setupterm returns on failure; with a null pointer it would print
  // a message and exit.
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    // An unknown TERM: xterm's description fits most terminals in use.
    if (setupterm("xterm", STDOUT_FILENO, &error) != OK) return nullptr;
  }
  if (capability("cup").empty()) return nullptr;  // a terminal that cannot place the cursor
  return std::make_unique<TerminalConsole>();
}

}  // namespace xb::os
