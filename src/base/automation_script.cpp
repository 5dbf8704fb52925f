#include "base/automation_script.hpp"

#include <memory>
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

/// What the error block of a statement knows: whether the statement still runs, how the
/// script runs, and the block that was in place before.
struct StatementScope {
  bool running = true;
  bool try_mode = false;
  xb::Value previous;
};

/// The answer of the error block or handler that was in place before the statement, with
/// that block in place again while it answers.
xb::Value pass_on(const StatementScope& scope, const xb::Value& error, const xb::ErrorInfo& info) {
  xb::Runtime& runtime = xb::rt();
  struct PutBack {
    xb::Value& slot;
    xb::Value value;
    ~PutBack() { slot = std::move(value); }
  } put_back{runtime.error_block, std::exchange(runtime.error_block, scope.previous)};
  if (runtime.error_block.is_block()) return xb::eval_block(runtime.error_block, {error});
  if (runtime.error_handler) return runtime.error_handler(error.object_ptr());
  xb::throw_unhandled(info);
}

xb::Value take_error(const StatementScope& scope, xb::Args args) {
  const xb::Value error = args.empty() ? xb::Value() : args[0].deref();
  const auto* object = error.is_object() ? dynamic_cast<const xb::ErrorObject*>(error.object_ptr().get()) : nullptr;
  if (!object) return xb::Value(false);
  const xb::ErrorInfo& info = object->info();
  if (scope.running && (scope.try_mode || info.subsystem == kOleSubsystem)) throw StatementFailure{failure_text(info)};
  return pass_on(scope, error, info);
}

/// For the life of a statement, run-time errors that stop the script become a
/// StatementFailure; the others go on to the error block or handler that was in place. A
/// block kept beyond the statement passes every error on.
class StatementErrors {
 public:
  explicit StatementErrors(bool try_mode)
      : scope_(std::make_shared<StatementScope>(StatementScope{true, try_mode, xb::rt().error_block})) {
    xb::rt().error_block = xb::make_block([scope = scope_](xb::Args args) { return take_error(*scope, args); });
  }
  ~StatementErrors() {
    scope_->running = false;
    xb::rt().error_block = scope_->previous;
  }
  StatementErrors(const StatementErrors&) = delete;
  StatementErrors& operator=(const StatementErrors&) = delete;

 private:
  std::shared_ptr<StatementScope> scope_;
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
