// The operations menu that applications open with F10 on their table browses: the standard
// record operations chosen by letters, the caller's extra items, and the menu of the
// database's general commands kept for a table (codes beginning with a prefix and the
// table's name).
//
// The standard operations are the application's own: an item evaluates the application's
// block X_OPBLOCK with the operation letter and, for some items, a variant letter. General
// commands chosen from a menu run between a start and an end entry of the operation journal.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Shows the operations menu over the active window and runs the chosen item.
xb::Value X_F10(xb::TextOrEmpty letters, xb::Value extra_items);
/// Shows the menu of the general commands for the prefix and table and runs the chosen one.
bool X_EXECIEF10(xb::TextOrEmpty prefix, xb::TextOrEmpty table);
/// The command items of those general commands (empty when there are none), led by a
/// separator when `separator` is true.
xb::Value X_READIEF10(xb::TextOrEmpty prefix, xb::TextOrEmpty table, xb::OrEmpty<bool> separator);
/// Runs one general command, as GCMD_LIST lists it, between journal entries: the command's
/// result, false when it is missing or closed, NIL when the journal refused the start entry.
xb::Value F10_EXEC(xb::Value entry);
/// An action block that runs F10_EXEC with the entry.
xb::Value BLD_OPBLOCK(xb::Value entry);

void register_operations_menu(xb::FunctionTable& table);

}  // namespace qkit
