// The process environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xb::os {

/// The variable's value, or nothing when it is not set.
std::optional<std::string> get_environment(std::string_view name);
/// Sets the variable for this process and the programs it starts; false when refused.
bool set_environment(std::string_view name, std::string_view value);

}  // namespace xb::os
