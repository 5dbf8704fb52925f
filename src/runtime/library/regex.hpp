// Regular-expression search and replace (Perl-compatible patterns over bytes).
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

/// Every match of the pattern in the text, each an array of {text, start, end} for the whole
/// match and then for each group: 1-based positions of the first and the last byte (an empty
/// match ends one before it starts; a group that took no part is {"", 0, 0}). The search
/// ends at the text's first NUL byte. A pattern that does not compile gives no match.
Value REGEXALL(std::string pattern, std::string text, Opt<bool> case_sensitive);

/// The text with every match replaced; "$1" or "${1}" in the replacement stands for a group,
/// "$$" for a dollar. A pattern that does not compile is a run-time error with the
/// compiler's message.
Value REGEXREPLACE(std::string pattern, std::string text, std::string replacement, Opt<bool> case_sensitive);

void register_regex(FunctionTable& table);

}  // namespace xb
