// The file window's run loop: keys queue moves, the stabilizer carries them out between
// polls of the keyboard; and the pair of a file window with a menu bar, run as one unit.
#include "browse/file_window.hpp"
#include "runtime/expr/variables.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr double kPollSeconds = 0.03;
constexpr double kDoubleClickPause = 0.1;
constexpr std::string_view kHelpTopic = "wfscroll";
constexpr std::string_view kPairHelpTopic = "filemenu";
constexpr std::string_view kPrintHelpTopic = "uimprim";
constexpr std::string_view kHelpTopicVariable = "Q_DOCOPEL";
constexpr std::string_view kHandedClick = "A";
constexpr std::string_view kGivenUp = "E";
constexpr char kNoDragging = '*';
constexpr char kKeepType = '^';

xb::Screen& scr() { return xb::screen(); }

bool is_stable(const Window& w) {
  const Value& flag = w.stable().raw();
  return flag.is_logical() && flag.logical();
}

bool on_zone(const Window& w, std::string_view id) {
  const auto found = zone_under_mouse(w, id);
  return found && found->first.id().raw().is_text() && found->first.id().raw().text() == id;
}

bool clicked(const Window& w, int code, std::string_view id) { return key::is_click(code) && on_zone(w, id); }

/// What the run loop does with a key: go on, or end with a result.
struct Outcome {
  bool ends = false;
  Value result;
};
Outcome go_on() { return {}; }
Outcome end_with(Value result) { return {true, std::move(result)}; }

class FileRun {
 public:
  FileRun(Window w, std::optional<Window> bar) : fw_(w), bar_(std::move(bar)) {}

  Value run() {
    xb::DbfArea* table = fw_.area();
    if (!table) return Value(false);
    const xb::SelectedArea selected(fw_.area_number());
    const int own_order = table->order();
    table->set_order(fw_.caller().order().get().value_or(own_order));
    FileWindowState state = fw_.state();
    const int record = state.record();
    if (record >= 1 && static_cast<std::uint32_t>(record) <= table->record_count())
      table->go_to(static_cast<std::uint32_t>(record));
    if (table->filter_text() != state.area_filter().get()) {
      state.area_filter() = table->filter_text();
      state.pending_jump() = -1;
    }
    draw_filter_row(fw_);
    leave_locked_column(fw_);
    Outcome outcome;
    while (!outcome.ends) outcome = handle(next_key());
    table->set_order(own_order);
    return outcome.result;
  }

 private:
  bool in_pair() const { return bar_.has_value(); }

  bool queue_empty() const {
    const FileWindowState state = fw_.state();
    return state.pending_jump() == 0 && state.pending_pages() == 0 && state.pending_lines() == 0;
  }

  int next_key() {
    Window& w = fw_.w;
    Q_WATCHKEY({"+"});
    int code = key::TimedOut;
    try {
      QF_STABILIZE(w, Value(true));
      if (w.mouse_mark().get() == kHandedClick) {
        code = w.last_key().get().value_or(key::TimedOut);
      } else {
        while (true) {
          const bool idle = is_stable(w) && queue_empty() && !dragging_;
          code = Q_INKEY(idle ? 0.0 : kPollSeconds, std::nullopt);
          if (code != key::TimedOut) break;
          if (!is_stable(w) || !queue_empty()) QF_STABILIZE(w, Value(true));
          if (dragging_) break;
        }
      }
    } catch (const KeyBreak&) {
      code = w.last_key().get().value_or(key::TimedOut);
    }
    Q_WATCHKEY({"|"});
    w.mouse_mark() = "";
    if (!scr().left_down()) dragging_ = false;
    return code;
  }

  void queue_lines(int lines) {
    FileWindowState state = fw_.state();
    state.pending_lines() = state.pending_lines() + lines;
  }

  /// Line moves from the cursor row to the list row under the mouse.
  void queue_to_mouse_row() {
    const int rows = fw_.state().rows();
    const int target = std::clamp(scr().mouse_row() - fw_.first_row() + 1, 1, std::max(rows, 1));
    queue_lines(target - fw_.caller().row());
  }

  void queue_jump(int to) {
    FileWindowState state = fw_.state();
    if (state.pending_jump() == to) {
      refuse();
      return;
    }
    state.pending_jump() = to;
    fw_.w.stable().raw() = Value(false);
  }

  /// Whether a key counts as the window's exit key: a mouse event only over another window
  /// of the group, or on the list of a window outside any group.
  bool exit_key(int code) const {
    if (!is_exit_key(fw_.w, code)) return false;
    if (!xb::key::is_mouse(code)) return true;
    if (Q_INMULTIWINDOWL(fw_.w.value())) return !mouse_inside(fw_.w.rect());
    return on_zone(fw_.w, "L");
  }

