// What the window manager's tests share: a runtime with a test clock and a test console, a
// temporary folder, a colour table made with DBCREATE, and the dialogs built on the window
// manager, stood in for by the least that the tests need while the program has none: a
// message window that lists its lines, a help menu that only counts, and a pulldown whose run
// loop chooses the item of the shortcut typed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/screen/test_console.hpp"
#include "support/temp_folder.hpp"
#include "ui/window.hpp"

namespace qkit::testing {

using xb::Value;

/// One row of a colour table: the name, the twelve colours by role, ACTIVE and GROUP.
struct PaletteRow {
  std::string name;
  std::vector<std::string> colours;  ///< NORMAL .. ERROR
  bool active = true;
  std::string group;
};

/// Colours that tell every role apart: normal W/B, selected N/W, unselected W+/B, bright
/// GR+/B, locked R/B, blind B/B, title BG+/B, border G/B, active border GR+/G, help N/BG,
/// warning W+/R, error GR+/R.
PaletteRow palette_row(std::string name, bool active = true, std::string group = "");

// The attributes of those colours.
inline constexpr xb::Attribute kNormal = 0x17;
inline constexpr xb::Attribute kSelected = 0x70;
inline constexpr xb::Attribute kUnselected = 0x1F;
inline constexpr xb::Attribute kTitle = 0x1B;
inline constexpr xb::Attribute kBorder = 0x12;
inline constexpr xb::Attribute kActiveBorder = 0x2E;
inline constexpr xb::Attribute kHelp = 0x30;
inline constexpr xb::Attribute kWarning = 0x4F;
inline constexpr xb::Attribute kError = 0x4E;

/// Sets an environment variable for the life of the object, then empties it.
class Environment {
 public:
  Environment(std::string name, const std::string& value);
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  std::string name_;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  static Value call(std::string_view name, std::vector<Value> args = {});
  /// A reference to a fresh variable, for by-reference arguments; `cell` receives it.
  static Value reference(xb::Cell& cell, Value initial = {});

  /// Writes a colour table (COL.DBF unless named) with these rows.
  void make_colour_table(const std::string& file, const std::vector<PaletteRow>& rows);
  /// A table of BACKGROUND, HELP, WARNING, ERROR and two unnamed palettes, loaded.
  void load_palettes();

  /// A new window with a frame from the corners, through Q_NEWWINDOW.
  static Window new_window(const std::string& type, int top, int left, int bottom, int right, Value title = Value(),
                           Value palette = Value());
  /// Fills the whole screen with a pattern, so that what windows cover shows.
  void fill_background();

  std::string row(int r) const { return console.row_text(r); }
  /// A shown row with the frame characters drawn in ASCII: corners +, lines - and |, the
  /// single tees [ and ], the double-stroke tees { and }.
  std::string sketch(int r) const;
  std::string bottom_row() const { return console.row_text(console.rows() - 1); }
  xb::Attribute attribute_at(int r, int c) const { return console.shown().at(r, c).attribute; }

 public:
  /// What the stand-in dialogs saw: the help menus shown and the last pulldown made.
  static inline int help_menus_shown = 0;
  static inline Value last_pulldown;

 protected:
  xb::Runtime runtime;
  xb::os::TestClock* clock;
  xb::TestConsole& console;
  xb::test::TempFolder folder;
};

}  // namespace qkit::testing
