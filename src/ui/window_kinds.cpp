/*
 * Common building blocks for window kinds: creating the record, wrapping C++ functions as script
 * blocks, keeping mouse zones, and handling exit and help keys. The hook, run and frame blocks
 * take the window from their first argument and do nothing without one. Zones live in the window
 * record, where the add functions store them and the click functions look them up. The text
 * helpers at the end lay out fixed-width lines and help pages.
 */
#include "ui/window_kinds.hpp"

#include <algorithm>

#include "base/safe_text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kHelpTopicVariable = "Q_DOCOPEL";
constexpr std::string_view kPageType = "O";
constexpr std::string_view kHelpPalette = "HELP";
/// A key's name takes this many columns of its help line.
constexpr std::size_t kKeyNameColumns = 11;
constexpr std::string_view kKeySeparator = "- ";

xb::Screen& scr() { return xb::screen(); }

// The argument is dereferenced before the test, so a window passed by reference is accepted too.
// No arguments or a non-array gives no window.
std::optional<Window> window_argument(xb::Args args) {
  if (args.empty()) return std::nullopt;
  return window_of(args[0].deref());
}

// The list shares the array held by the window, so adding or erasing through it changes the window
// itself. A missing array is created first.
List<MouseZone> zones_of(Window& w) {
  if (!w.mouse_zones().raw().is_array()) clear_zones(w);
  return List<MouseZone>(w.mouse_zones().raw().array_ptr());
}

}  // namespace

// Appends the kind only when it is absent: "O" with 'm' becomes "Om", and "Om" stays as it is.
std::string with_kind(const xb::Opt<std::string>& type, char kind) {
  std::string letters = type.value_or("");
  if (letters.find(kind) == std::string::npos) letters += kind;
  return letters;
}

Window new_kind_window(char kind, const KindArgs& a) {
  return Window(Q_NEWWINDOW(with_kind(a.type, kind), a.top, a.left, a.bottom, a.right, a.title, a.palette, a.items,
                            a.state, Value()));
}

// The function is captured by value, so the block can outlive this call. The block's result is NIL
// whatever the hook does.
Value hook_block(WindowHook hook) {
  return xb::make_block([hook](xb::Args args) {
    if (const std::optional<Window> w = window_argument(args)) hook(*w);
    return Value();
  });
}

// Unlike hook_block(), the block hands back what the function returns; NIL also stands for a call
// without a window.
Value run_block(WindowRun run) {
  return xb::make_block([run](xb::Args args) {
    const std::optional<Window> w = window_argument(args);
    return w ? run(*w) : Value();
  });
}

Value frame_block(WindowFrame frame) {
  return xb::make_block([frame](xb::Args args) {
    // Index 0 is the window, so the texts start at 1. Trailing arguments may be left out: with
    // only a window and a box, both joint texts are empty.
    const auto text = [&args](std::size_t at) { return at < args.size() ? args[at].deref().text_or_empty() : ""; };
    constexpr std::size_t kBox = 1;
    constexpr std::size_t kJoints = 2;
    constexpr std::size_t kStandardJoints = 3;
    if (const std::optional<Window> w = window_argument(args))
      frame(*w, {text(kBox), text(kJoints), text(kStandardJoints)});
    return Value();
  });
}

Value action_block(KeyWork work) {
  return xb::make_block([work](xb::Args) {
    work();
    return Value();
  });
}

// Installs a new array instead of emptying the old one, so a list taken from zones_of() earlier no
// longer belongs to the window.
void clear_zones(Window& w) { w.mouse_zones().raw() = Value::array(); }

// The values must follow the slot order of MouseZone. The number goes into the value slot, where
// item_under_mouse() reads it back.
void add_item_zone(Window& w, const xb::Rect& area, int number) {
  zones_of(w).array()->items.push_back(
      Value::array({Value(zone_id::Item), Value(area.top), Value(area.left), Value(area.bottom), Value(area.right),
                    Value(number), Value(true)}));
}

void add_bottom_buttons(Window& w, std::initializer_list<BottomButton> buttons) {
  if (!Q_MPRESENT(Value())) return;
  std::vector<Value> list;
  for (const BottomButton& b : buttons) list.push_back(Value::array({Value(b.id), Value(b.caption)}));
  Q_BLD24MZONES(zones_of(w).array(), Value::array(std::move(list)).array_ptr());
}

// Zones are matched by their top row, not by id, so an item zone starting on the button row is
// dropped as well.
void drop_bottom_buttons(Window& w) {
  std::vector<Value>& zones = zones_of(w).array()->items;
  std::erase_if(zones,
                [](Value& zone) { return zone.is_array() && MouseZone(zone.array_ptr()).top() == Q_ROW24MZONES(); });
}

