// Small tools of forms and dialogs: a one-letter question that leaves the bottom line as it
// was, the mark of the chosen item of a pulldown, a web page opened through the general
// command that runs programs, and the file manager's empty entry point.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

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
