// The language's standard functions, a file a topic; each file ends in its register function.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace xb {

void register_standard_library(FunctionTable& table);

void register_tables(FunctionTable& table);

}  // namespace xb
