/*
 * Keeps one record of a table in a buffer, and moves, changes and writes it as a unit. A move
 * takes a record number from the controlling index, or by counting when there is none, and loads
 * records until one is visible or the phantom record past the end is reached. Field changes touch
 * only the buffer, apart from memo texts, and flush_record later writes the table first and the
 * indexes second. Whatever refills the buffer must flush first, while record_ and the buffer still
 * describe the same record. An error that escapes a guarded write sets write_failed_, which
 * flush_record, append and commit check before they write.
 */
#include "runtime/tables/dbf_area.hpp"

#include <exception>
#include <utility>

#include "runtime/runtime.hpp"
#include "runtime/tables/field_codec.hpp"
#include "runtime/tables/locks.hpp"
#include "runtime/tables/table_errors.hpp"
#include "runtime/tables/tables.hpp"

namespace xb {

namespace {

// The first byte of the record buffer holds one of these two marks; a buffer filled with blanks is
// therefore a live record.
constexpr char kDeletedMark = '*';
constexpr char kLiveMark = ' ';
// These go into ErrorInfo::sub_code to tell apart errors of this file; the data type one serves
// both field assignment and seek.
constexpr int kDataTypeSubCode = 1020;
constexpr int kDataWidthSubCode = 1021;
constexpr int kUnlockedSubCode = 1022;
constexpr int kReadOnlySubCode = 1025;
constexpr int kSharedSubCode = 1023;
constexpr int kAppendLockSubCode = 1024;
constexpr int kNoOrderSubCode = 1201;
constexpr int kAfterFailedWriteSubCode = 1011;

ErrorInfo table_error(ErrorCode code, int sub_code, std::string_view description, std::string_view operation,
                      std::string_view filename) {
  ErrorInfo info;
  info.code = code;
  info.subsystem = "DBF";
  info.sub_code = sub_code;
  info.description = std::string(description);
  info.operation = std::string(operation);
  info.filename = std::string(filename);
  return info;
}

/// A write of the area in progress: left by an error, it is a failed write. An error handler
/// may also end the program from inside the failing write, closing every table before the
/// error unwinds; a close while the write is still in progress finds it unfinished.
class WriteGuard {
 public:
  // Keeps references to the area's flags, so a guard must not outlive its area. The count of
  // exceptions in flight is taken now, for the destructor to compare with.
  WriteGuard(bool& writing, bool& failed)
      : writing_(writing), failed_(failed), outer_(writing), errors_(std::uncaught_exceptions()) {
    writing_ = true;
  }
  ~WriteGuard() {
    // The earlier value comes back instead of false, so a guard inside another one does not end
    // the outer write.
    writing_ = outer_;
    // Only an exception that began during the guard's life counts. Built with 0 in flight and
    // destroyed with 1, the write failed; built with 1 during an unwinding and destroyed with 1,
    // it did not.
    if (std::uncaught_exceptions() > errors_) failed_ = true;
  }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

