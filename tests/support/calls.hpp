// Tables of calls of registered functions and the results they must give.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/values/error.hpp"

namespace xb::testing {

struct Call {
  const char* name;
  std::vector<Value> args;
  Value expected;
};

/// A readable form of a value for failure messages.
std::string shown(const Value& value);

/// Calls each function through the function table and compares the result: same kind and
/// content (numbers by value), and for numbers also the decimals when `expected` has them.
void expect_calls(const std::vector<Call>& calls);

/// The error that calling the function raises (no handler is installed), or a failure.
ErrorInfo error_of(const char* name, std::vector<Value> args);

}  // namespace xb::testing
