// Small tools of forms and dialogs: re-validating and redisplaying a form, a memo field
// inside a form, deleting the records selected in a file window, the key reader of viewer
// windows with their bottom-line buttons, a one-letter question that leaves the bottom line
// as it was, the mark of the chosen item of a pulldown, a web page opened through the general
// command that runs programs, and the file manager's empty entry point.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// Validates again every field of the list that was validated before and has a VALID block;
/// a call from a VALID block that it evaluates does nothing. Always true.
bool X_REVALID(xb::Value fields);
/// Writes each SAY item of the form list at its place in the active window, and shows each
/// field again, first with the value of its compute block when it has one; a call from a
/// block that it runs does nothing. Always true.
bool X_REFRESH(xb::Value form);
/// The block of a memo field: marks the field valid and, in mode "D", runs the memo window,
/// sets the mode to "N" and makes the field the one the READ goes to next. Always true.
bool X_RUNMEMOINGET(xb::Value memo_window, xb::Out<xb::Value> mode, xb::Value field);
/// Asks, then deletes every record that the file window X_WFILE shows, one after the other
/// under the file lock; Esc stops it after the current record. Always true.
bool X_SELDELETE();
/// Reads keys for a viewer window with bottom-line buttons (pairs {id, caption}; true: the
/// paging set; anything else: the short set) and gives the key that ended the reading.
int X_READVWK(Window w, xb::Value buttons);
/// Q_MESQRY with the bottom line put back afterwards; the chosen letter is not handed back.
bool X_MESQRY(xb::TextOrEmpty question, xb::TextOrEmpty letters, xb::Value preselected);
/// Marks item `chosen` of the pulldown items with a right-pointing triangle, blanks the first
/// character of the others, and gives the chosen label from its second character on.
std::string X_MARCPDOPT(xb::Value items, xb::NumberOrZero chosen);
/// Opens a web address with the browser of Q_EXEHTM ("iexplore" when unset).
bool X_WWWRUND(xb::TextOrEmpty address);
/// The file manager's entry point, which applications may call; it does nothing.
xb::Value X_FILEMAN(xb::Args args);

void register_form_tools(xb::FunctionTable& table);

}  // namespace qkit
