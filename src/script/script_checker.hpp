// Checking a script text without running it: block ends and the syntax of expression lines.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The first fault of the text ("de sintaxa. Linia:   12, expresia:   2"...), if any.
std::optional<std::string> first_syntax_fault(const std::string& text);

/// Shows the first fault of the text as an error message that waits for a key; nothing
/// when the text is sound.
void TDOC_VFPSINTAX(xb::TextOrEmpty text);

void register_script_checker(xb::FunctionTable& table);

}  // namespace qkit
