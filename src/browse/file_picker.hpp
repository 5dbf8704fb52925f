// The file picker (type letters l and d): a list window over the entries of one folder that
// match a mask, with name, size, date and time columns. Enter on a folder opens it, Enter on
// a file chooses it; Ctrl-Enter, Alt-Enter and the "Alege" button choose the entry under the
// cursor whatever it is.
//
// Masks match names without regard to case on both systems, so that a mask written in either
// case finds the framework's own upper-case files on Linux too.
#pragma once

#include <string>

#include "browse/list_window.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The picker's caller state (window slot 13): the list window's three slots, then the path
/// with mask, the chosen full name and the multiple-choice switch.
class PickerCallerState : public Record<6> {
 public:
  using Record::Record;
  Slot<std::string> path_mask() const { return Slot<std::string>(at(4)); }
  Slot<std::string> chosen() const { return Slot<std::string>(at(5)); }
  Slot<bool> multiple() const { return Slot<bool>(at(6)); }
};

/// The picker's own data (window slot 14): the list rows, the entries, the current folder
/// (absolute, with a trailing separator) and the mask.
class PickerState : public Record<4> {
 public:
  using Record::Record;
  Slot<int> rows() const { return Slot<int>(at(1)); }
  Slot<Value> entries() const { return Slot<Value>(at(2)); }
  Slot<std::string> folder() const { return Slot<std::string>(at(3)); }
  Slot<std::string> mask() const { return Slot<std::string>(at(4)); }
};

/// Runs a picker modally; the chosen full name, or "" when the user left without choosing.
std::string Q_FILEMAN(Value top, Value left, Value bottom, xb::TextOrEmpty path_mask);
xb::ArrayPtr Q_NEWFILEMAN(xb::Opt<std::string> flags, Value top, Value left, Value bottom, Value right, Value ignored,
                          Value palette, Value ignored2, Value state);
/// Reads the current folder again and redraws the title and the list.
void Q_RESCANFMAN(Window w);

}  // namespace qkit
