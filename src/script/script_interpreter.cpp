#include "script/script_interpreter.hpp"

#include <array>
#include <utility>

#include "base/named_calls.hpp"
#include "base/quit.hpp"
#include "runtime/library/arrays.hpp"
#include "runtime/runtime.hpp"
#include "script/block_runner.hpp"
#include "script/progress_window.hpp"

namespace qkit {

namespace {

constexpr std::array<std::string_view, 10> kScratchVariables{"V0", "V1", "V2", "V3", "V4",
                                                             "V5", "V6", "V7", "V8", "V9"};
constexpr std::string_view kBreakValue = "X_BRRETCOD";
constexpr std::string_view kTextHook = "GCMD_VOPT";

constexpr std::string_view kRanToEnd = "R";
constexpr std::string_view kInterrupted = "C";
constexpr std::string_view kAbandoned = "A";
constexpr std::string_view kInterruptedMessage = "Executie intrerupta";
constexpr std::string_view kCloseTables = "C";
constexpr int kFirstArea = 1;
/// A message wait of 0 waits for a key.
constexpr int kWaitForKey = 0;

/// Puts the caller's include stack and loop flags aside for a run and back after it.
class RunScope {
 public:
  explicit RunScope(ScriptState& state)
      : state_(state),
        includes_(std::exchange(state.includes, {})),
        exit_flag_(state.exit_flag),
        loop_flag_(state.loop_flag) {
    state_.exit_flag = false;
    state_.loop_flag = false;
  }
  ~RunScope() {
    state_.includes = std::move(includes_);
    state_.exit_flag = exit_flag_;
    state_.loop_flag = loop_flag_;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  ScriptState& state_;
  std::vector<ScriptCursor> includes_;
  bool exit_flag_;
  bool loop_flag_;
};

/// The application may refuse a text before it runs: a non-empty answer ends the program.
void check_text(const std::string& text) {
  const xb::Cell hook = xb::rt().variables.find(kTextHook);
  if (!hook || !hook->is_block()) return;
  const xb::Value refusal = xb::eval_block(*hook, {xb::Value(text)});
  if (!xb::EMPTY(refusal)) Q_END(xb::Value(static_cast<int>(Level::Fatal)), refusal);
}

void keep_break_value(const xb::Value& value) {
  if (const xb::Cell caller = xb::rt().variables.find(kBreakValue)) {
    *caller = value;
  } else {
    xb::rt().variables.declare_private(kBreakValue, value);
  }
}

/// The return code of a break value, by its first letter.
std::string code_of_break(const xb::Value& value) {
  if (!value.is_text()) return "";
  const std::string& text = value.text();
  if (text.starts_with(kInterrupted)) {
    call_if_registered("Q_MESERR", {xb::Value(kInterruptedMessage), xb::Value(kWaitForKey)});
    return std::string(kInterrupted);
  }
  if (text.starts_with(kAbandoned)) return std::string(kAbandoned);
  if (text.starts_with(kRanToEnd)) return std::string(kRanToEnd);
  return "";
}

}  // namespace

bool PRG_EXEC(xb::TextOrEmpty text, xb::Out<std::string> code) {
  ScriptState& state = script_state();
  NestingLevel level(state, "PRG_EXEC");
  RunScope scope(state);
  // Privates that the script makes live until the run returns.
  xb::PrivateFrame frame(xb::rt().variables);
  for (std::string_view name : kScratchVariables) xb::rt().variables.declare_private(name);
  try {
    check_text(*text);
    BlockRunner runner(ScriptSource::start(std::make_shared<ScriptSource>(*text)));
    while (runner.run_block(false) != Keyword::EndOfModel) {
    }
    code = std::string(kRanToEnd);
    return true;
  } catch (const xb::Break& stop) {
    keep_break_value(stop.value);
    code = code_of_break(stop.value);
    return false;
  }
}

void ABANDON(xb::Value option, xb::Value code) {
  if (code.is_nil()) code = xb::Value(kRanToEnd);
  script_state().includes.clear();
  if (option.is_text() && option.text().find(kCloseTables) != std::string::npos) {
    xb::call_function("DBCLOSEALL");
    xb::call_function("DBSELECTAREA", {xb::Value(kFirstArea)});
    call_if_registered("__SETFORMAT", {xb::Value()});
  }
  ENDMSG();
  throw xb::Break{std::move(code)};
}

xb::Value Q_MB(xb::TextOrEmpty expression) { return xb::evaluate(*expression); }

void PDECLARE(xb::Args) {}

void register_script_interpreter(xb::FunctionTable& table) {
  table.add<PRG_EXEC>("PRG_EXEC");
  table.add<ABANDON>("ABANDON");
  table.add<Q_MB>("Q_MB");
  table.add<PDECLARE>("PDECLARE");
}

XB_MODULE(register_script_interpreter);

}  // namespace qkit