Clicked clicked_zone(const Window& w, int code) {
  // Without this test, a key pressed while the pointer rests on a button would count as a click on
  // it.
  if (!key::is_click(code)) return Clicked::Elsewhere;
  struct Target {
    std::string_view id;
    Clicked clicked;
  };
  static constexpr Target kTargets[] = {
      {zone_id::CloseBox, Clicked::CloseBox},     {zone_id::Escape, Clicked::EscButton},
      {zone_id::FunctionKeys, Clicked::FxButton}, {zone_id::Help, Clicked::HelpButton},
      {zone_id::PageUp, Clicked::PreviousButton}, {zone_id::PageDown, Clicked::NextButton},
  };
  // The first match wins, so where zones overlap the table order decides and the close box comes
  // before the buttons.
  for (const Target& t : kTargets)
    if (zone_under_mouse(w, t.id)) return t.clicked;
  return Clicked::Elsewhere;
}

std::optional<int> item_under_mouse(const Window& w) {
  const auto found = zone_under_mouse(w, zone_id::Item);
  if (!found) return std::nullopt;
  const Value& value = found->first.value().raw();
  // An item zone whose value is not a number counts as no item.
  if (!value.is_number()) return std::nullopt;
  return static_cast<int>(value.num());
}

bool is_exit_key(const Window& w, int code) { return Q_ISEXITKEY(w, code, xb::Out<Value>(nullptr)); }

// NIL can mean that the code is no exit key, that the key has no action, or that its action
// returned NIL; is_exit_key() tells the first case apart.
Value exit_key_result(const Window& w, int code) {
  Value found;
  Q_ISEXITKEY(w, code, xb::Out<Value>(&found));
  if (!found.is_array()) return Value();
  const Key k(found.array_ptr());
  return k.action().get() ? xb::eval_block(k.action().raw()) : Value();
}

// Enter must already be an exit key, otherwise nothing is added. Codes that are exit keys already
// keep their own action.
void follow_enter_with(Window& w, std::initializer_list<int> codes, const Value& action) {
  if (!is_exit_key(w, key::Enter)) return;
  for (int code : codes)
    if (!is_exit_key(w, code)) Q_SETEXITKEY(w, new_key(code, "", action));
}

// Gives the codes the same action as Enter, so it has to run after Enter's exit key is set.
void follow_enter(Window& w, std::initializer_list<int> codes) {
  Value enter;
  Q_ISEXITKEY(w, key::Enter, xb::Out<Value>(&enter));
  if (enter.is_array()) follow_enter_with(w, codes, Key(enter.array_ptr()).action().raw());
}

void set_help_key(Window& w, const Value& action) {
  static constexpr std::string_view kHelpKeyHelp = "Shift F1   - Ajutor documentatie si taste";
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, action.is_nil() ? "" : kHelpKeyHelp, action));
}

// frame_ is built before the variable is declared, so the private declaration falls within its
// lifetime. With the KeepHelpTopic letter nothing is declared and the variable keeps its existing
// value.
HelpTopic::HelpTopic(const Window& w, std::string_view topic) : frame_(xb::rt().variables) {
  if (!w.has_type(type_letter::KeepHelpTopic)) xb::rt().variables.declare_private(kHelpTopicVariable, Value(topic));
}

// The role is selected first because current_colour() is read afterwards. It stays selected on
// return, so a caller that needs the former role can hold a SelectedRole.
void write_in(int role, int row, int col, std::string_view text) {
  select_role(role);
  scr().write(row, col, text, scr().current_colour());
}

// Cuts or pads to exactly the width: at width 4, "abcdef" gives "abcd" and "ab" gains two blanks.
// A negative width counts as 0, as the cast to an unsigned size would otherwise make it huge.
std::string fitted(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  std::string out(text.substr(0, std::min(text.size(), w)));
  out.resize(w, ' ');
  return out;
}

// Each entry yields one string, possibly empty, so positions match those in the list. A value that
// is not an array gives an empty list.
std::vector<std::string> texts_of(const Value& list) {
  std::vector<std::string> texts;
  if (!list.is_array()) return texts;
  for (const Value& v : list.array_ptr()->items) texts.push_back(v.text_or_empty());
  return texts;
}

// Measures bytes; an empty list gives 0.
int longest(const std::vector<std::string>& texts) {
  std::size_t most = 0;
  for (const std::string& t : texts) most = std::max(most, t.size());
  return static_cast<int>(most);
}

// "Tab" is padded with 8 blanks to 11 columns and the separator takes 2, so each description
// starts at the same place. Longer names are cut.
std::string key_line(std::string_view name, std::string_view does) {
  return fitted(name, kKeyNameColumns) + std::string(kKeySeparator) + std::string(does);
}

// Only builds the page and returns its record; showing it is left to the caller. The four corners
// are passed as NIL.
Value help_page(std::string_view title, const std::vector<std::string>& lines) {
  std::vector<Value> texts(lines.begin(), lines.end());
  Window page(Q_NEWMESSAGE(std::string(kPageType), Value(), Value(), Value(), Value(), Value(title),
                           Value(kHelpPalette), Value::array(std::move(texts))));
  set_help_key(page, Value());
  return page.value();
}

// Returns a reference to state held by the runtime, so a change made through it is seen by later
// callers.
HelpRows& help_rows() { return xb::rt().state<HelpRows>(); }

}  // namespace qkit
