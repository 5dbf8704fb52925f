// The pulldown: a vertical menu of command items, and a pick list on its own (the function
// keys, the help menu, a question's letters). Its run loop also runs the button window.
#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/menu_kinds.hpp"
#include "ui/menus.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kEscHelp = "Esc        - Revenire fara selectie";
constexpr std::string_view kAddedEscHelp = "Esc        - Revenire";
constexpr std::string_view kHint = "Shift F1-ajutor, ENTER-acceptare, ESC-revenire";
constexpr std::string_view kHelpTopic = "wpulld";
constexpr char kLineCharacter = '\xC4';
constexpr char kDash = '-';
/// The frame and a blank column on each side of the labels.
constexpr int kSideColumns = 4;
constexpr int kFrameRows = 2;
constexpr int kTitleRows = 2;

xb::Screen& scr() { return xb::screen(); }

int title_length(const Window& w) {
  const Value& title = w.title().raw();
  return title.is_text() ? static_cast<int>(title.text().size()) : 0;
}

// Draws the items and rebuilds the click zones together, using the place that lay_out_list stored,
// so the layout must have run first.
void paint_pulldown(Window w) {
  const List<CommandItem> items = items_of(w);
  const MenuPlace place = place_of(w);
  const int current = current_item(w);
  clear_zones(w);
  for (std::size_t i = 1; i <= items.size(); ++i) {
    const int number = static_cast<int>(i);
    draw_item(w, number, number == current ? ColourRole::Selected : ColourRole::Normal);
    const int row = place.first_row + number - 1;
    // The zone spans the row up to the column before the right frame, so a click beside a short
    // label still hits its item.
    add_item_zone(w, {row, place.column, row, w.rect().right - 1}, number);
  }
  add_close_box_zone(w);
  follow_enter(w, {key::LeftDoubleClick, key::LeftDown});
  if (w.has_type(type_letter::FunctionKeyList)) {
    add_bottom_buttons(w, {kEscButton});
  } else {
    add_bottom_buttons(w, {kHelpButton, kFxButton, kEscButton});
  }
  // A bottom line set by whoever built the window is kept; the standard hint only fills a missing
  // one.
  if (w.bottom_line().raw().is_nil()) w.bottom_line() = std::string(kHint);
}

/// The next item from `from` that is not a separator, stepping by `step` cyclically; none
/// when every other item is one.
std::optional<int> next_item(const List<CommandItem>& items, int from, int step) {
  const int count = static_cast<int>(items.size());
  // Stops one short of a full circle, so the starting item is never offered as its own successor.
  for (int n = 1; n < count; ++n) {
    // The second modulo is needed because a C++ remainder can be negative: from item 1 of 5
    // stepping up, -1 % 5 is -1, adding 5 gives 4, and the item is 5.
    const int at = ((from - 1 + step * n) % count + count) % count + 1;
    if (!is_separator(items[static_cast<std::size_t>(at)].label().get())) return at;
  }
  return std::nullopt;
}

/// The first item whose shortcut is the key.
std::optional<int> shortcut_item(const List<CommandItem>& items, int code) {
  // When two items share a shortcut, the first one wins.
  for (std::size_t i = 1; i <= items.size(); ++i) {
    const Value& shortcut = items[i].extra().raw();
    if (shortcut.is_number() && static_cast<int>(shortcut.num()) == code) return static_cast<int>(i);
  }
  return std::nullopt;
}

void set_state(const Window& w, int current) {
  const Value& state = w.caller_state().raw();
  // The choice is stored in the caller's own array. A state that is missing or empty is left
  // alone, so callers need not check it.
  if (state.is_array() && !state.array_ptr()->items.empty()) ChoiceState(state.array_ptr()).current() = Value(current);
}

/// Whether an exit key that is a mouse event ends the run here: on one of the pulldown's
/// items, over another window of a running group, or on a zone of the bar that opened it.
bool mouse_ends(const Window& w) {
  if (item_under_mouse(w)) return true;
  if (Q_MMWIN(Value(), w) > 0) return true;
  const std::optional<Window> bar = window_of(place_of(w).bar);
  return bar && zone_under_mouse(*bar).has_value();
}

/// One run of the pulldown loop.
class PulldownRun {
 public:
  explicit PulldownRun(Window w) : w_(std::move(w)), items_(items_of(w_)), current_(current_item(w_)) {}

