/*
 * Runs a program from the making of its runtime to its exit code, and turns each way it can fail
 * into a report. run_program calls the start procedure through call_start_procedure and sorts what
 * is thrown; the failures go to report_fatal, which writes the same description and call stack to
 * the log and to the error stream. The log is written without the runtime, so it also works after
 * the runtime is gone.
 */
#include "runtime/entry/entry_point.hpp"

#include <cstdio>
#include <exception>
#include <iostream>

#include "runtime/os/clock.hpp"
#include "runtime/os/file.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"

namespace xb {

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

/// "YYYY-MM-DD hh:mm:ss", the moment a log entry is written.
std::string timestamp() {
  os::SystemClock clock;
  const Date today = clock.today();
  // The cast drops any fraction of a second. For 45296 the parts are 45296 / 3600 = 12, the
  // remaining 2096 / 60 = 34, and 45296 % 60 = 56, giving 12:34:56.
  const int seconds = static_cast<int>(clock.seconds_of_day());
  return std::to_string(today.year()) + "-" + two_digits(today.month()) + "-" + two_digits(today.day()) + " " +
         two_digits(seconds / kSecondsPerHour) + ":" + two_digits(seconds % kSecondsPerHour / kSecondsPerMinute) + ":" +
         two_digits(seconds % kSecondsPerMinute);
}

std::string log_entry(const std::string& description, const std::vector<std::string>& call_stack) {
  const std::string eol(os::native_line_end);
  std::string text = timestamp() + eol + description + eol;
  for (const std::string& frame : call_stack) text += "Called from " + frame + eol;
  // The extra line end leaves a blank line between this entry and the next.
  return text + eol;
}

/// Reports an error that ends the program: to error.log and to the error stream.
int report_fatal(const std::string& description, const std::vector<std::string>& call_stack) {
  // A log that cannot be written does not hide the error: the stream still gets the full report,
  // and the exit code is the same.
  if (!append_error_log(description, call_stack)) std::cerr << "(" << kErrorLogName << " could not be written)\n";
  std::cerr << description << "\n";
  for (const std::string& frame : call_stack) std::cerr << "Called from " << frame << "\n";
  return kExitRuntimeError;
}

int call_start_procedure(const std::vector<std::string>& arguments) {
  const std::string& name = start_procedure();
  // Looked up first, so that a missing procedure ends with its own exit code and message instead
  // of as a runtime error in the log.
  if (rt().functions.find(name) == nullptr) {
    std::cerr << "The program has no start procedure " << name << "\n";
    return kExitProgrammingError;
  }
  call_function(name, std::vector<Value>(arguments.begin(), arguments.end()));
  return kExitNormal;
}

}  // namespace

bool append_error_log(const std::string& description, const std::vector<std::string>& call_stack) {
  int error = 0;
  // An existing log is opened before creating one is tried, so that earlier entries are kept and
  // the new one goes behind them.
  auto log = os::File::open(kErrorLogName, os::Access::ReadWrite, os::Share::DenyNone, error);
  if (!log) log = os::File::create(kErrorLogName, os::Share::DenyNone, error);
  if (!log) return false;
  const std::int64_t end = log->size();
  const std::string text = log_entry(description, call_stack);
  // A negative size means that it could not be read; nothing is written then, because the offset
  // would be meaningless.
  return end >= 0 && log->write_at(static_cast<std::uint64_t>(end), text.data(), text.size());
}

int run_program(const std::vector<std::string>& arguments) {
  // The runtime lives inside the try, so that its tables are closed whichever way the
  // program ends.
  try {
    Runtime runtime;
    // The inner handlers run while the runtime still exists, which screen() relies on. The outer
    // ones run after it has been destroyed, so they only report; they also take what the runtime's
    // own construction throws.
    try {
      return call_start_procedure(arguments);
    } catch (const ProgramEnd& end) {
      return end.exit_code;
    } catch (const UnhandledError& error) {
      // The screen gives the terminal back first, so that the report stays readable.
      screen().close();
      return report_fatal(describe(error.info), error.call_stack);
    } catch (const Break&) {
      screen().close();
      return report_fatal("BREAK outside any guarded sequence", {});
    }
  } catch (const std::exception& fault) {
    return report_fatal(std::string("Internal error: ") + fault.what(), {});
  } catch (...) {
    return report_fatal("Internal error", {});
  }
}

}  // namespace xb
