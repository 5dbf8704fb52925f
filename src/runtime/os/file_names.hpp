// The file-name case setting, applied in this one place: the upper-case (or lower-case)
// conversion changes the last component of a path only; folders stay as written.
#pragma once

#include <string>
#include <string_view>

#include "runtime/settings.hpp"

namespace xb::os {

/// The name as the file system should see it under the given setting.
std::string apply_file_case(std::string_view name, FileCase file_case);

/// Where the last component of the path begins (after the last separator or drive colon).
std::size_t last_component(std::string_view path);

}  // namespace xb::os
