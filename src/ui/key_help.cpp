// The key help pages and the function-key list: what the keys of the active window do.
#include "runtime/runtime.hpp"
#include "ui/blocks.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kExitKeysTitle = "Taste de iesire";
constexpr std::string_view kFunctionKeysTitle = "Taste functionale";
constexpr std::string_view kHelpPalette = "HELP";
constexpr std::string_view kPageType = "O";
constexpr std::string_view kFunctionListType = "OF";
constexpr std::string_view kChooseHelp = "Enter      - Selectare optiune";

/// The window's list (none: an empty one).
List<Key> list_of(const std::optional<Window>& w, bool exit_keys) {
  if (!w) return List<Key>();
  const Value& slot = exit_keys ? w->exit_keys().raw() : w->function_keys().raw();
  return slot.is_array() ? List<Key>(slot.array_ptr()) : List<Key>();
}

bool listed(const Key& k) { return k.help().raw().is_text() && !k.help().get().empty(); }

bool holds_code(const List<Key>& keys, const Key& k) {
  for (std::size_t i = 1; i <= keys.size(); ++i)
    if (keys[i].code().raw().identical(k.code().raw())) return true;
  return false;
}

/// The global keys that the window's own function keys do not hide, then the window's own;
/// only those with a help line.
std::vector<Key> offered_keys(const std::optional<Window>& w) {
  const List<Key> own = list_of(w, false);
  const List<Key>& global = key_state().global;
  std::vector<Key> keys;
  for (std::size_t i = 1; i <= global.size(); ++i)
    if (listed(global[i]) && !holds_code(own, global[i])) keys.push_back(global[i]);
  for (std::size_t i = 1; i <= own.size(); ++i)
    if (listed(own[i])) keys.push_back(own[i]);
  return keys;
}

/// A message window listing the lines, without a Shift-F1 of its own.
Value help_page(std::string_view title, const std::vector<Key>& keys) {
  std::vector<Value> lines;
  lines.reserve(keys.size());
  for (const Key& k : keys) lines.push_back(k.help().raw());
  const Value page = xb::call_function("Q_NEWMESSAGE", {Value(kPageType), Value(), Value(), Value(), Value(),
                                                        Value(title), Value(kHelpPalette), Value::array(lines)});
  if (const std::optional<Window> w = window_of(page)) Q_SETFUNCKEY(w, new_key(key::ShiftF1, "", Value()));
  return page;
}

std::optional<Window> given_or_active(const std::optional<Window>& w) { return w ? w : active_window(); }

/// Key actions off while it lives: keys come back as they are typed.
class KeyActionsOff {
 public:
  KeyActionsOff() { key_state().actions_on = false; }
  ~KeyActionsOff() { key_state().actions_on = true; }
  KeyActionsOff(const KeyActionsOff&) = delete;
  KeyActionsOff& operator=(const KeyActionsOff&) = delete;
};

}  // namespace

Value Q_HLPEXITKEYS(std::optional<Window> given) {
  const std::optional<Window> w = given_or_active(given);
  if (!w) return Value();
  const List<Key> exits = list_of(w, true);
  // A window with exit keys has a page, even when none of them has a help line.
  if (exits.empty()) return Value();
  std::vector<Key> keys;
  for (std::size_t i = 1; i <= exits.size(); ++i)
    if (listed(exits[i])) keys.push_back(exits[i]);
  return help_page(kExitKeysTitle, keys);
}

Value Q_HLPFUNCKEYS(std::optional<Window> given) {
  const std::vector<Key> keys = offered_keys(given_or_active(given));
  if (keys.empty()) return Value();
  return help_page(kFunctionKeysTitle, keys);
}

bool Q_FX(std::optional<Window> given) {
  std::vector<Value> items;
  for (const Key& k : offered_keys(given_or_active(given)))
    items.push_back(Value::array({k.help().raw(), k.action().raw(), Value(), k.code().raw()}));
  const ChoiceState state(1);
  const Value list = xb::call_function(
      "Q_NEWPULLDOWN", {Value(kFunctionListType), Value(), Value(), Value(), Value(), Value(kFunctionKeysTitle),
                        Value(kHelpPalette), Value::array(items), state.value()});
  const std::optional<Window> pulldown = window_of(list);
  if (!pulldown) return false;
  Q_SETEXITKEY(pulldown, new_key(key::Enter, kChooseHelp, returns(true)));
  Q_SETEXITKEY(pulldown, new_key(key::LeftDown, "", returns(true)));
  Q_SETEXITKEY(pulldown, new_key(key::LeftDoubleClick, "", returns(true)));
  Value chosen;
  {
    const KeyActionsOff off;
    chosen = Q_POPUPWINDOW(*pulldown, std::nullopt);
  }
  if (!chosen.is_logical() || !chosen.logical()) return false;
  const Value& number = state.current().raw();
  if (!number.is_number()) return false;
  const std::size_t at = static_cast<std::size_t>(number.num());
  if (at < 1 || at > items.size()) return false;
  xb::eval_block(items[at - 1].array_ptr()->items[1]);
  return true;
}

void register_key_help(xb::FunctionTable& table) {
  table.add<Q_HLPEXITKEYS>("Q_HLPEXITKEYS");
  table.add<Q_HLPFUNCKEYS>("Q_HLPFUNCKEYS");
  table.add<Q_FX>("Q_FX");
}

XB_MODULE(register_key_help);

}  // namespace qkit
