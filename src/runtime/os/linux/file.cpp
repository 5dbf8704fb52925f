// Files on Linux: pread/pwrite, flock() for the whole-file share mode, and open-file-
// description locks for byte ranges (they belong to the open file, not to the process, so
// closing another descriptor of the same file keeps them).
#include "runtime/os/file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "runtime/os/linux/errors.hpp"
#include "runtime/values/error.hpp"

namespace xb::os {

namespace {

// Owns one open descriptor. Closing it also gives up the share lock and the byte-range locks,
// unless a duplicate descriptor still refers to the same open file. A failed operation stores its
// code in error_, and a later success does not clear it.
class LinuxFile : public File {
 public:
  LinuxFile(int fd, std::string path) : fd_(fd) { path_ = std::move(path); }
  ~LinuxFile() override { ::close(fd_); }

  std::ptrdiff_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    // pread may deliver less than was asked, so the loop goes on until the size is reached or the
    // file ends: 4 bytes asked at offset 8 of a 10-byte file give 2.
    while (done < size) {
      const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
      // A signal interrupted the call before it moved any bytes; the same part is asked for again.
      if (n < 0 && errno == EINTR) continue;
      // An error after some parts were read still gives -1, so the bytes already in the buffer go
      // unreported.
      if (n < 0) return failed(-1);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(done);
  }

  bool write_at(std::uint64_t offset, const void* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n =
          ::pwrite(fd_, static_cast<const char*>(data) + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return failed(false);
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::int64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return failed(-1);
    return st.st_size;
  }

  bool truncate(std::uint64_t size) override {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 || failed(false);
  }

  bool sync() override { return ::fdatasync(fd_) == 0 || failed(false); }

  bool lock(std::uint64_t offset, std::uint64_t length, LockKind kind) override {
    // Zeroing the structure matters: open-file-description locks are refused with EINVAL unless
    // l_pid is 0.
    struct flock region {};
    region.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(offset);
    // To fcntl a length of 0 means up to the end of the file, however far it grows.
    region.l_len = static_cast<off_t>(length);
    // F_OFD_SETLK does not wait: a conflict fails with EAGAIN, which dos_error turns into
    // LockViolation.
    return ::fcntl(fd_, F_OFD_SETLK, &region) == 0 || failed(false);
  }

  bool unlock(std::uint64_t offset, std::uint64_t length) override {
    struct flock region {};
    region.l_type = F_UNLCK;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(offset);
    region.l_len = static_cast<off_t>(length);
    return ::fcntl(fd_, F_OFD_SETLK, &region) == 0 || failed(false);
  }

  int last_error() const override { return error_; }

 private:
  // Stores the code and hands back the caller's own failure value, so that "call == 0 ||
  // failed(false)" is true on success and false with the code kept. It must run before anything
  // else can change errno.
  template <class T>
  T failed(T result) {
    error_ = dos_error(errno);
    return result;
  }
  int fd_;
  int error_ = 0;
};

int open_flags(Access access) {
  switch (access) {
    case Access::Read: return O_RDONLY;
    case Access::Write: return O_WRONLY;
    case Access::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

/// Takes the whole-file share lock; an exclusive open conflicts with every other open.
bool take_share_lock(int fd, Share share) {
  if (share == Share::DenyNone) return true;
  const int kind = share == Share::Exclusive ? LOCK_EX : LOCK_SH;
  return ::flock(fd, kind | LOCK_NB) == 0;
}

// The common end of open and create. It takes over the descriptor: a refused share lock closes it
// here, otherwise the LinuxFile owns it. errno must still be that of the open call when fd is
// negative.
std::unique_ptr<File> finish_open(int fd, const std::string& path, Share share, int& error) {
  if (fd < 0) {
    error = open_error(path);
    return nullptr;
  }
  if (!take_share_lock(fd, share)) {
    error = os_error::SharingViolation;
    ::close(fd);
    return nullptr;
  }
  error = 0;
  return std::make_unique<LinuxFile>(fd, path);
}

}  // namespace

std::unique_ptr<File> File::open(const std::string& path, Access access, Share share, int& error) {
  // O_CLOEXEC keeps the descriptor, and the locks that live with it, from passing to programs this
  // process executes.
  return finish_open(::open(path.c_str(), open_flags(access) | O_CLOEXEC), path, share, error);
}

std::unique_ptr<File> File::create(const std::string& path, Share share, int& error) {
  // Truncate only once the share lock is ours, so that a file in use is never emptied.
  auto file = finish_open(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664), path, share, error);
  if (file && !file->truncate(0)) {
    // finish_open has set error to 0, so the failure must be copied out before the file object is
    // destroyed and closed.
    error = file->last_error();
    return nullptr;
  }
  return file;
}

}  // namespace xb::os
