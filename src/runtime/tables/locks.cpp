/*
 * Repeats a caller's lock attempt for about two seconds, then raises a retryable error and starts
 * over. There is no failure result, so a normal return means the lock is held.
 */
#include "runtime/tables/locks.hpp"

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"

namespace xb::locks {

namespace {

/// Other stations hold these locks for the few writes of one change.
constexpr double kBriefWait = 2.0;
constexpr double kPause = 0.01;
constexpr int kLockSubCode = 1038;

}  // namespace

void acquire(const std::function<bool()>& attempt, std::string_view filename) {
  for (;;) {
    os::Clock& clock = rt().clock();
    const double start = clock.elapsed();
    while (clock.elapsed() - start < kBriefWait) {
      if (attempt()) return;
      clock.sleep(kPause);
    }
    // The last sleep may outlast the deadline, so a lock freed meanwhile still gets one try.
    if (attempt()) return;
    ErrorInfo info;
    info.code = ErrorCode::Lock;
    info.subsystem = "DBF";
    info.sub_code = kLockSubCode;
    info.description = "Lock error";
    info.operation = "lock";
    info.filename = std::string(filename);
    info.os_code = os_error::LockViolation;
    info.can_retry = true;
    // The handler's answer is not looked at: returning from here starts a new full wait, and only
    // an exception leaves without the lock.
    raise_recoverable(std::move(info));
  }
}

}  // namespace xb::locks
