/*
 * Keeps the clickable rectangles of windows and answers which of them the mouse is on. Zones are
 * appended to a window's zone array by add_close_box_zone and Q_BLD24MZONES, looked up through
 * zone_under_mouse, and painted by Q_PMESSMZONE, which Hover calls again as the mouse moves.
 * Positions in a zone list count from 1, and the first active match wins. One shared state, the
 * mouse switch, is read through Q_MPRESENT, and without a mouse Q_MEXIT allows no close box.
 */
#include "ui/mouse_zones.hpp"

#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kMouseVariable = "Q_MOUSE";
constexpr std::string_view kOff = "OFF";
/// The columns a bottom-line button takes beyond its caption, and the gap between buttons.
constexpr int kButtonPadding = 2;
constexpr int kButtonGap = 1;
/// Element 3 of a button {id, caption, active}.
constexpr std::size_t kButtonActive = 2;

xb::Screen& scr() { return xb::screen(); }

/// The mouse switch decides whether the runtime reports the mouse at all.
void follow_switch(bool on) { scr().set_event_mask(on ? xb::event_mask::All : xb::event_mask::Keyboard); }

// Anything but an array gives nothing, so a window without zones needs no separate test by the
// callers.
std::optional<List<MouseZone>> zones_of(const Value& zones) {
  if (!zones.is_array()) return std::nullopt;
  return List<MouseZone>(zones.array_ptr());
}

xb::Rect rect_of(const MouseZone& zone) { return {zone.top(), zone.left(), zone.bottom(), zone.right()}; }

// The comparison is case-sensitive, which keeps the Escape button "x" apart from the close box
// "X". An empty id matches any zone whose id is text.
bool id_begins(const MouseZone& zone, std::string_view id) {
  const Value& zone_id = zone.id().raw();
  return zone_id.is_text() && zone_id.text().starts_with(id);
}

/// Whether the mouse is on the last two rows within the zone's columns.
bool mouse_on_button(const MouseZone& zone) {
  return scr().mouse_row() >= Q_ROW24MZONES() && scr().mouse_col() >= zone.left() && scr().mouse_col() <= zone.right();
}

void paint_button(const MouseZone& zone) {
  // An inactive button keeps the Help colour even under the mouse.
  const ColourRole role = !zone.active()          ? ColourRole::Help
                          : mouse_on_button(zone) ? ColourRole::Selected
                                                  : ColourRole::Unselected;
  select_role(role_number(role));
  const Value& caption = zone.value().raw();
  // The caption goes on the last row only, although the zone also takes clicks on the row above.
  scr().write(scr().max_row(), zone.left(), caption.text_or_empty(), scr().current_colour());
}

/// Repaints the close box when its hover state changed since it was last painted.
void paint_close_box(MouseZone& box) {
  const bool hovered =
      scr().mouse_row() == box.top() && scr().mouse_col() >= box.left() && scr().mouse_col() <= box.right();
  // The value slot records what was last painted: kCloseBoxHovered for hovered, NIL for plain.
  // Equal states return early, so moves within the box do not redraw it.
  const bool shown = box.value().raw().is_text() && box.value().raw().text() == kCloseBoxHovered;
  if (hovered == shown) return;
  box.value().raw() = hovered ? Value(kCloseBoxHovered) : Value();
  select_role(role_number(hovered ? ColourRole::Selected : ColourRole::Border));
  scr().write(box.top(), box.left(), kCloseBoxText, scr().current_colour());
}

/// Whether the mouse is on one of w's active bottom-line buttons.
bool on_bottom_button(const Window& w) {
  const std::optional<List<MouseZone>> zones = zones_of(w.mouse_zones().raw());
  for (std::size_t i = 1; zones && i <= zones->size(); ++i) {
    const MouseZone zone = (*zones)[i];
    if (bottom_line_zone(zone) && zone.active() && mouse_on_button(zone)) return true;
  }
  return false;
}

}  // namespace

MouseState& mouse_state() { return xb::rt().state<MouseState>(); }

bool mouse_inside(const xb::Rect& area) {
  const int row = scr().mouse_row();
  const int col = scr().mouse_col();
  return row >= area.top && row <= area.bottom && col >= area.left && col <= area.right;
}

// With max_row 24, a zone passes when its top is 23 or more and its bottom is 24.
bool bottom_line_zone(const MouseZone& zone) {
  return zone.top() >= Q_ROW24MZONES() && zone.bottom() == scr().max_row();
}

std::optional<std::pair<MouseZone, int>> zone_under_mouse(const Window& w, std::string_view id) {
  const std::optional<List<MouseZone>> zones = zones_of(w.mouse_zones().raw());
  if (!zones) return std::nullopt;
  // Where zones overlap, the one earlier in the list wins; inactive zones are passed over and do
  // not hide those after them.
  for (std::size_t i = 1; i <= zones->size(); ++i) {
    const MouseZone zone = (*zones)[i];
    if (zone.active() && id_begins(zone, id) && mouse_inside(rect_of(zone)))
      return std::pair{zone, static_cast<int>(i)};
  }
  return std::nullopt;
}

