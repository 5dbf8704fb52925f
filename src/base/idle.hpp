// The idle hook: called with "<" before and ">" after every blocking wait of the framework
// (key waits, retry pauses). It does nothing in this system; applications of the family
// that need work done while the user thinks build on the same call.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

bool Q_IDLE(xb::TextOrEmpty phase);

void register_idle(xb::FunctionTable& table);

}  // namespace qkit
