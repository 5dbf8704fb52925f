// The end of the program: Q_END is the single way out of every subsystem.
//
// It marks the operation as an end, writes the message to the console, lists the callers
// for programming and run-time errors, keeps the exit code and calls the application's end
// hook X_END. When no hook is registered, or the hook returns, the end is the exception
// xb::ProgramEnd, which only the entry point catches. A failure while ending does not end
// the program a second time: the first message and exit code stand.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The level of an end, which is also the process exit code.
enum class Level : int {
  Normal = 0,        ///< normal end
  Fatal = 1,         ///< a fatal condition, or a wrong argument to a framework function
  Misuse = 2,        ///< a programming error: the callers are listed from the caller of Q_END
  RuntimeError = 3,  ///< from the run-time error handler: listed past the handler and its block
};

/// Writes one line of plain console output.
using ConsoleLine = std::function<void(std::string_view line)>;

/// Module-wide state of the end.
struct EndState {
  bool ending = false;  ///< Q_END has been entered
  int exit_code = 0;    ///< the code of the first end
  /// Where the closing lines go; standard output when empty.
  ConsoleLine console;
};

/// Ends the program from C++ with a message. The C++ caller is named in the list of callers
/// when it has no frame of its own on the call stack.
[[noreturn]] void Q_END(Level level, std::string_view message,
                        std::source_location where = std::source_location::current());
/// Ends the program from C++ without a message.
[[noreturn]] void Q_END(Level level = Level::Normal, std::source_location where = std::source_location::current());

/// Q_END as scripts call it: level (missing counts as 0) and an optional message text.
[[noreturn]] void Q_END(xb::Value level, xb::Value message);

/// The exit code kept by the end, 0 while the program runs.
int end_exit_code();

/// A procedure on the way to Q_END.
struct Caller {
  std::string name;
  int line = 0;
};

/// The callers listed for an end of that level: from the caller of Q_END for level 2, two
/// levels further up for level 3 (past the error handler and its block), none below 2.
/// `callers` are innermost first, Q_END's own frame excluded.
std::vector<Caller> listed_callers(int level, const std::vector<Caller>& callers);

/// One line of the list of callers: "Apelat din NAME(LINE)  ".
std::string caller_line(const Caller& caller);

void register_quit(xb::FunctionTable& table);

}  // namespace qkit
