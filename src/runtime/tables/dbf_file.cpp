/*
 * Keeps a DBF table as fixed-length byte records and leaves the meaning of the field bytes to its
 * callers. open and create both set the field list, header length and record length, and record
 * positions follow from those two lengths. In exclusive use count_ runs ahead of count_written_ as
 * records are appended; read looks in pending_ first, gives blanks for numbers past
 * count_written_, and otherwise uses the read-ahead cache. Shared use goes to the file for each
 * record and keeps the two counts equal.
 */
#include "runtime/tables/dbf_file.hpp"

#include <algorithm>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/bytes.hpp"
#include "runtime/tables/table_errors.hpp"

namespace xb {

namespace {

constexpr std::size_t kPrefixSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kWidthAt = 16;
constexpr std::size_t kDecimalsAt = 17;
constexpr char kFieldsEnd = 0x0D;
constexpr char kFileEnd = 0x1A;
constexpr int kYearBase = 1900;
constexpr std::uint8_t kPlainVersion = 0x03;
constexpr std::uint8_t kDbtVersion = 0x83;
constexpr std::uint8_t kFptVersion = 0xF5;
constexpr std::uint8_t kMemoBit = 0x80;
constexpr std::uint8_t kByteMask = 0xFF;
/// Exclusive scans read this much at a time; changed records wait until this much is held.
constexpr std::size_t kReadAheadBytes = 32 * 1024;
constexpr std::size_t kWriteBehindBytes = 64 * 1024;

MemoKind memo_kind_of(std::uint8_t version, bool has_memo_fields) {
  // 0xF5 also has the 0x80 bit set, so it is tested before the memo bit; otherwise such a table
  // would come out as Dbt.
  if (version == kFptVersion) return MemoKind::Fpt;
  if ((version & kMemoBit) != 0 || has_memo_fields) return MemoKind::Dbt;
  return MemoKind::None;
}

std::uint8_t version_for(MemoKind memo) {
  switch (memo) {
    case MemoKind::Dbt: return kDbtVersion;
    case MemoKind::Fpt: return kFptVersion;
    case MemoKind::None: break;
  }
  return kPlainVersion;
}

// The type goes at byte 11, so the name must fit in the bytes before it. A C field spreads its
// width over two bytes: 300 is stored as 44 and 1, which parse_header joins again as 44 + 256.
std::string descriptor(const FieldInfo& field) {
  std::string d(kDescriptorSize, '\0');
  std::copy(field.name.begin(), field.name.end(), d.begin());
  d[kTypeAt] = field.type;
  const bool long_text = field.type == 'C';
  d[kWidthAt] = static_cast<char>(field.width & kByteMask);
  d[kDecimalsAt] = static_cast<char>(long_text ? field.width >> 8 : field.decimals);
  return d;
}

}  // namespace

// locks_ is made from *file_, so file_ must stay declared before it in the class: members are
// initialised in declaration order.
DbfFile::DbfFile(std::unique_ptr<os::File> file, bool shared, bool read_only)
    : file_(std::move(file)), locks_(*file_), shared_(shared), read_only_(read_only) {}

// Nothing is written here: records still in pending_ are lost unless flush or commit ran first.
DbfFile::~DbfFile() = default;

std::unique_ptr<DbfFile> DbfFile::open(const std::string& path, bool shared, bool read_only, ErrorInfo& error) {
  int os_code = 0;
  auto file = os::File::open(path, read_only ? os::Access::Read : os::Access::ReadWrite,
                             shared ? os::Share::Shared : os::Share::Exclusive, os_code);
  if (!file) {
    error = ErrorInfo::file(ErrorCode::Open, "DBUSEAREA", path, os_code);
    return nullptr;
  }
  std::unique_ptr<DbfFile> table(new DbfFile(std::move(file), shared, read_only));
  if (auto damage = table->parse_header()) {
    error = *damage;
    return nullptr;
  }
  return table;
}

std::optional<ErrorInfo> DbfFile::parse_header() {
  std::string prefix(kPrefixSize, '\0');
  if (read_checked(*file_, 0, prefix.data(), prefix.size()) < kPrefixSize) return corruption(path(), "table header");
  header_length_ = bytes::le16(prefix, kHeaderLengthAt);
  record_length_ = bytes::le16(prefix, kRecordLengthAt);
  count_ = count_written_ = bytes::le32(prefix, kCountAt);
  // The size is taken after the count: another station appending writes its record before
  // the new count, so the file is then at least as long as the count says.
  const std::uint64_t size = size_checked(*file_);
  if (header_length_ < kPrefixSize + kDescriptorSize + 1 || header_length_ > size)
    return corruption(path(), "header length");
  std::string header(header_length_, '\0');
  if (read_checked(*file_, 0, header.data(), header.size()) < header.size()) return corruption(path(), "header");
  bool has_memo_fields = false;
  // Byte 0 of a record stands before the first field, so field offsets start at 1.
  int offset = 1;
  std::size_t at = kPrefixSize;
  for (; at < header_length_ && header[at] != kFieldsEnd; at += kDescriptorSize) {
    if (at + kDescriptorSize > header_length_) return corruption(path(), "field list");
    const std::string_view d(header.data() + at, kDescriptorSize);
    FieldInfo field;
    field.name = std::string(d.substr(0, std::min(d.find('\0'), kMaxFieldName + 1)));
    field.type = d[kTypeAt];
    field.width = static_cast<int>(bytes::u8(d, kWidthAt));
    field.decimals = static_cast<int>(bytes::u8(d, kDecimalsAt));
    if (field.type == 'C') {
      field.width += field.decimals << 8;
      field.decimals = 0;
    }
    if (field.width == 0 || field.name.empty())
      return corruption(path(), "field " + std::to_string(fields_.size() + 1));
    field.offset = offset;
    offset += field.width;
    has_memo_fields = has_memo_fields || field.type == 'M';
    fields_.push_back(std::move(field));
  }
  if (fields_.empty()) return corruption(path(), "no fields");
  if (record_length_ < static_cast<std::size_t>(offset)) return corruption(path(), "record length");
  // Worked out in 64 bits, so a damaged count cannot wrap round and pass. A header of 97 bytes and
  // 10 records of 20 need a file of at least 297 bytes; the end mark is not demanded.
  if (header_length_ + static_cast<std::uint64_t>(count_) * record_length_ > size)
    return corruption(path(), "record count beyond the end of the file");
  memo_kind_ = memo_kind_of(static_cast<std::uint8_t>(prefix[0]), has_memo_fields);
  return std::nullopt;
}

std::unique_ptr<DbfFile> DbfFile::create(const std::string& path, const Structure& fields, MemoKind memo,
                                         ErrorInfo& error) {
  int os_code = 0;
  auto file = os::File::create(path, os::Share::Exclusive, os_code);
  if (!file) {
    error = ErrorInfo::file(ErrorCode::Create, "DBCREATE", path, os_code);
    return nullptr;
  }
  std::unique_ptr<DbfFile> table(new DbfFile(std::move(file), false, false));
  table->fields_ = fields;
  table->memo_kind_ = memo;
  // Two fields give 32 + 64 + 1 = 97. The end mark then lands at offset 97, which is where record
  // 1 will overwrite it.
  table->header_length_ = kPrefixSize + kDescriptorSize * fields.size() + 1;
  table->record_length_ = static_cast<std::size_t>(xb::record_length(fields));
  std::string header(kPrefixSize, '\0');
  header[0] = static_cast<char>(version_for(memo));
  bytes::put_le16(header, kHeaderLengthAt, static_cast<std::uint32_t>(table->header_length_));
  bytes::put_le16(header, kRecordLengthAt, static_cast<std::uint32_t>(table->record_length_));
  for (const FieldInfo& field : fields) header += descriptor(field);
  header += kFieldsEnd;
  header += kFileEnd;
  write_checked(*table->file_, 0, header);
  table->changed_ = true;
  table->write_header(true);
  return table;
}

// n starts at 1; a 0 would wrap round to a huge offset.
std::uint64_t DbfFile::record_offset(std::uint32_t n) const {
  return header_length_ + static_cast<std::uint64_t>(n - 1) * record_length_;
}

std::uint32_t DbfFile::count_on_disk() {
  std::string raw(4, '\0');
  if (read_checked(*file_, kCountAt, raw.data(), raw.size()) < raw.size()) fail_corrupt(path(), "table header");
  return bytes::le32(raw, 0);
}

std::uint32_t DbfFile::record_count() {
  if (shared_) {
    const std::uint32_t now = count_on_disk();
    // Both counts move together, so flush finds no gap to fill with blanks over records that other
    // stations appended.
    if (now != count_written_) count_ = count_written_ = now;
  }
  return count_;
}

void DbfFile::read_ahead(std::uint32_t n) {
  const auto per_block = static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / record_length_));
  // Reading just before the block means a backward scan: read the block that ends at n.
  const bool backward = cache_records_ != 0 && n + 1 == cache_first_;
  // With records of 100 bytes a block holds 327. If the cache starts at 1000 and 999 is asked for,
  // the block is 673 to 999; a forward miss at 328 starts at 328 and stops at count_written_ if
  // that comes first.
  std::uint32_t first = backward && n > per_block ? n - per_block + 1 : (backward ? 1 : n);
  std::uint32_t last = std::min<std::uint32_t>(count_written_, first + per_block - 1);
  if (last < first) first = last = n;
  cache_.resize(static_cast<std::size_t>(last - first + 1) * record_length_);
  const std::size_t got = read_checked(*file_, record_offset(first), cache_.data(), cache_.size());
  if (got < cache_.size()) fail_corrupt(path(), "record " + std::to_string(first + got / record_length_));
  cache_first_ = first;
  cache_records_ = last - first + 1;
}

