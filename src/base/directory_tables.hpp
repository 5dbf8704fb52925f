// Directory tables: a folder listing turned into a temporary table (MNAME, MDATE, MTIME,
// MSIZE, MATTR), and the sort key that orders file names by their extension's place.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// A name with a dot that does not begin with one: the part before the first dot padded
/// to 9 columns, then the first three characters after it; any other name unchanged.
std::string Q_ALIGNEXT(xb::TextOrEmpty name);

/// The directory table's steps, as callers number them.
namespace directory_step {
inline constexpr int Create = 1;
inline constexpr int Fill = 2;
inline constexpr int Drop = 3;
}  // namespace directory_step

/// Create: makes the table `name` and opens it exclusively in the current work area (false
/// when it cannot be opened). Fill: the table in the current work area gets one record for
/// each entry matching the mask `name` with the attribute letters, emptied first unless
/// `keep`; newest first when `by_date` is true, by Q_ALIGNEXT of the upper-case name when it
/// is false, as listed when it is missing; only entries for which `filter` answers true
/// when it is given (it gets the listing's {name, size, date, time, attributes}). Drop:
/// closes the current work area and erases the table `name`.
bool Q_DIRDBF(int step, xb::TextOrEmpty name, xb::OrEmpty<bool> keep, xb::Opt<bool> by_date, xb::TextOrEmpty attributes,
              xb::Opt<xb::BlockPtr> filter);

void register_directory_tables(xb::FunctionTable& table);

}  // namespace qkit
