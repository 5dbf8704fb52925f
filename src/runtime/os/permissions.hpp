// The permission bits of files and folders, as the C library's stat and chmod see them.
//
// On Linux these are the plain calls; on Windows the C runtime keeps only the read-only
// flag behind the same bits.
#pragma once

#include <string_view>

namespace xb::os {

/// The answer of change_mode and file_mode when the call failed.
inline constexpr int kPermissionCallFailed = -1;

/// chmod(path, mode): 0 on success, kPermissionCallFailed on failure.
int change_mode(std::string_view path, unsigned mode);

/// The st_mode of stat(path) (file type and permission bits), or kPermissionCallFailed.
long long file_mode(std::string_view path);

}  // namespace xb::os