void add_close_box_zone(Window& w) {
  if (!Q_MEXIT(w)) return;
  if (!w.mouse_zones().raw().is_array()) w.mouse_zones().raw() = Value::array();
  const xb::Rect area = w.rect();
  // With the right edge at 60, the box takes columns 57 to 59 and leaves the corner itself free.
  const int left = area.right - kCloseBoxOffset;
  const int right = left + static_cast<int>(kCloseBoxText.size()) - 1;
  // Appends without looking for an existing close box, so a paint hook must clear the zones before
  // it calls this.
  w.mouse_zones().raw().array_ptr()->items.push_back(Value::array(
      {Value(zone_id::CloseBox), Value(area.top), Value(left), Value(area.top), Value(right), Value(), Value(true)}));
}

void Hover::follow(const Window& w, int key_code) {
  if (key_code != xb::key::MouseMove) return;
  const bool on_button = on_bottom_button(w) || zone_under_mouse(w, zone_id::CloseBox).has_value();
  // Repaints on each move over a button, since the mouse may have gone from one button to another,
  // and once more on the first move away. Further moves elsewhere paint nothing.
  if (on_button || shown_) Q_PMESSMZONE(w.mouse_zones().raw());
  shown_ = on_button;
}

// A logical value sets the switch; any other value just asks. The switch starts as false, so the
// environment is consulted only after Q_MSTART has emptied it.
bool Q_MPRESENT(Value on) {
  std::optional<bool>& state = mouse_state().on;
  if (on.is_logical()) {
    state = on.logical();
    follow_switch(*state);
  }
  if (!state) {
    const std::string value = xb::os::get_environment(kMouseVariable).value_or("");
    // Case and trailing blanks do not matter: "off " switches the mouse off. Any other text, or no
    // variable at all, switches it on.
    state = xb::ascii_upper(xb::trim_right(value)) != kOff;
    // The event mask must change along with the switch; otherwise the screen would go on reporting
    // events by the old setting.
    follow_switch(*state);
  }
  return *state && scr().mouse_present();
}

bool Q_MSTART() {
  mouse_state().on = std::nullopt;
  return true;
}

bool Q_MEVENT(Value code) {
  if (!code.is_number()) return false;
  const int n = static_cast<int>(code.num());
  // The test relies on the mouse codes forming one range from MouseMove to RightDoubleClick, both
  // included.
  return n >= xb::key::MouseMove && n <= xb::key::RightDoubleClick;
}

bool Q_MEXIT(Window w) {
  if (!Q_MPRESENT(Value()) || w.has_type(type_letter::Inactive) || !w.framed()) return false;
  // The type letters work in opposite ways: a window with NoActiveBorder has a close box only if
  // it asks for one, while other framed windows have one unless they refuse it.
  const bool no_border = w.has_type(type_letter::NoActiveBorder);
  return no_border ? w.has_type(type_letter::CloseBox) : !w.has_type(type_letter::NoCloseBox);
}

bool Q_MZONE(Window w, xb::Opt<std::string> id, xb::Out<Value> value, xb::Out<Value> top, xb::Out<Value> left,
             xb::Out<Value> bottom, xb::Out<Value> right, xb::Out<Value> index) {
  // All results become NIL first, so a caller gets no values left from an earlier call when
  // nothing is found.
  for (xb::Out<Value>* out : {&value, &top, &left, &bottom, &right, &index}) *out = Value();
  const std::optional<std::pair<MouseZone, int>> found = zone_under_mouse(w, id.value_or(""));
  if (!found) return false;
  const MouseZone& zone = found->first;
  value = zone.value().raw();
  top = zone.top().raw();
  left = zone.left().raw();
  bottom = zone.bottom().raw();
  right = zone.right().raw();
  index = Value(found->second);
  return true;
}

bool Q_MOVERW(Window w) { return mouse_inside(w.rect()); }

// Returns the flag as it was before, or NIL when no zone is found. A NIL active changes nothing
// and just reads the flag.
Value Q_MSETACTIVE(Window w, Value active, xb::Opt<int> index) {
  const std::optional<List<MouseZone>> zones = zones_of(w.mouse_zones().raw());
  if (!zones) return Value();
  int at = index.value_or(0);
  if (!index) {
    // This lookup sees active zones only, so a zone that was switched off can be switched on again
    // only by its index.
    const std::optional<std::pair<MouseZone, int>> found = zone_under_mouse(w);
    if (!found) return Value();
    at = found->second;
  }
  if (at < 1 || at > static_cast<int>(zones->size())) return Value();
  MouseZone zone = (*zones)[at];
  const Value before = zone.active().raw();
  if (!active.is_nil()) zone.active().raw() = active;
  return before;
}

