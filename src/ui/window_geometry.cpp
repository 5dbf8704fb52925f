// Where windows stand: centring a window on the screen, and dragging it with the mouse.
#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

xb::Screen& scr() { return xb::screen(); }

/// Division rounded towards minus infinity.
int floor_half(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

/// How far a move of `wanted` may go between `low_room` cells before and `high_room` after.
int limited_shift(int wanted, int low_room, int high_room) {
  if (wanted < 0) return -std::min(std::max(low_room, 0), -wanted);
  return std::min(std::max(high_room, 0), wanted);
}

void shift_zones(const Window& w, int rows, int cols) {
  const Value& zones = w.mouse_zones().raw();
  if (!zones.is_array()) return;
  const List<MouseZone> list(zones.array_ptr());
  for (std::size_t i = 1; i <= list.size(); ++i) {
    MouseZone zone = list[i];
    if (bottom_line_zone(zone)) continue;  // the bottom-line buttons stay on the message line
    zone.top() = zone.top() + rows;
    zone.bottom() = zone.bottom() + rows;
    zone.left() = zone.left() + cols;
    zone.right() = zone.right() + cols;
  }
}

/// Moves the window with what it shows by the shifts, putting back what it covered.
void shift_window(Window& w, int rows, int cols, const xb::Opt<xb::BlockPtr>& moved) {
  const xb::Rect before = w.rect();
  const std::string shown = scr().save(before);
  RESTWAREA(w);
  w.top() = before.top + rows;
  w.bottom() = before.bottom + rows;
  w.left() = before.left + cols;
  w.right() = before.right + cols;
  w.client_row() = w.client_row() + rows;
  w.client_column() = w.client_column() + cols;
  shift_zones(w, rows, cols);
  if (moved) xb::eval_block(Value(*moved), {w.value(), Value(rows), Value(cols)});
  SAVEWAREA(w);
  scr().restore(w.rect(), shown);
  scr().set_pos(scr().row() + rows, scr().col() + cols);
}

}  // namespace

bool Q_MOVEWINDOW(Window w, xb::Opt<xb::BlockPtr> moved) {
  // Input that has ended for good cannot release the button.
  while (Q_MLEFTDOWN(Value()) && !scr().input_ended()) {
    const int row = scr().mouse_row();
    const int col = scr().mouse_col();
    const int code = Q_INKEY(0, std::nullopt);
    if (code == key::MouseMove && Q_MLEFTDOWN(Value())) {
      const xb::Rect area = w.rect();
      // Never above row 0 nor onto the bottom line; never beyond the side columns.
      const int rows = limited_shift(scr().mouse_row() - row, area.top, scr().max_row() - 1 - area.bottom);
      const int cols = limited_shift(scr().mouse_col() - col, area.left, scr().max_col() - area.right);
      shift_window(w, rows, cols, moved);
    } else if (code != key::MouseMove) {
      Q_BEEPKEY(Value());
    }
  }
  return true;
}

int Q_WTOP(int height) { return floor_half(scr().max_row() + 1 - height); }
int Q_WBOTTOM(int height) { return Q_WTOP(height) + height - 1; }
int Q_WLEFT(int width) { return floor_half(scr().max_col() + 1 - width); }
int Q_WRIGHT(int width) { return Q_WLEFT(width) + width - 1; }

void register_window_geometry(xb::FunctionTable& table) {
  table.add<Q_MOVEWINDOW>("Q_MOVEWINDOW");
  table.add<Q_WTOP>("Q_WTOP");
  table.add<Q_WBOTTOM>("Q_WBOTTOM");
  table.add<Q_WLEFT>("Q_WLEFT");
  table.add<Q_WRIGHT>("Q_WRIGHT");
}

XB_MODULE(register_window_geometry);

}  // namespace qkit
