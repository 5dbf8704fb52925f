/*
 * Reads and sets variables through the C library, copying each name first because a string_view
 * need not end in the null that getenv and setenv rely on.
 */
#include "runtime/os/environment.hpp"

#include <cstdlib>

namespace xb::os {

std::optional<std::string> get_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool set_environment(std::string_view name, std::string_view value) {
  constexpr int kReplace = 1;
  return ::setenv(std::string(name).c_str(), std::string(value).c_str(), kReplace) == 0;
}

}  // namespace xb::os
