#include "runtime/library/library.hpp"

#include "runtime/library/memo_lines.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) { register_memo_lines(table); }

}  // namespace xb
