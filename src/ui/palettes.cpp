/*
 * Reads the colour table into a list of palettes and turns a colour role into the screen's colour
 * string. Loading opens the table, filters its records, closes it and only then replaces the
 * shared state, so a failed load never leaves a half-filled list. Palette and role are two
 * independent selections in that state; changing either one applies the pair to the screen again.
 * Palettes and roles are numbered from 1, while the arrays behind them start at 0. The functions
 * registered at the end give scripts access to the same state.
 */
#include "ui/palettes.hpp"

#include <algorithm>
#include <functional>

#include "base/quit.hpp"
#include "runtime/file_names.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kLoadFailed = "Fisierul Palete de culori absent/eronat !";
constexpr std::string_view kTableAlias = "col";
constexpr std::string_view kReadShared = "RS";
constexpr std::string_view kLocalTable = "Culori locale";
constexpr std::string_view kGeneralTable = "Culori generale";
constexpr std::string_view kTableExtension = ".DBF";
constexpr std::string_view kStartPalette = "BACKGROUND";
constexpr std::string_view kAnyPalette = "*";

/// The columns of a palette, in the order of its colour roles.
constexpr std::array<std::string_view, kPaletteColumns> kColumnFields = {
    "PALETTE", "NORMAL", "SELECTED",  "UNSELECT", "BRIGHT",  "LOCKED", "BLIND",
    "TITLE",   "BORDER", "ACTBORDER", "HELP",     "WARNING", "ERROR"};
constexpr std::string_view kActiveField = "ACTIVE";
constexpr std::string_view kGroupField = "GROUP";

// The colour groups of the Linux build.
constexpr std::string_view kTerminalGroup = "VGA-COLOR";
constexpr std::string_view kConsoleGroup = "VGA-COLOR1";
/// Stations whose operating-system name begins so keep the table's ACTIVE flags.
constexpr std::string_view kFlagsKeptSystem = "linux_wp";

// Role numbers are column positions counted from 1, and the name holds position 1, so NORMAL is 2
// and the last role is 13. Reordering kColumnFields would shift them.
constexpr int kNormalRole = 2;
constexpr int kSelectedRole = 3;
constexpr int kUnselectedRole = 4;
constexpr int kLastRole = kPaletteColumns;

/// Leaves the guarded sequence of the loading.
struct LoadFailure {};

// Throwing, rather than ending the program on the spot, lets the local objects of load_palettes be
// destroyed before its handler reports the failure.
[[noreturn]] void load_failed() { throw LoadFailure{}; }

// A missing column and a value that is not text both read as empty. A table without one of the
// colour columns therefore still loads, and that role leaves the screen colours alone.
std::string text_field(xb::DbfArea& table, std::string_view name) {
  const int position = table.field_position(name);
  if (position == 0) return {};
  const xb::Value value = table.get_field(position);
  return value.is_text() ? std::string(xb::trim(value.text())) : std::string();
}

// A missing column reads as false, so without ACTIVE a row can be loaded only through its group.
bool logical_field(xb::DbfArea& table, std::string_view name) {
  const int position = table.field_position(name);
  if (position == 0) return false;
  const xb::Value value = table.get_field(position);
  return value.is_logical() && value.logical();
}

Palette read_palette(xb::DbfArea& table) {
  Palette palette;
  for (int column = 0; column < kPaletteColumns; ++column) palette[column] = text_field(table, kColumnFields[column]);
  // Upper case because Q_PALETTENUMBER raises the wanted name the same way before it compares. An
  // empty name marks a palette that windows take in turn.
  palette[0] = xb::ascii_upper(palette[0]);
  return palette;
}

/// Visits every visible record from the first.
void each_record(xb::DbfArea& table, const std::function<void()>& visit) {
  // Starts from the top each time, so the table can be read again after groups_decide has run to
  // its end.
  for (table.go_top(); !table.eof(); table.skip(1)) visit();
}

/// The operating-system name in lower case.
std::string system_name() {
  // Without a registered Q_OS the name is empty, which matches no prefix, so the groups may
  // decide.
  if (!xb::rt().functions.find("Q_OS")) return {};
  const xb::Value name = xb::call_function("Q_OS", {xb::Value("l")});
  return name.text_or_empty();
}

