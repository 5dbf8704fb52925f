// The memo-line functions: a memo text seen as lines of a width, and its line ends.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

/// Line `line` of the text, blank-padded to the width; "" past the last line.
std::string MEMOLINE(TextOrEmpty text, Opt<int> width, Opt<int> line, Opt<int> tab, Opt<bool> wrap,
                     Opt<bool> long_lines);
/// The number of lines of the text.
long long MLCOUNT(TextOrEmpty text, Opt<int> width, Opt<int> tab, Opt<bool> wrap, Opt<bool> long_lines);
/// The 1-based position at which line `line` begins; the text's length + 1 past the last.
long long MLPOS(TextOrEmpty text, Opt<int> width, Opt<int> line, Opt<int> tab, Opt<bool> wrap, Opt<bool> long_lines);
/// Soft line breaks made hard.
std::string HARDCR(TextOrEmpty text);
/// Hard line ends replaced by `hard` (default ";"), soft ones by `soft` (default a blank).
std::string MEMOTRAN(TextOrEmpty text, Opt<std::string> hard, Opt<std::string> soft);

void register_memo_lines(FunctionTable& table);

}  // namespace xb
