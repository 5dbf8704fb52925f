// RUNMENUBAR, the run loop of the menu bar: it moves the highlight along the bar, runs the
// items' actions and opens their pulldowns under the bar.
//
// A bar works in one of two ways. Following: the current item's pulldown opens at once, and
// Left and Right in it close it and open the neighbour's. Polling (some item has an entry
// block, or the bar belongs to a file window): keys are awaited a third of a second at a
// time and a pulldown opens only on Enter or a click. A file window that runs its bar passes
// itself: the bar then hands back every key it does not handle, and goes on with the file
// window's redraw while it waits.
#include <algorithm>

#include "runtime/expr/variables.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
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

constexpr std::string_view kParentVariable = "PARANTW";
constexpr std::string_view kHelpTopicVariable = "Q_DOCOPEL";
constexpr std::string_view kHelpTopic = "wmenubar";
constexpr std::string_view kHelpKeyHelp = "Shift F1   - Ajutor documentatie si taste";
constexpr std::string_view kBackToBarHelp = "Esc        - Revenire in bara de meniu";
constexpr std::string_view kHandedClick = "A";
constexpr std::string_view kMouseChoice = "E";
/// How long the polling mode waits for a key.
constexpr double kPollSeconds = 0.333;
/// The frame and a blank column on each side of a pulldown's labels.
constexpr int kFrameColumns = 4;
/// The pulldown's top frame stands this far below the bar's bottom row.
constexpr int kRowsBelowBar = 2;
// Elements of the bar's kind data {columns, label row, polling flag} and state.
constexpr std::size_t kColumns = 0;
constexpr std::size_t kLabelRow = 1;
constexpr std::size_t kPolling = 2;
constexpr std::size_t kItemPart = 0;
constexpr std::size_t kSubItemPart = 1;
/// The file window's kind data begins with whether its filter row is present.
constexpr std::size_t kFilterRowPart = 0;

xb::Screen& scr() { return xb::screen(); }

bool truthy(const Value& v) { return v.is_logical() && v.logical(); }

const Value* part(const Value& list, std::size_t at) {
  if (!list.is_array() || list.array_ptr()->items.size() <= at) return nullptr;
  return &list.array_ptr()->items[at];
}

int number_part(const Value& list, std::size_t at) {
  const Value* v = part(list, at);
  return v && v->is_number() ? static_cast<int>(v->num()) : 0;
}

bool flag_part(const Value& list, std::size_t at) {
  const Value* v = part(list, at);
  return v && truthy(*v);
}

/// A copy of a key list whose records are copies too: changing a key of the copy leaves the
/// original list alone.
Value copy_of_keys(const Value& keys) {
  std::vector<Value> copies;
  if (keys.is_array())
    for (const Value& k : keys.array_ptr()->items)
      copies.push_back(k.is_array() ? Value::array(k.array_ptr()->items) : k);
  return Value::array(std::move(copies));
}

void set_exit_key(Window& w, int code, std::string_view help, const Value& action) {
  Q_SETEXITKEY(w, new_key(code, help, action));
}

/// The bar's item zone under the mouse switched inactive while a pulldown runs, so that the
/// mouse resting on the item that opened it does not end it at once.
class ItemZoneOff {
 public:
  ItemZoneOff(Window bar, bool by_mouse) : bar_(std::move(bar)) {
    if (!by_mouse) return;
    if (const auto found = zone_under_mouse(bar_, zone_id::Item)) {
      index_ = found->second;
      Q_MSETACTIVE(bar_, Value(false), index_);
    }
  }
  ~ItemZoneOff() {
    if (index_) Q_MSETACTIVE(bar_, Value(true), index_);
  }
  ItemZoneOff(const ItemZoneOff&) = delete;
  ItemZoneOff& operator=(const ItemZoneOff&) = delete;

 private:
  Window bar_;
  std::optional<int> index_;
};

/// What the dispatch of one key leads to.
enum class Next { ReadKey, Again, Stop };