/// Whether the VGA-COLOR rows replace the active VGA-COLOR1 rows: both kinds are there and
/// the station does not keep the table's flags.
bool groups_decide(xb::DbfArea& table) {
  if (system_name().starts_with(kFlagsKeptSystem)) return false;
  bool terminal_rows = false;
  bool active_console_rows = false;
  each_record(table, [&] {
    const std::string group = text_field(table, kGroupField);
    if (group == kTerminalGroup) terminal_rows = true;
    // Console rows count only when active; terminal rows count whatever their flag says.
    if (group == kConsoleGroup && logical_field(table, kActiveField)) active_console_rows = true;
  });
  return terminal_rows && active_console_rows;
}

/// Whether a row becomes a palette.
bool row_loaded(xb::DbfArea& table, bool by_groups) {
  // With the groups deciding, an inactive VGA-COLOR row loads and an active VGA-COLOR1 row does
  // not. Rows of other groups still follow their ACTIVE flag.
  if (by_groups) {
    const std::string group = text_field(table, kGroupField);
    if (group == kTerminalGroup) return true;
    if (group == kConsoleGroup) return false;
  }
  return logical_field(table, kActiveField);
}

bool table_exists(const std::string& name) {
  const std::string file = xb::file_name(name);
  // A folder that happens to bear the table's name does not count as the table.
  return xb::os::path_exists(file) && !xb::os::folder_exists(file);
}

bool open_colour_table(const std::string& file, std::string_view display_name) {
  const xb::Value opened = xb::call_function("Q_NETUSE", {xb::Value(file), xb::Value(kReadShared), xb::Value(),
                                                          xb::Value(display_name), xb::Value(kTableAlias)});
  return opened.is_logical() && opened.logical();
}

// Gives at least one palette or throws LoadFailure. The table becomes the current area while it is
// read and is closed again before the result is judged.
std::vector<Palette> read_palettes(std::string_view folder, std::string_view name, bool colour_groups) {
  const std::string table_name(xb::trim(name));
  if (table_name.empty()) load_failed();
  const std::string local = table_name + std::string(kTableExtension);
  // Folder and name are joined as they are, so the folder must end with its own separator.
  const std::string general = std::string(xb::trim(folder)) + local;
  bool opened = false;
  // The local copy wins as soon as it exists: if it cannot be opened, the general one is not tried
  // and the loading fails.
  if (table_exists(local)) {
    opened = open_colour_table(table_name, kLocalTable);
  } else if (table_exists(general)) {
    opened = open_colour_table(std::string(xb::trim(folder)) + table_name, kGeneralTable);
  }
  // The opened table is picked up as the current work area; the cast gives null for an area of
  // another kind.
  auto* table = dynamic_cast<xb::DbfArea*>(xb::rt().tables().current());
  if (!opened || !table) load_failed();

  std::vector<Palette> palettes;
  const bool by_groups = colour_groups && groups_decide(*table);
  each_record(*table, [&] {
    if (row_loaded(*table, by_groups)) palettes.push_back(read_palette(*table));
  });
  xb::rt().tables().close(table->number());
  // An empty list counts as a failure, because role_colours and select_palette index and clamp on
  // the promise that a loaded state holds a palette.
  if (palettes.empty()) load_failed();
  return palettes;
}

/// Sets the screen colours of the role; a role that names no colour leaves them alone.
void apply_colours(int role) {
  const std::string colours = role_colours(role);
  if (!colours.empty()) xb::screen().set_colours(colours);
}

}  // namespace

PaletteState& palette_state() { return xb::rt().state<PaletteState>(); }

std::string role_colours(int role) {
  const PaletteState& state = palette_state();
  if (!state.loaded) return std::string(kColourBeforeLoading);
  const Palette& palette = state.palettes[state.current - 1];
  // The normal role sets several colours at once: the normal, selected and unselected strings go
  // to positions 1, 2 and 5 of the list, with 3 and 4 left empty. "w/b", "n/w" and "w/n" give
  // "w/b,n/w,,,w/n".
  if (role == kNormalRole)
    return palette[kNormalRole - 1] + "," + palette[kSelectedRole - 1] + ",,," + palette[kUnselectedRole - 1];
  // A role beyond the palette names no colour: the screen keeps its colours.
  if (role < kNameRole || role > kLastRole) return {};
  return palette[role - 1];
}

