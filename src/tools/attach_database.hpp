// Attaching tables of another company database of the family, read-only, under aliases of
// this database's descriptor table.
//
// The other database is the folder that this database's catalogue names under the other
// application's code. It must have a catalogue, the application must be installed there and,
// unless the caller waives the check, its data must belong to the same company.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// A path shortened for display to at most `width` characters, "..." before what is kept.
std::string X_FILERIGHT(xb::TextOrEmpty path, xb::NumberOrZero width);
/// The full name of a table of the attached database, by the catalogue row current in fileX.
std::string X_FILEFNP(xb::TextOrEmpty name, xb::TextOrEmpty folder);
/// Attaches the tables (aliases, {alias, new alias} pairs or {alias}); true when all were.
/// The mode "D" refuses another data owner, "d" warns and goes on, "x" does not compare.
bool X_MAPW(xb::Value code, xb::Value application, xb::Value tables, xb::Value mode, xb::Value show);

void register_attach_database(xb::FunctionTable& table);

}  // namespace qkit
