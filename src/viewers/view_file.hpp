// Viewing a whole text file full screen: the text view with Enter to end, the database's
// view script RUND on Alt-V when there is one, and printing on Alt-L when the database has
// the tables of printing; F10 offers both in a menu.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// Shows the file in a text view over the screen (rows 1 to MAXROW()-1), cut at the maximum
/// width (1024 when missing or out of range), with page length `page_length` for the
/// status. True when the user ended with Enter, false after Esc or a close click.
bool Q_VIEWFILE(xb::TextOrEmpty name, Value title, xb::Opt<int> maximum_width, xb::Opt<int> page_length,
                xb::TextOrEmpty mode);
/// The text of the view script: the CMD of the first general command "RUND  " that is
/// enabled and meant for this application; "" when there is none.
std::string XRUND();
/// Runs the view script with the viewed file's name in the private X_1.
bool VIEW_TXT(Window w);
/// Prints the viewed file through the print dialog, from its first line, by the viewer's
/// own handle.
bool PR_TXT(Window w);
/// The viewer's operations menu: the view script and printing, as offered.
bool PR_TXT_PD(Window w, bool printing, bool script);

void register_view_file(xb::FunctionTable& table);

}  // namespace qkit
