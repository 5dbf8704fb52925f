// The memo window: the window kind "e" that shows, edits, starts or clears a text in a
// frame, with MEMOEDIT in its client area and two key handlers, Q_MEMOF_V (view) and
// Q_MEMOF_E (edit), that give it its keys, its status on the title row, its mouse buttons,
// the text attribute codes and the box drawing.
//
// The text is items slot 1. chr(0) cannot live in the editor: it is shown and edited as
// chr(23) and turned back when the editor returns. The run result is memo state slot 2:
// true after a save, false after Esc, a close click or a view-mode exit, NIL otherwise.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// The mode letters of a memo window.
namespace memo_mode {
inline constexpr char View = 'V';
inline constexpr char Edit = 'E';
inline constexpr char New = 'A';
inline constexpr char Clear = 'D';
inline constexpr char None = 'P';
}  // namespace memo_mode

/// The memo window options (window slot 13).
class MemoOptions : public xb::Record<6> {
 public:
  using Record::Record;
  Slot<std::string> mode() const { return Slot<std::string>(at(1)); }
  Slot<int> tab_size() const { return Slot<int>(at(2)); }
  Slot<bool> word_wrap() const { return Slot<bool>(at(3)); }
  Slot<bool> insert() const { return Slot<bool>(at(4)); }
  Slot<int> line_length() const { return Slot<int>(at(5)); }
  Slot<int> page_length() const { return Slot<int>(at(6)); }
  char mode_letter() const {
    const std::string m = mode();
    return m.empty() ? memo_mode::None : m.front();
  }
};

/// The memo window state (window slot 14).
class MemoState : public xb::Record<6> {
 public:
  using Record::Record;
  explicit MemoState(const Window& w);
  /// Keys the handler stuffed that are still to come back.
  Slot<int> pending() const { return Slot<int>(at(1)); }
  void set_pending(int count) const { at(1) = Value(count); }
  Slot<Value> result() const { return Slot<Value>(at(2)); }
  Slot<std::optional<int>> line() const { return Slot<std::optional<int>>(at(3)); }
  Slot<std::optional<int>> column() const { return Slot<std::optional<int>>(at(4)); }
  /// " " off, "S" single, "D" double.
  std::string drawing_mode() const {
    const Value& v = at(5);
    return v.is_text() && !v.text().empty() ? v.text().substr(0, 1) : std::string(" ");
  }
  void set_drawing_mode(std::string_view m) const { at(5) = Value(m); }
  Slot<Value> spare() const { return Slot<Value>(at(6)); }
};

/// The window's options, made a record of six slots in place.
MemoOptions memo_options(const Window& w);

xb::ArrayPtr Q_NEWMEMO(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                       Value palette, Value items, Value options);
void CREATE1MEMO(Window w);
void CREATE2MEMO(Window w);
Value RUNMEMO(Window w);
void DISP_MEMOSTAT(Window w, int line, int column);
int Q_MEMOF_V(int mode, int line, int column, Value editor);
int Q_MEMOF_E(int mode, int line, int column, Value editor);
bool MEMOHELP();
bool Q_ASCII_HELP();

void register_memo_window(xb::FunctionTable& table);

}  // namespace qkit
