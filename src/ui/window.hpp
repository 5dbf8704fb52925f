// The window record: the 35-slot array that every dialog, menu, browse, editor and
// background of the framework is built on, shared with scripts by position.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/binder.hpp"
#include "runtime/screen/cell_buffer.hpp"
#include "runtime/values/record.hpp"

namespace qkit {

using xb::BlockPtr;
using xb::List;
using xb::Record;
using xb::Slot;
using xb::Value;

/// The type letters of slot 1: one kind letter and any behaviour letters, case-sensitive.
namespace type_letter {
// Kinds.
inline constexpr char Bar = 'b';
inline constexpr char Pulldown = 'p';
inline constexpr char Button = 't';
inline constexpr char Options = 'o';
inline constexpr char Message = 'm';
inline constexpr char Get = 'g';
inline constexpr char FullScreen = 's';  ///< its area is not cleared; its frame has no title joints
inline constexpr char File = 'f';
inline constexpr char List = 'l';
inline constexpr char FilePicker = 'd';
inline constexpr char TextView = 'v';
inline constexpr char Memo = 'e';  ///< keeps Tab for itself in a window group
inline constexpr char Calculator = 'c';
// Behaviour.
inline constexpr char Shadow = 'O';  ///< the saved area takes one more row and column
inline constexpr char HelpPalette = 'H';
inline constexpr char WarningPalette = 'W';  ///< also sounds the warning signal at activation
inline constexpr char ErrorPalette = 'E';    ///< also sounds the error signal at activation
inline constexpr char NoActiveBorder = '-';
inline constexpr char CloseBox = 'X';    ///< with -: show the close box
inline constexpr char NoCloseBox = 'x';  ///< without -: never show it
inline constexpr char Inactive = 'I';    ///< a group member that is skipped and never hit
inline constexpr char KeepHelpTopic = 'K';
inline constexpr char FunctionKeyList = 'F';
}  // namespace type_letter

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

constexpr int role_number(ColourRole role) { return static_cast<int>(role); }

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

/// The caller state of a pulldown, option or button window: {current item}, the item the run
/// starts on and, when it ends, the one chosen (1-based).
class ChoiceState : public Record<1> {
 public:
  using Record::Record;
  explicit ChoiceState(int item) { current() = Value(item); }
  Slot<Value> current() const { return Slot<Value>(at(1)); }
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
  /// Whether the window was given a title.
  bool titled() const { return !title().raw().is_nil(); }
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
  /// Whether the window has a frame: a frame hook draws it.
  bool framed() const { return frame_hook().get() != nullptr; }
  /// The window's rectangle (a corner still NIL counts as 0).
  xb::Rect rect() const {
    return {top().get().value_or(0), left().get().value_or(0), bottom().get().value_or(0), right().get().value_or(0)};
  }
  /// The parent window, when there is one.
  std::optional<Window> parent_window() const {
    const Value& p = parent().raw();
    if (!p.is_array()) return std::nullopt;
    return Window(p.array_ptr());
  }
  bool same_as(const Window& other) const { return array() == other.array(); }
};

/// A window given as a script value, when it is one.
inline std::optional<Window> window_of(const Value& value) {
  if (!value.is_array()) return std::nullopt;
  return Window(value.array_ptr());
}

}  // namespace qkit

// Windows, keys and zones as parameter types of bound functions: an array is taken as the
// record it holds.
namespace xb::binder {
template <class R>
requires std::is_base_of_v<Record<R::slots>, R>
struct Convert<R> {
  static R from(const Value& v, bool& ok) {
    ok = v.is_array();
    return ok ? R(v.array_ptr()) : R();
  }
  static R empty() { return R(); }
};
}  // namespace xb::binder
