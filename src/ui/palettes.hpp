// Palettes: the named rows of the colour table, and the colour roles that index them.
//
// A window selects one palette; code inside it selects a colour role (a column of the
// palette) instead of a colour. The palettes are loaded once per framework start from the
// colour table col; until then every role gives "n/w".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// A palette: its name (upper case) and the twelve colour strings, by colour role - 1.
inline constexpr int kPaletteColumns = 13;
using Palette = std::array<std::string, kPaletteColumns>;

/// The role of the palette's name column, which is never a colour.
inline constexpr int kNameRole = 1;
/// The colour of every role before the palettes are loaded.
inline constexpr std::string_view kColourBeforeLoading = "n/w";

/// Module-wide state of the palettes.
struct PaletteState {
  std::vector<Palette> palettes;  ///< in the order of the table's records
  bool loaded = false;
  int current = 0;  ///< 1-based; 0 until loaded
  int role = 2;     ///< the current colour role
};
PaletteState& palette_state();

/// Makes palette `number` (clamped to the list) current and applies the current role with
/// it; gives the number before (0 before loading, when nothing changes).
int select_palette(int number);
/// Makes `role` current and sets the screen colour for it; gives the role before.
int select_role(int role);

/// The colour list of a role in the current palette: role 2 is the composite normal set.
std::string role_colours(int role);

/// Whether the build loads the colour table by its VGA-COLOR groups.
bool build_uses_colour_groups();

/// Loads the palettes of table `name` (the current folder's copy before the one in
/// `folder`); with `colour_groups`, the VGA-COLOR rows replace the active VGA-COLOR1 rows
/// unless the operating-system name begins with "linux_wp". A failure ends the program.
void load_palettes(std::string_view folder, std::string_view name, bool colour_groups);

void Q_LOADCOLORS(xb::TextOrEmpty folder, xb::TextOrEmpty name);
/// Makes palette `number` current (clamped) and gives the number before (NIL before
/// loading); `old` receives a copy of the palette that was current.
xb::Value Q_SETPALETTE(xb::Opt<double> number, xb::Out<xb::Value> old);
int Q_PALETTENUMBER(xb::Value name);
/// Makes `role` the current role and sets the screen colour from the current palette;
/// gives the role before.
int Q_SETCOLOR(xb::Opt<int> role);

void register_palettes(xb::FunctionTable& table);

}  // namespace qkit