  Outcome end_on_exit_key(int code) {
    if (code == key::LeftDoubleClick) {
      queue_to_mouse_row();
      QF_STABILIZE(fw_.w, Value(false));
      xb::rt().clock().sleep(kDoubleClickPause);
    }
    return end_with(exit_key_result(fw_.w, code));
  }

  Outcome run_f10() {
    Value f10;
    Q_ISFUNCKEY(fw_.w, key::F10, xb::Out<Value>(&f10));
    if (f10.is_array() && Key(f10.array_ptr()).action().get())
      xb::eval_block(Key(f10.array_ptr()).action().raw(), {Value(), Value(0), Value("")});
    return go_on();
  }

  Outcome handle(int code) {
    Window& w = fw_.w;
    FileWindowState state = fw_.state();
    if (clicked(w, code, "X") || clicked(w, code, "x")) return end_with(Value(false));
    if (clicked(w, code, "S")) return end_with(Value(true));
    if (clicked(w, code, "f")) return Q_FX(w), go_on();
    if (clicked(w, code, "h")) return current_column_f1(fw_), go_on();
    if (clicked(w, code, "?")) return file_window_help(w, bar_, true), go_on();
    const bool left_held = scr().left_down();
    if ((code == key::LeftDown || (code == key::MouseMove && left_held)) && on_zone(w, "L")) {
      queue_to_mouse_row();
      dragging_ = true;
      return go_on();
    }
    if (dragging_ && !on_zone(w, "L")) {
      queue_lines(scr().mouse_row() < fw_.first_row() ? -1 : 1);
      return go_on();
    }
    if (code == key::LeftDown && left_held && mouse_inside(w.rect()) && !w.has_type(kNoDragging)) {
      Q_MOVEWINDOW(w, std::nullopt);
      return go_on();
    }
    if (code == key::RightDown && on_zone(w, "L") && Q_ISFUNCKEY(w, key::F10, xb::Out<Value>(nullptr)))
      return run_f10();
    if (exit_key(code)) return end_on_exit_key(code);
    if (in_pair()) {
      if (code == key::Left || code == key::Right) return end_with(Value());
      if ((code == key::MouseMove || key::is_click(code)) && on_zone(bar_.value(), "M")) {
        w.mouse_mark() = std::string(kGivenUp);
        return end_with(Value());
      }
      if (code == key::Enter) {
        QF_STABILIZE(w, Value(false));
        return end_with(Value(true));
      }
    }
    if (code == key::Home || clicked(w, code, "A")) return queue_jump(-1), go_on();
    if (code == key::End || clicked(w, code, "Z")) return queue_jump(1), go_on();
    if (code == key::PgDn || clicked(w, code, "D")) return state.pending_pages() = state.pending_pages() + 1, go_on();
    if (code == key::PgUp || clicked(w, code, "U")) return state.pending_pages() = state.pending_pages() - 1, go_on();
    if (code == key::Up || clicked(w, code, "u") || code == key::WheelForward) return queue_lines(-1), go_on();
    if (code == key::Down || clicked(w, code, "d") || code == key::WheelBackward) return queue_lines(1), go_on();
    if (code == kCtrlL) {
      w.stable().raw() = Value(false);
      return go_on();
    }
    if (code == key::CtrlN) {
      state.quiet() = !state.quiet();
      return go_on();
    }
    if (code == key::MouseMove) {
      hover_.follow(w, code);
      return go_on();
    }
    if (filter_key(fw_, code)) return go_on();
    if (code != key::TimedOut) refuse();
    return go_on();
  }

  FileWindow fw_;
  std::optional<Window> bar_;
  bool dragging_ = false;
  Hover hover_;
};

std::string help_topic() { return xb::rt().variables.text_of(kHelpTopicVariable); }

/// Hands the last key of one window of the pair to the other: a mouse event as its last
/// key, marked, any other key through the keyboard buffer. The key goes ahead of the keys
/// typed after it, which stay: replacing them would lose what the user typed quickly.
void hand_key(const Window& from, Window to) {
  const std::optional<int> code = from.last_key();
  if (!code || *code == key::TimedOut) return;
  if (xb::key::is_mouse(*code)) {
    to.last_key() = code;
    to.mouse_mark() = std::string(kHandedClick);
  } else {
    scr().put_keys_first({*code});
  }
}

