/*
 * Finds where a path's last component starts, then rebuilds the path from an untouched front and a
 * converted tail.
 */
#include "runtime/os/file_names.hpp"

#include "runtime/os/platform.hpp"
#include "runtime/values/text.hpp"

namespace xb::os {

std::size_t last_component(std::string_view path) {
  // i stands one past the character examined, so it is already the start of the component: "a/bc"
  // gives 2, and "a/" gives 2 as well, an empty component.
  for (std::size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (is_separator(c) || (is_windows && c == ':')) return i;
  }
  return 0;
}

std::string apply_file_case(std::string_view name, FileCase file_case) {
  const std::size_t start = last_component(name);
  std::string result(name.substr(0, start));
  switch (file_case) {
    case FileCase::AsWritten: result += name.substr(start); break;
    case FileCase::Upper: result += ascii_upper(name.substr(start)); break;
    case FileCase::Lower: result += ascii_lower(name.substr(start)); break;
  }
  return result;
}

}  // namespace xb::os