class BarRun {
 public:
  BarRun(Window bar, std::optional<Window> file)
      : bar_(std::move(bar)), file_(std::move(file)), items_(items_of(bar_)), bar_shape_(bar_.cursor_shape()) {
    item_ = current_item(bar_);
    sub_ = number_part(bar_.caller_state().raw(), kSubItemPart);
    const int right = bar_.right().get().value_or(0);
    low_ = bar_.has_type(type_letter::Shadow) && right <= scr().max_col() - 1;
    polling_ = flag_part(bar_.kind_data().raw(), kPolling) || file_mode();
    entry_done_ = !entry_block(item_).is_block();
  }

  Value run() {
    if (bar_.mouse_mark().get() == kHandedClick)
      if (const std::optional<int> under = item_under_mouse(bar_)) move_to(*under);
    bool running = true;
    while (running) {
      show_current();
      int code = next_key();
      bar_.mouse_mark() = "";
      Next next = dispatch(code);
      while (next == Next::Again) {
        show_current();
        code = key_again_;
        next = dispatch(code);
      }
      if (stopped_at_once_) return result_;
      running = next != Next::Stop;
      write_state();
    }
    if (file_mode()) scr().set_cursor_shape(static_cast<xb::CursorShape>(bar_shape_));
    return result_;
  }

 private:
  bool file_mode() const { return file_.has_value(); }

  CommandItem item(int number) const { return items_[static_cast<std::size_t>(number)]; }
  bool valid(int number) const { return number >= 1 && number <= static_cast<int>(items_.size()); }
  Value entry_block(int number) const { return valid(number) ? item(number).extra().raw() : Value(); }
  bool has_pulldown(int number) const { return valid(number) && item(number).action().raw().is_array(); }
  bool empty_pulldown(int number) const { return item(number).action().raw().array_ptr()->items.empty(); }

  /// The item becomes current by the arrows, Home, End or the mouse moving onto it; its
  /// entry block then runs before the next key is handled.
  void move_to(int number) {
    item_ = number;
    sub_ = 0;
    entry_done_ = !entry_block(item_).is_block();
  }
  /// The item becomes current by a click: it keeps the entry state it found.
  void click_to(int number) {
    item_ = number;
    sub_ = 0;
  }

  void write_state() {
    const Value& state = bar_.caller_state().raw();
    if (!state.is_array()) return;
    std::vector<Value>& parts = state.array_ptr()->items;
    if (parts.size() <= kSubItemPart) parts.resize(kSubItemPart + 1);
    parts[kItemPart] = Value(item_);
    parts[kSubItemPart] = Value(sub_);
  }
  void read_state() {
    item_ = current_item(bar_);
    sub_ = number_part(bar_.caller_state().raw(), kSubItemPart);
  }

  // --- Drawing.

  void draw(int number, ColourRole role) {
    const Value* columns = part(bar_.kind_data().raw(), kColumns);
    if (!valid(number) || !columns) return;
    const int col = number_part(*columns, static_cast<std::size_t>(number - 1));
    const int row = number_part(bar_.kind_data().raw(), kLabelRow);
    const std::string label = item(number).label().get();
    const bool reaches_frame = number == static_cast<int>(items_.size()) && bar_.framed();
    const int width = reaches_frame ? bar_.rect().right - col : static_cast<int>(label.size());
    write_in(role_number(role), row, col, fitted(label, width));
  }

  void show_current() {
    if (item_ == shown_) return;
    if (shown_ != 0) draw(shown_, ColourRole::Normal);
    draw(item_, ColourRole::Selected);
    shown_ = item_;
    select_role(role_number(ColourRole::Normal));
    show_hint();
  }

  /// The hint of the current item; with a mouse the bottom line keeps its buttons, as at
  /// the window's activation.
  void show_hint() {
    if (Q_MPRESENT(Value())) return;
    const std::string enter = has_pulldown(item_) ? "ENTER-meniu, " : "ENTER-acceptare, ";
    if (file_mode()) {
      const bool filters = flag_part(file_->kind_data().raw(), kFilterRowPart);
      Q_MESHLP({"Shift F1-ajutor, " + std::string(filters ? "F1-ajutor filtru, " : "") + enter + "ESC-revenire"},
               std::nullopt);
    } else if (polling_) {
      Q_MESHLP({"Shift F1-ajutor, " + enter + "ESC-revenire"}, std::nullopt);
    }
  }

  // --- Keys.

