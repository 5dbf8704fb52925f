#include "runtime/os/linux/errors.hpp"

#include <cerrno>

#include "runtime/values/error.hpp"

namespace xb::os {

namespace {
constexpr int kGeneralFailure = 31;
}  // namespace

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
