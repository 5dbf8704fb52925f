// The B-tree of an NTX index over a store of pages. Internal to the index code.
//
// Inner pages hold real entries: item i of a page stands between the subtrees of its
// children i and i + 1. Entries order by key (through the collation) and then by record
// number. Every page but the root holds at least half the most items; a page that grows
// past the most is split at its middle item, one that falls below half borrows from a
// sibling or merges with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/ntx_page.hpp"

namespace xb::ntx {

/// Where the tree's pages come from and go to.
class PageStore {
 public:
  virtual ~PageStore() = default;
  virtual PagePtr root() = 0;
  virtual void set_root(const PagePtr& page) = 0;
  /// The page at that offset; an offset that cannot be a page is damage.
  virtual PagePtr read(std::uint32_t offset) = 0;
  /// An empty page, from the free list or at the end of the file.
  virtual PagePtr allocate() = 0;
  /// Gives a page back to the free list.
  virtual void release(const PagePtr& page) = 0;
  /// Marks a page changed, to be written when the update ends.
  virtual void touch(const PagePtr& page) = 0;
  /// Reports damage found in the tree; does not return.
  [[noreturn]] virtual void damaged(std::string_view what) = 0;
};

/// The order of keys: collation over equal lengths, byte order when none is given.
class KeyOrder {
 public:
  explicit KeyOrder(KeyCollation collation) : collation_(std::move(collation)) {}
  int keys(std::string_view a, std::string_view b) const;
  /// Key first, then record number.
  int entries(const Item& item, const NtxEntry& entry) const;

 private:
  KeyCollation collation_;
};

class Tree {
 public:
  Tree(PageStore& store, const KeyOrder& order, std::size_t max_items);

  std::optional<NtxEntry> first();
  std::optional<NtxEntry> last();
  /// The first entry whose key's first bytes order at or after `prefix`.
  std::optional<NtxEntry> lower_bound(std::string_view prefix);
  std::optional<NtxEntry> next(const NtxEntry& from);
  std::optional<NtxEntry> previous(const NtxEntry& from);

  /// Adds an entry; false when that key and record are there already.
  bool insert(const NtxEntry& entry);
  /// Removes an entry; false when it is not there.
  bool remove(const NtxEntry& entry);

 private:
  struct Step {
    PagePtr page;
    std::size_t slot = 0;  ///< the item on the last step, the child taken on the others
  };
  using Path = std::vector<Step>;
  using Before = std::function<bool(const Item&)>;

  void push(Path& path, PagePtr page, std::size_t slot);
  PagePtr child_of(const PagePtr& page, std::size_t slot);
  Path descend(const Before& before);
  void descend_leftmost(Path& path, PagePtr page);
  void descend_rightmost(Path& path, PagePtr page);
  static void settle_forward(Path& path);
  static void retreat(Path& path);
  void step_forward(Path& path);
  void step_backward(Path& path);
  static const Item& at(const Path& path) { return path.back().page->items[path.back().slot]; }
  static std::optional<NtxEntry> entry_at(const Path& path);
  /// The path to that very entry, also where equal keys stand out of record order.
  std::optional<Path> find(const NtxEntry& entry);

  void split_upwards(Path& path);
  void rebalance(Path& path);
  void rotate_right(const PagePtr& parent, std::size_t separator, const PagePtr& left, const PagePtr& page);
  void rotate_left(const PagePtr& parent, std::size_t separator, const PagePtr& page, const PagePtr& right);
  void merge(const PagePtr& parent, std::size_t separator, const PagePtr& left, const PagePtr& right);

  PageStore& store_;
  const KeyOrder& order_;
  std::size_t max_items_;
  std::size_t min_items_;
};

}  // namespace xb::ntx
