// The environment on Windows through the system's own block, which started programs
// inherit (the C library's copy would not reach them).
#include "runtime/os/environment.hpp"

#include <windows.h>

namespace xb::os {

std::optional<std::string> get_environment(std::string_view name) {
  const std::string key(name);
  const DWORD needed = ::GetEnvironmentVariableA(key.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::string value(needed, '\0');
  const DWORD length = ::GetEnvironmentVariableA(key.c_str(), value.data(), needed);
  value.resize(length);
  return value;
}

bool set_environment(std::string_view name, std::string_view value) {
  return ::SetEnvironmentVariableA(std::string(name).c_str(), std::string(value).c_str()) != 0;
}

}  // namespace xb::os
