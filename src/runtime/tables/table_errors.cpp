/*
 * Wraps file operations in loops that repeat until they succeed. A failure goes to
 * raise_file_error, which comes back only when a retry is wanted; otherwise control leaves the
 * loop through the raised error. Corruption takes a separate path through fail_corrupt, with no
 * retry loop.
 */
#include "runtime/tables/table_errors.hpp"

namespace xb {

namespace {

constexpr int kCorruptionSubCode = 1012;
constexpr int kWriteSubCode = 1011;
constexpr int kReadSubCode = 1010;

// The file must still hold the error of the failed call, since last_error is read here.
void raise_file_error(ErrorCode code, int sub_code, std::string_view operation, const os::File& file) {
  ErrorInfo info = ErrorInfo::file(code, operation, file.path(), file.last_error());
  info.subsystem = "DBF";
  info.sub_code = sub_code;
  info.can_retry = true;
  raise_recoverable(std::move(info));  // returns only to retry
}

}  // namespace

void write_checked(os::File& file, std::uint64_t offset, std::string_view data) {
  // A retry writes the whole block again from the same offset, so the caller's data must stay
  // unchanged until this returns.
  while (!file.write_at(offset, data.data(), data.size()))
    raise_file_error(ErrorCode::Write, kWriteSubCode, "write", file);
}

void sync_checked(os::File& file) {
  while (!file.sync()) raise_file_error(ErrorCode::Write, kWriteSubCode, "commit", file);
}

void truncate_checked(os::File& file, std::uint64_t size) {
  while (!file.truncate(size)) raise_file_error(ErrorCode::Write, kWriteSubCode, "truncate", file);
}

std::size_t read_checked(os::File& file, std::uint64_t offset, void* buffer, std::size_t size) {
  for (;;) {
    const std::ptrdiff_t n = file.read_at(offset, buffer, size);
    // Zero or a short count is a success, not an error; callers that need the full size must
    // compare the count themselves.
    if (n >= 0) return static_cast<std::size_t>(n);
    raise_file_error(ErrorCode::Read, kReadSubCode, "read", file);
  }
}

std::uint64_t size_checked(os::File& file) {
  for (;;) {
    const std::int64_t n = file.size();
    if (n >= 0) return static_cast<std::uint64_t>(n);
    raise_file_error(ErrorCode::Read, kReadSubCode, "read", file);
  }
}

// Only builds the error, so a caller can also hold or pass it on without raising it.
ErrorInfo corruption(std::string_view filename, std::string_view detail) {
  ErrorInfo info;
  info.code = ErrorCode::Corruption;
  info.subsystem = "DBF";
  info.sub_code = kCorruptionSubCode;
  info.description = "Corruption detected: " + std::string(detail);
  info.filename = std::string(filename);
  return info;
}

void fail_corrupt(std::string_view filename, std::string_view detail) { fail(corruption(filename, detail)); }

}  // namespace xb
