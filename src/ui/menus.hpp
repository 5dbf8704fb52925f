// Menus, each a window kind on the window record:
//
//   Q_NEWMENUBAR   the horizontal bar (type letter b); its run loop is RUNMENUBAR
//   Q_NEWPULLDOWN  the vertical pulldown (p), also a pick list on its own
//   Q_NEWBUTTON    the one-row button window (t), run by the pulldown's loop
//   Q_HLPMENU      the Shift-F1 help of a menu, with its navigation page WINHLPMENU
//
// Their items are command items: {label, action, spare, entry block or shortcut}.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// A command item. For a bar item, slot 2 holds an action block or the list of its
/// pulldown's items and slot 4 an entry block; for a pulldown item, slot 2 an action block
/// and slot 4 a shortcut key code.
class CommandItem : public Record<4> {
 public:
  using Record::Record;
  Slot<std::string> label() const { return Slot<std::string>(at(1)); }
  Slot<Value> action() const { return Slot<Value>(at(2)); }
  Slot<Value> spare() const { return Slot<Value>(at(3)); }
  /// The bar item's entry block, or the pulldown item's shortcut.
  Slot<Value> extra() const { return Slot<Value>(at(4)); }
};

/// Whether a pulldown label is a separator: trimmed, it begins and ends with the line
/// character 0xC4, or with "-".
bool is_separator(std::string_view label);

xb::ArrayPtr Q_NEWBCMD(Value label, Value action, Value spare, Value entry);
xb::ArrayPtr Q_NEWPCMD(Value label, Value action, Value spare, Value shortcut);

xb::ArrayPtr Q_NEWMENUBAR(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                          Value palette, Value items, Value state);
xb::ArrayPtr Q_NEWPULLDOWN(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                           Value palette, Value items, Value state);
xb::ArrayPtr Q_NEWBUTTON(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                         Value palette, Value items, Value state);
/// A modal run as Q_POPUPWINDOW's that leaves the message line as it is.
Value Q_PULLDOWNWINDOW(Window w, std::optional<Window> background);

/// The run loop of the active bar; `file` given: the file window whose menu bar it is, to
/// which the bar hands back the keys it does not handle.
Value RUNMENUBAR(Window bar, std::optional<Window> file);

/// The menu help of `menu` (NIL: the active window).
Value Q_HLPMENU(std::optional<Window> menu);
/// The navigation page of a bar or pulldown, not shown; `in_menu` given marks the menu bar
/// of a file window.
xb::ArrayPtr WINHLPMENU(std::optional<Window> w, Value in_menu);

void register_menu_bar(xb::FunctionTable& table);
void register_menu_bar_run(xb::FunctionTable& table);
void register_pulldown(xb::FunctionTable& table);
void register_buttons(xb::FunctionTable& table);
void register_menu_help(xb::FunctionTable& table);

}  // namespace qkit
