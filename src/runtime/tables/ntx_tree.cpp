/*
 * Keeps index items in order in a B-tree whose inner pages hold items of their own, each standing
 * between two child subtrees. Operations work on a Path, the pages from the root downwards with a
 * slot in each; an empty path means there is no such item. A descent may stop beside a gap in a
 * leaf, and settle_forward() or retreat() then moves to the real item, climbing if need be.
 * Insertion and removal change a leaf first and then repair page sizes upwards along the same
 * path, so the slots on its ancestors must name the children taken. Changed pages are reported to
 * the store with touch().
 */
#include "runtime/tables/ntx_tree.hpp"

#include <algorithm>
#include <iterator>

namespace xb::ntx {

namespace {

// Even at one item a page, a tree over 32-bit record numbers is far less deep; a path
// longer than this can only come from a damaged file.
constexpr std::size_t kMaxDepth = 40;

bool same_entry(const Item& item, const NtxEntry& entry) {
  return item.record == entry.record && item.key == entry.key;
}

int sign(int n) { return (n > 0) - (n < 0); }

}  // namespace

int KeyOrder::keys(std::string_view a, std::string_view b) const {
  // Without a collation the bytes compare as unsigned values. A collation may return an int of any
  // size, which sign() brings down to -1, 0 or 1.
  return sign(collation_ ? collation_(a, b) : a.compare(b));
}

int KeyOrder::entries(const Item& item, const NtxEntry& entry) const {
  if (const int by_key = keys(item.key, entry.key); by_key != 0) return by_key;
  // Record numbers are compared, not subtracted, because an unsigned difference would wrap.
  return (item.record > entry.record) - (item.record < entry.record);
}

Tree::Tree(PageStore& store, const KeyOrder& order, std::size_t max_items)
    : store_(store), order_(order), max_items_(max_items), min_items_(max_items / 2) {}

// --- Walking -------------------------------------------------------------------------

void Tree::push(Path& path, PagePtr page, std::size_t slot) {
  if (path.size() >= kMaxDepth) store_.damaged("tree too deep");
  // The path holds just the chain from the root to here, so a page met twice is its own ancestor
  // and the descent would not end.
  for (const Step& step : path)
    if (step.page->offset == page->offset) store_.damaged("page cycle");
  path.push_back({std::move(page), slot});
}

PagePtr Tree::child_of(const PagePtr& page, std::size_t slot) {
  const std::uint32_t offset = page->child(slot);
  if (offset == 0) store_.damaged("missing child page");
  return store_.read(offset);
}

Tree::Path Tree::descend(const Before& before) {
  Path path;
  PagePtr page = store_.root();
  for (;;) {
    // The slot is the number of items for which `before` holds, so `before` must be true for a
    // leading run of items and false after it. On a page with D, H, M, a search for H gives slot 1
    // and goes into the child between D and H. Everything there is smaller, so the leaf slot ends
    // past its last item, and settle_forward() climbs back to H.
    const auto slot = static_cast<std::size_t>(std::partition_point(page->items.begin(), page->items.end(), before) -
                                               page->items.begin());
    push(path, page, slot);
    if (page->leaf()) return path;
    page = child_of(page, slot);
  }
}

void Tree::descend_leftmost(Path& path, PagePtr page) {
  for (;;) {
    push(path, page, 0);
    if (page->leaf()) return;
    page = child_of(page, 0);
  }
}

void Tree::descend_rightmost(Path& path, PagePtr page) {
  for (;;) {
    const std::size_t count = page->items.size();
    push(path, page, count);
    if (page->leaf()) break;
    page = child_of(page, count);
  }
  // The slots stand one past the last item, so a step back is needed: slot 3 of a three-item leaf
  // becomes 2. An empty leaf is left for its ancestor's last item, and an empty tree leaves an
  // empty path.
  retreat(path);
}

// On an ancestor, slot j says the walk came from child j: the item after that subtree is
// item j, the one before it item j - 1.
void Tree::settle_forward(Path& path) {
  while (!path.empty() && path.back().slot >= path.back().page->items.size()) path.pop_back();
}

void Tree::retreat(Path& path) {
  while (!path.empty()) {
    // Slot 0 has nothing before it on this page, so the search goes on in the parent.
    if (path.back().slot > 0) {
      --path.back().slot;
      return;
    }
    path.pop_back();
  }
}

void Tree::step_forward(Path& path) {
  Step& top = path.back();
  ++top.slot;
  // After the increment the slot names the child behind the item just left, and also the item that
  // follows that child's subtree, which is where settle_forward() later returns. `top` refers into
  // the path and may dangle once the descent pushes pages, so it is not used afterwards.
  if (!top.page->leaf()) descend_leftmost(path, child_of(top.page, top.slot));
  settle_forward(path);
}

void Tree::step_backward(Path& path) {
  Step& top = path.back();
  if (top.page->leaf()) {
    retreat(path);
    return;
  }
  // The slot needs no change here: child j is the subtree in front of item j, and a later
  // retreat() from it arrives at item j - 1.
  descend_rightmost(path, child_of(top.page, top.slot));
}

std::optional<NtxEntry> Tree::entry_at(const Path& path) {
  if (path.empty()) return std::nullopt;
  const Item& item = at(path);
  return NtxEntry{item.key, item.record};
}

std::optional<Tree::Path> Tree::find(const NtxEntry& entry) {
  // The quick search relies on record order among equal keys. If key A holds records 7, 3, 9 in
  // that order, a search for record 3 can stop at 7 and miss; the second search compares keys
  // alone and walks 7, then 3. An entry that is absent costs a walk through all its equal keys.
  Path path = descend([&](const Item& item) { return order_.entries(item, entry) < 0; });
  settle_forward(path);
  if (!path.empty() && same_entry(at(path), entry)) return path;
  // Another writer may have left equal keys out of record order: look through them all.
  path = descend([&](const Item& item) { return order_.keys(item.key, entry.key) < 0; });
  settle_forward(path);
  while (!path.empty() && order_.keys(at(path).key, entry.key) == 0) {
    if (at(path).record == entry.record) return path;
    step_forward(path);
  }
  return std::nullopt;
}

std::optional<NtxEntry> Tree::first() {
  Path path;
  descend_leftmost(path, store_.root());
  settle_forward(path);
  return entry_at(path);
}

std::optional<NtxEntry> Tree::last() {
  Path path;
  descend_rightmost(path, store_.root());
  return entry_at(path);
}

std::optional<NtxEntry> Tree::lower_bound(std::string_view prefix) {
  // Only the first prefix.size() bytes of a key count, so "AB" passes over "AAZ" and stops at
  // "ABC". If no key begins with the prefix, the result is the next key after it, such as "AC";
  // the caller must check for a match itself.
  Path path = descend(
      [&](const Item& item) { return order_.keys(std::string_view(item.key).substr(0, prefix.size()), prefix) < 0; });
  settle_forward(path);
  return entry_at(path);
}

// A step that goes back in key order means the keys are out of order; going on could
// walk in circles, so it is reported as damage.
std::optional<NtxEntry> Tree::next(const NtxEntry& from) {
  std::optional<Path> path = find(from);
  if (path) {
    step_forward(*path);
  } else {
    path = descend([&](const Item& item) { return order_.entries(item, from) <= 0; });
    settle_forward(*path);
  }
  auto result = entry_at(*path);
  // Only keys are compared, because find() tolerates equal keys out of record order.
  if (result && order_.keys(result->key, from.key) < 0) store_.damaged("keys out of order");
  return result;
}

std::optional<NtxEntry> Tree::previous(const NtxEntry& from) {
  std::optional<Path> path = find(from);
  if (path) {
    step_backward(*path);
  } else {
    // The slots count the items before `from`, so retreat() lands on the last of them.
    path = descend([&](const Item& item) { return order_.entries(item, from) < 0; });
    retreat(*path);
  }
  auto result = entry_at(*path);
  if (result && order_.keys(result->key, from.key) > 0) store_.damaged("keys out of order");
  return result;
}

// --- Insertion -----------------------------------------------------------------------

bool Tree::insert(const NtxEntry& entry) {
  Path path = descend([&](const Item& item) { return order_.entries(item, entry) < 0; });
  // The entry may already stand on an inner page, which settle_forward() finds by dropping the
  // leaf from the path. The probe is a copy because the insertion still needs the leaf. Equal keys
  // with other record numbers are accepted here; uniqueness is not checked.
  Path probe = path;
  settle_forward(probe);
  if (!probe.empty() && same_entry(at(probe), entry)) return false;
  const Step& leaf = path.back();
  leaf.page->items.insert(leaf.page->items.begin() + static_cast<std::ptrdiff_t>(leaf.slot),
                          Item{0, entry.record, entry.key});
  store_.touch(leaf.page);
  split_upwards(path);
  return true;
}

// A page one item over the most splits at its middle item, which moves up to the parent
// between the two halves; a split root gets a new root above it.
void Tree::split_upwards(Path& path) {
  for (std::size_t level = path.size(); level-- > 0;) {
    const PagePtr page = path[level].page;
    // A page within its limit ends the work, as the pages above it have not changed.
    if (page->items.size() <= max_items_) return;
    const PagePtr right = store_.allocate();
    // With at most 50 items, a page of 51 splits at 25: items 0 to 24 stay, item 25 moves up and
    // 25 items go right, so both halves hold the minimum.
    const std::size_t middle = page->items.size() / 2;
    Item median = std::move(page->items[middle]);
    right->items.assign(std::make_move_iterator(page->items.begin() + static_cast<std::ptrdiff_t>(middle + 1)),
                        std::make_move_iterator(page->items.end()));
    // The order matters: the right half takes the old rightmost child before the left half
    // replaces it with the median's child, and only then may the median's child become the left
    // page. In a leaf these children are 0, so both halves stay leaves.
    right->rightmost = page->rightmost;
    page->items.resize(middle);
    page->rightmost = median.child;
    median.child = page->offset;
    store_.touch(page);
    store_.touch(right);
    if (level == 0) {
      const PagePtr root = store_.allocate();
      root->items.push_back(std::move(median));
      root->rightmost = right->offset;
      store_.touch(root);
      store_.set_root(root);
      return;
    }
    const Step& up = path[level - 1];
    up.page->items.insert(up.page->items.begin() + static_cast<std::ptrdiff_t>(up.slot), std::move(median));
    // If child 1 splits, the median goes in at slot 1 with the left half as its child. The item
    // pushed to slot 2, or the rightmost link, still names the old page and must now name the
    // right half.
    up.page->set_child(up.slot + 1, right->offset);
    store_.touch(up.page);
  }
}

// --- Removal -------------------------------------------------------------------------

bool Tree::remove(const NtxEntry& entry) {
  std::optional<Path> found = find(entry);
  if (!found) return false;
  Path& path = *found;
  const PagePtr holder = path.back().page;
  const std::size_t slot = path.back().slot;
  if (!holder->leaf()) {
    // An inner entry gives way to its predecessor, the last entry of the subtree before it.
    descend_rightmost(path, child_of(holder, slot));
    // An empty leaf would have made retreat() climb to an inner item, and erasing that would lose
    // a child link.
    if (path.empty() || !path.back().page->leaf()) store_.damaged("empty page");
    const Item& predecessor = at(path);
    // The key is copied, since the leaf still needs its own item until the erase below. The
    // holder's child link stays as it is.
    holder->items[slot].key = predecessor.key;
    holder->items[slot].record = predecessor.record;
    store_.touch(holder);
  }
  const Step& leaf = path.back();
  leaf.page->items.erase(leaf.page->items.begin() + static_cast<std::ptrdiff_t>(leaf.slot));
  store_.touch(leaf.page);
  rebalance(path);
  return true;
}

void Tree::rebalance(Path& path) {
  // A sibling must be a page of its own at the same depth, or the tree is damaged.
  auto sibling = [&](const PagePtr& parent, std::size_t slot, const PagePtr& page) {
    PagePtr other = child_of(parent, slot);
    for (const Step& step : path)
      if (step.page->offset == other->offset) store_.damaged("page cycle");
    if (other->leaf() != page->leaf()) store_.damaged("leaves at different depths");
    return other;
  };
  for (std::size_t level = path.size() - 1; level > 0; --level) {
    const PagePtr page = path[level].page;
    // Only a merge takes an item from the parent, so a page that is full enough ends the work. The
    // root is outside the loop and may fall below the minimum.
    if (page->items.size() >= min_items_) return;
    const PagePtr parent = path[level - 1].page;
    const std::size_t slot = path[level - 1].slot;
    const PagePtr left = slot > 0 ? sibling(parent, slot - 1, page) : nullptr;
    // With a minimum of 25, a sibling of 26 can lend one. One of 25 cannot, but merging it with a
    // page of 24 and the separator gives 50, which still fits.
    if (left && left->items.size() > min_items_) return rotate_right(parent, slot - 1, left, page);
    const PagePtr right = slot < parent->items.size() ? sibling(parent, slot + 1, page) : nullptr;
    if (right && right->items.size() > min_items_) return rotate_left(parent, slot, page, right);
    if (left)
      merge(parent, slot - 1, left, page);
    else if (right)
      merge(parent, slot, page, right);
    else
      store_.damaged("inner page without items");
  }
  const PagePtr root = path.front().page;
  // A merge of the root's last two children leaves it with no items and one child, which becomes
  // the root, making the tree one level lower. An empty leaf root stays as the empty index.
  if (root->items.empty() && !root->leaf()) {
    store_.set_root(child_of(root, 0));
    store_.release(root);
  }
}

// The separator moves down into the short page and the left sibling's last entry takes
// its place.
void Tree::rotate_right(const PagePtr& parent, std::size_t separator, const PagePtr& left, const PagePtr& page) {
  Item& between = parent->items[separator];
  Item& last = left->items.back();
  // The left sibling's rightmost subtree lies between its last entry and the separator, so it
  // travels with the separator as its child. The parent item changes key and record only; its
  // child is still the left page.
  page->items.insert(page->items.begin(), Item{left->rightmost, between.record, std::move(between.key)});
  left->rightmost = last.child;
  between.key = std::move(last.key);
  between.record = last.record;
  left->items.pop_back();
  store_.touch(parent);
  store_.touch(left);
  store_.touch(page);
}

void Tree::rotate_left(const PagePtr& parent, std::size_t separator, const PagePtr& page, const PagePtr& right) {
  Item& between = parent->items[separator];
  Item& first = right->items.front();
  page->items.push_back(Item{page->rightmost, between.record, std::move(between.key)});
  page->rightmost = first.child;
  between.key = std::move(first.key);
  between.record = first.record;
  // The erase comes last because `first` refers to this item.
  right->items.erase(right->items.begin());
  store_.touch(parent);
  store_.touch(page);
  store_.touch(right);
}

// Two pages too short to lend become one, with their separator between them.
void Tree::merge(const PagePtr& parent, std::size_t separator, const PagePtr& left, const PagePtr& right) {
  Item& between = parent->items[separator];
  left->items.push_back(Item{left->rightmost, between.record, std::move(between.key)});
  left->items.insert(left->items.end(), std::make_move_iterator(right->items.begin()),
                     std::make_move_iterator(right->items.end()));
  left->rightmost = right->rightmost;
  parent->items.erase(parent->items.begin() + static_cast<std::ptrdiff_t>(separator));
  // With children A, B, C and separators x, y, merging A and B erases x; y moves to slot 0 still
  // naming B, and is pointed at A. After that the parent no longer refers to the right page, which
  // can be released.
  parent->set_child(separator, left->offset);
  store_.touch(left);
  store_.touch(parent);
  store_.release(right);
}

}  // namespace xb::ntx