void DbfFile::read(std::uint32_t n, std::string& record) {
  record.resize(record_length_);
  // Held records come first because the file and the cache may still have the older bytes.
  if (auto it = pending_.find(n); it != pending_.end()) {
    record = it->second;
    return;
  }
  if (shared_ || n > count_written_) {
    if (n > count_written_ && !shared_) {  // counted but never written: still blank
      record.assign(record_length_, ' ');
      return;
    }
    if (read_checked(*file_, record_offset(n), record.data(), record_length_) < record_length_)
      fail_corrupt(path(), "record " + std::to_string(n));
    return;
  }
  if (n < cache_first_ || n >= cache_first_ + cache_records_) read_ahead(n);
  record.assign(cache_, static_cast<std::size_t>(n - cache_first_) * record_length_, record_length_);
}

// The record must be exactly record_length_ bytes: it is copied over its cache slot without a
// bound, and write_pending joins held records end to end, so a different length would shift those
// after it.
void DbfFile::write(std::uint32_t n, std::string_view record) {
  changed_ = true;
  if (n >= cache_first_ && n < cache_first_ + cache_records_)
    std::copy(record.begin(), record.end(),
              cache_.begin() + static_cast<std::ptrdiff_t>((n - cache_first_) * record_length_));
  if (shared_) {
    write_checked(*file_, record_offset(n), record);
    return;
  }
  auto [it, added] = pending_.insert_or_assign(n, std::string(record));
  // Changing a record that is already held replaces its bytes and adds nothing to the total.
  if (added) pending_bytes_ += record_length_;
  if (pending_bytes_ >= kWriteBehindBytes) flush();
}

