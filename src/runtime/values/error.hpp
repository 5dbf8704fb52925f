// Run-time errors, breaks and the end of the program.
//
// A run-time error is described by an ErrorInfo and handed to the program's one error
// handler (the framework installs its own). The handler answers: retry the operation, take
// the default (the operation fails quietly), or a value that stands for the operation's
// result. Without a handler, or when the handler gives no usable answer, the error ends the
// program with exit code 3.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.hpp"

namespace xb {

/// The general codes of run-time errors, as xBase numbers them.
enum class ErrorCode : int {
  None = 0,
  Argument = 1,
  Bound = 2,
  StringOverflow = 3,
  NumericOverflow = 4,
  ZeroDivision = 5,
  Numeric = 6,
  Syntax = 7,
  Complexity = 8,
  Memory = 11,
  NoFunction = 12,
  NoMethod = 13,
  NoVariable = 14,
  NoAlias = 15,
  NoVariableMethod = 16,
  BadAlias = 17,
  DuplicateAlias = 18,
  Create = 20,
  Open = 21,
  Close = 22,
  Read = 23,
  Write = 24,
  Print = 25,
  Unsupported = 30,
  Limit = 31,
  Corruption = 32,
  DataType = 33,
  DataWidth = 34,
  NoTable = 35,
  NoOrder = 36,
  Shared = 37,
  Unlocked = 38,
  ReadOnly = 39,
  AppendLock = 40,
  Lock = 41,
};

/// Operating-system codes that the framework tells apart (DOS numbering on both systems).
namespace os_error {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int InvalidHandle = 6;
inline constexpr int AccessDenied = 5;
inline constexpr int SharingViolation = 32;
inline constexpr int LockViolation = 33;
inline constexpr int DiskFull = 112;
inline constexpr int NetworkAccessDenied = 65;
}  // namespace os_error

struct ErrorInfo {
  ErrorCode code = ErrorCode::None;
  int os_code = 0;
  std::string subsystem = "BASE";
  int sub_code = 0;
  std::string description;
  std::string operation;
  std::string filename;
  bool can_retry = false;
  bool can_default = false;
  bool can_substitute = false;
  std::vector<Value> args;
  int tries = 0;

  // The common errors of the language, with their usual wording.
  static ErrorInfo argument(std::string_view operation, std::vector<Value> args = {});
  static ErrorInfo bound(std::string_view operation, std::vector<Value> args = {});
  static ErrorInfo no_variable(std::string_view name);
  static ErrorInfo no_function(std::string_view name);
  static ErrorInfo no_member(std::string_view class_name, std::string_view member);
  static ErrorInfo syntax(std::string_view text, std::string_view detail);
  static ErrorInfo zero_division(std::string_view operation, std::vector<Value> args);
  static ErrorInfo limit(std::string_view operation, std::string_view detail);
  /// A file operation that failed; `os_code` in the DOS numbering of os_error.
  static ErrorInfo file(ErrorCode code, std::string_view operation, std::string_view filename, int os_code);
};

/// What the handler decided about a retryable or defaultable error.
enum class Recovery { Retry, Default, Substitute };

struct RecoveryAnswer {
  Recovery kind = Recovery::Retry;
  Value value;  ///< the substitute, when kind is Substitute
};

/// Hands the error to the handler. Returns its answer only where the error allows it
/// (retry, default, substitute); otherwise the program ends.
RecoveryAnswer raise_recoverable(ErrorInfo info);

/// Hands an error whose operation has a result to the handler and returns the value that
/// stands for that result (the handler's substitute). Does not return when the handler
/// gives no value.
Value raise_error(ErrorInfo info);

/// Hands an error that allows no recovery to the handler; never returns.
[[noreturn]] void fail(ErrorInfo info);

/// A break: BREAK(value), or a framework function leaving a guarded sequence. Caught by
/// the nearest guarded sequence; the value is what BREAK was given.
struct Break {
  Value value;
};

/// The end of the program with an exit code. Only the entry point catches it: it closes
/// the tables and returns the code, so that tests see an exit without dying.
struct ProgramEnd {
  int exit_code = 0;
};

/// An error that no handler took: the entry point writes it to error.log and ends the
/// program with exit code 3; tests of the runtime without a handler catch it.
struct UnhandledError {
  ErrorInfo info;
  /// The call stack where the error arose, innermost first, as "NAME(line)".
  std::vector<std::string> call_stack;
};

/// Throws UnhandledError with the current call stack.
[[noreturn]] void throw_unhandled(ErrorInfo info);

/// The error object that the handler receives: members GENCODE, OSCODE, SUBSYSTEM,
/// SUBCODE, DESCRIPTION, OPERATION, FILENAME, CANRETRY, CANDEFAULT, CANSUBSTITUTE, ARGS,
/// TRIES and SEVERITY, readable and writable by scripts.
class ErrorObject : public ObjectData {
 public:
  explicit ErrorObject(ErrorInfo info) : info_(std::move(info)) {}
  std::string class_name() const override { return "ERROR"; }
  Value get(std::string_view name) override;
  void set(std::string_view name, Value value) override;
  bool has(std::string_view name) const override;
  const ErrorInfo& info() const { return info_; }
  ErrorInfo& info() { return info_; }

 private:
  ErrorInfo info_;
};

/// The one-line description of an error, as the default handler writes it to error.log.
std::string describe(const ErrorInfo& info);

}  // namespace xb