  int next_key() {
    if (!polling_ && has_pulldown(item_) && !empty_pulldown(item_)) return follow_pulldowns();
    write_state();
    if (file_mode()) wait_over_file();
    int code = key::TimedOut;
    if (bar_.mouse_mark().get() == kHandedClick && zone_under_mouse(bar_)) {
      code = bar_.last_key().get().value_or(key::TimedOut);
    } else {
      code = Q_INKEY(kPollSeconds, std::nullopt);
    }
    if (file_mode()) scr().set_cursor_shape(static_cast<xb::CursorShape>(bar_shape_));
    read_state();
    pending_ = false;
    mouse_chose_ = false;
    last_code_ = code;
    return code;
  }

  /// While the bar waits, the cursor stands where the file window's typing goes.
  void wait_over_file() {
    const std::optional<int> row = file_->saved_cursor_row();
    const std::optional<int> col = file_->saved_cursor_column();
    if (row && col) scr().set_pos(*row, *col);
    scr().set_cursor_shape(static_cast<xb::CursorShape>(file_->cursor_shape().get()));
    bar_.stable().raw() = file_->stable().raw();
  }

  /// The following mode: the current item's pulldown runs until it ends on a key (or a
  /// click the bar is to see); that key is the bar's.
  int follow_pulldowns() {
    Window pulldown = following_pulldown();
    const bool by_mouse = xb::key::is_mouse(last_code_);
    mouse_chose_ = false;
    while (true) {
      {
        const ItemZoneOff zone_off(bar_, by_mouse);
        result_ = Q_PULLDOWNWINDOW(pulldown, std::nullopt);
      }
      if (pulldown.mouse_mark().get() != kMouseChoice) break;
      if (const std::optional<int> under = item_under_mouse(bar_)) {
        click_to(*under);
        break;
      }
      if (clicked_zone(pulldown, key::LeftDown) == Clicked::EscButton) break;
      if (zone_under_mouse(pulldown)) {
        mouse_chose_ = true;
        break;
      }
      Q_BEEPKEY(Value());
    }
    sub_ = current_item(pulldown);
    const int code = pulldown.last_key().get().value_or(key::TimedOut);
    bar_.last_key() = code;
    pending_ = true;
    last_code_ = code;
    return code;
  }

  // --- The pulldowns under the bar.

  /// A pulldown of the current item's list under its label, with the bar's palette; the
  /// type's letters are the bar's without its kind, with `extra` letters added.
  Window pulldown_under(const std::string& extra) {
    const List<CommandItem> list(item(item_).action().raw().array_ptr());
    std::vector<std::string> labels;
    for (std::size_t i = 1; i <= list.size(); ++i) labels.push_back(list[i].label().get());
    const int width = longest(labels) + (bar_.framed() ? kFrameColumns : 0);
    const Value* columns = part(bar_.kind_data().raw(), kColumns);
    int left = (columns ? number_part(*columns, static_cast<std::size_t>(item_ - 1)) : 0) - 1;
    if (left + width - 1 > scr().max_col()) left = scr().max_col() + 1 - width;
    const int top = bar_.rect().bottom + kRowsBelowBar + (low_ ? 1 : 0);

    std::string type = bar_.type().get();
    std::erase(type, type_letter::Bar);
    for (char letter : extra + type_letter::KeepHelpTopic)
      if (type.find(letter) == std::string::npos) type += letter;
    Window w(Q_NEWPULLDOWN(type, Value(top), Value(left), Value(), Value(), Value(), Value(bar_.palette_number()),
                           item(item_).action().raw(), Value::array({Value(sub_)})));
    w.kind_data().raw() = Value::array({Value(), Value(), bar_.value()});
    w.function_keys().raw() = copy_of_keys(bar_.function_keys().raw());
    w.exit_keys().raw() = copy_of_keys(bar_.exit_keys().raw());
    return w;
  }

  Window following_pulldown() {
    Window w = pulldown_under("");
    const Window bar = bar_;
    Q_SETFUNCKEY(w, new_key(key::ShiftF1, kHelpKeyHelp, xb::make_block([bar](xb::Args) { return Q_HLPMENU(bar); })));
    for (int code : {key::Left, key::Right}) set_exit_key(w, code, "", returns(true));
    for (int code : {key::LeftDown, key::MouseMove, key::LeftDoubleClick}) set_exit_key(w, code, "", returns(true));
    return w;
  }

