// The progress window of a running script: one non-modal message window of ten scrolling
// lines that the script opens, appends to and closes. There is at most one at a time;
// opening a second one or appending without one stops the script quietly.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Keeps the title of the next window; an open window keeps its own.
void INITMSG(xb::TextOrEmpty title);
/// Opens the window with ten empty lines.
void NEWMSG();
/// Appends a line, padded or cut to the window's width; once ten are shown the first scrolls away.
void PUTMSG(xb::TextOrEmpty text);
/// Closes the window when one is open; the title stays for the next one.
void ENDMSG();

void register_progress_window(xb::FunctionTable& table);

}  // namespace qkit
