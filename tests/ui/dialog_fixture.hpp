// What the tests of the dialogs and menus share: the window manager's fixture with the
// palettes loaded, whole screens drawn in plain characters, and snapshots of the screen
// taken by a key while a dialog is open.
#pragma once

#include <string>
#include <vector>

#include "runtime/screen/cell_buffer.hpp"
#include "runtime/screen/keys.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit::testing {

/// The key that takes a snapshot of the screen in any window (a global key without help).
inline constexpr int kSnapshotKey = xb::key::F12;

class DialogTest : public UiTest {
 protected:
  DialogTest();

  /// A shown row with the frame and arrow characters drawn in ASCII: corners +, lines - and
  /// |, tees T (top) and ^ (bottom), [ and ], arrows < > ^ v, the light shade #.
  std::string drawn(int r) const;
  /// The screens taken by the snapshot key, drawn, and their cells.
  std::vector<std::vector<std::string>> snapshots;
  std::vector<xb::CellBuffer> snapshot_cells;
  /// The rows of a snapshot from `first` to `last`.
  static std::vector<std::string> rows(const std::vector<std::string>& screen, int first, int last);

  /// Texts as a script's array.
  static Value texts(const std::vector<std::string>& items);
  /// A number's element 1 of a state array.
  static int first_of(const Value& state) { return static_cast<int>(state.array_ptr()->items[0].num()); }
  /// How many refusal signals sounded.
  int refusals() const;
  /// A click at the cell, with the pause that lets the double-click wait pass.
  void click(int row, int col);
  void move_mouse(int row, int col);
  static Value popup(const Value& w) { return call("Q_POPUPWINDOW", {w}); }
  /// A run result as ".T.", ".F.", "NIL" or a number.
  static std::string outcome(const Value& result);
};

}  // namespace qkit::testing
