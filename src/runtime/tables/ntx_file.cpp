#include "runtime/tables/ntx_file.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <list>
#include <set>
#include <unordered_map>

#include "runtime/tables/locks.hpp"
#include "runtime/tables/ntx_build.hpp"
#include "runtime/tables/ntx_page.hpp"
#include "runtime/tables/ntx_tree.hpp"
#include "runtime/tables/table_errors.hpp"
#include "runtime/values/error.hpp"

namespace xb {

namespace {

using ntx::kPageSize;
using ntx::Page;
using ntx::PagePtr;
using HeaderBytes = std::array<std::uint8_t, kPageSize>;

// The header page.
constexpr std::uint16_t kSignature = 6;
constexpr std::uint16_t kConditionSignature = 7;
constexpr std::size_t kSignatureAt = 0;
constexpr std::size_t kCounterAt = 2;
constexpr std::size_t kRootAt = 4;
constexpr std::size_t kFreeAt = 8;
constexpr std::size_t kItemSizeAt = 12;
constexpr std::size_t kKeySizeAt = 14;
constexpr std::size_t kDecimalsAt = 16;
constexpr std::size_t kMaxItemsAt = 18;
constexpr std::size_t kHalfItemsAt = 20;
constexpr std::size_t kExpressionAt = 22;
constexpr std::size_t kExpressionSize = 256;
constexpr std::size_t kUniqueAt = 278;
constexpr std::size_t kDescendingAt = 280;
/// The fields that an update changes: signature, change counter, root and free page.
constexpr std::size_t kChangingFieldsSize = 12;
/// A spare byte, left zero by other writers, that marks an index out of step with its table.
constexpr std::size_t kOutOfStepAt = 1020;
constexpr std::uint8_t kOutOfStepMark = 1;

/// The bytes of a page that item offsets and item places share (all but the count).
constexpr std::size_t kPageBudget = kPageSize - ntx::kCountSize;
/// Pages kept in memory between operations.
constexpr std::size_t kCachePages = 64;
constexpr std::uint64_t kIndexLockOffset = 1000000000;

// Sub-codes of the index's own errors; reads, writes and damage share the engine's.
constexpr int kOpenSubCode = 1001;
constexpr int kCreateSubCode = 1004;
constexpr int kReadOnlySubCode = 1005;
constexpr int kUnlockedSubCode = 1006;
constexpr int kKindSubCode = 1050;

/// The most items a page holds for keys of that size: what fits, made even.
std::size_t most_items(std::size_t key_size) {
  const std::size_t fit = kPageBudget / (key_size + ntx::kItemHeaderSize + ntx::kOffsetSize) - 1;
  return fit - fit % 2;
}

/// An error of the table engine about the index file.
ErrorInfo index_error(ErrorCode code, int sub_code, std::string description, const std::string& path) {
  ErrorInfo e = corruption(path, "");
  e.code = code;
  e.sub_code = sub_code;
  e.description = std::move(description);
  return e;
}

ErrorInfo file_error(ErrorCode code, int sub_code, std::string_view operation, const std::string& path, int os_code) {
  ErrorInfo e = ErrorInfo::file(code, operation, path, os_code);
  e.subsystem = corruption(path, "").subsystem;
  e.sub_code = sub_code;
  return e;
}

[[noreturn]] void refuse(ErrorCode code, std::string_view what, const std::string& path) {
  if (code == ErrorCode::Corruption) fail_corrupt(path, what);
  fail(index_error(code, kKindSubCode, "Index of a kind not kept up: " + std::string(what), path));
}

void write_span(os::File& file, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  write_checked(file, offset, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

/// Opens or creates the file, asking the error handler on failure; null on its default.
template <class Attempt>
std::unique_ptr<os::File> acquire(Attempt attempt, ErrorCode code, int sub_code, std::string_view operation,
                                  const std::string& path) {
  for (;;) {
    int os_code = 0;
    if (auto file = attempt(os_code)) return file;
    ErrorInfo e = file_error(code, sub_code, operation, path, os_code);
    e.can_retry = true;
    e.can_default = true;
    if (raise_recoverable(e).kind != Recovery::Retry) return nullptr;
  }
}

std::uint64_t round_up_to_page(std::int64_t size) {
  const auto bytes = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
  return (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

bool page_offset_valid(std::uint64_t offset, std::uint64_t file_size) {
  return offset >= kPageSize && offset % kPageSize == 0 && offset + kPageSize <= file_size;
}

NtxHeader parse_header(const HeaderBytes& raw) {
  NtxHeader h;
  h.signature = ntx::get_u16(raw, kSignatureAt);
  h.change_counter = ntx::get_u16(raw, kCounterAt);
  h.root = ntx::get_u32(raw, kRootAt);
  h.free_page = ntx::get_u32(raw, kFreeAt);
  h.item_size = ntx::get_u16(raw, kItemSizeAt);
  h.key_size = ntx::get_u16(raw, kKeySizeAt);
  h.key_decimals = ntx::get_u16(raw, kDecimalsAt);
  h.max_items = ntx::get_u16(raw, kMaxItemsAt);
  h.half_items = ntx::get_u16(raw, kHalfItemsAt);
  const auto* expression = reinterpret_cast<const char*>(raw.data() + kExpressionAt);
  h.key_expression.assign(expression, std::find(expression, expression + kExpressionSize, '\0'));
  h.unique = raw[kUniqueAt] != 0;
  h.descending = raw[kDescendingAt] != 0;
  return h;
}

/// Refuses a header that is damaged or of a kind that cannot be kept up.
void check_header(const NtxHeader& h, std::uint64_t file_size, const std::string& path) {
  if (h.signature == kConditionSignature) refuse(ErrorCode::Unsupported, "it has a condition", path);
  if (h.signature != kSignature) refuse(ErrorCode::Corruption, "not an index header", path);
  if (h.descending) refuse(ErrorCode::Unsupported, "it is descending", path);
  const ntx::PageLayout layout{h.key_size, h.max_items};
  if (h.key_size == 0 || h.key_size > NtxFile::kMaxKeySize || h.item_size != h.key_size + ntx::kItemHeaderSize ||
      h.max_items < 2 || !layout.fits() || h.half_items > h.max_items)
    refuse(ErrorCode::Corruption, "impossible key or page sizes", path);
  if (!page_offset_valid(h.root, file_size)) refuse(ErrorCode::Corruption, "root page outside the file", path);
  if (h.free_page != 0 && !page_offset_valid(h.free_page, file_size))
    refuse(ErrorCode::Corruption, "free page outside the file", path);
}

HeaderBytes new_header(std::string_view key_expression, int key_size, int key_decimals, bool unique) {
  HeaderBytes raw{};
  const std::size_t most = most_items(static_cast<std::size_t>(key_size));
  ntx::put_u16(raw, kSignatureAt, kSignature);
  ntx::put_u32(raw, kRootAt, kPageSize);
  ntx::put_u16(raw, kItemSizeAt, static_cast<std::uint16_t>(key_size + ntx::kItemHeaderSize));
  ntx::put_u16(raw, kKeySizeAt, static_cast<std::uint16_t>(key_size));
  ntx::put_u16(raw, kDecimalsAt, static_cast<std::uint16_t>(key_decimals));
  ntx::put_u16(raw, kMaxItemsAt, static_cast<std::uint16_t>(most));
  ntx::put_u16(raw, kHalfItemsAt, static_cast<std::uint16_t>(most / 2));
  std::copy(key_expression.begin(), key_expression.end(), raw.begin() + kExpressionAt);
  raw[kUniqueAt] = unique ? 1 : 0;
  return raw;
}

void check_new_index(std::string_view key_expression, int key_size, int key_decimals) {
  if (key_size < 1 || key_size > NtxFile::kMaxKeySize || key_decimals < 0 || key_decimals >= key_size)
    fail(ErrorInfo::limit("index create", "impossible key size"));
  if (key_expression.size() >= kExpressionSize) fail(ErrorInfo::limit("index create", "key expression too long"));
}

}  // namespace

// --- The open index ------------------------------------------------------------------

struct NtxFile::Impl final : ntx::PageStore {
  Impl(std::unique_ptr<os::File> opened, const HeaderBytes& bytes, bool can_write, bool in_shared_use,
       KeyCollation collation)
      : file(std::move(opened)),
        raw(bytes),
        header(parse_header(bytes)),
        layout{header.key_size, header.max_items},
        order(std::move(collation)),
        tree(*this, order, header.max_items),
        writable(can_write),
        shared(in_shared_use) {}

  std::unique_ptr<os::File> file;
  HeaderBytes raw;  ///< the header page as it stands, unknown bytes kept
  NtxHeader header;
  ntx::PageLayout layout;
  ntx::KeyOrder order;
  ntx::Tree tree;
  bool writable;
  bool shared;
  bool is_locked = false;
  std::string refused_because;  ///< why nothing more is written; empty while all is well
  std::uint64_t known_size = 0;
  std::uint64_t append_at = 0;  ///< where a new page goes

  std::list<PagePtr> recent;  ///< cached pages, most recently used first
  std::unordered_map<std::uint32_t, std::list<PagePtr>::iterator> cached;
  std::set<std::uint32_t> changed;  ///< pages of the running update

  const std::string& path() const { return file->path(); }

  // PageStore
  PagePtr root() override { return read(header.root); }
  void set_root(const PagePtr& page) override { header.root = page->offset; }
  PagePtr read(std::uint32_t offset) override;
  PagePtr allocate() override;
  void release(const PagePtr& page) override;
  void touch(const PagePtr& page) override { changed.insert(page->offset); }
  [[noreturn]] void damaged(std::string_view what) override {
    refused_because = "damage was found";
    drop_cache();
    refuse(ErrorCode::Corruption, what, path());
  }

  void remember(const PagePtr& page) {
    recent.push_front(page);
    cached[page->offset] = recent.begin();
  }
  void drop_cache() {
    recent.clear();
    cached.clear();
    changed.clear();
  }
  /// Brings the cache back to its bound; between operations no page is changed.
  void trim() {
    while (recent.size() > kCachePages) {
      cached.erase(recent.back()->offset);
      recent.pop_back();
    }
  }
  std::uint64_t file_size() { return known_size = size_checked(*file); }
  void read_exact(std::uint64_t offset, std::span<std::uint8_t> bytes);
  void reload_header();
  void write_header_fields();
  void write_mark(std::uint8_t mark);
  void check_update_allowed();
  void commit();

  /// In shared use a reading operation holds the index lock shared, unless this station
  /// holds it for an update: another station rewrites pages only under the lock, so the
  /// pages read belong to one state of the tree.
  class ReadLock {
   public:
    explicit ReadLock(Impl& impl) : impl_(impl), held_(impl.shared && !impl.is_locked) {
      if (held_)
        locks::acquire([this] { return impl_.file->lock(kIndexLockOffset, 1, os::LockKind::Shared); },
                       impl_.file->path());
    }
    ~ReadLock() {
      if (held_) impl_.file->unlock(kIndexLockOffset, 1);
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

   private:
    Impl& impl_;
    bool held_;
  };

  /// Runs a reading operation: up to date in shared use, the cache bounded after it.
  template <class Operation>
  auto reading(Operation operation) {
    const ReadLock lock(*this);
    if (shared) reload_header();
    auto result = operation();
    trim();
    return result;
  }

  /// Runs an update: its changed pages and the header are written when it ends. When it
  /// stops half-way, nothing of it is written; when the writing itself fails, the file is
  /// taken as damaged.
  template <class Operation>
  bool updating(Operation operation) {
    check_update_allowed();
    if (shared) reload_header();
    append_at = std::max(round_up_to_page(static_cast<std::int64_t>(file_size())), std::uint64_t{2 * kPageSize});
    const NtxHeader before = header;
    bool done = false;
    try {
      done = operation();
    } catch (...) {
      header = before;
      drop_cache();
      throw;
    }
    try {
      commit();
    } catch (...) {
      refused_because = "a write failed half-way through an update";
      drop_cache();
      throw;
    }
    trim();
    return done;
  }
};

void NtxFile::Impl::read_exact(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  if (read_checked(*file, offset, bytes.data(), bytes.size()) != bytes.size())
    damaged("page beyond the end of the file");
}

PagePtr NtxFile::Impl::read(std::uint32_t offset) {
  if (auto hit = cached.find(offset); hit != cached.end()) {
    recent.splice(recent.begin(), recent, hit->second);
    return recent.front();
  }
  if (offset < kPageSize || offset % kPageSize != 0) damaged("page offset not on a page boundary");
  if (offset + kPageSize > known_size && offset + kPageSize > file_size()) damaged("page offset outside the file");
  std::array<std::uint8_t, kPageSize> bytes{};
  read_exact(offset, bytes);
  if (const std::string_view fault = ntx::page_fault(layout, bytes); !fault.empty()) damaged(fault);
  auto page = std::make_shared<Page>(ntx::decode_page(layout, bytes, offset));
  remember(page);
  return page;
}

// A free page is an empty page whose rightmost child names the next free page.
PagePtr NtxFile::Impl::allocate() {
  if (header.free_page != 0) {
    PagePtr page = read(header.free_page);
    if (!page->items.empty() || page->offset == header.root) damaged("free list names a page in use");
    header.free_page = page->rightmost;
    page->rightmost = 0;
    touch(page);
    return page;
  }
  if (append_at > std::numeric_limits<std::uint32_t>::max() - kPageSize)
    fail(ErrorInfo::limit("index update", "index too large"));
  auto page = std::make_shared<Page>();
  page->offset = static_cast<std::uint32_t>(append_at);
  append_at += kPageSize;
  remember(page);
  touch(page);
  return page;
}

void NtxFile::Impl::release(const PagePtr& page) {
  page->items.clear();
  page->rightmost = header.free_page;
  header.free_page = page->offset;
  touch(page);
}

void NtxFile::Impl::check_update_allowed() {
  if (!refused_because.empty()) refuse(ErrorCode::Corruption, "not written since " + refused_because, path());
  if (!writable) fail(index_error(ErrorCode::ReadOnly, kReadOnlySubCode, "Index opened read-only", path()));
  if (shared && !is_locked) fail(index_error(ErrorCode::Unlocked, kUnlockedSubCode, "Index not locked", path()));
}

// Pages first, the header that points at them last, so that a reader never follows the
// header into pages not yet written.
void NtxFile::Impl::commit() {
  if (changed.empty()) return;
  std::array<std::uint8_t, kPageSize> bytes{};
  for (const std::uint32_t offset : changed) {
    ntx::encode_page(layout, **cached.at(offset), bytes);
    write_span(*file, offset, bytes);
  }
  changed.clear();
  ++header.change_counter;
  write_header_fields();
}

void NtxFile::Impl::write_header_fields() {
  ntx::put_u16(raw, kCounterAt, header.change_counter);
  ntx::put_u32(raw, kRootAt, header.root);
  ntx::put_u32(raw, kFreeAt, header.free_page);
  write_span(*file, 0, std::span(raw).first(kChangingFieldsSize));
}

void NtxFile::Impl::write_mark(std::uint8_t mark) {
  check_update_allowed();
  sync_checked(*file);  // what the mark covers is on the disk before the mark goes
  raw[kOutOfStepAt] = mark;
  write_span(*file, kOutOfStepAt, std::span(raw).subspan(kOutOfStepAt, 1));
  sync_checked(*file);
}

// Another station's update shows in the counter, the root or the free list.
void NtxFile::Impl::reload_header() {
  HeaderBytes bytes;
  read_exact(0, bytes);
  const NtxHeader now = parse_header(bytes);
  if (now.change_counter == header.change_counter && now.root == header.root && now.free_page == header.free_page)
    return;
  drop_cache();
  raw = bytes;
  header.change_counter = now.change_counter;
  header.root = now.root;
  header.free_page = now.free_page;
}

// --- Opening and creating ------------------------------------------------------------

NtxFile::NtxFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NtxFile::~NtxFile() {
  if (impl_ && impl_->is_locked) impl_->file->unlock(kIndexLockOffset, 1);
}

std::unique_ptr<NtxFile> NtxFile::open(const std::string& path, os::Access access, os::Share share,
                                       KeyCollation collation) {
  auto file = acquire([&](int& error) { return os::File::open(path, access, share, error); }, ErrorCode::Open,
                      kOpenSubCode, "open", path);
  if (!file) return nullptr;
  return open(std::move(file), access, share, std::move(collation));
}

std::unique_ptr<NtxFile> NtxFile::open(std::unique_ptr<os::File> file, os::Access access, os::Share share,
                                       KeyCollation collation) {
  const std::string path = file->path();
  HeaderBytes raw;
  if (read_checked(*file, 0, raw.data(), raw.size()) != raw.size())
    refuse(ErrorCode::Corruption, "shorter than its header", path);
  // The size is taken after the header: another station writes its new pages before the
  // header that points to them.
  const std::uint64_t size = size_checked(*file);
  check_header(parse_header(raw), size, path);
  const bool writable = access != os::Access::Read;
  const bool shared = share != os::Share::Exclusive;
  auto impl = std::make_unique<Impl>(std::move(file), raw, writable, shared, std::move(collation));
  impl->known_size = size;
  return std::unique_ptr<NtxFile>(new NtxFile(std::move(impl)));
}

std::unique_ptr<NtxFile> NtxFile::create(const std::string& path, std::string_view key_expression, int key_size,
                                         int key_decimals, bool unique, KeyCollation collation, os::Share share) {
  return build(path, key_expression, key_size, key_decimals, unique, std::move(collation), {}, share);
}

// The header goes out last: until then the file is no index anyone would use.
std::unique_ptr<NtxFile> NtxFile::build(const std::string& path, std::string_view key_expression, int key_size,
                                        int key_decimals, bool unique, KeyCollation collation,
                                        std::vector<NtxEntry> entries, os::Share share) {
  check_new_index(key_expression, key_size, key_decimals);
  for (const NtxEntry& entry : entries)
    if (entry.key.size() != static_cast<std::size_t>(key_size))
      fail(ErrorInfo::argument("index build", {Value(entry.key)}));
  const ntx::KeyOrder order(collation);
  std::sort(entries.begin(), entries.end(), [&](const NtxEntry& a, const NtxEntry& b) {
    const int by_key = order.keys(a.key, b.key);
    return by_key != 0 ? by_key < 0 : a.record < b.record;
  });
  if (unique) {
    auto same_key = [&](const NtxEntry& a, const NtxEntry& b) { return order.keys(a.key, b.key) == 0; };
    entries.erase(std::unique(entries.begin(), entries.end(), same_key), entries.end());
  }
  std::vector<ntx::Item> items;
  items.reserve(entries.size());
  for (NtxEntry& entry : entries) items.push_back({0, entry.record, std::move(entry.key)});
  entries = {};

  auto file = acquire([&](int& error) { return os::File::create(path, share, error); }, ErrorCode::Create,
                      kCreateSubCode, "create", path);
  if (!file) return nullptr;
  HeaderBytes raw = new_header(key_expression, key_size, key_decimals, unique);
  const ntx::PageLayout layout{static_cast<std::size_t>(key_size), ntx::get_u16(raw, kMaxItemsAt)};
  const std::uint32_t root = ntx::build_tree(
      layout, std::move(items), kPageSize,
      [&](std::uint64_t offset, std::span<const std::uint8_t> bytes) { write_span(*file, offset, bytes); });
  ntx::put_u32(raw, kRootAt, root);
  write_span(*file, 0, raw);
  return open(std::move(file), os::Access::ReadWrite, share, std::move(collation));
}

// --- Operations ----------------------------------------------------------------------

const NtxHeader& NtxFile::header() const { return impl_->header; }
const std::string& NtxFile::path() const { return impl_->path(); }

bool NtxFile::insert(const NtxEntry& entry) {
  if (entry.key.size() != impl_->header.key_size) fail(ErrorInfo::argument("index insert", {Value(entry.key)}));
  return impl_->updating([&] {
    if (impl_->header.unique) {
      const auto found = impl_->tree.lower_bound(entry.key);
      if (found && found->key == entry.key) return false;
    }
    return impl_->tree.insert(entry);
  });
}

bool NtxFile::remove(const NtxEntry& entry) {
  if (entry.key.size() != impl_->header.key_size) return false;
  return impl_->updating([&] { return impl_->tree.remove(entry); });
}

std::optional<NtxEntry> NtxFile::seek(std::string_view key, bool soft) {
  const std::string_view prefix = key.substr(0, impl_->header.key_size);
  return impl_->reading([&]() -> std::optional<NtxEntry> {
    auto found = impl_->tree.lower_bound(prefix);
    if (!found || soft || std::string_view(found->key).starts_with(prefix)) return found;
    return std::nullopt;
  });
}

std::optional<NtxEntry> NtxFile::first() {
  return impl_->reading([&] { return impl_->tree.first(); });
}

std::optional<NtxEntry> NtxFile::last() {
  return impl_->reading([&] { return impl_->tree.last(); });
}

std::optional<NtxEntry> NtxFile::next(const NtxEntry& from) {
  return impl_->reading([&] { return impl_->tree.next(from); });
}

std::optional<NtxEntry> NtxFile::previous(const NtxEntry& from) {
  return impl_->reading([&] { return impl_->tree.previous(from); });
}

void NtxFile::flush(bool to_disk) {
  if (!impl_->writable || !impl_->refused_because.empty()) return;
  // In shared use only the holder of the index lock may write the header: the fields held
  // here may be older than another station's update.
  if (!impl_->shared || impl_->is_locked) impl_->write_header_fields();
  if (to_disk) sync_checked(*impl_->file);
}

void NtxFile::refresh() {
  impl_->reload_header();
  impl_->trim();
}

bool NtxFile::lock() {
  if (impl_->is_locked) return true;
  if (!impl_->file->lock(kIndexLockOffset, 1, os::LockKind::Exclusive)) return false;
  impl_->is_locked = true;
  impl_->reload_header();
  return true;
}

void NtxFile::unlock() {
  if (!impl_->is_locked) return;
  impl_->file->unlock(kIndexLockOffset, 1);
  impl_->is_locked = false;
}

bool NtxFile::locked() const { return impl_->is_locked; }

void NtxFile::mark_out_of_step() { impl_->write_mark(kOutOfStepMark); }
void NtxFile::clear_out_of_step() { impl_->write_mark(0); }
bool NtxFile::out_of_step() const { return impl_->raw[kOutOfStepAt] == kOutOfStepMark; }

}  // namespace xb
