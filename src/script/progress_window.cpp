#include "script/progress_window.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "base/safe_text.hpp"
#include "runtime/runtime.hpp"
#include "script/script_interpreter.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/dialogs.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::size_t kShownLines = 10;
/// The narrowest title: a titled window is at least this plus its sides wide.
constexpr int kTitleWidth = 60;
/// The frame and the blank column on each side take this much of the window's width.
constexpr int kBesideText = 2;
constexpr std::string_view kType = "HO";
constexpr std::string_view kPalette = "HELP";
constexpr std::string_view kAlreadyOpen = "Fereastra de mesaje este creata !";
constexpr std::string_view kNotOpen = "Fereastra de mesaje NU ESTE creata !";
/// A message wait of 0 waits for a key.
constexpr double kWaitForKey = 0;

/// Module-wide state: the open window and its lines, and the title of the next one.
struct ProgressState {
  std::optional<Window> window;
  xb::ArrayPtr lines;  ///< the window's item list
  std::size_t next_line = 1;
  std::string title;
};

ProgressState& progress() { return xb::rt().state<ProgressState>(); }

/// Tells the user what went wrong and stops the running script quietly.
[[noreturn]] void misuse(std::string_view message) {
  Q_MESERR(xb::TextOrEmpty{std::string(message)}, kWaitForKey);
  ABANDON(Value(), Value());
}

Value window_title(const std::string& title) {
  if (title.empty()) return Value();
  const int width = std::max(kTitleWidth, static_cast<int>(title.size()));
  return Value(Q_PADC(Value(title), width, xb::TextOrEmpty{}));
}

/// The text width PUTMSG fills: the window's inner columns less one.
int line_width(const Window& w) {
  const xb::Rect area = w.rect();
  return area.right - area.left - kBesideText;
}

/// Puts the text in the next free line, or scrolls the lines up and puts it last.
void append(ProgressState& state, std::string text) {
  std::vector<Value>& lines = state.lines->items;
  if (state.next_line <= kShownLines) {
    lines[state.next_line - 1] = Value(std::move(text));
    ++state.next_line;
    return;
  }
  std::rotate(lines.begin(), lines.begin() + 1, lines.end());
  lines.back() = Value(std::move(text));
}

}  // namespace

void INITMSG(xb::TextOrEmpty title) { progress().title = *title; }

void NEWMSG() {
  ProgressState& state = progress();
  if (state.window) misuse(kAlreadyOpen);
  state.next_line = 1;
  const Value lines = Value::array(std::vector<Value>(kShownLines, Value("")));
  Window w(Q_NEWMESSAGE(std::string(kType), Value(), Value(), Value(), Value(), window_title(state.title),
                        Value(kPalette), lines));
  state.lines = lines.array_ptr();
  state.window = w;
  Q_BEGWINDOW(w, std::nullopt);
  Q_MESHLP(xb::TextOrEmpty{std::string(kWaitText)}, std::nullopt);
}

void PUTMSG(xb::TextOrEmpty text) {
  ProgressState& state = progress();
  if (!state.window) misuse(kNotOpen);
  append(state, Q_PADR(Value(*text), line_width(*state.window), xb::TextOrEmpty{}, std::nullopt));
  run_hook(state.window->paint_hook(), state.window->value());
}

void ENDMSG() {
  ProgressState& state = progress();
  if (!state.window) return;
  const Window w = *state.window;
  state.window.reset();
  state.lines.reset();
  state.next_line = 1;
  Q_ENDWINDOW(w, std::nullopt);
}

void register_progress_window(xb::FunctionTable& table) {
  table.add<INITMSG>("INITMSG");
  table.add<NEWMSG>("NEWMSG");
  table.add<PUTMSG>("PUTMSG");
  table.add<ENDMSG>("ENDMSG");
}

XB_MODULE(register_progress_window);

}  // namespace qkit
