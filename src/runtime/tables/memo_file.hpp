// Memo files: the long texts of memo fields, kept in blocks of a file beside the table.
//
// A DBT (512-byte blocks, a text ends at 0x1A) or an FPT (big-endian header with its block
// size; a memo is a type, a length and the text). A text is rewritten in its old blocks when
// it fits there, else at the end; the header's next free block is written after the text,
// so that a process killed between the two leaves a readable file. In shared use the
// allocation holds the memo file's lock byte and reads the next free block afresh.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/os/file.hpp"

namespace xb {

enum class MemoKind { None, Dbt, Fpt };

class MemoFile {
 public:
  virtual ~MemoFile() = default;

  /// Opens an existing memo file; null with `error` set when it cannot be opened.
  static std::unique_ptr<MemoFile> open(MemoKind kind, const std::string& path, os::Access access, os::Share share,
                                        int& error);
  /// Creates an empty memo file (or empties an existing one).
  static std::unique_ptr<MemoFile> create(MemoKind kind, const std::string& path, int& error);
  /// The file name beside a table: the table's name with .DBT or .FPT.
  static std::string path_for(MemoKind kind, const std::string& table_path);

  /// The text stored from `block`; a block outside the file or an impossible length is a
  /// damage error naming the file.
  virtual std::string read(std::uint32_t block) = 0;
  /// Stores a text, in its old place (`old_block`, 0 for none) when it fits; gives the
  /// block that now holds it, 0 for an empty text.
  virtual std::uint32_t write(std::string_view text, std::uint32_t old_block) = 0;
  /// Removes every text (ZAP).
  virtual void clear() = 0;
  /// Makes the written texts reach the disk.
  virtual void sync() = 0;

  const std::string& path() const { return file_->path(); }

 protected:
  MemoFile(std::unique_ptr<os::File> file, bool shared) : file_(std::move(file)), shared_(shared) {}
  /// Holds the memo file's lock byte in shared use while it lives, waiting for it.
  class AllocationLock {
   public:
    explicit AllocationLock(MemoFile& memo);
    ~AllocationLock();
    AllocationLock(const AllocationLock&) = delete;
    AllocationLock& operator=(const AllocationLock&) = delete;

   private:
    MemoFile& memo_;
  };

  /// True when `needed` blocks from `first` would pass the last block number: a damaged
  /// next free block, since the count would wrap round and the next texts overwrite the first.
  static bool passes_last_block(std::uint32_t first, std::uint32_t needed) {
    return needed > std::numeric_limits<std::uint32_t>::max() - first;
  }

  std::unique_ptr<os::File> file_;
  bool shared_;
};

}  // namespace xb