 private:
  bool& writing_;
  bool& failed_;
  bool outer_;
  int errors_;
};

}  // namespace

// Leaves the area at record 0 with an empty buffer and eof_ set; open calls go_top before handing
// it out.
DbfArea::DbfArea(int number, std::string alias, std::unique_ptr<DbfFile> table, std::unique_ptr<MemoFile> memo)
    : number_(number), alias_(std::move(alias)), table_(std::move(table)), memo_(std::move(memo)) {}

std::unique_ptr<DbfArea> DbfArea::open(int number, const OpenRequest& request, ErrorInfo& error) {
  auto table = DbfFile::open(request.path, request.shared, request.read_only, error);
  if (!table) return nullptr;
  std::unique_ptr<MemoFile> memo;
  // A table that declares a memo file does not open without it: on failure the caller gets the
  // memo's path and system code in `error`, and the table is released by its unique_ptr.
  if (table->memo_kind() != MemoKind::None) {
    const std::string memo_path = MemoFile::path_for(table->memo_kind(), request.path);
    int os_code = 0;
    memo = MemoFile::open(table->memo_kind(), memo_path, request.read_only ? os::Access::Read : os::Access::ReadWrite,
                          request.shared ? os::Share::Shared : os::Share::Exclusive, os_code);
    if (!memo) {
      error = ErrorInfo::file(ErrorCode::Open, "DBUSEAREA", memo_path, os_code);
      return nullptr;
    }
  }
  std::unique_ptr<DbfArea> area(new DbfArea(number, request.alias, std::move(table), std::move(memo)));
  area->go_top();
  return area;
}

DbfArea::~DbfArea() {
  // Programs close their tables (DBCLOSEAREA, DBCLOSEALL, the end of the program); this is
  // the last resort while unwinding, where an error can no longer be reported.
  try {
    close();
  } catch (...) {
  }
}

int DbfArea::field_position(std::string_view name) const { return find_field(fields(), name); }

// ---- reading and writing fields

Value DbfArea::get_field(int position) {
  // Positions count from 1, while the vector below counts from 0.
  if (position < 1 || position > static_cast<int>(fields().size()))
    return raise_error(ErrorInfo::bound("FIELDGET", {Value(position)}));
  const FieldInfo& field = fields()[static_cast<std::size_t>(position - 1)];
  const std::string_view bytes =
      std::string_view(buffer_).substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width));
  if (field.type != 'M') return decode_field(field, bytes);
  const auto block = memo_block(bytes);
  if (!block || !memo_) fail_corrupt(path(), "memo pointer of " + field.name);
  // Block 0 stands for a field without a memo text, so nothing is read from the memo file.
  if (*block == 0 || eof_) return Value::memo("");
  return Value::memo(memo_->read(*block));
}

// The order of the tests matters: a read-only table raises its error even at the end of the table,
// while a writable one there refuses silently, before any lock is asked about.
bool DbfArea::may_change() {
  if (read_only()) {
    raise_error(table_error(ErrorCode::ReadOnly, kReadOnlySubCode, "Table is read-only", "write", path()));
    return false;
  }
  if (eof_) return false;  // the phantom record past the end takes no values
  if (shared() && !record_locked(record_)) {
    raise_error(table_error(ErrorCode::Unlocked, kUnlockedSubCode, "Record not locked", "write", path()));
    return false;
  }
  return true;
}

// Turns the value into the bytes of the column first and touches the buffer last, so a value that
// is refused leaves the buffer as it was.
void DbfArea::put_field(int position, const Value& value) {
  if (position < 1 || position > static_cast<int>(fields().size())) {
    raise_error(ErrorInfo::bound("FIELDPUT", {Value(position)}));
    return;
  }
  if (!may_change()) return;
  take_old_keys();
  const FieldInfo& field = fields()[static_cast<std::size_t>(position - 1)];
  std::string column;
  if (field.type == 'M') {
    if (!value.deref().is_text()) {
      raise_error(table_error(ErrorCode::DataType, kDataTypeSubCode, "Data type error", field.name, path()));
      return;
    }
    // A view into buffer_, valid only until the replace below; it gives the memo write the block
    // the field points to now, or 0 when that pointer cannot be read.
    const std::string_view old =
        std::string_view(buffer_).substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width));
    refuse_after_failed_write();
    // Covers the memo write alone. If that write throws, the area counts as failed and the buffer
    // keeps the old pointer.
    const WriteGuard guard(writing_, write_failed_);
    const std::uint32_t block = memo_->write(value.deref().text(), memo_block(old).value_or(0));
    column = memo_column(block, field.width);
  } else {
    EncodedField encoded = encode_field(field, value);
    if (encoded.error != ErrorCode::None) {
      const bool type = encoded.error == ErrorCode::DataType;
      raise_error(table_error(encoded.error, type ? kDataTypeSubCode : kDataWidthSubCode,
                              type ? "Data type error" : "Data width error", field.name, path()));
      return;
    }
    column = std::move(encoded.bytes);
  }
  // Replaces as many bytes as it puts in, so the record length does not change: a column of 10
  // bytes at offset 1 overwrites bytes 1 to 10.
  buffer_.replace(static_cast<std::size_t>(field.offset), column.size(), column);
  dirty_ = true;
}

