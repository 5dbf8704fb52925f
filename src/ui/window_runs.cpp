// The ways a window is run: modal, non-modal between a begin and an end, and once more.
#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kWrongSequence = "Secventa q_BegWindow, q_EndWindow eronata !";

/// Deactivates the active window for a run over it, leaving the wait text on the bottom
/// line; gives the window to reactivate afterwards.
Value step_aside() { return Q_DEACTWINDOW({false}, {false}); }

void come_back(const Value& previous) {
  if (const std::optional<Window> w = window_of(previous)) Q_ACTWINDOW(w);
}

/// Activates w, runs it and deactivates it, closing.
Value run_once(const Window& w) {
  Q_ACTWINDOW(w);
  Value result = Q_RUNWINDOW();
  Q_DEACTWINDOW({true}, {false});
  return result;
}

bool same(const Value& kept, const std::optional<Window>& given) {
  if (!given) return kept.is_nil();
  return kept.is_array() && kept.array_ptr() == given->array();
}

Value value_of(const std::optional<Window>& w) { return w ? w->value() : Value(); }

}  // namespace

Value Q_POPUPWINDOW(Window w, std::optional<Window> background) {
  const Value previous = step_aside();
  if (background) Q_CREATEWINDOW(*background);
  Q_CREATEWINDOW(w);
  Value result = run_once(w);
  Q_DESTROYWINDOW(w);
  if (background) Q_DESTROYWINDOW(background);
  come_back(previous);
  return result;
}

void Q_BEGWINDOW(std::optional<Window> w, std::optional<Window> background) {
  const Value previous = step_aside();
  window_manager().opened.push_back({value_of(w), value_of(background), previous});
  if (background) Q_CREATEWINDOW(*background);
  if (w) {
    Q_CREATEWINDOW(*w);
    Q_ACTWINDOW(w);
  }
}

void Q_ENDWINDOW(std::optional<Window> w, std::optional<Window> background) {
  std::vector<WindowManager::Opened>& opened = window_manager().opened;
  if (opened.empty() || !same(opened.back().window, w) || !same(opened.back().background, background))
    Q_END(Level::Misuse, kWrongSequence);
  const Value previous = opened.back().previous;
  opened.pop_back();
  if (w) {
    Q_DEACTWINDOW({true}, {false});
    Q_DESTROYWINDOW(w);
  }
  if (background) Q_DESTROYWINDOW(background);
  come_back(previous);
}

Value Q_EXECWINDOW(Window w) {
  const Value previous = step_aside();
  Value result = run_once(w);
  come_back(previous);
  return result;
}

void register_window_runs(xb::FunctionTable& table) {
  table.add<Q_POPUPWINDOW>("Q_POPUPWINDOW");
  table.add<Q_BEGWINDOW>("Q_BEGWINDOW");
  table.add<Q_ENDWINDOW>("Q_ENDWINDOW");
  table.add<Q_EXECWINDOW>("Q_EXECWINDOW");
}

XB_MODULE(register_window_runs);

}  // namespace qkit
