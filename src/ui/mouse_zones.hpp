// Mouse zones: rectangles of a window (slot 34) with an id, a value and an active flag.
// Run loops ask whether the mouse is on a zone of some id; the close box of a frame and the
// buttons painted on the message line are zones too.
//
// The mouse is off when the program starts and stays off until a caller switches it on;
// while it is off, no bottom-line buttons and no close boxes are built, and a read sees
// keys only.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

// Zone ids with a meaning across the window kinds.
namespace zone_id {
inline constexpr std::string_view Item = "M";  ///< an item or button; value = its number
inline constexpr std::string_view CloseBox = "X";
inline constexpr std::string_view Help = "?";
inline constexpr std::string_view FunctionKeys = "f";
inline constexpr std::string_view Escape = "x";
inline constexpr std::string_view PageUp = "u";
inline constexpr std::string_view PageDown = "d";
}  // namespace zone_id

/// The close box " X " stands on the top frame line, from three columns left of the corner.
inline constexpr int kCloseBoxOffset = 3;
inline constexpr std::string_view kCloseBoxText = " X ";
/// The hover state a close box keeps in its value slot.
inline constexpr std::string_view kCloseBoxHovered = "X";

/// Module-wide state: the mouse switch (nothing: decided at the next test).
struct MouseState {
  std::optional<bool> on = false;
};
MouseState& mouse_state();

bool Q_MPRESENT(Value on);
bool Q_MSTART();
bool Q_MEVENT(Value code);
bool Q_MEXIT(Window w);
bool Q_MZONE(Window w, xb::Opt<std::string> id, xb::Out<Value> value, xb::Out<Value> top, xb::Out<Value> left,
             xb::Out<Value> bottom, xb::Out<Value> right, xb::Out<Value> index);
bool Q_MOVERW(Window w);
Value Q_MSETACTIVE(Window w, Value active, xb::Opt<int> index);
int Q_MMWIN(Value windows, std::optional<Window> w);
int Q_ROW24MZONES();
xb::ArrayPtr Q_BLD24MZONES(xb::ArrayPtr zones, xb::ArrayPtr buttons);
void Q_PMESSMZONE(Value zones);

/// Whether the mouse is inside the rectangle.
bool mouse_inside(const xb::Rect& area);
/// Whether a zone is one of the bottom-line buttons (two rows ending on the message line).
bool bottom_line_zone(const MouseZone& zone);
/// The first active zone of w under the mouse whose id begins with `id`, and its position.
std::optional<std::pair<MouseZone, int>> zone_under_mouse(const Window& w, std::string_view id = {});
/// Adds w's close-box zone when w shows one (Q_MEXIT); kinds call it from their paint hook.
void add_close_box_zone(Window& w);

/// The hover protocol of run loops: a mouse move onto a bottom-line button or the close
/// box repaints them; the next move elsewhere repaints them once more.
class Hover {
 public:
  /// Follows one key of the run loop; only mouse moves matter.
  void follow(const Window& w, int key_code);

 private:
  bool shown_ = false;
};

void register_mouse_zones(xb::FunctionTable& table);

}  // namespace qkit
