// The window record: the 35-slot array that every dialog, menu, browse, editor and
// background of the framework is built on, shared with scripts by position.
#pragma once

#include <optional>
#include <string>

#include "runtime/values/record.hpp"

namespace qkit {

using xb::BlockPtr;
using xb::List;
using xb::Record;
using xb::Slot;
using xb::Value;

/// 1 new, 3 created and inactive, 2 active.
enum class WindowState { New = 1, Active = 2, Created = 3 };

/// The colour roles that index a palette row (slot 1 of the row is its name).
enum class ColourRole {
  Normal = 2,
  Selected = 3,
  Unselected = 4,
  Bright = 5,
  Locked = 6,
  Blind = 7,
  Title = 8,
  Border = 9,
  ActiveBorder = 10,
  Help = 11,
  Warning = 12,
  Error = 13,
};

/// A key: {code, help line, action block}.
class Key : public Record<3> {
 public:
  using Record::Record;
  Slot<int> code() const { return Slot<int>(at(1)); }
  Slot<std::string> help() const { return Slot<std::string>(at(2)); }
  Slot<BlockPtr> action() const { return Slot<BlockPtr>(at(3)); }
};

/// A mouse zone: {id, top, left, bottom, right, value, active}.
class MouseZone : public Record<7> {
 public:
  using Record::Record;
  Slot<Value> id() const { return Slot<Value>(at(1)); }
  Slot<int> top() const { return Slot<int>(at(2)); }
  Slot<int> left() const { return Slot<int>(at(3)); }
  Slot<int> bottom() const { return Slot<int>(at(4)); }
  Slot<int> right() const { return Slot<int>(at(5)); }
  Slot<Value> value() const { return Slot<Value>(at(6)); }
  Slot<bool> active() const { return Slot<bool>(at(7)); }
};

class Window : public Record<35> {
 public:
  using Record::Record;

  Slot<std::string> type() const { return Slot<std::string>(at(1)); }
  Slot<std::optional<int>> top() const { return Slot<std::optional<int>>(at(2)); }
  Slot<std::optional<int>> left() const { return Slot<std::optional<int>>(at(3)); }
  Slot<std::optional<int>> bottom() const { return Slot<std::optional<int>>(at(4)); }
  Slot<std::optional<int>> right() const { return Slot<std::optional<int>>(at(5)); }
  Slot<std::optional<std::string>> title() const { return Slot<std::optional<std::string>>(at(6)); }
  /// A palette name, "*" or NIL (the next unnamed palette), or a palette number.
  Slot<Value> palette_wanted() const { return Slot<Value>(at(7)); }
  Slot<ColourRole> colour_role() const { return Slot<ColourRole>(at(8)); }
  Slot<int> cursor_shape() const { return Slot<int>(at(9)); }
  Slot<List<Key>> exit_keys() const { return Slot<List<Key>>(at(10)); }
  Slot<List<Key>> function_keys() const { return Slot<List<Key>>(at(11)); }
  Slot<Value> items() const { return Slot<Value>(at(12)); }
  Slot<Value> caller_state() const { return Slot<Value>(at(13)); }
  Slot<Value> kind_data() const { return Slot<Value>(at(14)); }
  Slot<std::optional<int>> saved_cursor_row() const { return Slot<std::optional<int>>(at(15)); }
  Slot<std::optional<int>> saved_cursor_column() const { return Slot<std::optional<int>>(at(16)); }
  Slot<int> client_row() const { return Slot<int>(at(17)); }
  Slot<int> client_column() const { return Slot<int>(at(18)); }
  Slot<Value> saved_device() const { return Slot<Value>(at(19)); }
  Slot<Value> saved_area() const { return Slot<Value>(at(20)); }
  /// A hint text, or the saved bottom screen row.
  Slot<Value> bottom_line() const { return Slot<Value>(at(21)); }
  Slot<Value> parent() const { return Slot<Value>(at(22)); }
  Slot<WindowState> state() const { return Slot<WindowState>(at(23)); }
  Slot<int> palette_number() const { return Slot<int>(at(24)); }
  Slot<std::optional<int>> last_key() const { return Slot<std::optional<int>>(at(25)); }
  Slot<Value> stable() const { return Slot<Value>(at(26)); }
  Slot<BlockPtr> frame_hook() const { return Slot<BlockPtr>(at(27)); }
  Slot<BlockPtr> layout_hook() const { return Slot<BlockPtr>(at(28)); }
  Slot<BlockPtr> paint_hook() const { return Slot<BlockPtr>(at(29)); }
  Slot<BlockPtr> activate_hook() const { return Slot<BlockPtr>(at(30)); }
  Slot<BlockPtr> run_hook() const { return Slot<BlockPtr>(at(31)); }
  Slot<BlockPtr> deactivate_hook() const { return Slot<BlockPtr>(at(32)); }
  Slot<BlockPtr> destroy_hook() const { return Slot<BlockPtr>(at(33)); }
  Slot<Value> mouse_zones() const { return Slot<Value>(at(34)); }
  /// "" normally; "A" activated by a click its run loop processes first; "E" ended on a
  /// mouse selection.
  Slot<std::string> mouse_mark() const { return Slot<std::string>(at(35)); }

  /// Whether the type letters hold `letter` (case-sensitive).
  bool has_type(char letter) const { return type().get().find(letter) != std::string::npos; }
};

}  // namespace qkit
