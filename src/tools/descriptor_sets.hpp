// Saving, restoring and removing entries of the file-descriptor table, so that an
// application can point some of its aliases elsewhere for a while and put them back.
//
// An entry is the list of its seven fields in this order: folder, folder and file name,
// display name, the eight index names, access mode, key expression, journal-key block. The
// index list is the descriptor table's own, not a copy.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// For a descriptor number, its entry (NIL for a number outside the table); for an alias or
/// a list of aliases, the list of pairs {alias, entry or NIL}.
xb::Value X_SAVE_FILE(xb::Value what);
/// Restores one alias from an entry, or every pair of a list {alias, entry}.
void X_REST_FILE(xb::Value what, xb::Value entry);
/// Removes the aliases from the descriptor table: their fields and their numbers become NIL.
void X_DEL_FILE(xb::Value aliases);

void register_descriptor_sets(xb::FunctionTable& table);

}  // namespace qkit