int select_palette(int number) {
  PaletteState& state = palette_state();
  const int before = state.current;
  if (!state.loaded) return before;
  // Numbers outside the list go to the nearest end: with four palettes, 9 selects 4 and 0 selects
  // 1.
  state.current = std::clamp(number, 1, static_cast<int>(state.palettes.size()));
  apply_colours(state.role);
  return before;
}

int select_role(int role) {
  PaletteState& state = palette_state();
  const int before = state.role;
  // Stored before the palettes are loaded too, and without a range check; a role beyond the
  // palette becomes current while the screen keeps its colours.
  state.role = role;
  apply_colours(role);
  return before;
}

void load_palettes(std::string_view folder, std::string_view name, bool colour_groups) {
  // Filled apart from the shared state, which is touched only once the whole reading has
  // succeeded.
  std::vector<Palette> palettes;
  try {
    xb::SelectedArea area(xb::rt().tables().selected());
    xb::call_function("Q_NEWSELECT");
    palettes = read_palettes(folder, name, colour_groups);
  } catch (const LoadFailure&) {
    Q_END(Level::Fatal, kLoadFailed);
  } catch (const xb::Break&) {
    Q_END(Level::Fatal, kLoadFailed);
  } catch (const xb::UnhandledError&) {
    Q_END(Level::Fatal, kLoadFailed);
  }
  PaletteState& state = palette_state();
  state.palettes = std::move(palettes);
  state.loaded = true;
  state.current = 1;
  state.role = kNormalRole;
  // The list and the loaded flag must be set by now: the search reads the list, and select_palette
  // does nothing before loading.
  select_palette(Q_PALETTENUMBER(xb::Value(kStartPalette)));
  select_role(kNormalRole);
}

void Q_LOADCOLORS(xb::TextOrEmpty folder, xb::TextOrEmpty name) {
  load_palettes(*folder, *name, build_uses_colour_groups());
}

xb::Value Q_SETPALETTE(xb::Opt<double> number, xb::Out<xb::Value> old) {
  const PaletteState& state = palette_state();
  if (!state.loaded) return xb::Value();
  const int before = state.current;
  // Copied before the switch, so the caller gets the old palette: the name in element 1, the
  // colours in elements 2 to 13.
  std::vector<xb::Value> copy(state.palettes[before - 1].begin(), state.palettes[before - 1].end());
  old = xb::Value::array(std::move(copy));
  // Without a number the call only reports the current palette.
  if (number) select_palette(static_cast<int>(*number));
  return xb::Value(before);
}

// Looks a name up first; "*", a value that is not text and an unknown name all go on to the
// unnamed palettes.
int Q_PALETTENUMBER(xb::Value name) {
  const PaletteState& state = palette_state();
  const int count = static_cast<int>(state.palettes.size());
  if (name.is_text() && name.text() != kAnyPalette) {
    const std::string wanted = xb::ascii_upper(xb::trim(name.text()));
    for (int i = 0; i < count; ++i)
      if (state.palettes[i][0] == wanted) return i + 1;
  }
  // Windows that ask for no particular palette take turns among the unnamed ones, starting
  // after the palette of the current window.
  const std::optional<Window>& current = window_manager().current;
  const int start = current ? std::clamp(current->palette_number().get(), 1, std::max(count, 1)) : 1;
  int number = start;
  // Goes round the list once from the window's palette. If only 2 and 3 of four are unnamed, a
  // window on 2 gives 3, and one on 3 passes 4 and 1 and gives 2. With no unnamed palette it comes
  // back to the start; with an empty list it gives 1.
  do {
    number = number % std::max(count, 1) + 1;
    if (count == 0 || state.palettes[number - 1][0].empty()) return number;
  } while (number != start);
  return number;
}

int Q_SETCOLOR(xb::Opt<int> role) {
  // Without an argument the role is only read and the screen stays as it is.
  if (!role) return palette_state().role;
  return select_role(*role);
}

void register_palettes(xb::FunctionTable& table) {
  table.add<Q_LOADCOLORS>("Q_LOADCOLORS");
  table.add<Q_SETPALETTE>("Q_SETPALETTE");
  table.add<Q_PALETTENUMBER>("Q_PALETTENUMBER");
  table.add<Q_SETCOLOR>("Q_SETCOLOR");
}

XB_MODULE(register_palettes);

}  // namespace qkit
