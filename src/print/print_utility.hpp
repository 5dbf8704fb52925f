// The print utility "Utilitar de imprimare": a menu bar over a file window on the list
// catalogue. From it a stored list is printed again, page by page, handed to a print
// package, viewed or deleted.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Runs the utility; at once true when it is running already. Always true.
bool Q_PRINT();
/// The re-print of the current row's list: the dialog of the page range, then the pages.
bool LIST_DPRINT();
/// The pick list of the applications table for the application column.
bool HLP_PRAPL(xb::Value top, xb::Value left, xb::Value bottom, xb::Value enter);

void register_print_utility(xb::FunctionTable& table);

}  // namespace qkit