// The empty test covers an area whose buffer has not been filled yet; the phantom record never
// counts as deleted.
bool DbfArea::deleted() const { return !eof_ && !buffer_.empty() && buffer_[0] == kDeletedMark; }

void DbfArea::delete_record() {
  if (!may_change()) return;
  buffer_[0] = kDeletedMark;
  dirty_ = true;
}

void DbfArea::recall() {
  if (!may_change()) return;
  buffer_[0] = kLiveMark;
  dirty_ = true;
}

// Throws or returns as raise_error does; callers place it before their own WriteGuard and the
// write itself.
void DbfArea::refuse_after_failed_write() const {
  if (write_failed_)
    raise_error(
        table_error(ErrorCode::Write, kAfterFailedWriteSubCode, "Write error", "write after a failed write", path()));
}

void DbfArea::flush_record() {
  // A shared append sets new_record_ but not dirty_: an untouched blank record skips the table
  // write below and still gets its keys into the indexes.
  if (!dirty_ && !new_record_) return;
  if (writing_) return;  // called back from the error of this area's own write: it stays unfinished
  refuse_after_failed_write();
  const WriteGuard guard(writing_, write_failed_);
  // The table goes before the indexes, whose new keys are computed from the same buffer and record
  // number.
  if (dirty_) table_->write(record_, buffer_);
  dirty_ = false;
  update_indexes();
}

// ---- the record pointer

void DbfArea::load(std::uint32_t record) {
  // Must come before the read: the flush still needs the old buffer and the old record_, and both
  // are replaced below.
  flush_record();
  table_->read(record, buffer_);
  ++records_loaded_;
  record_ = record;
  eof_ = false;
}

void DbfArea::to_phantom() {
  flush_record();
  // One past the last record: with 5 records the phantom is number 6. Its buffer is all blanks, so
  // fields read there are decoded from blanks.
  record_ = table_->record_count() + 1;
  position_.reset();
  buffer_.assign(table_->record_length(), ' ');
  eof_ = true;
}

bool DbfArea::holds(const BlockPtr& condition) {
  SelectedArea here(number_);
  const Value result = condition->call({});
  // A condition that gives something other than a logical value counts as not met, so such a
  // filter hides the record.
  return result.is_logical() && result.logical();
}

bool DbfArea::visible() {
  // The deleted mark is tested first, so the filter block does not run on records that are hidden
  // anyway.
  if (rt().settings.deleted && deleted()) return false;
  return !filter_ || holds(filter_);
}

// Called before load, since it only records the index item and checks its number. An absent item
// gives 0, which the seek loops take as the end.
std::uint32_t DbfArea::arrive(const IndexOrder& order, const std::optional<NtxEntry>& entry) {
  position_ = entry;
  if (!entry) return 0;
  if (entry->record == 0 || entry->record > table_->record_count())
    fail_corrupt(order.file->path(), "record number beyond the end of the table");
  return entry->record;
}

// The item through which the pointer reached the current record, when it came through the
// index: an item left behind by a change that bypassed the index is stepped over, not
// followed back to where the record's key now stands (which would never end).
NtxEntry DbfArea::current_entry(const IndexOrder& order) {
  if (position_ && position_->record == record_) return *position_;
  // Reached after go_to or a change of order, when no item is held: the key is computed from the
  // buffer and paired with the record number to find the place in the index.
  return {current_key(order), record_};
}

std::uint32_t DbfArea::first_in_order() {
  if (IndexOrder* order = controlling()) return arrive(*order, order->file->first());
  return table_->record_count() == 0 ? 0 : 1;
}

std::uint32_t DbfArea::last_in_order() {
  if (IndexOrder* order = controlling()) return arrive(*order, order->file->last());
  return table_->record_count();
}

// In natural order the phantom needs no test of its own: with 5 records it is number 6, which is
// not below 5, so the result is 0.
std::uint32_t DbfArea::after_current() {
  if (IndexOrder* order = controlling()) return eof_ ? 0 : arrive(*order, order->file->next(current_entry(*order)));
  return record_ < table_->record_count() ? record_ + 1 : 0;
}

