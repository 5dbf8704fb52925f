#include "base/quit.hpp"

#include <exception>
#include <iostream>

#include "base/named_calls.hpp"
#include "base/operation_journal.hpp"
#include "base/safe_text.hpp"
#include "base/startup.hpp"
#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kEndFrame = "Q_END";
constexpr std::string_view kEndHook = "X_END";
constexpr std::string_view kErrorPrefix = "EROARE: ";
constexpr std::string_view kEndOperation = "!";
/// Frames between Q_END's caller and the function in which a run-time error arose.
constexpr std::size_t kErrorHandlerFrames = 2;
constexpr std::string_view kWaitMark = "...";
/// The alert box of an end before start-up: its text between ";" and its colour.
constexpr std::string_view kAlertEdge = ";";
constexpr std::string_view kAlertColour = "w+/n";
/// The message line leaves a column free at each edge.
constexpr int kMessageColumn = 1;
constexpr std::string_view kBatchVariable = "ApelBat";
constexpr std::string_view kRecorderClose = "C";
constexpr std::string_view kWatchStop = ">";

/// What one end is about, handed to each of its steps.
struct Ending {
  int level = 0;
  std::optional<std::string> message;
  std::vector<Caller> callers;  ///< innermost first, Q_END excluded
};

EndState& end_state() { return xb::rt().state<EndState>(); }

void console_line(std::string_view line) {
  EndState& state = end_state();
  if (state.console) {
    state.console(line);
  } else {
    std::cout << line << '\n' << std::flush;
  }
}

// The steps of an end, in the order they run.

/// The operation journal reads the operation code of the end.
void mark_operation(const Ending&) { xb::rt().variables.declare_private("X_OPER", xb::Value(kEndOperation)); }

/// Printer output off: the print file closed, the printer off, the device the screen.
void printer_off(const Ending&) {
  xb::printer().close();
  xb::printer().switch_on(false);
  xb::device().set_to_printer(false);
}

/// The error handler in force before the framework's own comes back.
void restore_error_handler(const Ending&) {
  const std::optional<StartupRecord>& record = startup_state().record;
  if (!record) return;
  xb::rt().error_handler = record->error_handler;
  xb::rt().error_block = record->error_block;
}

bool batch_mode() {
  const xb::Cell cell = xb::rt().variables.find(kBatchVariable);
  return cell && cell->is_logical() && cell->logical();
}

std::string shown_message(const Ending& ending) {
  return (ending.level == 0 ? std::string() : std::string(kErrorPrefix)) + ending.message.value() +
         std::string(kWaitMark);
}

/// On the bottom line once the framework has started, waiting for a key; before, in the
/// runtime's alert box.
void show_message(const Ending& ending) {
  if (!ending.message || batch_mode()) return;
  const std::string text = shown_message(ending);
  if (!startup_state().started) {
    call_if_registered("ALERT", {xb::Value(std::string(kAlertEdge) + text + std::string(kAlertEdge)), xb::Value(),
                                 xb::Value(kAlertColour)});
    return;
  }
  xb::Screen& screen = xb::screen();
  const int row = screen.max_row();
  screen.fill({row, 0, row, screen.max_col()}, screen.current_colour());
  screen.write(row, kMessageColumn, Q_PADC(xb::Value(text), screen.max_col() - 1, {}), screen.current_colour());
  screen.refresh();
  if (ending.level != 0) call_if_registered("Q_BEEPERR");
  call_if_registered("Q_IDLE", {xb::Value("<")});
  screen.inkey(0);
  call_if_registered("Q_IDLE", {xb::Value(">")});
}

/// A failure with a message is written into the operation journal.
void journal_failure(const Ending& ending) {
  if (!ending.message || ending.level <= 0) return;
  if (!Q_LOGLOCK({})) return;
  Q_LOG(xb::Value("<"), xb::Value(), xb::Value(*ending.message), xb::Value(), xb::Value());
  Q_LOGCLOSE();
}

void close_recorder(const Ending&) { call_if_registered("Q_DEMOSCREEN", {xb::Value(), xb::Value(kRecorderClose)}); }

/// The screen, cursor and colour of the last full start-up.
void restore_screen(const Ending&) {
  const std::optional<StartupRecord>& record = startup_state().record;
  if (!record) return;
  xb::Screen& screen = xb::screen();
  screen.restore({0, 0, record->last_row, record->last_col}, record->screen);
  screen.set_pos(record->cursor_row, 0);
  screen.set_cursor_shape(xb::CursorShape::Normal);
  screen.set_cursor_shape(record->cursor_shape);
  screen.set_colours(record->colour);
  screen.refresh();
}

