// Blocks and types: EVAL, BREAK, TYPE, VALTYPE.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

/// EVAL(block, args...): calls the block; arguments passed by reference stay references.
Value EVAL(Args args);
/// BREAK(value): leaves the nearest guarded sequence with the value.
[[noreturn]] void BREAK(Value value);
/// TYPE(text): the type letter of the text's value, found without side effects.
std::string TYPE(std::string text);
/// VALTYPE(value): the value's type letter.
std::string VALTYPE(Value value);

void register_evaluation(FunctionTable& table);

}  // namespace xb