// Under an index the phantom has no place to step back from and gives 0; skip starts from
// last_in_order there instead.
std::uint32_t DbfArea::before_current() {
  if (IndexOrder* order = controlling()) return eof_ ? 0 : arrive(*order, order->file->previous(current_entry(*order)));
  return record_ > 1 ? record_ - 1 : 0;
}

// Loads each candidate before judging it, since visible looks at the buffer. A start of 0 goes
// straight to the phantom.
bool DbfArea::seek_visible_forward(std::uint32_t from) {
  for (std::uint32_t n = from; n != 0; n = after_current()) {
    load(n);
    if (visible()) return true;
  }
  to_phantom();
  return false;
}

// Unlike the forward search, a failure does not go to the phantom: the pointer stays on the last
// hidden record loaded, or where it was for a start of 0. The callers must place it themselves.
bool DbfArea::seek_visible_backward(std::uint32_t from) {
  for (std::uint32_t n = from; n != 0; n = before_current()) {
    load(n);
    if (visible()) return true;
  }
  return false;
}

// Goes to the record even if it is deleted or filtered out. Numbers outside 1 to the record count
// lead to the phantom, and bof_ is set there only when the table is empty.
void DbfArea::go_to(std::uint32_t record) {
  flush_record();
  // An item of an earlier move could name this very record by an outdated key; without it
  // current_entry computes the key afresh.
  position_.reset();
  bof_ = false;
  if (record >= 1 && record <= table_->record_count()) {
    load(record);
  } else {
    to_phantom();
    bof_ = table_->record_count() == 0;
  }
}

void DbfArea::go_top() {
  // Flushes before the index is asked for its first item, because the pending record may itself
  // change which item that is.
  flush_record();
  const bool any = seek_visible_forward(first_in_order());
  bof_ = !any;
}

void DbfArea::go_bottom() {
  flush_record();
  bof_ = false;
  if (!seek_visible_backward(last_in_order())) {
    to_phantom();
    bof_ = true;
  }
}

// Each step passes over hidden records without counting them. Going forward stops at the phantom;
// going back past the first visible record returns to it and sets bof_.
void DbfArea::skip(long count) {
  flush_record();
  bof_ = false;
  if (count == 0) {
    if (!eof_) load(record_);
    return;
  }
  for (; count > 0; --count) {
    if (eof_) return;
    if (!seek_visible_forward(after_current())) return;
  }
  for (; count < 0; ++count) {
    // From the phantom, the first step back is the last record in order: with 5 visible records,
    // skip(-2) from the end lands on the fourth.
    const std::uint32_t from = eof_ ? last_in_order() : before_current();
    if (!seek_visible_backward(from)) {
      // The failed search may have left the pointer on a hidden record. go_top clears bof_ when it
      // finds a record, so bof_ is set after it.
      go_top();
      bof_ = true;
      return;
    }
  }
}

// ---- changes of the table

bool DbfArea::append(bool release_locks) {
  // The pending record is written before the buffer is given to the new one.
  flush_record();
  refuse_after_failed_write();
  const WriteGuard guard(writing_, write_failed_);
  if (read_only()) {
    raise_error(table_error(ErrorCode::ReadOnly, kReadOnlySubCode, "Table is read-only", "DBAPPEND", path()));
    return false;
  }
  if (!shared()) {
    record_ = table_->append_blank();
    buffer_.assign(table_->record_length(), ' ');
    eof_ = bof_ = false;
    dirty_ = true;
    new_record_ = true;
    return true;
  }
  if (release_locks) release_record_locks();
  locks::TableLocks& locks = table_->locks();
  // With the whole table locked, neither the append lock nor a lock on the new record is needed,
  // and record_locks_ stays as it is.
  const bool holds_file = file_locked_;
  if (!holds_file && !locks.lock_append()) {
    ErrorInfo info = table_error(ErrorCode::AppendLock, kAppendLockSubCode, "Append lock failed", "DBAPPEND", path());
    info.can_default = true;
    raise_recoverable(std::move(info));
    return false;
  }
  const std::uint32_t record = table_->append_blank();
  if (!holds_file) {
    // The record lock is requested before the append lock is given up, so there is no gap between
    // the two in which the new record is held by neither.
    locks.lock_record(record);
    locks.unlock_append();
    record_locks_.insert(record);
  }
  record_ = record;
  buffer_.assign(table_->record_length(), ' ');
  eof_ = bof_ = false;
  // Holds the index work back until flush_record, so the keys are made from the values assigned by
  // then, not from the blank record.
  new_record_ = true;
  return true;
}

