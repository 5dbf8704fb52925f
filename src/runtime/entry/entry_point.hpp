// The program's start and end: what main does, as a function that tests can call.
#pragma once

#include <string>
#include <vector>

#include "runtime/values/error.hpp"

namespace xb {

/// The name of the log that takes the errors no handler took, in the current folder.
inline constexpr const char* kErrorLogName = "error.log";

/// Exit codes that the entry point itself gives.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitProgrammingError = 2;
inline constexpr int kExitRuntimeError = 3;

/// Makes the runtime, calls the start procedure with the arguments as texts and gives the
/// exit code: the program's own (ProgramEnd), 0 when the start procedure returns, 3 after
/// an error that no handler took (written to error.log and to the error stream), 2 when
/// the program has no start procedure.
int run_program(const std::vector<std::string>& arguments);

/// Appends the error's description and call stack to error.log in the current folder.
/// False when the log cannot be written.
bool append_error_log(const std::string& description, const std::vector<std::string>& call_stack);

}  // namespace xb
