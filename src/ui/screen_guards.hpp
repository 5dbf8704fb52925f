// "Remember X, do the work, put X back" for the screen state that the window manager and
// the bottom line borrow: the output device, the palette and colour role, the cursor and
// the bottom row. Each guard puts back what it found when it goes out of scope, and leaves
// the screen alone once the program is ending (the end shows its own last screen).
#pragma once

#include <string>

#include "runtime/screen/console.hpp"
#include "runtime/values/value.hpp"

namespace qkit {

/// Whether the program is ending, when guards leave everything as it stands.
bool program_ending();

// The output device setting as windows keep it (slot 19): "SCREEN" or "PRINTER".
inline constexpr std::string_view kDeviceScreen = "SCREEN";
inline constexpr std::string_view kDevicePrinter = "PRINTER";
std::string device_setting();
/// Sets the device from a kept setting; anything but "PRINTER" is the screen.
void set_device_setting(const xb::Value& setting);

/// Output goes to the screen while it lives.
class ScreenDevice {
 public:
  ScreenDevice();
  ~ScreenDevice();
  ScreenDevice(const ScreenDevice&) = delete;
  ScreenDevice& operator=(const ScreenDevice&) = delete;
  /// The setting found, which is put back at the end.
  const std::string& found() const { return found_; }
  /// Puts back this setting at the end instead of the one found.
  void put_back(const xb::Value& setting) { put_back_ = setting; }

 private:
  std::string found_;
  xb::Value put_back_;
};

/// The colour role, and with it the screen colour, put back at the end.
class SelectedRole {
 public:
  /// Remembers the role and selects `role` (none: only remembers).
  explicit SelectedRole(std::optional<int> role = std::nullopt);
  ~SelectedRole();
  SelectedRole(const SelectedRole&) = delete;
  SelectedRole& operator=(const SelectedRole&) = delete;

 private:
  int role_;
};

/// The palette and colour role, put back at the end.
class SelectedPalette {
 public:
  SelectedPalette(int palette, int role);
  ~SelectedPalette();
  SelectedPalette(const SelectedPalette&) = delete;
  SelectedPalette& operator=(const SelectedPalette&) = delete;

 private:
  int palette_;
  int role_;
};

/// The cursor's shape and place, put back at the end.
class SavedCursor {
 public:
  SavedCursor();
  ~SavedCursor();
  SavedCursor(const SavedCursor&) = delete;
  SavedCursor& operator=(const SavedCursor&) = delete;
  xb::CursorShape shape() const { return cursor_.shape; }
  int row() const { return cursor_.row; }
  int col() const { return cursor_.col; }
  /// Puts back only the shape, and the place too when the shape is visible.
  void place_only_when_visible() { place_only_when_visible_ = true; }

 private:
  xb::Cursor cursor_;
  bool place_only_when_visible_ = false;
};

/// A copy of the bottom row (the message line), put back at the end or by restore().
class SavedBottomRow {
 public:
  SavedBottomRow();
  ~SavedBottomRow();
  SavedBottomRow(const SavedBottomRow&) = delete;
  SavedBottomRow& operator=(const SavedBottomRow&) = delete;
  const std::string& cells() const { return cells_; }
  /// Puts the row back now; the end does nothing more.
  void restore();
  /// Keeps what is on the row at the end.
  void release() { kept_ = false; }

 private:
  std::string cells_;
  bool kept_ = true;
};

/// The message line's cells, two bytes a cell.
std::string bottom_row_cells();
void put_bottom_row(std::string_view cells);

}  // namespace qkit
