/*
 * Passes chmod and stat through for paths given as string views, each copied into a std::string
 * because the calls need a terminated text.
 */
#include "runtime/os/permissions.hpp"

#include <sys/stat.h>

#include <string>

namespace xb::os {

int change_mode(std::string_view path, unsigned mode) {
  return ::chmod(std::string(path).c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : kPermissionCallFailed;
}

long long file_mode(std::string_view path) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) != 0) return kPermissionCallFailed;
  return static_cast<long long>(st.st_mode);
}

}  // namespace xb::os
