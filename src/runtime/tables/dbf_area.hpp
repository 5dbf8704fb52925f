// A work area with a DBF table open in it: the record pointer, the record buffer, locks,
// filters, hidden deleted records, locate and evaluation over records, and up to eight
// indexes, one of which may control the order of the records.
//
// Changes go into the record buffer; the record is written when the pointer leaves it, on
// commit, on unlock and on close. Memo texts are written when the field is assigned, so
// they reach the memo file before the record that points to them. In shared use a field
// can be assigned only while the record (or the whole table) is locked.
//
// Every open index is kept up: the record's keys are taken before its first change, and
// when the record is written each index whose key changed (every index, for a new record)
// loses the old item and gains the new one, under the index lock in shared use. An
// exclusive writer marks an index out of step before it first changes it and clears the
// mark once table and index have reached the disk (commit, close); opening a marked index
// exclusively for writing rebuilds it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/tables/dbf_file.hpp"
#include "runtime/tables/index_order.hpp"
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
  bool busy() const override { return writing_; }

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

  // Indexes and orders. Order 0 is the natural order of record numbers; order n is the
  // n-th index opened.
  static constexpr int kMostOrders = 8;
  /// Opens an index and adds it to the orders; the first one opened controls the order and
  /// the pointer goes to the top. False when it was not opened (the handler took the default).
  bool add_index(const std::string& path);
  /// Creates an index of every record, closing the other indexes; it becomes the only order
  /// and the pointer goes to the top. `key` evaluates `expression`.
  bool create_index(const std::string& path, const std::string& expression, BlockPtr key, bool unique);
  /// Builds every open index again from the table (exclusive use); the pointer goes to the top.
  void reindex();
  /// Closes every index; the order becomes natural.
  void clear_indexes();
  int order() const { return order_; }
  int order_count() const { return static_cast<int>(orders_.size()); }
  /// Makes an order control; one that does not exist gives the natural order.
  void set_order(int order);
  /// The key expression of an order (0: the controlling one); empty when there is none.
  std::string index_key(int order) const;
  /// Goes to the first visible record whose key begins with `key` in the controlling order
  /// (with `last`, the last of them). When there is none: at the end of the table, or, with
  /// `soft`, at the first visible record after where the key would stand. FOUND() tells.
  void seek(const Value& key, bool soft, bool last);
  /// How many times a record was read into the buffer since the area was opened: what a
  /// browse costs, for the tests that hold it to a screen's worth.
  std::uint64_t records_loaded() const { return records_loaded_; }

 private:
  DbfArea(int number, std::string alias, std::unique_ptr<DbfFile> table, std::unique_ptr<MemoFile> memo);
  void load(std::uint32_t record);
  void to_phantom();
  /// Writes the buffer when it was changed.
  void flush_record();
  /// Raises the error that stops every write once a write of this area failed.
  void refuse_after_failed_write() const;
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

  IndexOrder* controlling();
  os::Share share_mode() const;
  /// Takes an index item as the pointer's position and gives its record (0 for none); a
  /// record beyond the table is damage.
  std::uint32_t arrive(const IndexOrder& order, const std::optional<NtxEntry>& entry);
  /// Where the current record stands in an order.
  NtxEntry current_entry(const IndexOrder& order);
  /// Marks an index out of step before an exclusive writer first changes it.
  void mark(IndexOrder& order);
  bool any_marked() const;
  /// The key of the current record in an order.
  std::string current_key(const IndexOrder& order);
  /// Notes the current record's keys before its first change.
  void take_old_keys();
  /// Brings the indexes up to the record just written.
  void update_indexes();
  /// Replaces the record's old item (none for a new record) by its new one.
  void change_index(IndexOrder& order, const std::string* old_key, const std::string& new_key);
  /// Writes the indexes and, when the table has reached the disk, clears their marks.
  void settle_indexes(bool table_on_disk);
  std::unique_ptr<IndexOrder> open_order(const std::string& path);
  /// Every record's key in an order, in record order.
  std::vector<NtxEntry> all_keys(const BlockPtr& key, Type kind, const KeyLayout& layout, std::string_view path);
  /// Writes the index of an order anew from the table; false when it could not be created.
  bool rebuild(IndexOrder& order);
  /// Forgets the orders whose rebuilding failed.
  void drop_unbuilt_orders();
  /// Visits the records of a scope until `visit` returns false.
  void walk(const RecordScope& scope, const std::function<bool()>& visit);

  int number_;
  std::string alias_;
  std::unique_ptr<DbfFile> table_;
  std::unique_ptr<MemoFile> memo_;
  std::string buffer_;
  std::uint32_t record_ = 0;
  std::uint64_t records_loaded_ = 0;
  bool bof_ = false;
  bool eof_ = true;
  bool found_ = false;
  bool dirty_ = false;
  std::set<std::uint32_t> record_locks_;
  bool file_locked_ = false;
  BlockPtr filter_;
  std::string filter_text_;
  RecordScope last_locate_;
  std::vector<std::unique_ptr<IndexOrder>> orders_;
  int order_ = 0;
  std::optional<NtxEntry> position_;   ///< the controlling index's item of the current record
  std::vector<std::string> old_keys_;  ///< of the record in the buffer, once a change began
  bool new_record_ = false;            ///< appended; its keys are not in the indexes yet
  bool closed_ = false;
  /// A write left by an error half-way (the table, a memo or an index): from then on the
  /// area writes nothing, not even when it closes, so that the table and its indexes on the
  /// disk go on agreeing; an index marked out of step stays marked and is rebuilt.
  bool write_failed_ = false;
  bool writing_ = false;  ///< a write is in progress (see WriteGuard)
};

}  // namespace xb
