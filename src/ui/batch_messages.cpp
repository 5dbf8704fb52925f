// Batch mode: when a caller declares ApelBat true, errors and warnings are collected in a
// list instead of being shown; with the stop flag the first of them ends the program.
#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "ui/bottom_line.hpp"

namespace qkit {

namespace {

constexpr std::string_view kModeVariable = "ApelBat";
constexpr std::string_view kResultVariable = "X_RET";
constexpr std::string_view kUnmarked = "q_MesBat() -mesaj fara \"*\" in fata !";
constexpr std::string_view kFatalPrefix = "*** ";
constexpr std::string_view kMessagePrefix = "*   ";
constexpr std::string_view kFatalMark = "***";

enum class Collected { Nothing = 0, WithFatal = 1, WithoutFatal = 2 };

xb::Cell mode_variable() {
  xb::Cell cell = xb::rt().variables.find(kModeVariable);
  return cell && cell->is_logical() ? cell : nullptr;
}

bool same_logical(const Value& a, const Value& b) {
  return a.is_logical() && b.is_logical() && a.logical() == b.logical();
}

void reset_collection() {
  BatchState& state = batch_state();
  state.messages = Value();
  state.callback = Value();
}

}  // namespace

BatchState& batch_state() { return xb::rt().state<BatchState>(); }

bool batch_mode() {
  const xb::Cell cell = mode_variable();
  return cell && cell->logical();
}

Value Q_SETBAT(Value mode, Value stop, Value callback) {
  const xb::Cell cell = mode_variable();
  if (!cell) return Value(false);
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the cell changes below.
  const Value old = *cell;
  if (mode.is_logical()) *cell = mode;
  BatchState& state = batch_state();
  if (mode.is_logical() && !mode.logical()) {
    state.stop = false;
    reset_collection();
    return old;
  }
  const bool stop_before = state.stop;
  if (stop.is_logical()) state.stop = stop.logical();
  if (!same_logical(old, *cell) || stop_before != state.stop) reset_collection();
  if (callback.is_block()) state.callback = callback;
  return old;
}

Value Q_GETBAT(xb::Out<Value> mode, xb::Out<Value> stop, xb::Out<Value> callback) {
  const Value current = Q_SETBAT(Value(), Value(), Value());
  mode = current;
  stop = Value(batch_state().stop);
  callback = batch_state().callback;
  return current;
}

Value Q_MESBAT(Value text) {
  BatchState& state = batch_state();
  if (batch_mode() && text.is_text()) {
    const std::string& t = text.text();
    if (!t.starts_with(kFatalPrefix) && !t.starts_with(kMessagePrefix)) Q_END(Level::Fatal, kUnmarked);
    if (!state.messages.is_array()) state.messages = Value::array();
    state.messages.array_ptr()->items.push_back(text);
  }
  return state.messages;
}

int Q_ERRBAT() {
  const Value& messages = batch_state().messages;
  Collected result = Collected::Nothing;
  if (messages.is_array()) {
    result = Collected::WithoutFatal;
    for (const Value& m : messages.array_ptr()->items)
      if (m.is_text() && m.text().starts_with(kFatalMark)) result = Collected::WithFatal;
  }
  if (const xb::Cell cell = xb::rt().variables.find(kResultVariable)) *cell = Value(static_cast<int>(result));
  return static_cast<int>(result);
}

void register_batch_messages(xb::FunctionTable& table) {
  table.add<Q_SETBAT>("Q_SETBAT");
  table.add<Q_GETBAT>("Q_GETBAT");
  table.add<Q_MESBAT>("Q_MESBAT");
  table.add<Q_ERRBAT>("Q_ERRBAT");
}

XB_MODULE(register_batch_messages);

}  // namespace qkit