  Window polling_pulldown() {
    Window w = pulldown_under(std::string(1, type_letter::CloseBox));
    Q_SETFUNCKEY(w, new_key(key::ShiftF1, kHelpKeyHelp, make_menu_help_action()));
    const bool enter = is_exit_key(w, key::Enter);
    set_exit_key(w, key::Esc, kBackToBarHelp, returns(false));
    if (enter)
      for (int code : {key::LeftDown, key::LeftDoubleClick}) set_exit_key(w, code, "", returns(true));
    set_exit_key(w, key::MouseMove, "", returns(true));
    return w;
  }

  /// Enter or a click on an item with a pulldown in the polling mode: the pulldown opens
  /// and runs; what ended it decides what the bar does next.
  Next open_polled(int code) {
    click_toggled_ = false;
    const bool by_mouse = xb::key::is_mouse(code);
    if (by_mouse)
      if (const std::optional<int> under = item_under_mouse(bar_)) click_to(*under);
    const ItemZoneOff zone_off(bar_, by_mouse);
    if (empty_pulldown(item_)) return Next::ReadKey;
    show_current();
    Window pulldown = polling_pulldown();
    const Value result = Q_POPUPWINDOW(pulldown, std::nullopt);
    return after_polled(pulldown, result);
  }

  Next after_polled(const Window& pulldown, const Value& result) {
    const int last = pulldown.last_key().get().value_or(key::TimedOut);
    if (pulldown.mouse_mark().get() == kMouseChoice) {
      if (const std::optional<int> under = item_under_mouse(bar_)) {
        click_to(*under);
        return again(last);
      }
      if (zone_under_mouse(pulldown)) {
        sub_ = current_item(pulldown);
        result_ = result;
        pending_ = true;
        mouse_chose_ = true;
        return again(last);
      }
      Q_BEEPKEY(Value());
      return Next::ReadKey;
    }
    if (result.is_logical() && !result.logical()) return Next::ReadKey;
    sub_ = current_item(pulldown);
    result_ = result;
    pending_ = true;
    return again(last);
  }

  Next again(int code) {
    key_again_ = code;
    last_code_ = code;
    return Next::Again;
  }

  // --- The dispatch of one key, first match wins.

  Next dispatch(int code) {
    const std::optional<int> under = item_under_mouse(bar_);
    if (const std::optional<Next> next = bottom_button(code)) return *next;
    if (const std::optional<Next> next = movement(code, under)) return *next;
    if (const std::optional<Next> next = choice(code, under)) return *next;
    return other_key(code);
  }

  /// A click on the bottom line's Esc, Fx or Help button.
  std::optional<Next> bottom_button(int code) {
    switch (clicked_zone(bar_, code)) {
      case Clicked::EscButton:
        stopped_at_once_ = true;
        result_ = Value(false);
        return Next::Stop;
      case Clicked::FxButton: Q_FX(bar_); return Next::ReadKey;
      case Clicked::HelpButton: Q_HLPMENU(std::nullopt); return Next::ReadKey;
      default: return std::nullopt;
    }
  }

  /// The mouse onto an item, a click on an item with a pulldown, Left and Right.
  std::optional<Next> movement(int code, std::optional<int> under) {
    if (code == key::MouseMove && under) {
      move_to(*under);
      return Next::ReadKey;
    }
    if (key::is_click(code) && under && has_pulldown(*under) && !click_toggled_) {
      // The item's entry block, if any, runs before its pulldown opens.
      if (*under != item_) {
        move_to(*under);
      } else {
        sub_ = 0;
      }
      if (polling_ && !pending_) {
        click_toggled_ = true;
        return again(code);
      }
      click_toggled_ = false;
      return Next::ReadKey;
    }
    if (code == key::Right || code == key::Left) {
      const int count = static_cast<int>(items_.size());
      if (count > 0) move_to((item_ - 1 + (code == key::Right ? 1 : count - 1)) % count + 1);
      return Next::ReadKey;
    }
    return std::nullopt;
  }

