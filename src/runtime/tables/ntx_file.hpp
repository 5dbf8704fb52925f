// An NTX index file: a B-tree of 1024-byte pages whose items are (key, record number).
//
// This class knows the file format and the tree; it does not know tables or expressions.
// The work area computes each record's key bytes (encode_key) and tells the index what
// changed. Equal keys stand in record order. Text keys order by the given collation; number,
// date and logical keys order by bytes (pass no collation).
//
// Every update is written through when it ends: its pages, then the header with the change
// counter raised. Memory stays small: a bounded cache of pages, dropped in shared use when
// the file's change counter (or root, or free list) differs from the one last seen. In
// shared use an update needs the index lock (one byte at 1000000000), taken with lock().
//
// A damaged file (impossible header, page offset outside the file or not on a page
// boundary, a page cycle, an item count above the page's maximum, item offsets that are
// not a permutation, a step through the keys that goes backwards) raises a run-time error
// naming the file, and nothing more is written to it. A failed write or flush is a Write
// error that the handler may retry; an update whose writing stopped half-way leaves the
// file refused for further updates (the table's writer rebuilds it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/os/file.hpp"
#include "runtime/values/value.hpp"

namespace xb {

/// Orders two key texts of equal length: negative, 0, positive.
using KeyCollation = std::function<int(std::string_view, std::string_view)>;

struct NtxHeader {
  std::uint16_t signature = 6;
  std::uint16_t change_counter = 0;
  std::uint32_t root = 0;
  std::uint32_t free_page = 0;
  std::uint16_t item_size = 0;
  std::uint16_t key_size = 0;
  std::uint16_t key_decimals = 0;
  std::uint16_t max_items = 0;
  std::uint16_t half_items = 0;
  std::string key_expression;
  bool unique = false;
  bool descending = false;
};

/// A position in the index: the key and record number of the current item.
struct NtxEntry {
  std::string key;
  std::uint32_t record = 0;

  friend bool operator==(const NtxEntry&, const NtxEntry&) = default;
};

class NtxFile {
 public:
  /// The longest key an index may have.
  static constexpr int kMaxKeySize = 256;

  /// Opens an existing index. Refuses (run-time error) an index of a kind that cannot be
  /// kept up correctly: a condition, a descending order, a key size that does not fit.
  /// When the file cannot be opened, the error handler may retry; when it takes the
  /// default, the result is null.
  static std::unique_ptr<NtxFile> open(const std::string& path, os::Access access, os::Share share,
                                       KeyCollation collation);
  /// The same over a file already open (the seam through which tests fail writes).
  static std::unique_ptr<NtxFile> open(std::unique_ptr<os::File> file, os::Access access, os::Share share,
                                       KeyCollation collation);
  /// Creates an empty index for keys of `key_size` bytes; null as for open().
  static std::unique_ptr<NtxFile> create(const std::string& path, std::string_view key_expression, int key_size,
                                         int key_decimals, bool unique, KeyCollation collation,
                                         os::Share share = os::Share::Exclusive);
  /// Creates an index from all entries at once (sorted here; with `unique`, the first record
  /// of each key), writing its pages bottom-up, each level's pages evenly filled.
  static std::unique_ptr<NtxFile> build(const std::string& path, std::string_view key_expression, int key_size,
                                        int key_decimals, bool unique, KeyCollation collation,
                                        std::vector<NtxEntry> entries, os::Share share = os::Share::Exclusive);

  ~NtxFile();
  NtxFile(const NtxFile&) = delete;
  NtxFile& operator=(const NtxFile&) = delete;

  const NtxHeader& header() const;
  const std::string& path() const;

  /// Adds an item; its key must be of the key size. False when nothing was added: that key
  /// and record are there already, or the index is unique and holds the key.
  bool insert(const NtxEntry& entry);
  /// Removes the item of that key and record; false when it is not there.
  bool remove(const NtxEntry& entry);

  /// The first item whose key begins with (or, with `soft`, is at or after) `key`; `key`
  /// may be shorter than the key size (a prefix). nullopt when none.
  std::optional<NtxEntry> seek(std::string_view key, bool soft);
  std::optional<NtxEntry> first();
  std::optional<NtxEntry> last();
  /// The item after or before `from` in index order; nullopt at the end. When `from` is
  /// not in the index, the nearest item after (or before) where it would stand.
  std::optional<NtxEntry> next(const NtxEntry& from);
  std::optional<NtxEntry> previous(const NtxEntry& from);

  /// Writes the header; with `to_disk`, makes everything written reach the disk.
  void flush(bool to_disk);
  /// Drops cached pages when another station changed the file. Shared opens do this
  /// before every operation themselves.
  void refresh();

  /// The index lock, for writers in shared use; false when another holder has it (or the
  /// file is open read-only). Taking it brings the cached pages up to date.
  bool lock();
  void unlock();
  bool locked() const;

  /// The mark of an index out of step with its table (a spare header byte), for an
  /// exclusive writer: set before the table changes, cleared once both are written.
  /// Setting it and clearing it reach the disk before they return.
  void mark_out_of_step();
  void clear_out_of_step();
  bool out_of_step() const;

 private:
  struct Impl;
  explicit NtxFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// The key bytes of a value, as they stand in the index: a text padded or cut to the key
/// size, a date as DTOS, a number as STR with zeros for blanks (for a negative number each
/// digit d, the sign counting as 0, becomes the byte 0x2C - d), a logical as "T" or "F".
/// Other kinds are a data-type error.
std::string encode_key(const Value& value, int key_size, int key_decimals);

}  // namespace xb