void DbfArea::zap() {
  if (shared()) {
    raise_error(table_error(ErrorCode::Shared, kSharedSubCode, "Exclusive required", "ZAP", path()));
    return;
  }
  if (read_only()) {
    raise_error(table_error(ErrorCode::ReadOnly, kReadOnlySubCode, "Table is read-only", "ZAP", path()));
    return;
  }
  // Pending changes belong to a record about to vanish; without this, go_top at the end would
  // flush it into the emptied table.
  dirty_ = new_record_ = false;
  old_keys_.clear();
  // Marked first: a writer killed between the two leaves indexes that are rebuilt.
  for (auto& order : orders_) mark(*order);
  if (memo_) memo_->clear();
  table_->zap();
  // Rebuilding reads the table as it is now, so it has to follow the zap; an order whose file
  // could not be created is then dropped.
  for (auto& order : orders_) rebuild(*order);
  drop_unbuilt_orders();
  go_top();
}

void DbfArea::commit(bool to_disk) {
  if (writing_) return;  // as in flush_record
  flush_record();
  refuse_after_failed_write();
  const WriteGuard guard(writing_, write_failed_);
  if (to_disk) {
    // Memo texts reach the disk before the records that point to them.
    if (memo_ && !read_only()) memo_->sync();
    table_->commit();
  } else {
    table_->flush();
  }
  // Runs after the table's own commit or flush, because marks may be cleared only when the table
  // is on the disk; a plain flush leaves them set.
  settle_indexes(to_disk);
}

bool DbfArea::any_marked() const {
  for (const auto& order : orders_)
    if (order->marked) return true;
  return false;
}

void DbfArea::close() {
  if (closed_) return;
  // Set before any work, so that the destructor does not try again after a close that succeeded or
  // threw.
  closed_ = true;
  // Nothing may be written here, so flush_record and settle_indexes are passed over and any marks
  // stay on the indexes.
  if (write_failed_ || writing_) {
    // What the area still holds is given up; the files are closed as the disk has them.
    orders_.clear();
    memo_.reset();
    table_.reset();
    return;
  }
  flush_record();
  // A marked index is cleared only once the table it agrees with is on the disk.
  const bool marked = any_marked();
  if (marked)
    table_->commit();
  else
    table_->flush();
  settle_indexes(marked);
  orders_.clear();
  memo_.reset();
  table_.reset();
}

// ---- locks

bool DbfArea::record_locked(std::uint32_t record) const {
  // A table lock covers each record, so the set of single locks is consulted last.
  return !shared() || file_locked_ || record_locks_.contains(record);
}

void DbfArea::release_record_locks() {
  if (!file_locked_)
    for (std::uint32_t record : record_locks_) table_->locks().unlock_record(record);
  record_locks_.clear();
}

bool DbfArea::lock_record(std::uint32_t record) {
  if (record == 0) record = record_;
  if (!shared() || file_locked_) return true;
  // The pending record is written while its own lock is still held; the release below would
  // otherwise come before the write.
  flush_record();
  if (record_locks_.contains(record)) return true;
  // The area gives up its other locks first: holding record 3 and asking for 7 leaves only 7, or
  // none when 7 is refused.
  release_record_locks();
  if (!table_->locks().lock_record(record)) return false;
  record_locks_.insert(record);
  if (record == record_ && !eof_) load(record_);  // read what the last holder wrote
  return true;
}

bool DbfArea::lock_file() {
  if (!shared()) return true;
  flush_record();
  if (file_locked_) return true;
  release_record_locks();
  // The record locks are already released, so a refusal leaves the area with no lock at all.
  if (!table_->locks().lock_file()) return false;
  file_locked_ = true;
  // Another station may have changed the record before the lock was granted, so the buffer is read
  // again.
  if (!eof_) load(record_);
  return true;
}