std::uint32_t DbfFile::append_blank() {
  changed_ = true;
  // Only the count grows. No entry goes into pending_; read answers with blanks until the record
  // is written or flushed.
  if (!shared_) return ++count_;
  // The number comes from the disk, not from count_, since another station may have appended
  // meanwhile. The record goes out before the new count, the order parse_header relies on when it
  // compares the count with the file size.
  const std::uint32_t n = count_on_disk() + 1;
  std::string record(record_length_, ' ');
  record += kFileEnd;
  write_checked(*file_, record_offset(n), record);
  count_ = count_written_ = n;
  write_header(true);
  return n;
}

// The map is sorted by record number, so neighbours follow each other: holding 4, 5, 6 and 9 with
// a count of 9 makes two writes, and only the second ends with the end mark. pending_ is emptied
// after the last write, so an error raised midway leaves the records held.
void DbfFile::write_pending() {
  auto it = pending_.begin();
  while (it != pending_.end()) {
    // One write for each run of neighbouring records.
    const std::uint32_t first = it->first;
    std::uint32_t next = first;
    std::string run;
    for (; it != pending_.end() && it->first == next; ++it, ++next) run += it->second;
    if (next - 1 == count_) run += kFileEnd;
    write_checked(*file_, record_offset(first), run);
  }
  pending_.clear();
  pending_bytes_ = 0;
}

void DbfFile::flush() {
  if (read_only_) return;
  // Records that were counted but never changed are written blank, so that the count
  // never reaches past the records on disk.
  for (std::uint32_t n = count_written_ + 1; n <= count_; ++n)
    if (!pending_.contains(n)) pending_.emplace(n, std::string(record_length_, ' '));
  write_pending();
  // Runs after the records are written, so the count never announces missing ones. Shared use
  // renews only the date: count_ may be out of date there, and writing it could undo another
  // station's append.
  if (changed_) write_header(!shared_);
}

void DbfFile::commit() {
  flush();
  if (!read_only_) sync_checked(*file_);
}

// Writes from byte 1, leaving the version byte alone: three date bytes, then, if asked for, the
// four count bytes at offset 4. The year is stored less 1900, so 2024 becomes 124.
void DbfFile::write_header(bool with_count) {
  const Date today = rt().clock().today();
  std::string raw(with_count ? 7 : 3, '\0');
  raw[0] = static_cast<char>(today.year() - kYearBase);
  raw[1] = static_cast<char>(today.month());
  raw[2] = static_cast<char>(today.day());
  if (with_count) {
    bytes::put_le32(raw, 3, count_);
    count_written_ = count_;
  }
  write_checked(*file_, 1, raw);
  changed_ = false;
}

void DbfFile::zap() {
  pending_.clear();
  pending_bytes_ = 0;
  // Without this, new records flushed under the old numbers could be read from the cache as the
  // removed ones.
  cache_records_ = 0;
  // The count goes first, so that no moment leaves it reaching past the records.
  count_ = 0;
  changed_ = true;
  write_header(true);
  write_checked(*file_, header_length_, std::string(1, kFileEnd));
  truncate_checked(*file_, header_length_ + 1);
}

}  // namespace xb
