// Listing the current window: the one way the framework prints what is on the screen. The
// table of a file window (or the current work area) is printed as a columnar report, or the
// caller's block prints its own body, between the print dialog and the closing of the job.
// The list gets the company's name as page title and "Lista de ..." as report title unless the
// caller gave its own; a file window's column filters mark it as a selection. A list for the
// screen is shown in the text viewer once the job is closed.
//
// While the report runs the table is restricted to the records the window shows, its own
// filter kept in parentheses beside the window's; order, filter and record are put back.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

bool X_LIST(xb::Value job, xb::Value dialog, xb::Value body, xb::Value file_window);
/// As X_LIST, for bodies that walk the records themselves: no record filter.
bool X_HFLIST(xb::Value job, xb::Value dialog, xb::Value body, xb::Value file_window);
bool X_SELLIST(xb::Value columns, xb::Value groups, xb::Value body, xb::Value margin_odd, xb::Value margin_even);
bool X_HFSELLIST(xb::Value columns, xb::Value groups, xb::Value body, xb::Value margin_odd, xb::Value margin_even);
/// The page title: the company's name, and with the address switch on its locality and
/// fiscal code, on a second line when the width is short.
xb::Value X_CHEADER(int width);
/// The previous address switch; a logical sets it.
bool X_LHEADERI(xb::Value on);
/// Marks the list of a filtered window: code, name and the selection line of the titles.
void X_PRINTTITLE(xb::Value job_value, xb::Value window_value);
void X_PRINTMONIT(xb::Value job);
/// Shows the density help FORMAT.HLP of the lists folder.
bool X_VIEWFORMAT();
/// The widest line any offered paper takes at the densest density of any offered printer.
int X_MAXWIDTH();

void register_window_listing(xb::FunctionTable& table);

}  // namespace qkit