void DbfArea::unlock() {
  // The write comes first, while the locks that allowed the change are still held.
  flush_record();
  if (!shared()) return;
  release_record_locks();
  if (file_locked_) table_->locks().unlock_file();
  file_locked_ = false;
}

// ---- filters and searches

void DbfArea::set_filter(BlockPtr condition, std::string text) {
  filter_ = std::move(condition);
  filter_text_ = std::move(text);
}

void DbfArea::clear_filter() {
  filter_.reset();
  filter_text_.clear();
}

void DbfArea::walk(const RecordScope& scope, const std::function<bool()>& visit) {
  // A given record wins over the other limits: it is visited once, and the while condition is not
  // asked.
  if (scope.record) {
    go_to(*scope.record);
    if (!eof_) visit();
    return;
  }
  if (!scope.next && !scope.while_condition && !scope.rest) go_top();
  // -1 means no limit, as the count is lowered only while it is above 0; a count of 0 visits
  // nothing.
  long remaining = scope.next.value_or(-1);
  while (!eof_ && remaining != 0) {
    if (scope.while_condition && !holds(scope.while_condition)) return;
    if (!visit()) return;
    if (remaining > 0) --remaining;
    // Also runs after the last counted visit: a count of 3 from record 1, with no hidden records,
    // ends on record 4. A visit that returns false leaves the pointer where it is.
    skip(1);
  }
}

void DbfArea::evaluate(const BlockPtr& action, const RecordScope& scope) {
  walk(scope, [&] {
    if (!scope.for_condition || holds(scope.for_condition)) {
      // Selected anew for each call, and only around the action; holds makes its own selection for
      // the conditions.
      SelectedArea here(number_);
      action->call({});
    }
    return true;
  });
}

void DbfArea::locate(const RecordScope& scope) {
  // Kept for continue_locate, whether or not this search finds a record.
  last_locate_ = scope;
  found_ = false;
  walk(scope, [&] {
    found_ = !scope.for_condition || holds(scope.for_condition);
    return !found_;
  });
}

void DbfArea::continue_locate() {
  found_ = false;
  if (!last_locate_.for_condition || eof_) return;
  skip(1);
  RecordScope rest = last_locate_;
  // The record and the count are dropped and `rest` is set, so walk neither jumps nor returns to
  // the top; a while condition still applies.
  rest.record.reset();
  rest.next.reset();
  rest.rest = true;
  walk(rest, [&] {
    found_ = holds(rest.for_condition);
    return !found_;
  });
}

// ---- indexes

IndexOrder* DbfArea::controlling() {
  // order_ counts from 1, so order 2 is orders_[1]; order 0 gives null, which the movers take as
  // natural order.
  return order_ >= 1 && order_ <= order_count() ? orders_[static_cast<std::size_t>(order_ - 1)].get() : nullptr;
}

os::Share DbfArea::share_mode() const { return shared() ? os::Share::Shared : os::Share::Exclusive; }

std::string DbfArea::current_key(const IndexOrder& order) {
  SelectedArea here(number_);
  return order.key_bytes(order.key->call({}));
}

void DbfArea::take_old_keys() {
  // An appended record has no items in the indexes yet, so there are no old keys to remove later.
  if (new_record_ || !old_keys_.empty()) return;
  for (const auto& order : orders_) old_keys_.push_back(current_key(*order));
}

void DbfArea::update_indexes() {
  // Both are taken out and cleared before any index is touched, so a later flush does not repeat
  // this work if an index change throws.
  const bool appended = std::exchange(new_record_, false);
  const std::vector<std::string> old_keys = std::exchange(old_keys_, {});
  if (!appended && old_keys.empty()) return;
  if (position_ && position_->record == record_) position_.reset();  // its key may have moved
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    IndexOrder& order = *orders_[i];
    const std::string key = current_key(order);
    if (appended)
      change_index(order, nullptr, key);
    else if (i < old_keys.size() && old_keys[i] != key)
      change_index(order, &old_keys[i], key);
  }
}

void DbfArea::mark(IndexOrder& order) {
  if (shared() || order.marked) return;
  // The mark goes into the file before the first change, and order.marked keeps later changes from
  // writing it again.
  order.file->mark_out_of_step();
  order.marked = true;
}

