// The console: where the cell buffer is shown and where keys and mouse events come from.
//
// Three kinds stand behind this interface: the terminal driver "TRM" (Linux, terminfo),
// the Windows console "WIN", and a console without a terminal ("STD": standard input and
// output are pipes or files) that paints nothing. Tests use TestConsole. A console shows
// only the cells that changed since it last showed the buffer, and its waits sleep in the
// operating system (no busy loop).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/screen/cell_buffer.hpp"
#include "runtime/screen/glyphs.hpp"
#include "runtime/screen/key_decoder.hpp"

namespace xb {

/// Cursor shapes, as SETCURSOR numbers them.
enum class CursorShape { Hidden = 0, Normal = 1, Insert = 2, Block = 3, UpperHalf = 4 };
inline constexpr int cursor_shape_count = 5;

struct Cursor {
  int row = 0;
  int col = 0;
  CursorShape shape = CursorShape::Normal;
};

struct ConsoleEvent {
  enum class Kind {
    Key,         ///< `key` holds a key code (no mouse codes: those come as Mouse)
    Mouse,       ///< `mouse` holds the report
    InputEnded,  ///< input is closed for good: no key will ever come
  };
  Kind kind = Kind::Key;
  int key = 0;
  MouseReport mouse;
};

class Console {
 public:
  virtual ~Console() = default;

  /// The driver's name: "TRM", "WIN", "STD", "TEST".
  virtual std::string name() const = 0;
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  /// Whether the buffer is shown at all. Without a terminal nothing is painted and
  /// console output goes to standard output instead.
  virtual bool paints() const = 0;

  /// Shows the cells that changed since the last call, then the cursor.
  virtual void present(const CellBuffer& screen, Cursor cursor) = 0;
  /// Paints everything again at the next present (after another program used the screen).
  virtual void invalidate() = 0;
  /// What to show for each byte from now on, and what typed characters stand for (code
  /// page 437 until told otherwise); everything is painted again.
  virtual void set_glyphs(const GlyphTable& glyphs) = 0;

  /// Waits up to `timeout` seconds for an event; a negative time-out waits without limit,
  /// 0 only looks. Nothing when the time ran out.
  virtual std::optional<ConsoleEvent> read(double timeout) = 0;

  /// A cheap look for polls that run very often (the script interpreter looks for Esc
  /// before every line): whether an event may be waiting. A look at a real console costs
  /// a system call, so only every few calls answers yes and lets the caller really read;
  /// a key typed meanwhile waits those few calls longer.
  virtual bool may_have_input() { return ++cheap_looks_ % kCheapLooksPerRead == 0; }

  /// Console output when the console does not paint: written to standard output as it is.
  virtual void write_output(std::string_view bytes) = 0;

  /// Sounds a tone of `hertz` for `seconds`, or as near to it as the console can, and
  /// returns when it is over.
  virtual void tone(double hertz, double seconds) = 0;

  virtual bool has_mouse() const = 0;
  /// Asks the terminal for mouse reports, or stops them (so that the terminal's own
  /// mouse selection works while the program wants no mouse).
  virtual void report_mouse(bool on) = 0;

  /// Changes the number of rows and columns (SETMODE); false, and the size as it was, when
  /// this console cannot take that size.
  virtual bool resize(int rows, int cols) { return rows == this->rows() && cols == this->cols(); }

  /// Whether the console reaches the system's text clipboard (the Windows console does).
  virtual bool has_clipboard() const { return false; }
  /// The clipboard's text as the bytes that typing it would give (the glyphs of the
  /// terminal code page, lines ended by CR LF); empty when it holds no text.
  virtual std::string clipboard_text() { return {}; }
  /// Puts bytes on the clipboard as the text they show; false when there is none.
  virtual bool set_clipboard_text(std::string_view bytes) {
    (void)bytes;
    return false;
  }

  /// Lends the terminal to a program run in this console (`true`): the terminal's ordinary
  /// modes, the screen as it is shown. Taking it back (`false`) puts this program's modes
  /// back; what the other program wrote stays on the terminal until the screen is painted
  /// whole again (invalidate). Consoles that share nothing with another program ignore it.
  virtual void lend(bool lent) { (void)lent; }

  /// The last words: the console gives the terminal back as it found it and then shows
  /// `last_output` (the program's last console output: closing message, call stack) where
  /// the shell prompt will see it. Called once, before the console is destroyed.
  virtual void close(std::string_view last_output) = 0;

 private:
  static constexpr unsigned kCheapLooksPerRead = 256;
  unsigned cheap_looks_ = 0;
};

/// Opens the console driver of that name. "TRM" and "WIN" fall back to "STD" when standard
/// input or output is no terminal; an unknown name opens the platform's own driver.
std::unique_ptr<Console> open_console(std::string_view driver);

/// The driver that the screen opens when first used; the program sets it at start-up
/// ("TRM" on Linux, "WIN" on Windows by default).
std::string& default_console_driver();

}  // namespace xb
