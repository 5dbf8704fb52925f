// A DBF table file: its header, its fields and its records as bytes.
//
// Exclusive use reads ahead a block of records at a time and holds changed records until
// flush, which writes each run of neighbouring records in one write, then the end mark, and
// only then the header's record count: a killed process leaves the records that the header
// counts. A record appended in exclusive use exists in memory only until it is flushed.
// Shared use writes at once and reads every record afresh; the record count is read from the
// header each time it is asked for, and an append holds the append lock from reading the
// count to writing the new one. Every failed write or flush is a run-time error.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/os/file.hpp"
#include "runtime/tables/locks.hpp"
#include "runtime/tables/memo_file.hpp"
#include "runtime/tables/structure.hpp"
#include "runtime/values/error.hpp"

namespace xb {

class DbfFile {
 public:
  /// Opens a table; null with `error` filled (an open error with the system's code, or the
  /// damage found in the header).
  static std::unique_ptr<DbfFile> open(const std::string& path, bool shared, bool read_only, ErrorInfo& error);
  /// Creates an empty table (emptying an existing file), open exclusively.
  static std::unique_ptr<DbfFile> create(const std::string& path, const Structure& fields, MemoKind memo,
                                         ErrorInfo& error);
  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  const std::string& path() const { return file_->path(); }
  const Structure& fields() const { return fields_; }
  MemoKind memo_kind() const { return memo_kind_; }
  std::size_t record_length() const { return record_length_; }
  bool shared() const { return shared_; }
  bool read_only() const { return read_only_; }

  /// The number of records; in shared use as the header says now.
  std::uint32_t record_count();
  /// Reads record n (1 to the count).
  void read(std::uint32_t n, std::string& record);
  /// Writes record n (1 to the count): at once in shared use, at the next flush otherwise.
  void write(std::uint32_t n, std::string_view record);
  /// Adds a blank record and gives its number. Exclusive: counted, written when flushed.
  /// Shared: written at once with the new count while the append lock is held, which the
  /// caller has taken (see locks()).
  std::uint32_t append_blank();
  /// Writes the held records, the end mark and the header.
  void flush();
  /// flush, then makes the file reach the disk.
  void commit();
  /// Removes every record (exclusive use).
  void zap();

  locks::TableLocks& locks() { return locks_; }

 private:
  DbfFile(std::unique_ptr<os::File> file, bool shared, bool read_only);
  std::optional<ErrorInfo> parse_header();
  std::uint32_t count_on_disk();
  void write_header(bool with_count);
  std::uint64_t record_offset(std::uint32_t n) const;
  void read_ahead(std::uint32_t n);
  void write_pending();

  std::unique_ptr<os::File> file_;
  locks::TableLocks locks_;
  bool shared_;
  bool read_only_;
  Structure fields_;
  MemoKind memo_kind_ = MemoKind::None;
  std::size_t header_length_ = 0;
  std::size_t record_length_ = 0;
  std::uint32_t count_ = 0;          ///< records, counting those not yet written
  std::uint32_t count_written_ = 0;  ///< records the header on disk counts
  bool changed_ = false;             ///< the header's date is due
  std::map<std::uint32_t, std::string> pending_;
  std::size_t pending_bytes_ = 0;
  std::string cache_;  ///< records read ahead, from cache_first_
  std::uint32_t cache_first_ = 0;
  std::uint32_t cache_records_ = 0;
};

}  // namespace xb