void DbfArea::change_index(IndexOrder& order, const std::string* old_key, const std::string& new_key) {
  NtxFile& file = *order.file;
  if (shared()) {
    locks::acquire([&] { return file.lock(); }, file.path());
  } else {
    mark(order);
  }
  // Releases the index lock on leaving the function, even when remove or insert throws.
  struct Unlock {
    NtxFile& file;
    bool shared;
    ~Unlock() {
      if (shared) file.unlock();
    }
  } unlock{file, shared()};
  if (old_key) file.remove({*old_key, record_});
  file.insert({new_key, record_});
}

void DbfArea::settle_indexes(bool table_on_disk) {
  for (auto& order : orders_) {
    // The items are written before the mark is cleared; the other way round, an index could look
    // in step while its changes were still held.
    order->file->flush(table_on_disk);
    if (order->marked && table_on_disk) {
      order->file->clear_out_of_step();
      order->marked = false;
    }
  }
}

// Gives null when the file, its key expression or a needed rebuild fails; the order joins orders_
// only in add_index.
std::unique_ptr<IndexOrder> DbfArea::open_order(const std::string& path) {
  auto order = std::make_unique<IndexOrder>();
  order->file = NtxFile::open(path, read_only() ? os::Access::Read : os::Access::ReadWrite, share_mode(),
                              order->ordering.collation());
  if (!order->file) return nullptr;
  order->key = rt().tables().compile(key_without_alias(order->header().key_expression));
  if (!order->key) return nullptr;
  // The kind of the key, from the current record (a blank one at the end of the table).
  Value sample;
  {
    SelectedArea here(number_);
    sample = order->key->call({});
  }
  order->kind = sample.deref().type();
  order->ordering.settle(order->kind);
  order->key_bytes(sample);  // refuses a key of a kind no index has
  // Only an exclusive, writable area rebuilds; in shared or read-only use a marked index is opened
  // as it stands.
  if (!shared() && !read_only() && order->file->out_of_step() && !rebuild(*order)) return nullptr;
  return order;
}

std::vector<NtxEntry> DbfArea::all_keys(const BlockPtr& key, Type kind, const KeyLayout& layout,
                                        std::string_view path) {
  std::vector<NtxEntry> entries;
  const std::uint32_t count = table_->record_count();
  entries.reserve(count);
  SelectedArea here(number_);
  for (std::uint32_t n = 1; n <= count; ++n) {
    // Goes through load without asking visible, so deleted and filtered records get keys too. It
    // moves the pointer to the last record, which is why create_index and reindex end with go_top.
    load(n);
    entries.push_back({key_bytes(key->call({}), kind, layout, path), n});
  }
  return entries;
}

// The table reaches the disk first: an index built from records that a killed writer never
// wrote would not be marked.
bool DbfArea::rebuild(IndexOrder& order) {
  flush_record();
  table_->commit();
  // Header and path are copied because the file they come from is closed before the new one is
  // built at the same path.
  const NtxHeader header = order.header();
  const std::string path = order.file->path();
  std::vector<NtxEntry> entries = all_keys(order.key, order.kind, order.layout(), path);
  order.file.reset();
  order.marked = false;
  order.file = NtxFile::build(path, header.key_expression, header.key_size, header.key_decimals, header.unique,
                              order.ordering.collation(), std::move(entries), share_mode());
  // On failure the order is left without a file and must not stay in orders_; zap and reindex
  // follow up with drop_unbuilt_orders.
  return order.file != nullptr;
}

void DbfArea::drop_unbuilt_orders() {
  std::erase_if(orders_, [](const auto& order) { return !order->file; });
  if (order_ > order_count()) order_ = 0;
}

bool DbfArea::add_index(const std::string& path) {
  flush_record();
  if (order_count() >= kMostOrders) {
    raise_error(ErrorInfo::limit("DBSETINDEX", "more than eight indexes"));
    return false;
  }
  auto order = open_order(path);
  if (!order) return false;
  orders_.push_back(std::move(order));
  // Tests for natural order, not for the first index: after set_order(0) with two indexes open, a
  // third one becomes order 3 and takes control.
  if (order_ == 0) {
    order_ = order_count();
    go_top();
  }
  return true;
}

