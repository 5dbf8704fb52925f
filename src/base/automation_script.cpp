#include "base/automation_script.hpp"

#include <utility>

#include "base/named_calls.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/memo_lines.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

/// The width at which script lines are cut.
constexpr int kScriptLineWidth = 254;
constexpr char kContinuation = ';';
constexpr std::string_view kNoteMark = "//";

/// A statement that failed: what the user is shown.
struct StatementFailure {
  std::string text;
};

std::string failure_text(const xb::ErrorInfo& info) {
  const OleError& ole = last_ole_error();
  if (ole.code != 0 && !ole.text.empty()) return ole.text;
  return xb::describe(info);
}

/// For the life of a statement, run-time errors that stop the script become a
/// StatementFailure; the others go on to the error block or handler that was in place.
class StatementErrors {
 public:
  explicit StatementErrors(bool try_mode) : previous_(std::move(xb::rt().error_block)) {
    xb::rt().error_block = xb::make_block([this, try_mode](xb::Args args) { return take(args, try_mode); });
  }
  ~StatementErrors() { xb::rt().error_block = std::move(previous_); }
  StatementErrors(const StatementErrors&) = delete;
  StatementErrors& operator=(const StatementErrors&) = delete;

 private:
  xb::Value take(xb::Args args, bool try_mode) {
    const xb::Value error = args.empty() ? xb::Value() : args[0].deref();
    const auto* object = error.is_object() ? dynamic_cast<const xb::ErrorObject*>(error.object_ptr().get()) : nullptr;
    if (!object) return xb::Value(false);
    const xb::ErrorInfo& info = object->info();
    if (try_mode || info.subsystem == kOleSubsystem) throw StatementFailure{failure_text(info)};
    return pass_on(error, info);
  }

  /// What the error block or handler in place before the statement answers.
  xb::Value pass_on(const xb::Value& error, const xb::ErrorInfo& info) {
    xb::Runtime& runtime = xb::rt();
    std::swap(runtime.error_block, previous_);
    struct SwapBack {
      xb::Value& a;
      xb::Value& b;
      ~SwapBack() { std::swap(a, b); }
    } swap_back{runtime.error_block, previous_};
    if (runtime.error_block.is_block()) return xb::eval_block(runtime.error_block, {error});
    if (runtime.error_handler) return runtime.error_handler(error.object_ptr());
    xb::throw_unhandled(info);
  }

  xb::Value previous_;
};

void show_failure(const std::string& text) { call_if_registered("Q_MESERR", {xb::Value(text), xb::Value(0)}); }

}  // namespace

OleError& last_ole_error() { return xb::rt().state<OleError>(); }

void clear_ole_error() { last_ole_error() = OleError{}; }

std::vector<std::string> automation_statements(std::string_view script) {
  std::vector<std::string> statements;
  std::string statement;
  bool open = false;  // the statement so far ended with the continuation mark
  const auto end_statement = [&] {
    if (!statement.empty()) statements.push_back(std::move(statement));
    statement.clear();
    open = false;
  };
  xb::LineReader lines(script, xb::LineLayout{kScriptLineWidth, xb::LineLayout::kDefaultTab, true});
  while (!lines.at_end()) {
    const xb::MemoLine line = lines.next();
    const std::string_view text = xb::trim(line.text);
    if (text.starts_with(kNoteMark)) continue;
    if (text.empty()) {
      end_statement();
      continue;
    }
    if (open) statement += ' ';
    if (text.ends_with(kContinuation)) {
      statement += text.substr(0, text.size() - 1);
      open = true;
    } else {
      statement += text;
      end_statement();
    }
  }
  end_statement();
  return statements;
}

bool run_automation_script(std::string_view script, bool try_mode) {
  for (const std::string& statement : automation_statements(script)) {
    clear_ole_error();
    try {
      StatementErrors errors(try_mode);
      xb::evaluate(statement);
    } catch (const StatementFailure& failure) {
      show_failure(failure.text);
      return false;
    }
    if (!try_mode && last_ole_error().code != 0) {
      show_failure(last_ole_error().text);
      return false;
    }
  }
  return true;
}

}  // namespace qkit
