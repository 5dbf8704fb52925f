// A work area with a DBF table open in it: the record pointer, the record buffer, locks,
// filters, hidden deleted records, locate and evaluation over records.
//
// Changes go into the record buffer; the record is written when the pointer leaves it, on
// commit, on unlock and on close. Memo texts are written when the field is assigned, so
// they reach the memo file before the record that points to them. In shared use a field
// can be assigned only while the record (or the whole table) is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "runtime/tables/dbf_file.hpp"
#include "runtime/tables/memo_file.hpp"
#include "runtime/tables/work_area.hpp"

namespace xb {

/// The records that DBEVAL and locate visit: from the top, or from the current record when
/// a while condition, a count or the rest is given, or only the given record.
struct RecordScope {
  BlockPtr for_condition;
  BlockPtr while_condition;
  std::optional<long> next;
  std::optional<std::uint32_t> record;
  bool rest = false;
};

struct OpenRequest {
  std::string path;  ///< the file name as the file system takes it
  std::string alias;
  bool shared = false;
  bool read_only = false;
};

class DbfArea : public WorkArea {
 public:
  /// Opens a table in work area `number`; null with `error` filled when it cannot be.
  static std::unique_ptr<DbfArea> open(int number, const OpenRequest& request, ErrorInfo& error);
  ~DbfArea() override;
  DbfArea(const DbfArea&) = delete;
  DbfArea& operator=(const DbfArea&) = delete;

  // What the expression language needs.
  int number() const override { return number_; }
  const std::string& alias() const override { return alias_; }
  int field_position(std::string_view name) const override;
  Value get_field(int position) override;
  void put_field(int position, const Value& value) override;

  const Structure& fields() const { return table_->fields(); }
  const std::string& path() const { return table_->path(); }
  bool shared() const { return table_->shared(); }
  bool read_only() const { return table_->read_only(); }

  // The record pointer.
  std::uint32_t record_number() const { return record_; }
  std::uint32_t record_count() { return table_->record_count(); }
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool found() const { return found_; }
  void set_found(bool found) { found_ = found; }
  bool deleted() const;
  void go_to(std::uint32_t record);
  void go_top();
  void go_bottom();
  /// Moves over `count` visible records (negative: backwards); 0 reads the record again.
  void skip(long count);

  // Changes.
  /// Adds a blank record and makes it current (locked in shared use). False when the append
  /// lock is refused (another station holds the table locked).
  bool append(bool release_locks);
  void delete_record();
  void recall();
  /// Removes every record (exclusive use only).
  void zap();
  /// Writes the record and every held change; with `to_disk`, makes them reach the disk.
  void commit(bool to_disk);
  /// Writes everything and closes the files; the area is unusable afterwards.
  void close();

  // Locks (always granted in exclusive use).
  /// Locks a record (0: the current one), releasing the other record locks.
  bool lock_record(std::uint32_t record);
  bool lock_file();
  void unlock();
  bool record_locked(std::uint32_t record) const;

  // Filters and searches.
  void set_filter(BlockPtr condition, std::string text);
  void clear_filter();
  const std::string& filter_text() const { return filter_text_; }
  /// Evaluates `action` on every record of the scope that passes its for condition.
  void evaluate(const BlockPtr& action, const RecordScope& scope);
  /// Goes to the first record of the scope that meets the for condition (FOUND() tells).
  void locate(const RecordScope& scope);
  /// Goes on searching after the current record with the last locate's conditions.
  void continue_locate();

 private:
  DbfArea(int number, std::string alias, std::unique_ptr<DbfFile> table, std::unique_ptr<MemoFile> memo);
  void load(std::uint32_t record);
  void to_phantom();
  /// Writes the buffer when it was changed.
  void flush_record();
  /// The record is visible: not hidden as deleted and passing the filter.
  bool visible();
  bool holds(const BlockPtr& condition);
  /// Raises the error that stops a change of the current record, if any; false to stop.
  bool may_change();
  std::uint32_t first_in_order();
  std::uint32_t last_in_order();
  std::uint32_t after_current();
  std::uint32_t before_current();
  bool seek_visible_forward(std::uint32_t from);
  bool seek_visible_backward(std::uint32_t from);
  void release_record_locks();
  /// Visits the records of a scope until `visit` returns false.
  void walk(const RecordScope& scope, const std::function<bool()>& visit);

  int number_;
  std::string alias_;
  std::unique_ptr<DbfFile> table_;
  std::unique_ptr<MemoFile> memo_;
  std::string buffer_;
  std::uint32_t record_ = 0;
  bool bof_ = false;
  bool eof_ = true;
  bool found_ = false;
  bool dirty_ = false;
  std::set<std::uint32_t> record_locks_;
  bool file_locked_ = false;
  BlockPtr filter_;
  std::string filter_text_;
  RecordScope last_locate_;
  bool closed_ = false;
};

}  // namespace xb
