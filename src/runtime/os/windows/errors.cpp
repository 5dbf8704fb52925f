/*
 * Folds a handful of Win32 codes onto DOS ones and passes every other code through unchanged, so a
 * newer code without a case here reaches the caller with its Win32 number.
 */
#include "runtime/os/windows/errors.hpp"

#include <windows.h>

#include "runtime/values/error.hpp"

namespace xb::os {

int dos_error(unsigned long win32_error) {
  switch (win32_error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_DIR_NOT_EMPTY: return os_error::AccessDenied;
    case ERROR_LOCK_FAILED: return os_error::LockViolation;
    case ERROR_HANDLE_DISK_FULL: return os_error::DiskFull;
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME: return os_error::PathNotFound;
    default: return static_cast<int>(win32_error);
  }
}

}  // namespace xb::os