Value run_window(const Window& w) {
  Q_ACTWINDOW(w);
  Value result = Q_RUNWINDOW();
  Q_DEACTWINDOW({false}, {true});
  return result;
}

/// The bar's bottom-line buttons switched off, so that the file window's answer the mouse.
void switch_off_bottom_buttons(const Window& bar) {
  const Value& zones = bar.mouse_zones().raw();
  if (!zones.is_array()) return;
  const List<MouseZone> list(zones.array_ptr());
  for (std::size_t i = 1; i <= list.size(); ++i)
    if (bottom_line_zone(list[i])) Q_MSETACTIVE(bar, Value(false), static_cast<int>(i));
}

Value pair_help_action(const Window& file, const Window& bar) {
  return xb::make_block([file, bar](xb::Args) { return file_window_help(file, bar, true); });
}

}  // namespace

Value RUNFILEWINDOW(Window w, std::optional<Window> bar) {
  const xb::PrivateFrame frame(xb::rt().variables);
  if (!bar && !w.has_type(type_letter::KeepHelpTopic))
    xb::rt().variables.declare_private(kHelpTopicVariable, Value(kHelpTopic));
  return FileRun(w, std::move(bar)).run();
}

Value Q_FILEMENU(Window file, Window bar, std::optional<Window> extra) {
  const xb::PrivateFrame frame(xb::rt().variables);
  const bool both_keep = file.has_type(type_letter::KeepHelpTopic) && bar.has_type(type_letter::KeepHelpTopic);
  if (help_topic() != kPrintHelpTopic && !both_keep)
    xb::rt().variables.declare_private(kHelpTopicVariable, Value(kPairHelpTopic));
  const Value remembered = Q_DEACTWINDOW({false}, {true});
  if (extra) Q_CREATEWINDOW(*extra);

  const Value help = pair_help_action(file, bar);
  for (Window w : {file, bar}) set_help_key(w, help);
  bar.run_hook().raw() = xb::make_block([bar, file](xb::Args) {
    return xb::call_function("RUNMENUBAR", {bar.value(), file.value()});
  });
  if (!file.has_type(kKeepType) && !file.has_type(kNoDragging)) file.type() = file.type().get() + kNoDragging;
  file.run_hook().raw() = xb::make_block([bar, file](xb::Args) { return RUNFILEWINDOW(file, bar); });

  Q_CREATEWINDOW(bar);
  if (Q_MPRESENT(Value())) {
    bar.bottom_line().raw() = Value();
    switch_off_bottom_buttons(bar);
  }
  FileWindow(file).state().in_menu_pair() = true;
  Q_CREATEWINDOW(file);

  Value result;
  while (true) {
    result = run_window(bar);
    const std::optional<int> bar_key = bar.last_key();
    if ((bar_key && is_exit_key(bar, *bar_key)) || (result.is_logical() && !result.logical())) break;
    hand_key(bar, file);
    if (!Q_MPRESENT(Value())) file.bottom_line().raw() = bar.bottom_line().raw();
    result = run_window(file);
    const int file_key = file.last_key().get().value_or(key::TimedOut);
    const bool on_escape = key::is_click(file_key) && on_zone(file, "x");
    if ((is_exit_key(file, file_key) && file_key != key::Enter) || on_escape) break;
    hand_key(file, bar);
  }
  Q_DESTROYWINDOW(file);
  Q_DESTROYWINDOW(bar);
  if (extra) Q_DESTROYWINDOW(extra);
  if (const std::optional<Window> previous = window_of(remembered)) Q_ACTWINDOW(previous);
  return result;
}

void register_file_window_run(xb::FunctionTable& table) {
  table.add<RUNFILEWINDOW>("RUNFILEWINDOW");
  table.add<Q_FILEMENU>("Q_FILEMENU");
  table.add<QF_STABILIZE>("QF_STABILIZE");
  table.add<QF_REFRPOS>("QF_REFRPOS");
  table.add<QF_REFRCURRENT>("QF_REFRCURRENT");
  table.add<QF_HOME>("QF_HOME");
  table.add<QF_END>("QF_END");
  table.add<QF_UP>("QF_UP");
  table.add<QF_DOWN>("QF_DOWN");
  table.add<QF_BOF>("QF_BOF");
  table.add<QF_EOF>("QF_EOF");
  table.add<QF_GOTOP>("QF_GOTOP");
  table.add<QF_GOBOTTOM>("QF_GOBOTTOM");
  table.add<QF_SKIP>("QF_SKIP");
  table.add<Q_NEXTSTR>("Q_NEXTSTR");
}

XB_MODULE(register_file_window_run);

}  // namespace qkit
