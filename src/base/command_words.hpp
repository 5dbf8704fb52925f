// Values put into an operating-system command line as single words, so that a file name
// holding $, &, ', blanks or parentheses is never read as more of the command.
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// One word for a POSIX shell: in single quotes, a single quote written as '\''.
std::string posix_shell_word(std::string_view value);
/// One word for the Windows command interpreter: in double quotes; a percent sign stands
/// outside them, escaped, so that it never expands a variable. A double quote, which no
/// file name holds, is dropped.
std::string windows_command_word(std::string_view value);
/// The word for the command interpreter that Q_DOS runs on this system.
std::string Q_DOSARG(xb::TextOrEmpty value);

void register_command_words(xb::FunctionTable& table);

}  // namespace qkit
