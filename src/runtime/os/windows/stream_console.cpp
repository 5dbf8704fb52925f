/*
 * Serves as a console over the standard handles when there is no window to paint: output passes
 * through as plain text, while screens, cursors and mouse requests are ignored. Input bytes travel
 * from HandleInput::fill into its ByteInput base, from which StreamConsole::read takes events. The
 * size is a fixed 25 by 80, as a pipe or file has none.
 */
#include "runtime/os/windows/stream_console.hpp"

#include <windows.h>

#include <string>

#include "runtime/screen/byte_input.hpp"

namespace xb::os {

namespace {

constexpr int standard_rows = 25;
constexpr int standard_cols = 80;
/// A pipe cannot be waited on: it is looked at this often while a wait lasts.
constexpr DWORD pipe_look_milliseconds = 20;
constexpr DWORD read_chunk = 256;
constexpr double milliseconds_per_second = 1000;

class HandleInput : public ByteInput {
 public:
  explicit HandleInput(HANDLE handle) : ByteInput(true), handle_(handle) {}

 protected:
  // Adds at least one byte to `bytes` or tells why none came. A negative timeout waits without
  // limit. The timeout counts for pipes only; on other handles ReadFile waits as long as it needs.
  Fill fill(double timeout, std::string& bytes) override {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return Fill::Ended;
    if (GetFileType(handle_) == FILE_TYPE_PIPE) {
      const ULONGLONG start = GetTickCount64();
      while (true) {
        DWORD available = 0;
        // The peek fails once the writer has closed its end and the pipe is drained, which is how
        // the end of the input shows.
        if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr)) return Fill::Ended;
        if (available > 0) break;
        const double waited = static_cast<double>(GetTickCount64() - start) / milliseconds_per_second;
        // Checked after the peek, so a timeout of 0 still takes bytes that are already there.
        if (timeout >= 0 && waited >= timeout) return Fill::TimedOut;
        Sleep(pipe_look_milliseconds);
      }
    }
    char buffer[read_chunk];
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) || got == 0) return Fill::Ended;
    bytes.append(buffer, got);
    return Fill::Bytes;
  }

 private:
  HANDLE handle_;
};

// Gives up silently at the first failure; a zero count also ends it, as the loop could otherwise
// run forever.
void write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) || put == 0) return;
    bytes.remove_prefix(put);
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
  void write_output(std::string_view bytes) override {
    std::string text;
    for (char c : bytes) {
      // Line feeds go out as carriage return and line feed: "a\nb" becomes "a\r\nb".
      if (c == '\n') text += '\r';
      text += c;
    }
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), text);
  }
  // Makes no sound but lasts as long as the tone would, which keeps the program's timing.
  void tone(double, double seconds) override { Sleep(static_cast<DWORD>(seconds * milliseconds_per_second)); }
  bool has_mouse() const override { return false; }
  void report_mouse(bool) override {}
  void close(std::string_view) override {}

 private:
  // The standard handle is only borrowed, so nothing here closes it.
  HandleInput input_{GetStdHandle(STD_INPUT_HANDLE)};
};

}  // namespace

std::unique_ptr<Console> open_stream_console() { return std::make_unique<StreamConsole>(); }

}  // namespace xb::os
