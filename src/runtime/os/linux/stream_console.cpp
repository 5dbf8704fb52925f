/*
 * Serves a program that runs without a terminal. Nothing is painted: present() drops the cells,
 * while write_output() sends its bytes straight to standard output. Events come from a
 * TerminalInput on standard input, which uses the glyph table handed on by set_glyphs(). The size
 * is fixed, so callers can lay out a screen as usual.
 */
#include "runtime/os/linux/stream_console.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "runtime/os/linux/terminal_input.hpp"

namespace xb::os {

namespace {

constexpr int standard_rows = 25;
constexpr int standard_cols = 80;

/// Writes all bytes, through interruptions and short writes.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // a closed output: console output has nowhere to go
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

class StreamConsole : public Console {
 public:
  std::string name() const override { return "STD"; }
  int rows() const override { return standard_rows; }
  int cols() const override { return standard_cols; }
  bool paints() const override { return false; }
  void present(const CellBuffer&, Cursor) override {}
  void invalidate() override {}
  void set_glyphs(const GlyphTable& glyphs) override { input_.set_glyphs(glyphs); }
  std::optional<ConsoleEvent> read(double timeout) override { return input_.read(timeout); }
  void write_output(std::string_view bytes) override { write_all(STDOUT_FILENO, bytes); }
  // Makes no sound but still takes the time, so a program paced by its tones keeps its pace.
  void tone(double, double seconds) override {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  bool has_mouse() const override { return false; }
  void report_mouse(bool) override {}
  void close(std::string_view) override {}

 private:
  // The true makes a line feed count as Enter, since lines from a pipe or file end with one.
  TerminalInput input_{STDIN_FILENO, true};
};

}  // namespace

std::unique_ptr<Console> open_stream_console() { return std::make_unique<StreamConsole>(); }

}  // namespace xb::os
