// File names ordered by their extension's place: the sort key of directory listings.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// A name with a dot that does not begin with one: the part before the first dot padded
/// to 9 columns, then the first three characters after it; any other name unchanged.
std::string Q_ALIGNEXT(xb::TextOrEmpty name);

void register_directory_tables(xb::FunctionTable& table);

}  // namespace qkit