// Gives the position of the first window under the mouse other than w, or 0. Without a list it
// searches the last window group.
int Q_MMWIN(Value windows, std::optional<Window> w) {
  xb::ArrayPtr list;
  if (windows.is_array()) {
    list = windows.array_ptr();
  } else if (!window_manager().groups.empty()) {
    list = window_manager().groups.back();
  }
  if (!list) return 0;
  const List<Window> members(list);
  // A given w must itself be in the list for a result to count; without w there is nothing to
  // find.
  bool given_found = !w;
  int under = 0;
  for (std::size_t i = 1; i <= members.size(); ++i) {
    const Window member = members[i];
    if (w && member.same_as(*w)) {
      given_found = true;
      continue;
    }
    // The first hit is kept, but the loop runs on because w may stand later in the list.
    if (!under && !member.has_type(type_letter::Inactive) && Q_MOVERW(member)) under = static_cast<int>(i);
  }
  return given_found ? under : 0;
}

int Q_ROW24MZONES() { return scr().max_row() - 1; }

// Appends to the caller's zones and returns the same array. The first pass measures the row of
// buttons and the second places them, so both must skip the same malformed elements.
xb::ArrayPtr Q_BLD24MZONES(xb::ArrayPtr zones, xb::ArrayPtr buttons) {
  int total = 0;
  for (const Value& button : buttons->items) {
    if (!button.is_array() || button.array_ptr()->items.size() < 2) continue;
    const Value& caption = button.array_ptr()->items[1];
    total += static_cast<int>(caption.is_text() ? caption.text().size() : 0) + kButtonPadding + kButtonGap;
  }
  // Takes off the gap after the last button; max covers an empty list. Captions of 3 and 2
  // characters total 6 + 5 = 11, so with max_col 79 the first column is (79 - 10) / 2 = 34.
  int col = (scr().max_col() - std::max(total - kButtonGap, 0)) / 2;
  for (const Value& button : buttons->items) {
    if (!button.is_array() || button.array_ptr()->items.size() < 2) continue;
    const std::vector<Value>& parts = button.array_ptr()->items;
    const std::string caption = parts[1].text_or_empty();
    const int width = static_cast<int>(caption.size());
    // A button is active unless its third element is a logical false.
    const bool active =
        parts.size() <= kButtonActive || !parts[kButtonActive].is_logical() || parts[kButtonActive].logical();
    zones->items.push_back(Value::array({parts[0], Value(Q_ROW24MZONES()), Value(col), Value(scr().max_row()),
                                         Value(col + width + 1), Value(" " + caption + " "), Value(active)}));
    // In that example the first button covers 34 to 38, column 39 is the gap, and the second
    // starts at 40.
    col += width + kButtonPadding + kButtonGap;
  }
  return zones;
}

void Q_PMESSMZONE(Value zones) {
  const std::optional<List<MouseZone>> list = zones_of(zones);
  // These three objects live until the function ends, so they must stand before the first change
  // to cursor or colour.
  const SavedCursor cursor;
  const SelectedRole role;
  const ScreenDevice device;
  scr().set_cursor_shape(xb::CursorShape::Hidden);
  std::optional<MouseZone> close_box;
  scr().hold();
  select_role(role_number(ColourRole::Help));
  // The whole message line is cleared first, even when zones is no array, so old text and buttons
  // do not remain.
  scr().fill({scr().max_row(), 0, scr().max_row(), scr().max_col()}, scr().current_colour());
  for (std::size_t i = 1; list && i <= list->size(); ++i) {
    const MouseZone zone = (*list)[i];
    if (bottom_line_zone(zone)) paint_button(zone);
    // Inactive buttons are still painted, but an inactive close box is left alone.
    if (id_begins(zone, zone_id::CloseBox) && zone.active()) close_box = zone;
  }
  scr().release();
  if (close_box) paint_close_box(*close_box);
}

void register_mouse_zones(xb::FunctionTable& table) {
  table.add<Q_MPRESENT>("Q_MPRESENT");
  table.add<Q_MSTART>("Q_MSTART");
  table.add<Q_MEVENT>("Q_MEVENT");
  table.add<Q_MEXIT>("Q_MEXIT");
  table.add<Q_MZONE>("Q_MZONE");
  table.add<Q_MOVERW>("Q_MOVERW");
  table.add<Q_MSETACTIVE>("Q_MSETACTIVE");
  table.add<Q_MMWIN>("Q_MMWIN");
  table.add<Q_ROW24MZONES>("Q_ROW24MZONES");
  table.add<Q_BLD24MZONES>("Q_BLD24MZONES");
  table.add<Q_PMESSMZONE>("Q_PMESSMZONE");
}

XB_MODULE(register_mouse_zones);

}  // namespace qkit
