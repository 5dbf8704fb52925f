// The key reader: every interactive part reads the keyboard and the mouse through Q_INKEY.
#include "base/idle.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

/// A second left press within this time after the first one's release is a double click.
constexpr double kDoubleClickWait = 0.2;
/// The events a bottom-line wait takes: keyboard, left press and release, right press,
/// middle button and wheel; no mouse movement and no right-button release.
constexpr int kMessageWaitMask = 238;
/// Switches off the folding of a quick second left click.
constexpr char kNoFolding = '*';

constexpr std::string_view kIdleBefore = "<";
constexpr std::string_view kIdleAfter = ">";

xb::Screen& scr() { return xb::screen(); }

/// The event mask for the duration of a read, put back afterwards.
class EventMask {
 public:
  EventMask() : mask_(scr().event_mask()) {}
  explicit EventMask(int mask) : EventMask() { scr().set_event_mask(mask); }
  ~EventMask() { scr().set_event_mask(mask_); }
  EventMask(const EventMask&) = delete;
  EventMask& operator=(const EventMask&) = delete;
  int found() const { return mask_; }

 private:
  int mask_;
};

/// The idle hook around a wait.
class Idle {
 public:
  Idle() { Q_IDLE({std::string(kIdleBefore)}); }
  ~Idle() { Q_IDLE({std::string(kIdleAfter)}); }
  Idle(const Idle&) = delete;
  Idle& operator=(const Idle&) = delete;
};

/// The procedure that asked for a key, two levels above the key reader, with its line.
std::pair<std::string, int> asking_procedure() {
  std::vector<xb::CallFrame> frames = xb::rt().call_stack.innermost_first();
  std::size_t at = 0;
  if (at < frames.size() && frames[at].name == "Q_INKEY") ++at;
  ++at;  // the routine that called the reader
  if (at >= frames.size()) return {"", 0};
  return {std::string(frames[at].name), frames[at].line};
}

/// Runs a function or global key's action, as the key reader does.
void run_key_action(const Key& k) {
  const auto [procedure, line] = asking_procedure();
  xb::eval_block(k.action().raw(), {Value(procedure), Value(line), Value(scr().read_variable)});
}

/// The key of that code in the list, when it has an action.
std::optional<Key> acting_key(const std::optional<List<Key>>& keys, int code) {
  if (!keys) return std::nullopt;
  for (std::size_t i = 1; i <= keys->size(); ++i) {
    Key k = (*keys)[i];
    if (k.code().raw().is_number() && k.code() == code) {
      if (!k.action().get()) return std::nullopt;
      return k;
    }
  }
  return std::nullopt;
}

std::optional<List<Key>> function_keys_of(const std::optional<Window>& w) {
  if (!w || !w->function_keys().raw().is_array()) return std::nullopt;
  return List<Key>(w->function_keys().raw().array_ptr());
}

}  // namespace

int LOW_INKEY(xb::Opt<double> seconds) {
  while (true) {
    const int code = scr().inkey(seconds);
    if (code != key::LeftUp) return code;
  }
}

int X_INKEY(xb::Opt<double> seconds, xb::Opt<std::string> options) {
  EventMask mask;
  const Idle idle;
  int code = LOW_INKEY(seconds);
  const bool folding = !options || options->find(kNoFolding) == std::string::npos;
  if (folding && code == key::LeftDown) {
    scr().set_event_mask(mask.found() & ~xb::event_mask::Move);
    // A single click arrives after the wait; whatever else comes in it is dropped.
    if (LOW_INKEY(kDoubleClickWait) == key::LeftDoubleClick) code = key::LeftDoubleClick;
  }
  return code;
}

int Q_INKEY(xb::Opt<double> seconds, xb::Opt<std::string> options) {
  std::optional<Window> active = active_window();
  const KeyState& state = key_state();
  while (true) {
    const int code = X_INKEY(seconds, options);
    if (code == key::TimedOut) return code;
    if (active) active->last_key() = code;
    if (!state.actions_on) return code;
    if (const std::optional<Key> k = acting_key(function_keys_of(active), code)) {
      const Value& stable = active->stable().raw();
      if (stable.is_logical() && !stable.logical()) {
        Q_BEEPKEY(Value());
      } else {
        run_key_action(*k);
      }
      continue;
    }
    if (const std::optional<Key> k = acting_key(state.global, code)) {
      run_key_action(*k);
      continue;
    }
    return code;
  }
}

int INKEYNM(xb::Opt<double> seconds) {
  const EventMask mask(kMessageWaitMask);
  return Q_INKEY(seconds, std::nullopt);
}

bool Q_MLEFTDOWN(Value /*down*/) { return scr().left_down(); }

void register_key_reader(xb::FunctionTable& table) {
  table.add<LOW_INKEY>("LOW_INKEY");
  table.add<X_INKEY>("X_INKEY");
  table.add<Q_INKEY>("Q_INKEY");
  table.add<INKEYNM>("INKEYNM");
  table.add<Q_MLEFTDOWN>("Q_MLEFTDOWN");
}

XB_MODULE(register_key_reader);

}  // namespace qkit
