// The test console: scripted keys and mouse events in, the screen as text out.
//
//   auto& console = use_test_console();          // 25 by 80, made the screen's console
//   console.type("ab").key(key::Enter).after(2).click(3, 10);
//   ... run the code under test ...
//   EXPECT_EQ(console.row_text(0), "Hello");
//
// Waits run on the runtime's clock: with a TestClock a time-out of seconds passes at once,
// and events scripted `after` a pause arrive when the clock has moved that far. Once the
// script is used up, a wait without limit sees the end of input (so no test hangs).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/screen/console.hpp"

namespace xb {

class TestConsole : public Console {
 public:
  explicit TestConsole(int rows = 25, int cols = 80, bool paints = true);

  // The script.
  TestConsole& key(int code);
  TestConsole& keys(std::initializer_list<int> codes);
  /// Each byte a key.
  TestConsole& type(std::string_view text);
  TestConsole& mouse(MouseAction action, MouseButton button, int row, int col);
  /// A left press and release at the cell.
  TestConsole& click(int row, int col);
  /// The events scripted after this come `seconds` later than those before, or than now
  /// when those are past.
  TestConsole& after(double seconds);
  /// Input closes after the events scripted so far.
  TestConsole& end_input();
  bool script_used_up() const { return script_.empty(); }
  /// Gives the console a system clipboard holding these bytes.
  TestConsole& clipboard(std::string_view bytes);
  /// Lets SETMODE change the size.
  TestConsole& resizable();

  // What was shown.
  /// The shown screen, rows joined by "\n", each row's trailing blanks and the empty rows
  /// at the bottom removed.
  std::string text() const;
  /// One shown row, bytes as they are, trailing blanks removed.
  std::string row_text(int row) const;
  const CellBuffer& shown() const { return shown_; }
  Cursor cursor() const { return cursor_; }
  /// How many cells the last present changed: a console sends no more than these.
  int cells_sent() const { return cells_sent_; }
  int presents() const { return presents_; }
  const std::string& output() const { return output_; }
  const std::vector<std::pair<double, double>>& tones() const { return tones_; }
  bool mouse_reported() const { return mouse_reported_; }
  /// What the console was told to show for each byte.
  const GlyphTable& glyphs() const { return glyphs_; }
  bool closed() const { return closed_; }
  const std::string& last_output() const { return last_output_; }

  // Console.
  std::string name() const override { return "TEST"; }
  int rows() const override { return shown_.rows(); }
  int cols() const override { return shown_.cols(); }
  bool paints() const override { return paints_; }
  void present(const CellBuffer& screen, Cursor cursor) override;
  void invalidate() override {}
  void set_glyphs(const GlyphTable& glyphs) override { glyphs_ = glyphs; }
  std::optional<ConsoleEvent> read(double timeout) override;
  /// Exact: an event is due now.
  bool may_have_input() override;
  void write_output(std::string_view bytes) override { output_ += bytes; }
  void tone(double hertz, double seconds) override;
  bool has_mouse() const override { return true; }
  void report_mouse(bool on) override { mouse_reported_ = on; }
  void close(std::string_view last_output) override;
  bool resize(int rows, int cols) override;
  bool has_clipboard() const override { return clipboard_.has_value(); }
  std::string clipboard_text() override { return clipboard_.value_or(""); }
  bool set_clipboard_text(std::string_view bytes) override;

 private:
  struct Scripted {
    double due;  ///< on the clock's elapsed seconds
    ConsoleEvent event;
  };
  TestConsole& add(ConsoleEvent event);

  bool paints_;
  CellBuffer shown_;
  Cursor cursor_;
  int cells_sent_ = 0;
  int presents_ = 0;
  std::deque<Scripted> script_;
  double next_due_ = 0;
  std::string output_;
  std::vector<std::pair<double, double>> tones_;
  bool mouse_reported_ = false;
  GlyphTable glyphs_ = cp437_glyphs();
  bool closed_ = false;
  std::string last_output_;
  std::optional<std::string> clipboard_;
  bool resizable_ = false;
};

/// Makes a new test console the current screen's console and gives it back.
TestConsole& use_test_console(int rows = 25, int cols = 80, bool paints = true);

}  // namespace xb