  /// Once the current item's entry block has run: a pulldown opened in the polling mode, an
  /// item's action, or an exit key that ends the bar.
  std::optional<Next> choice(int code, std::optional<int> under) {
    if (!entry_done_) return std::nullopt;
    const bool mouse = xb::key::is_mouse(code);
    if (polling_ && !pending_) {
      const bool enter_on_menu = code == key::Enter && has_pulldown(item_);
      const bool click_on_menu = key::is_click(code) && under && has_pulldown(*under);
      if (enter_on_menu || click_on_menu) return open_polled(code);
    }
    const bool on_item = under.has_value() || mouse_chose_;
    const bool enter_acts = code == key::Enter && !is_exit_key(bar_, key::Enter);
    const bool click_acts =
        key::is_click(code) && on_item && (!is_exit_key(bar_, code) || Q_INMULTIWINDOWL(bar_.value()));
    if (enter_acts || click_acts) return run_action(code, under);
    if (!is_exit_key(bar_, code)) return std::nullopt;
    if (!mouse || mouse_chose_) {
      if (!has_pulldown(item_) || !pending_) result_ = exit_key_result(bar_, code);
      return Next::Stop;
    }
    if (under || Q_MMWIN(Value(), bar_) > 0) {
      bar_.mouse_mark() = std::string(kMouseChoice);
      if (under) {
        click_to(*under);
        if (!(pending_ && has_pulldown(item_))) result_ = exit_key_result(bar_, code);
      }
      return Next::Stop;
    }
    return std::nullopt;
  }

  /// Home and End, the entry block still to run, the time-out, a key handed back to the file
  /// window, the mouse moving, and the refusal of anything else.
  Next other_key(int code) {
    if ((code == key::Home || code == key::End) && !file_mode()) {
      move_to(code == key::Home ? 1 : static_cast<int>(items_.size()));
      return Next::ReadKey;
    }
    if (!entry_done_) {
      const Value entry = entry_block(item_);
      if (entry.is_block()) xb::eval_block(entry);
      entry_done_ = true;
      return again(code);
    }
    if (code == key::TimedOut) {
      if (file_mode() && !truthy(file_->stable().raw())) xb::call_function("QF_STABILIZE", {file_->value()});
      return Next::ReadKey;
    }
    if (file_mode()) {
      if (xb::key::is_mouse(code)) bar_.mouse_mark() = std::string(kMouseChoice);
      result_ = Value();
      return Next::Stop;
    }
    if (code == key::MouseMove) {
      hover_.follow(bar_, code);
      return Next::ReadKey;
    }
    Q_BEEPKEY(Value());
    return Next::ReadKey;
  }

  /// Enter or a click that runs the current item's action; false from it closes the bar.
  Next run_action(int code, std::optional<int> under) {
    if (xb::key::is_mouse(code) && !mouse_chose_ && under) click_to(*under);
    write_state();
    const Value action = valid(item_) ? item(item_).action().raw() : Value();
    result_ = action.is_block() ? xb::eval_block(action) : Value();
    read_state();
    return result_.is_logical() && !result_.logical() ? Next::Stop : Next::ReadKey;
  }

  Window bar_;
  std::optional<Window> file_;
  List<CommandItem> items_;
  int bar_shape_;
  int item_ = 0;
  int sub_ = 0;
  int shown_ = 0;
  bool low_ = false;
  bool polling_ = false;
  bool entry_done_ = true;
  bool pending_ = false;
  bool mouse_chose_ = false;
  bool click_toggled_ = false;
  bool stopped_at_once_ = false;
  int key_again_ = key::TimedOut;
  /// The key that led to the present pass, to tell a pulldown opened by the mouse.
  int last_code_ = key::TimedOut;
  Hover hover_;
  Value result_;
};

}  // namespace

Value RUNMENUBAR(Window bar, std::optional<Window> file) {
  xb::Variables& variables = xb::rt().variables;
  const xb::PrivateFrame frame(variables);
  variables.declare_private(kParentVariable, bar.value());
  if (!file && !bar.has_type(type_letter::KeepHelpTopic))
    variables.declare_private(kHelpTopicVariable, Value(kHelpTopic));
  return BarRun(bar, file).run();
}

void register_menu_bar_run(xb::FunctionTable& table) { table.add<RUNMENUBAR>("RUNMENUBAR"); }

XB_MODULE(register_menu_bar_run);

}  // namespace qkit
