// Calls of the screen and window functions, which stand beside the interpreter and reach
// it by name: where the program has not registered one, the call does nothing.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "runtime/runtime.hpp"

namespace qkit {

/// The function's result, or nothing when no function of that name is registered.
inline std::optional<xb::Value> call_when_present(std::string_view name, std::vector<xb::Value> args = {}) {
  if (!xb::rt().functions.find(name)) return std::nullopt;
  return xb::call_function(name, std::move(args));
}

}  // namespace qkit
