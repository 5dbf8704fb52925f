// Files on Windows: CreateFileA with the share mode of the open, positioned reads and
// writes through OVERLAPPED offsets, and LockFileEx for byte ranges, which other programs
// on the network see (and Wine maps to POSIX locks).
#include "runtime/os/file.hpp"

#include <windows.h>

#include "runtime/os/windows/errors.hpp"

namespace xb::os {

namespace {

constexpr DWORD kLargestTransfer = 1u << 30;  // ReadFile and WriteFile take 32-bit counts

// Splits a 64-bit offset into the two halves the calls take: 0x100000010 gives Offset 0x10 and
// OffsetHigh 1.
OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// Owns the handle from construction to destruction. Each transfer names its own offset, so reads
// and writes do not depend on where the last one ended. error_ keeps the last failure and is not
// cleared by a later success.
class WindowsFile : public File {
 public:
  WindowsFile(HANDLE handle, std::string path) : handle_(handle) { path_ = std::move(path); }
  ~WindowsFile() override { ::CloseHandle(handle_); }

  // Gives the number of bytes read, which is less than `size` when the file ends first, or -1 on
  // an error, even if earlier chunks arrived. Asking for 10 bytes at offset 95 of a 100-byte file
  // gets 5 in the first round, meets the end in the second and returns 5.
  std::ptrdiff_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED where = at_offset(offset + done);
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, kLargestTransfer));
      DWORD got = 0;
      if (!::ReadFile(handle_, static_cast<char*>(buffer) + done, chunk, &got, &where)) {
        // With an OVERLAPPED offset at or past the end, ReadFile reports the end of the file as
        // this error, not as a zero count.
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        return failed(-1);
      }
      if (got == 0) break;
      done += got;
    }
    return static_cast<std::ptrdiff_t>(done);
  }

  // A failure partway leaves the earlier chunks in the file; the result tells only that not
  // everything was written.
  bool write_at(std::uint64_t offset, const void* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED where = at_offset(offset + done);
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, kLargestTransfer));
      DWORD put = 0;
      if (!::WriteFile(handle_, static_cast<const char*>(data) + done, chunk, &put, &where) || put == 0)
        return failed(false);
      done += put;
    }
    return true;
  }

  std::int64_t size() override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size)) return failed(-1);
    return size.QuadPart;
  }

  bool truncate(std::uint64_t size) override {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts or extends the file at the file pointer, so the pointer has to be moved
    // first.
    if (!::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_)) return failed(false);
    return true;
  }

  bool sync() override { return ::FlushFileBuffers(handle_) || failed(false); }

  // Does not wait: when the range is held elsewhere the call fails at once, and trying again is
  // left to the caller. Without the exclusive flag the lock is a shared one.
  bool lock(std::uint64_t offset, std::uint64_t length, LockKind kind) override {
    OVERLAPPED where = at_offset(offset);
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
    if (kind == LockKind::Exclusive) flags |= LOCKFILE_EXCLUSIVE_LOCK;
    return ::LockFileEx(handle_, flags, 0, low(length), high(length), &where) || failed(false);
  }

  // The range must be the very one that was locked; Windows does not release a part of a lock.
  bool unlock(std::uint64_t offset, std::uint64_t length) override {
    OVERLAPPED where = at_offset(offset);
    return ::UnlockFileEx(handle_, 0, low(length), high(length), &where) || failed(false);
  }

  int last_error() const override { return error_; }

 private:
  static DWORD low(std::uint64_t n) { return static_cast<DWORD>(n & 0xFFFFFFFFu); }
  static DWORD high(std::uint64_t n) { return static_cast<DWORD>(n >> 32); }
  // Must come right after the failing call, before another system call replaces the thread's last
  // error. Handing back its argument lets a method record the error and return in one expression.
  template <class T>
  T failed(T result) {
    error_ = dos_error(::GetLastError());
    return result;
  }
  HANDLE handle_;
  int error_ = 0;
};

DWORD desired_access(Access access) {
  switch (access) {
    case Access::Read: return GENERIC_READ;
    case Access::Write: return GENERIC_WRITE;
    case Access::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// Says what other opens of the same file may do while this handle lives. DenyNone differs from
// Shared in that others may also delete or rename the file.
DWORD share_mode(Share share) {
  switch (share) {
    case Share::Exclusive: return 0;
    case Share::Shared: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case Share::DenyWrite: return FILE_SHARE_READ;
    case Share::DenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
  return 0;
}

// Takes over the raw handle: on success the File closes it later and `error` becomes 0; on failure
// the result is null and `error` holds the DOS code.
std::unique_ptr<File> finish_open(HANDLE handle, const std::string& path, int& error) {
  if (handle == INVALID_HANDLE_VALUE) {
    error = dos_error(::GetLastError());
    return nullptr;
  }
  error = 0;
  return std::make_unique<WindowsFile>(handle, path);
}

}  // namespace

std::unique_ptr<File> File::open(const std::string& path, Access access, Share share, int& error) {
  return finish_open(::CreateFileA(path.c_str(), desired_access(access), share_mode(share), nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr),
                     path, error);
}

std::unique_ptr<File> File::create(const std::string& path, Share share, int& error) {
  // OPEN_ALWAYS and then truncating: the share mode is checked before anything is emptied,
  // so a file in use elsewhere is never cut short.
  auto file = finish_open(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share_mode(share), nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                          path, error);
  if (file && !file->truncate(0)) {
    // The code is copied out before the return destroys `file` and closes its handle.
    error = file->last_error();
    return nullptr;
  }
  return file;
}

}  // namespace xb::os
