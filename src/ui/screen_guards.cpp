/*
 * Scope guards that copy a piece of shared screen state when built and write it back when
 * destroyed, unless program_ending() is true. They act on the global device, palette state and
 * screen, so nested guards must unwind in reverse order for the outermost value to win. The device
 * and bottom-row helpers are also callable on their own.
 */
#include "ui/screen_guards.hpp"

#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/palettes.hpp"

namespace qkit {

bool program_ending() { return xb::rt().state<EndState>().ending; }

std::string device_setting() { return std::string(xb::device().to_printer() ? kDevicePrinter : kDeviceScreen); }

void set_device_setting(const xb::Value& setting) {
  // The match is exact: NIL, a number or "printer" in lower case all select the screen.
  xb::device().set_to_printer(setting.is_text() && setting.text() == kDevicePrinter);
}

// The setting is read before the switch to the screen; put_back_ can copy found_ because found_ is
// declared first.
ScreenDevice::ScreenDevice() : found_(device_setting()), put_back_(found_) { xb::device().set_to_printer(false); }

ScreenDevice::~ScreenDevice() {
  if (!program_ending()) set_device_setting(put_back_);
}

SelectedRole::SelectedRole(std::optional<int> role) : role_(palette_state().role) {
  if (role) select_role(*role);
}

SelectedRole::~SelectedRole() {
  if (!program_ending()) select_role(role_);
}

SelectedPalette::SelectedPalette(int palette, int role)
    : palette_(palette_state().current), role_(palette_state().role) {
  select_palette(palette);
  select_role(role);
}

SelectedPalette::~SelectedPalette() {
  if (program_ending()) return;
  select_palette(palette_);
  select_role(role_);
}

SavedCursor::SavedCursor() {
  xb::Screen& s = xb::screen();
  cursor_ = {s.row(), s.col(), s.cursor_shape()};
}

SavedCursor::~SavedCursor() {
  if (program_ending()) return;
  xb::Screen& s = xb::screen();
  s.set_cursor_shape(cursor_.shape);
  // With the flag set, a saved Hidden shape leaves the cursor wherever the work moved it.
  if (!place_only_when_visible_ || cursor_.shape != xb::CursorShape::Hidden) s.set_pos(cursor_.row, cursor_.col);
}

std::string bottom_row_cells() {
  xb::Screen& s = xb::screen();
  return s.save({s.max_row(), 0, s.max_row(), s.max_col()});
}

void put_bottom_row(std::string_view cells) {
  xb::Screen& s = xb::screen();
  s.restore({s.max_row(), 0, s.max_row(), s.max_col()}, cells);
}

SavedBottomRow::SavedBottomRow() : cells_(bottom_row_cells()) {}

SavedBottomRow::~SavedBottomRow() {
  if (kept_ && !program_ending()) put_bottom_row(cells_);
}

void SavedBottomRow::restore() {
  if (!kept_) return;
  // Cleared so that the destructor does not paint the old cells again over anything written after
  // this call.
  kept_ = false;
  put_bottom_row(cells_);
}

}  // namespace qkit