  // Waits for a key, lets handle change the current item or give a result, then moves the
  // highlight. The state is written before each wait and once more at the end, so the caller finds
  // the final item in it.
  Value run() {
    // An empty list has nothing to highlight; the run ends with false before any key is read.
    if (items_.empty()) {
      Q_BEEPKEY(Value());
      return Value(false);
    }
    shown_ = current_;
    draw_item(w_, current_, ColourRole::Selected);
    std::optional<Value> result;
    while (!result) {
      set_state(w_, current_);
      const int code = Q_INKEY(0, std::nullopt);
      w_.mouse_mark() = "";
      // Read back from the state, so a change made there during the wait is taken over before the
      // key is answered.
      current_ = current_item(w_);
      result = handle(code);
      show_current();
    }
    set_state(w_, current_);
    // Drawing the highlight uses the selected role; the normal one is made current again before
    // leaving.
    select_role(role_number(ColourRole::Normal));
    return *result;
  }

 private:
  /// Answers one key; gives the result when the run ends.
  std::optional<Value> handle(int code) {
    // The branches below are tried in order and the first match answers the key, so moving one
    // changes which keys the later ones see. An empty result means the run goes on.
    const std::optional<int> under = item_under_mouse(w_);
    if (code == key::MouseMove && under) {
      hover_.follow(w_, code);
      // The pointer may rest on a separator, but the highlight does not move there.
      if (!is_separator(label(*under))) current_ = *under;
      return std::nullopt;
    }
    // Only the first shortcut of a run is answered this way. Without the flag, an item whose
    // shortcut is Enter would match the stuffed Enter again and again.
    if (!shortcut_used_) {
      if (const std::optional<int> item = shortcut_item(items_, code)) {
        shortcut_used_ = true;
        current_ = *item;
        // The item is not run here: the stuffed Enter comes back as the next key and takes the
        // usual way, whether Enter runs the action or ends the run.
        scr().stuff({key::Enter});
        return std::nullopt;
      }
    }
    if (code == key::Down || code == key::Up) {
      const std::optional<int> next = next_item(items_, current_, code == key::Down ? 1 : -1);
      if (next) {
        current_ = *next;
      } else {
        Q_BEEPKEY(Value());
      }
      return std::nullopt;
    }
    if (code == key::Home || code == key::End) {
      current_ = code == key::Home ? 1 : static_cast<int>(items_.size());
      return std::nullopt;
    }
    // When Enter or the click is an exit key of the window, the action is not run here; the key
    // goes on to the exit test below.
    if ((code == key::Enter || (key::is_click(code) && under)) && !is_exit_key(w_, code)) {
      // A click runs the item under the pointer, which need not be the highlighted one.
      run_action(key::is_click(code) ? under.value() : current_);
      return std::nullopt;
    }
    switch (clicked_zone(w_, code)) {
      case Clicked::CloseBox: return Value(false);
      // Recorded as if the Esc key had been pressed, so code that looks at the window's last key
      // sees the same thing for both.
      case Clicked::EscButton: w_.last_key() = key::Esc; return Value(false);
      case Clicked::FxButton: Q_FX(w_); return std::nullopt;
      case Clicked::HelpButton: Q_HLPMENU(std::nullopt); return std::nullopt;
      default: break;
    }
    // A keyboard exit key always ends the run; a mouse event does so only where mouse_ends allows
    // it.
    if (is_exit_key(w_, code) && (!Q_MEVENT(Value(code)) || mouse_ends(w_))) {
      if (Q_MEVENT(Value(code))) {
        w_.mouse_mark() = "E";
        if (under) {
          current_ = *under;
        } else if (!Q_MOVERW(w_)) {
          // Zero tells the caller that the click ended the menu without picking an item.
          // show_current skips it, so the last highlight stays on the screen.
          current_ = 0;
        }
      }
      return exit_key_result(w_, code);
    }
    if (code == key::MouseMove) {
      // What is left is a key without meaning here. Mouse moves and a plain left press stay
      // silent; anything else beeps.
      hover_.follow(w_, code);
    } else if (code != key::LeftDown) {
      Q_BEEPKEY(Value());
    }
    return std::nullopt;
  }

