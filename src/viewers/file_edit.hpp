// Editing a whole text file in a memo window: Q_EDITFILE, with printing offered on request.
#pragma once

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// The longest text that Q_EDITFILE writes back.
inline constexpr std::size_t kMaxEditedText = 60000;

/// Loads the file into a memo window, lets the user edit it and writes it back after a
/// save. Tabs become blanks; a file that exists but cannot be read is refused.
void Q_EDITFILE(xb::TextOrEmpty file, Value title, Value line_length, Value page_length, xb::TextOrEmpty modes);
/// Prints the memo window's text as it was loaded.
bool PRINT_NOT(Window w, Value file);
/// The editor's F10 menu.
bool PRINT_PULLDWN(Window w, Value file);

void register_file_edit(xb::FunctionTable& table);

}  // namespace qkit