bool DbfArea::create_index(const std::string& path, const std::string& expression, BlockPtr key, bool unique) {
  // Also flushes the pending record, so the keys gathered below come from a table that is up to
  // date.
  clear_indexes();
  table_->commit();
  // The key's layout comes from the first record, or a blank one when there is none.
  if (table_->record_count() > 0)
    load(1);
  else
    to_phantom();
  Value sample;
  {
    SelectedArea here(number_);
    sample = key->call({});
  }
  auto order = std::make_unique<IndexOrder>();
  order->key = std::move(key);
  order->kind = sample.deref().type();
  order->ordering.settle(order->kind);
  const KeyLayout layout = key_layout(sample);
  order->file = NtxFile::build(path, expression, layout.size, layout.decimals, unique, order->ordering.collation(),
                               all_keys(order->key, order->kind, layout, path), share_mode());
  if (!order->file) {
    // The old indexes are closed by now, so a failure leaves the area in natural order at its
    // first visible record.
    go_top();
    return false;
  }
  orders_.push_back(std::move(order));
  order_ = 1;
  go_top();
  return true;
}

void DbfArea::reindex() {
  if (shared()) {
    raise_error(table_error(ErrorCode::Shared, kSharedSubCode, "Exclusive required", "DBREINDEX", path()));
    return;
  }
  for (auto& order : orders_) rebuild(*order);
  drop_unbuilt_orders();
  go_top();
}

void DbfArea::clear_indexes() {
  flush_record();
  const bool marked = any_marked();
  // Marks can be cleared only with the table on the disk, so the full commit is made just when
  // some index carries one.
  if (marked) table_->commit();
  settle_indexes(marked);
  orders_.clear();
  order_ = 0;
}

void DbfArea::set_order(int order) {
  flush_record();
  // An item of the old order's index says nothing about the place in the new one.
  position_.reset();
  order_ = order >= 1 && order <= order_count() ? order : 0;
}

std::string DbfArea::index_key(int order) const {
  // Order 0 stands for the controlling one; if that is 0 too, the test below gives the empty text.
  const int which = order == 0 ? order_ : order;
  if (which < 1 || which > order_count()) return {};
  return orders_[static_cast<std::size_t>(which - 1)]->header().key_expression;
}

void DbfArea::seek(const Value& key, bool soft, bool last) {
  flush_record();
  bof_ = false;
  found_ = false;
  IndexOrder* order = controlling();
  if (!order) {
    raise_error(table_error(ErrorCode::NoOrder, kNoOrderSubCode, "Workarea not indexed", "DBSEEK", path()));
    return;
  }
  if (key.deref().type() != order->kind) {
    raise_error(table_error(ErrorCode::DataType, kDataTypeSubCode, "Data type error", "DBSEEK", order->file->path()));
    return;
  }
  NtxFile& file = *order->file;
  const std::string wanted = order->seek_bytes(key);
  // The first visible record at or after the key; the records of the key stand together.
  std::optional<NtxEntry> at = file.seek(wanted, true);
  for (; at; at = file.next(*at)) {
    load(arrive(*order, at));
    if (visible()) break;
  }
  if (!at) {
    to_phantom();
    return;
  }
  // A prefix is enough: with "SM" wanted, "SMITH" is found. If the first visible key is "TAYLOR"
  // it is not, and the pointer stays there only with `soft`.
  found_ = at->key.starts_with(wanted);
  if (!found_) {
    if (!soft) to_phantom();
    return;
  }
  if (!last) return;
  NtxEntry last_visible = *at;
  // Reads on through every item with the prefix, remembering the last visible one, since hidden
  // records may follow it.
  for (at = file.next(*at); at && at->key.starts_with(wanted); at = file.next(*at)) {
    load(arrive(*order, at));
    if (visible()) last_visible = *at;
  }
  // The loop may have ended on a hidden record, so the remembered item becomes both position and
  // current record again.
  load(arrive(*order, last_visible));
}

}  // namespace xb
