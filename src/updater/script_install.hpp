// The stored scripts of this release in the general-command tables of a database: gcmd, the
// qGOODT component's table, and gcmdM, the goods application's table.
//
// A replaced command keeps its record and gets the new text; an added one is appended only
// when its code is not there yet, so that a command the user has changed is never lost.
#pragma once

#include <string_view>

namespace updater {

/// The aliases of the two general-command tables.
inline constexpr std::string_view kComponentCommands = "gcmd";
inline constexpr std::string_view kGoodsCommands = "gcmdM";

/// Installs the script of `code` into `table` by its rule, and logs what was done.
void install_script(std::string_view code, std::string_view table);

}  // namespace updater
