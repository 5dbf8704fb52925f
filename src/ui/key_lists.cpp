// The key record and the three key lists: a window's exit keys and function keys, and the
// global keys of the whole program.
#include <algorithm>
#include <iterator>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "ui/blocks.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

/// The keys that stay while the global keys are switched off.
constexpr int kKeptWhenOff[] = {key::F9, key::CtrlF1};

bool kept_when_off(const Key& k) {
  const Value& code = k.code().raw();
  return code.is_number() && std::ranges::find(kKeptWhenOff, static_cast<int>(code.num())) != std::end(kKeptWhenOff);
}

xb::ArrayPtr no_key() { return Value::array({Value(), Value(""), Value()}).array_ptr(); }

xb::ArrayPtr copy_of(const Key& k) { return Value::array(k.array()->items).array_ptr(); }

/// The list in a window's slot, made an empty list when the slot holds none.
List<Key> list_in(xb::Slot<List<Key>> slot) {
  if (!slot.raw().is_array()) slot.raw() = Value::array();
  return List<Key>(slot.raw().array_ptr());
}

/// The position of the code in the list, 0 when absent.
std::size_t position_of(const List<Key>& keys, int code) {
  for (std::size_t i = 1; i <= keys.size(); ++i) {
    const Value& c = keys[i].code().raw();
    if (c.is_number() && static_cast<int>(c.num()) == code) return i;
  }
  return 0;
}

/// Adds, replaces or removes a key (see the key lists) and gives what was there.
xb::ArrayPtr set_key(const List<Key>& keys, const Key& k) {
  const Value& code = k.code().raw();
  if (!code.is_number()) return no_key();
  const std::size_t at = position_of(keys, static_cast<int>(code.num()));
  std::vector<Value>& items = keys.array()->items;
  if (k.action().get() == nullptr) {
    if (at == 0) return no_key();
    xb::ArrayPtr before = copy_of(keys[at]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at - 1));
    return before;
  }
  const Value help = k.help().raw().is_nil() ? Value("") : k.help().raw();
  if (at == 0) {
    items.push_back(Value::array({code, help, k.action().raw()}));
    return no_key();
  }
  Key there = keys[at];
  xb::ArrayPtr before = copy_of(there);
  there.code().raw() = code;
  there.help().raw() = help;
  there.action().raw() = k.action().raw();
  return before;
}

bool find_key(const std::optional<List<Key>>& keys, const xb::Opt<int>& code, xb::Out<Value>& found) {
  const std::size_t at = keys && code ? position_of(*keys, *code) : 0;
  found = at ? keys.value()[at].value() : Value(no_key());
  return at != 0;
}

Window window_or_active(const std::optional<Window>& w) { return w ? *w : require_active_window(); }

/// A window's list, or nothing when there is no window.
std::optional<List<Key>> keys_of(const std::optional<Window>& given, bool exit_keys) {
  const std::optional<Window> w = given ? given : active_window();
  if (!w) return std::nullopt;
  const Value& slot = exit_keys ? w->exit_keys().raw() : w->function_keys().raw();
  if (!slot.is_array()) return std::nullopt;
  return List<Key>(slot.array_ptr());
}

}  // namespace

KeyState& key_state() { return xb::rt().state<KeyState>(); }

Key new_key(int code, std::string_view help, Value action) {
  Key k;
  k.code() = code;
  k.help() = std::string(help);
  k.action().raw() = std::move(action);
  return k;
}

Value returns(bool result) { return constant_block(Value(result)); }

xb::ArrayPtr Q_NEWKEY(xb::Opt<int> code, xb::Opt<std::string> help, xb::Opt<xb::BlockPtr> action) {
  Key k;
  if (code) k.code() = *code;
  k.help() = help.value_or("");
  if (action) k.action() = *action;
  return k.array();
}

xb::ArrayPtr Q_SETEXITKEY(std::optional<Window> w, Key k) {
  return set_key(list_in(window_or_active(w).exit_keys()), k);
}

xb::ArrayPtr Q_SETFUNCKEY(std::optional<Window> w, Key k) {
  return set_key(list_in(window_or_active(w).function_keys()), k);
}

xb::ArrayPtr Q_SETGLOBALKEY(Key k) { return set_key(key_state().global, k); }

bool Q_ISEXITKEY(std::optional<Window> w, xb::Opt<int> code, xb::Out<Value> found) {
  return find_key(keys_of(w, true), code, found);
}

bool Q_ISFUNCKEY(std::optional<Window> w, xb::Opt<int> code, xb::Out<Value> found) {
  return find_key(keys_of(w, false), code, found);
}

bool Q_ISGLOBALKEY(xb::Opt<int> code, xb::Out<Value> found) { return find_key(key_state().global, code, found); }

bool Q_SWICHGLOBALKEYS(bool on) {
  KeyState& state = key_state();
  const bool before = state.global_on;
  if (!state.kept) state.kept = state.global;
  if (on) {
    state.global = *state.kept;
  } else {
    List<Key> reduced;
    for (std::size_t i = 1; i <= state.kept->size(); ++i)
      if (kept_when_off((*state.kept)[i])) reduced.push_back((*state.kept)[i]);
    state.global = reduced;
  }
  state.global_on = on;
  return before;
}

bool Q_WATCHKEY(xb::TextOrEmpty event) { return !event->starts_with('?'); }

void register_key_lists(xb::FunctionTable& table) {
  table.add<Q_NEWKEY>("Q_NEWKEY");
  table.add<Q_SETEXITKEY>("Q_SETEXITKEY");
  table.add<Q_SETFUNCKEY>("Q_SETFUNCKEY");
  table.add<Q_SETGLOBALKEY>("Q_SETGLOBALKEY");
  table.add<Q_ISEXITKEY>("Q_ISEXITKEY");
  table.add<Q_ISFUNCKEY>("Q_ISFUNCKEY");
  table.add<Q_ISGLOBALKEY>("Q_ISGLOBALKEY");
  table.add<Q_SWICHGLOBALKEYS>("Q_SWICHGLOBALKEYS");
  table.add<Q_WATCHKEY>("Q_WATCHKEY");
}

XB_MODULE(register_key_lists);

}  // namespace qkit
