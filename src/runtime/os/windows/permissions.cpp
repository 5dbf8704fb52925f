// The C runtime's stat and chmod, which know only the read and write bits of the owner.
#include "runtime/os/permissions.hpp"

#include <io.h>
#include <sys/stat.h>

#include <string>

namespace xb::os {

int change_mode(std::string_view path, unsigned mode) {
  const int kept = static_cast<int>(mode) & (_S_IREAD | _S_IWRITE);
  return ::_chmod(std::string(path).c_str(), kept) == 0 ? 0 : kPermissionCallFailed;
}

long long file_mode(std::string_view path) {
  struct _stat st {};
  if (::_stat(std::string(path).c_str(), &st) != 0) return kPermissionCallFailed;
  return static_cast<long long>(st.st_mode);
}

}  // namespace xb::os