  void run_action(int item) {
    current_ = item;
    // Stored before the action runs, so the action finds its own item in the state. The item is
    // read back afterwards in case the action changed it.
    set_state(w_, current_);
    const Value action = items_[static_cast<std::size_t>(item)].action().raw();
    // An item whose action is not a block does nothing, and the menu goes on.
    if (action.is_block()) xb::eval_block(action);
    current_ = current_item(w_);
  }

  /// Redraws the highlight when the current item changed.
  void show_current() {
    if (current_ == shown_ || current_ == 0) return;
    // The old item is found through shown_, since current_ has already moved on; shown_ then
    // follows, so the two differ only while a key is being answered.
    draw_item(w_, shown_, ColourRole::Normal);
    draw_item(w_, current_, ColourRole::Selected);
    shown_ = current_;
  }

  std::string label(int item) const { return items_[static_cast<std::size_t>(item)].label().get(); }

  // The order of these members matters: items_ and current_ are initialised from w_, so it must be
  // declared first.
  Window w_;
  List<CommandItem> items_;
  int current_;
  int shown_ = 0;
  bool shortcut_used_ = false;
  Hover hover_;
};

}  // namespace

bool is_separator(std::string_view label) {
  const std::string_view trimmed = xb::trim(label);
  // A blank label is an ordinary item, not a separator, and returning here keeps front() and
  // back() off an empty text.
  if (trimmed.empty()) return false;
  const auto bounded_by = [trimmed](char c) { return trimmed.front() == c && trimmed.back() == c; };
  // Only the two ends are looked at, and they must be the same character: "-- Print --" and a
  // single "-" are separators, "-5" is not.
  return bounded_by(kLineCharacter) || bounded_by(kDash);
}

List<CommandItem> items_of(const Window& w) {
  const Value& items = w.items().raw();
  return List<CommandItem>(items.is_array() ? items.array_ptr() : nullptr);
}

MenuPlace place_of(const Window& w) {
  const Value& data = w.kind_data().raw();
  MenuPlace place;
  // Parts that are missing or of another type leave the defaults of MenuPlace in place.
  // lay_out_list writes the three parts in this order.
  if (!data.is_array()) return place;
  const std::vector<Value>& parts = data.array_ptr()->items;
  constexpr std::size_t kColumn = 0, kFirstRow = 1, kBar = 2;
  if (parts.size() > kColumn && parts[kColumn].is_number()) place.column = static_cast<int>(parts[kColumn].num());
  if (parts.size() > kFirstRow && parts[kFirstRow].is_number())
    place.first_row = static_cast<int>(parts[kFirstRow].num());
  if (parts.size() > kBar) place.bar = parts[kBar];
  return place;
}

int current_item(const Window& w) {
  const Value& state = w.caller_state().raw();
  if (!state.is_array() || state.array_ptr()->items.empty()) return 1;
  const Value item = ChoiceState(state.array_ptr()).current();
  const int count = static_cast<int>(items_of(w).size());
  // Keeps the stored number within the list: of five items, 9 gives 5 and 0 gives 1. With an empty
  // list both bounds are 0, so the result is 0 and the clamp stays valid.
  return std::clamp(item.is_number() ? static_cast<int>(item.num()) : 1, std::min(1, count), std::max(count, 0));
}

void draw_item(const Window& w, int number, ColourRole role) {
  const List<CommandItem> items = items_of(w);
  if (number < 1 || number > static_cast<int>(items.size())) return;
  const MenuPlace place = place_of(w);
  const xb::Rect area = w.rect();
  // A one-row button window shows its current item on its own row.
  const int row = std::min(place.first_row + number - 1, area.bottom);
  const std::string text = " " + items[static_cast<std::size_t>(number)].label().get();
  // The text is fitted to the columns between the frames: edges at 10 and 29 leave 29 - 10 - 1 =
  // 18.
  write_in(role_number(role), row, place.column, fitted(text, area.right - area.left - 1));
}

