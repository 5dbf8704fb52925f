// What the index tests share: a walk over an index file's bytes that checks every rule of
// the format, and a file that can be told to fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/os/file.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "support/temp_folder.hpp"

namespace xb::test {

/// What a walk over the whole tree found.
struct NtxWalk {
  std::vector<NtxEntry> entries;  ///< in tree order
  std::string fault;              ///< the first broken rule; empty when none
  std::size_t depth = 0;
  std::size_t free_pages = 0;
};

/// Reads the file's bytes (not through NtxFile) and checks: the header's sizes, every page's
/// count and offsets, fill between half and most items below the root, all leaves at one
/// depth, entries in (key, record) order, and every page either in the tree or free.
NtxWalk walk_ntx(const std::string& path, const KeyCollation& collation = {});

std::vector<std::uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

/// A file that passes everything to a real one, counts page reads and fails writes on demand.
class FaultyFile : public os::File {
 public:
  explicit FaultyFile(std::unique_ptr<os::File> real);
  std::ptrdiff_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override;
  bool write_at(std::uint64_t offset, const void* data, std::size_t size) override;
  std::int64_t size() override { return real_->size(); }
  bool truncate(std::uint64_t size) override { return real_->truncate(size); }
  bool sync() override { return real_->sync(); }
  bool lock(std::uint64_t offset, std::uint64_t length, os::LockKind kind) override {
    return real_->lock(offset, length, kind);
  }
  bool unlock(std::uint64_t offset, std::uint64_t length) override { return real_->unlock(offset, length); }
  int last_error() const override { return failing_ ? kDiskFull : real_->last_error(); }

  /// Writes fail after this many more succeed.
  void fail_writes_after(int writes) { writes_left_ = writes; }
  int reads() const { return reads_; }
  int writes() const { return writes_; }

 private:
  static constexpr int kDiskFull = 112;
  std::unique_ptr<os::File> real_;
  int writes_left_ = -1;
  bool failing_ = false;
  int reads_ = 0;
  int writes_ = 0;
};

/// Opens a real file through FaultyFile; `faulty` is left pointing at it.
std::unique_ptr<NtxFile> open_faulty(const std::string& path, FaultyFile*& faulty, os::Share share,
                                     const KeyCollation& collation = {});

}  // namespace xb::test
