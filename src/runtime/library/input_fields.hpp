// The input-field constructor that scripts call.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

/// GETNEW([row], [col], [block], [name], [picture], [colours]): a new input field at the
/// cell (the cursor's by default) over the variable that the block reads and writes.
Value GETNEW(Opt<int> row, Opt<int> col, Opt<BlockPtr> block, Opt<std::string> name, Opt<std::string> picture,
             Opt<std::string> colours);

void register_input_fields(FunctionTable& table);

}  // namespace xb
