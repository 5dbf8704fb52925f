// The pages of an NTX index as they stand on disk, and their in-memory form.
//
// A page holds an item count, then one offset for each item place (a permutation of all
// places, so that a writer may reorder items by moving offsets only), then the places.
// An item is a child page offset (0 in a leaf), a record number and a key. Item `count`
// carries only the rightmost child. This header is internal to the index code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xb::ntx {

inline constexpr std::size_t kPageSize = 1024;
/// Bytes of an item before its key: child offset and record number.
inline constexpr std::size_t kItemHeaderSize = 8;
/// Bytes of the item count at the start of a page.
inline constexpr std::size_t kCountSize = 2;
/// Bytes of one item offset.
inline constexpr std::size_t kOffsetSize = 2;

struct Item {
  std::uint32_t child = 0;
  std::uint32_t record = 0;
  std::string key;
};

struct Page {
  std::uint32_t offset = 0;  ///< the page's byte offset in the file
  std::vector<Item> items;
  std::uint32_t rightmost = 0;  ///< the child after the last item; 0 in a leaf

  bool leaf() const { return rightmost == 0; }
  /// The child page in front of item `slot`, or the rightmost one for slot == count.
  std::uint32_t child(std::size_t slot) const { return slot < items.size() ? items[slot].child : rightmost; }
  void set_child(std::size_t slot, std::uint32_t page) {
    if (slot < items.size())
      items[slot].child = page;
    else
      rightmost = page;
  }
};

using PagePtr = std::shared_ptr<Page>;

/// The sizes that place items in a page.
struct PageLayout {
  std::size_t key_size = 0;
  std::size_t max_items = 0;

  std::size_t item_size() const { return key_size + kItemHeaderSize; }
  /// The number of item places: one more than the items, for the rightmost child.
  std::size_t places() const { return max_items + 1; }
  /// The byte offset of item place `index` in a page.
  std::size_t place(std::size_t index) const { return kCountSize + places() * kOffsetSize + index * item_size(); }
  /// Whether a page of this layout fits in kPageSize bytes.
  bool fits() const { return place(places()) <= kPageSize; }
};

/// Why a page's bytes cannot be a page of the index; empty when they can.
std::string_view page_fault(const PageLayout& layout, std::span<const std::uint8_t> bytes);

/// Reads a page whose bytes page_fault() accepted.
Page decode_page(const PageLayout& layout, std::span<const std::uint8_t> bytes, std::uint32_t offset);

/// Writes a page (item places in order) into kPageSize bytes.
void encode_page(const PageLayout& layout, const Page& page, std::span<std::uint8_t> bytes);

std::uint16_t get_u16(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t at);
void put_u16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value);
void put_u32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value);

}  // namespace xb::ntx
