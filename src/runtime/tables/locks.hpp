// The lock layout that every program sharing the tables keeps to.
//
// Record n is one byte at 1000000000 + n; the whole table is 1000000000 bytes from
// 1000000000, so it covers every record lock; the append lock is the byte of record 0, held
// while a station reads the record count, adds its record and writes the new count; an
// index is one byte at 1000000000 of the NTX file. The bytes lie far beyond any real file,
// so locking them never stops anyone from reading.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/os/file.hpp"

namespace xb::locks {

inline constexpr std::uint64_t kBase = 1000000000;
inline constexpr std::uint64_t kFileLength = 1000000000;

inline std::uint64_t record_offset(std::uint32_t record) { return kBase + record; }

/// Takes a lock that other stations hold only briefly (the append, index and memo locks):
/// tries for a moment, then raises a retryable lock error naming the file until it succeeds.
void acquire(const std::function<bool()>& attempt, std::string_view filename);

/// Locks of one open table file, taken without waiting.
class TableLocks {
 public:
  explicit TableLocks(os::File& file) : file_(file) {}
  bool lock_record(std::uint32_t record) { return file_.lock(record_offset(record), 1, os::LockKind::Exclusive); }
  void unlock_record(std::uint32_t record) { file_.unlock(record_offset(record), 1); }
  bool lock_file() { return file_.lock(kBase, kFileLength, os::LockKind::Exclusive); }
  void unlock_file() { file_.unlock(kBase, kFileLength); }
  bool lock_append() { return file_.lock(kBase, 1, os::LockKind::Exclusive); }
  void unlock_append() { file_.unlock(kBase, 1); }

 private:
  os::File& file_;
};

}  // namespace xb::locks
