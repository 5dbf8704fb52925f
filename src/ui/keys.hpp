// Keys: the key record, the exit-key, function-key and global-key lists, and the key
// reader through which every interactive part reads the keyboard and the mouse.
//
// Exit keys end a window's run loop; function keys act inside the key reader while their
// window is active and the window goes on; global keys act in every window, after the
// window's own function keys. In each list a code occurs at most once, in the order in
// which codes were first added.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"
#include "runtime/screen/keys.hpp"
#include "ui/window.hpp"

namespace qkit {

// Key codes of the framework beyond the runtime's names.
namespace key {
using namespace xb::key;
inline constexpr int TimedOut = 0;
}  // namespace key

/// Module-wide state of the keys.
struct KeyState {
  List<Key> global;
  /// The global list kept aside by the first switch, and whether the keys are on.
  std::optional<List<Key>> kept;
  bool global_on = true;
  /// Off only while the function-key list is open: keys then come back as they are.
  bool actions_on = true;
};
KeyState& key_state();

/// A key record.
Key new_key(int code, std::string_view help, Value action);
/// An action that gives `result`, for exit keys.
Value returns(bool result);

/// The record {code, help or "", action}.
xb::ArrayPtr Q_NEWKEY(xb::Opt<int> code, xb::Opt<std::string> help, xb::Opt<xb::BlockPtr> action);
/// Adds, replaces or (a key without action) removes a key; gives a copy of the key there
/// before, or {NIL, "", NIL}. No window given and none active ends the program.
xb::ArrayPtr Q_SETEXITKEY(std::optional<Window> w, Key key);
xb::ArrayPtr Q_SETFUNCKEY(std::optional<Window> w, Key key);
xb::ArrayPtr Q_SETGLOBALKEY(Key key);
/// Whether the code is in the list (no window: false); `found` receives the record itself or
/// {NIL, "", NIL}.
bool Q_ISEXITKEY(std::optional<Window> w, xb::Opt<int> code, xb::Out<xb::Value> found);
bool Q_ISFUNCKEY(std::optional<Window> w, xb::Opt<int> code, xb::Out<xb::Value> found);
bool Q_ISGLOBALKEY(xb::Opt<int> code, xb::Out<xb::Value> found);
/// Global keys off (all but F9 and Ctrl-F1) or back on; gives the state before.
bool Q_SWICHGLOBALKEYS(bool on);
bool Q_WATCHKEY(xb::TextOrEmpty event);

/// The runtime's read, with left-button releases swallowed: no wait without `seconds`,
/// without limit for 0.
int LOW_INKEY(xb::Opt<double> seconds);
/// LOW_INKEY inside the idle hook, with a quick second left click folded into a double
/// click unless `options` holds "*".
int X_INKEY(xb::Opt<double> seconds, xb::Opt<std::string> options);
/// The key reader: X_INKEY, the key kept in the active window, function and global keys
/// run in place.
int Q_INKEY(xb::Opt<double> seconds, xb::Opt<std::string> options);
/// Q_INKEY without mouse movement and right-button releases.
int INKEYNM(xb::Opt<double> seconds);
bool Q_MLEFTDOWN(xb::Value down);

/// The help page of the exit keys / function keys of the given window (NIL: the active one), built and
/// not shown; NIL when there is nothing to list.
Value Q_HLPEXITKEYS(std::optional<Window> given);
Value Q_HLPFUNCKEYS(std::optional<Window> given);
/// Pops the list of function and global keys and runs the chosen one.
bool Q_FX(std::optional<Window> given);

void register_key_lists(xb::FunctionTable& table);
void register_key_reader(xb::FunctionTable& table);
void register_key_help(xb::FunctionTable& table);

}  // namespace qkit
