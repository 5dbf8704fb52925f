// File names as the current runtime's file-name case setting makes them. Every function
// that hands a name from a script to the file system passes it through file_name().
#pragma once

#include <string>
#include <string_view>

namespace xb {

/// The name with the case setting applied to its last component.
std::string file_name(std::string_view name);

}  // namespace xb