/// The message again as plain console output, so that it stays after the program.
void print_message(const Ending& ending) {
  if (!ending.message) return;
  console_line("");
  console_line(ending.level == 0 ? *ending.message : std::string(kErrorPrefix) + *ending.message);
}

void print_callers(const Ending& ending) {
  for (const Caller& caller : listed_callers(ending.level, ending.callers)) console_line(caller_line(caller));
}

void print_closing_line(const Ending& ending) {
  if (ending.level > 0) console_line("");
}

void stop_key_watch(const Ending&) { call_if_registered("Q_WATCHKEY", {xb::Value(kWatchStop)}); }

using EndStep = void (*)(const Ending&);
constexpr EndStep kEndSteps[] = {&mark_operation,  &printer_off,        &restore_error_handler, &show_message,
                                 &journal_failure, &close_recorder,     &restore_screen,        &print_message,
                                 &print_callers,   &print_closing_line, &stop_key_watch};

/// Runs one step; a failure inside it (even one that ends the program again) leaves the
/// rest of the end to run with the first message and code.
void run_step(EndStep step, const Ending& ending) {
  try {
    step(ending);
  } catch (const xb::ProgramEnd&) {
  } catch (const xb::Break&) {
  } catch (const xb::UnhandledError&) {
  } catch (const std::exception&) {
  }
}

/// The application's end hook ends the process; without one, or when it returns, the end
/// is the exception that the entry point catches.
[[noreturn]] void call_end_hook(int exit_code) {
  if (xb::rt().functions.find(kEndHook)) xb::call_function(kEndHook);
  throw xb::ProgramEnd{exit_code};
}

std::vector<Caller> stack_callers() {
  std::vector<Caller> callers;
  for (const xb::CallFrame& frame : xb::rt().call_stack.innermost_first())
    callers.push_back({std::string(frame.name), frame.line});
  if (!callers.empty() && callers.front().name == kEndFrame) callers.erase(callers.begin());
  return callers;
}

/// The bare name of a C++ function from its signature ("std::string qkit::Q_X(int)" gives
/// "Q_X"), upper-cased as the call stack names procedures.
std::string cxx_function_name(std::string_view signature) {
  const std::size_t open = signature.find('(');
  std::string_view head = signature.substr(0, open);
  const std::size_t start = head.find_last_of(": *&");
  if (start != std::string_view::npos) head.remove_prefix(start + 1);
  return xb::ascii_upper(head);
}

[[noreturn]] void end_program(int level, std::optional<std::string> message, std::vector<Caller> callers) {
  EndState& state = end_state();
  if (state.ending) throw xb::ProgramEnd{state.exit_code};
  state.ending = true;
  state.exit_code = level;
  const Ending ending{level, std::move(message), std::move(callers)};
  for (EndStep step : kEndSteps) run_step(step, ending);
  call_end_hook(level);
}

[[noreturn]] void end_from_cxx(Level level, std::optional<std::string> message, const std::source_location& where) {
  std::vector<Caller> callers = stack_callers();
  const std::string caller = cxx_function_name(where.function_name());
  if (!caller.empty() && (callers.empty() || callers.front().name != caller))
    callers.insert(callers.begin(), {caller, 0});
  xb::FunctionFrame frame(kEndFrame);
  end_program(static_cast<int>(level), std::move(message), std::move(callers));
}

}  // namespace

std::vector<Caller> listed_callers(int level, const std::vector<Caller>& callers) {
  if (level < static_cast<int>(Level::Misuse)) return {};
  const std::size_t skip = level >= static_cast<int>(Level::RuntimeError) ? kErrorHandlerFrames : 0;
  if (skip >= callers.size()) return {};
  std::vector<Caller> listed;
  for (std::size_t i = skip; i < callers.size() && !callers[i].name.empty(); ++i) listed.push_back(callers[i]);
  return listed;
}

std::string caller_line(const Caller& caller) {
  return "Apelat din " + caller.name + "(" + std::to_string(caller.line) + ")  ";
}

void Q_END(Level level, std::string_view message, std::source_location where) {
  end_from_cxx(level, std::string(message), where);
}

void Q_END(Level level, std::source_location where) { end_from_cxx(level, std::nullopt, where); }

void Q_END(xb::Value level, xb::Value message) {
  const int code = level.is_number() ? static_cast<int>(level.num()) : 0;
  std::optional<std::string> text;
  if (message.is_text()) text = message.text();
  end_program(code, std::move(text), stack_callers());
}

int end_exit_code() { return end_state().exit_code; }

void register_quit(xb::FunctionTable& table) {
  table.add<static_cast<void (*)(xb::Value, xb::Value)>(&Q_END)>("Q_END");
}

XB_MODULE(register_quit);

}  // namespace qkit
