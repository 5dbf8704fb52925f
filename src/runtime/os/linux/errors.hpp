// errno in the DOS numbering that the framework's messages use.
#pragma once

#include <string>

namespace xb::os {

int dos_error(int errno_value);

/// The code of an open of `path` that failed with errno: a name that is not there because its
/// folder is not is "path not found", as DOS tells the two apart.
int open_error(const std::string& path);

}  // namespace xb::os
