// An NTX index file: a B-tree of 1024-byte pages whose items are (key, record number).
//
// This class knows the file format and the tree; it does not know tables or expressions.
// The work area computes each record's key bytes (encode_key) and tells the index what
// changed. Equal keys stand in record order. Text keys order by the given collation.
//
// Shared use: the header's change counter is raised on every update; before reading, a
// station whose counter differs from the file's drops its cached pages. Writers hold the
// index lock (one byte at 1000000000) while they change the tree.
//
// A damaged file (impossible header, page offset outside the file, a page cycle, an item
// count above the page's maximum) raises a run-time error naming the file; nothing is
// written to a file found damaged.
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
};

class NtxFile {
 public:
  /// Opens an existing index. Refuses (run-time error) an index of a kind that cannot be
  /// kept up correctly: a condition, a descending order, a key size that does not fit.
  static std::unique_ptr<NtxFile> open(const std::string& path, os::Access access, os::Share share,
                                       KeyCollation collation);
  /// Creates an empty index for keys of `key_size` bytes.
  static std::unique_ptr<NtxFile> create(const std::string& path, std::string_view key_expression, int key_size,
                                         int key_decimals, bool unique, KeyCollation collation);
  /// Creates an index from all entries at once (sorted here), writing full pages bottom-up.
  static std::unique_ptr<NtxFile> build(const std::string& path, std::string_view key_expression, int key_size,
                                        int key_decimals, bool unique, KeyCollation collation,
                                        std::vector<NtxEntry> entries);

  ~NtxFile();
  const NtxHeader& header() const;
  const std::string& path() const;

  void insert(const NtxEntry& entry);
  /// Removes the item of that key and record; false when it is not there.
  bool remove(const NtxEntry& entry);

  /// The first item whose key begins with (or, with `soft`, is at or after) `key`; `key`
  /// may be shorter than the key size (a prefix). nullopt when none.
  std::optional<NtxEntry> seek(std::string_view key, bool soft);
  std::optional<NtxEntry> first();
  std::optional<NtxEntry> last();
  /// The item after or before `from` in index order; nullopt at the end.
  std::optional<NtxEntry> next(const NtxEntry& from);
  std::optional<NtxEntry> previous(const NtxEntry& from);

  /// Writes out cached pages and the header; with `to_disk`, makes them reach the disk.
  void flush(bool to_disk);
  /// Drops cached pages when another station changed the file.
  void refresh();

  /// The index lock, for writers in shared use.
  bool lock();
  void unlock();

 private:
  struct Impl;
  explicit NtxFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// The key bytes of a value, as they stand in the index: a text padded or cut to the key
/// size, a date as DTOS, a number as STR with zeros for blanks (for a negative number each
/// digit d, the sign counting as 0, becomes the byte 0x2C - d), a logical as "T" or "F".
std::string encode_key(const Value& value, int key_size, int key_decimals);

}  // namespace xb
