// Files, as the table engine and the file functions need them.
//
// Errors are reported in the DOS numbering of os_error (2 not found, 3 path not found,
// 5 access denied, 32 sharing violation, 33 lock violation, 112 disk full...), the same on
// both systems, because the framework's messages depend on these numbers.
//
// Opening a file takes a whole-file share mode: Exclusive keeps every other open out,
// Shared lets other shared opens in. On Linux this is flock() on the open file description,
// so that a second open in the same process conflicts like another station's; on Windows
// the share mode of CreateFile. Byte-range locks are POSIX open-file-description locks on
// Linux and LockFileEx on Windows, so that other programs using the same layout see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xb::os {

enum class Access { Read, Write, ReadWrite };
enum class Share { Exclusive, Shared, DenyWrite, DenyNone };
enum class LockKind { Shared, Exclusive };

class File {
 public:
  virtual ~File() = default;

  /// Opens an existing file. On failure gives null and sets `error`.
  static std::unique_ptr<File> open(const std::string& path, Access access, Share share, int& error);
  /// Creates a file, or empties an existing one, open for reading and writing.
  static std::unique_ptr<File> create(const std::string& path, Share share, int& error);

  /// Reads up to `size` bytes at `offset`; gives the count read (0 at the end), or -1 with
  /// the error in last_error().
  virtual std::ptrdiff_t read_at(std::uint64_t offset, void* buffer, std::size_t size) = 0;
  /// Writes all bytes at `offset`; false (with last_error()) when not all could be written.
  virtual bool write_at(std::uint64_t offset, const void* data, std::size_t size) = 0;
  /// The file's size, or -1.
  virtual std::int64_t size() = 0;
  virtual bool truncate(std::uint64_t size) = 0;
  /// Makes the written data reach the disk.
  virtual bool sync() = 0;

  /// Takes a byte-range lock without waiting; false when another holder has it.
  virtual bool lock(std::uint64_t offset, std::uint64_t length, LockKind kind) = 0;
  virtual bool unlock(std::uint64_t offset, std::uint64_t length) = 0;

  /// The DOS-numbered code of the last failed operation.
  virtual int last_error() const = 0;
  const std::string& path() const { return path_; }

 protected:
  std::string path_;
};

}  // namespace xb::os
