// The list window's run loop, its mouse drag and its help pages.
#include "browse/file_window.hpp"
#include "browse/list_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr double kDragPollSeconds = 0.03;
constexpr std::string_view kHelpTopic = "wlist";
constexpr std::string_view kHandedClick = "A";
constexpr std::string_view kNavigationTitle = "Taste de navigare";

xb::Screen& scr() { return xb::screen(); }

/// The row the list help menu opened on last.
struct ListHelpRow {
  int row = 1;
};

class ListRun {
 public:
  explicit ListRun(Window w) : lw_(std::move(w)) {}

  Value run() {
    const Value& hint = lw_.w.bottom_line().raw();
    if (hint.is_text()) put_bottom_row(hint.text());
    while (true) {
      const int code = next_key();
      if (std::optional<Value> result = handle(code)) return *result;
    }
  }

 private:
  int next_key() {
    Window& w = lw_.w;
    int code = key::TimedOut;
    if (w.mouse_mark().get() == kHandedClick) {
      code = w.last_key().get().value_or(key::TimedOut);
    } else {
      code = Q_INKEY(drag_.dragging() ? kDragPollSeconds : 0.0, std::nullopt);
    }
    w.mouse_mark() = "";
    drag_.after_key();
    return code;
  }

  /// The run's result when the key ends it.
  std::optional<Value> handle(int code) {
    Window& w = lw_.w;
    if (clicked_on(w, code, zone_id::CloseBox) || clicked_on(w, code, zone_id::Escape)) return Value(false);
    if (drag_.follow(lw_, code)) return std::nullopt;
    if (clicked_on(w, code, zone_id::FunctionKeys)) return Q_FX(w), std::nullopt;
    if (clicked_on(w, code, zone_id::Help)) return Q_LWINHELP(), std::nullopt;
    if (list_move_key(w, code)) return std::nullopt;
    if (is_exit_key(w, code)) return exit_key_result(w, code);
    // The key reader folds the first press of a double click into it, so the cursor goes
    // to the clicked row here; otherwise the item under the cursor before would be chosen.
    const bool double_click = code == key::LeftDoubleClick && clicked_on(w, code, "L");
    if (double_click) move_to_mouse_row(lw_);
    if (code == key::Enter || double_click || clicked_on(w, code, "S")) return Value(true);
    if (code == key::MouseMove) return hover_.follow(w, code), std::nullopt;
    if (code != key::TimedOut) refuse();
    return std::nullopt;
  }

  ListWindow lw_;
  ListDrag drag_;
  Hover hover_;
};

}  // namespace

bool ListDrag::follow(const ListWindow& lw, int code) {
  const auto on_list = [&lw] {
    const auto found = zone_under_mouse(lw.w, "L");
    return found && found->first.id().raw().is_text() && found->first.id().raw().text() == "L";
  };
  if (dragging_ && !on_list()) {
    if (scr().mouse_row() < lw.first_row()) QL_UP(lw.w);
    if (scr().mouse_row() > lw.w.rect().bottom) QL_DOWN(lw.w);
    return true;
  }
  if ((code == key::LeftDown || (code == key::MouseMove && dragging_)) && on_list()) {
    move_to_mouse_row(lw);
    dragging_ = true;
    return true;
  }
  return false;
}

void ListDrag::after_key() {
  if (!scr().left_down()) dragging_ = false;
}

Value run_list_window(Window w) {
  const HelpTopic topic(w, kHelpTopic);
  return ListRun(std::move(w)).run();
}

void Q_LWINHELP() {
  const std::optional<Window> w = active_window();
  if (!w) return;
  std::vector<std::string> lines{"\x18 , \x19      - linie  sus, jos", "Home, End  - prima, ultima linie",
                                 "PgUp, PgDn - pagina sus, jos"};
  if (w->has_type(type_letter::FilePicker)) lines.emplace_back("Enter      - pe catalog: vizualizare catalog");
  show_help_pages({Q_HLPEXITKEYS(*w), help_page(kNavigationTitle, lines), Q_HLPFUNCKEYS(*w)},
                  xb::rt().state<ListHelpRow>().row);
}

}  // namespace qkit
