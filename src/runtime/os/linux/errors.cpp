/*
 * Translates errno into DOS numbers and refines a failed open by looking at the path's folder,
 * because ENOENT alone does not tell a missing file from a missing folder.
 */
#include "runtime/os/linux/errors.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "runtime/values/error.hpp"

namespace xb::os {

namespace {
constexpr int kGeneralFailure = 31;

bool folder_missing(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // A bare name lies in the current folder and "/x" in the root, so neither counts as lacking its
  // folder.
  if (slash == std::string::npos || slash == 0) return false;
  struct stat st {};
  return ::stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace

int open_error(const std::string& path) {
  // errno is read first, since the stat in folder_missing may overwrite it.
  const int code = dos_error(errno);
  return code == os_error::FileNotFound && folder_missing(path) ? os_error::PathNotFound : code;
}

int dos_error(int errno_value) {
  switch (errno_value) {
    case 0: return 0;
    case ENOENT: return os_error::FileNotFound;
    case ENOTDIR: return os_error::PathNotFound;
    case EMFILE:
    case ENFILE: return os_error::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR: return os_error::AccessDenied;
    case EAGAIN:
    case EDEADLK: return os_error::LockViolation;
    case ENOSPC:
    case EDQUOT: return os_error::DiskFull;
    case EBADF: return os_error::InvalidHandle;
    default: return kGeneralFailure;
  }
}

}  // namespace xb::os
