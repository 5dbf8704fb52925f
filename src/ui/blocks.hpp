// Blocks that the framework builds itself for the slots of its records.
#pragma once

#include "runtime/expr/function_table.hpp"
#include "runtime/values/value.hpp"

namespace qkit {

/// A block that calls the bound function F with the block's arguments (extra ones ignored).
template <auto F>
xb::Value function_block() {
  return xb::make_block([](xb::Args args) { return xb::FunctionTable::Thunk<F>::invoke(args); });
}

/// A block that gives the same value whatever it is called with.
inline xb::Value constant_block(xb::Value value) {
  return xb::make_block([value](xb::Args) { return value; });
}

/// Calls a hook slot's block with the record, when the slot holds one.
inline xb::Value run_hook(const xb::BlockPtr& hook, const xb::Value& record) {
  if (!hook) return {};
  return xb::eval_block(xb::Value(hook), {record});
}

}  // namespace qkit