// Sizes the window from its labels and title and stores where the items start, which painting and
// drawing rely on. The given bottom is replaced, and the right edge is kept only when there is no
// left one.
void lay_out_list(Window w, const ListRows& rows) {
  const List<CommandItem> items = items_of(w);
  const int height = static_cast<int>(items.size()) + kFrameRows + (w.titled() ? kTitleRows : 0);
  std::vector<std::string> labels;
  for (std::size_t i = 1; i <= items.size(); ++i) labels.push_back(items[i].label().get());
  const int width = std::max(title_length(w), longest(labels)) + kSideColumns;

  const int top = w.top().get().value_or(rows.centred_top(height));
  w.top() = top;
  w.bottom() = rows.one_row ? top : top + height - 1;
  const std::optional<int> left = w.left().get();
  const std::optional<int> right = w.right().get();
  // A missing left edge is counted back from the right: right 79 and width 20 give left 60. With
  // both edges given, the left one holds and the right is computed again.
  if (!left && !right) {
    const int centred_left = (scr().max_col() - width) / 2;
    w.left() = centred_left;
    w.right() = centred_left + width - 1;
  } else if (!left) {
    w.left() = *right - width + 1;
  } else {
    w.right() = *left + width - 1;
  }
  // Items start under the frame and the title: a titled window with top 5 has its first item on
  // row 5 + 1 + 2 = 8.
  const int first_row = top + 1 + (w.titled() ? kTitleRows : 0);
  // Taken out before kind_data is replaced on the next line; otherwise the link to the bar that
  // opened the menu would be lost.
  const Value bar = place_of(w).bar;
  w.kind_data().raw() = Value::array({Value(w.left().get().value() + 1), Value(first_row), bar});

  const Value& state = w.caller_state().raw();
  if (state.is_array()) {
    // set_state skips an empty array, so an element is added first; the caller's number is then
    // stored clamped to the items.
    if (state.array_ptr()->items.empty()) state.array_ptr()->items.emplace_back();
    set_state(w, current_item(w));
  }
  // Makes sure the list can be left with Esc even when its maker set no such key. A key already
  // there keeps its own help text and result.
  if (!is_exit_key(w, key::Esc)) {
    Key esc = new_key(key::Esc, kAddedEscHelp, Value());
    List<Key>(w.exit_keys().raw().array_ptr()).push_back(esc);
  }
}

Value pulldown_loop(Window w) {
  // Held in a local variable, so it lasts as long as the run.
  const HelpTopic topic(w, kHelpTopic);
  return PulldownRun(w).run();
}

void give_menu_keys(Window& w) {
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  set_help_key(w, make_menu_help_action());
}

xb::ArrayPtr Q_NEWPCMD(Value label, Value action, Value spare, Value shortcut) {
  return Value::array({std::move(label), std::move(action), std::move(spare), std::move(shortcut)}).array_ptr();
}

namespace {

int centred_top(int height) { return (scr().max_row() - height) / 2; }

void layout_pulldown(Window w) { lay_out_list(w, {centred_top, false}); }

}  // namespace

// Size and position are not final here: the layout hook works them out from the items, so changing
// the labels before then is enough to resize the menu.
xb::ArrayPtr Q_NEWPULLDOWN(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                           Value palette, Value items, Value state) {
  Window w = new_kind_window(type_letter::Pulldown, {type, top, left, bottom, right, title, palette, items, state});
  w.layout_hook().raw() = hook_block(layout_pulldown);
  w.paint_hook().raw() = hook_block(paint_pulldown);
  w.run_hook().raw() = run_block(pulldown_loop);
  give_menu_keys(w);
  return w.array();
}

// Runs a pulldown from creation to removal in one call. The window active before is put aside
// first and brought back last, if there was one.
Value Q_PULLDOWNWINDOW(Window w, std::optional<Window> background) {
  const Value previous = Q_DEACTWINDOW({false}, {true});
  // Created before the menu, so that the menu comes to lie over it; it is also destroyed after it.
  if (background) Q_CREATEWINDOW(*background);
  Q_CREATEWINDOW(w);
  Q_ACTWINDOW(w);
  // The result is kept in a local, since the window it came from is destroyed before the function
  // returns.
  Value result = Q_RUNWINDOW();
  Q_DEACTWINDOW({true}, {true});
  Q_DESTROYWINDOW(w);
  if (background) Q_DESTROYWINDOW(background);
  if (const std::optional<Window> p = window_of(previous)) Q_ACTWINDOW(p);
  return result;
}

void register_pulldown(xb::FunctionTable& table) {
  table.add<Q_NEWPCMD>("Q_NEWPCMD");
  table.add<Q_NEWPULLDOWN>("Q_NEWPULLDOWN");
  table.add<Q_PULLDOWNWINDOW>("Q_PULLDOWNWINDOW");
}

XB_MODULE(register_pulldown);

}  // namespace qkit
