/*
 * Turns the raw bytes of an index page into a Page and back, and judges raw bytes before they are
 * turned. decode_page() uses the item count and offsets as they stand, so page_fault() has to
 * accept the bytes first. encode_page() lays the items out in plain order, so offsets that stood
 * permuted on disk come out ascending when the page is written again. Numbers are assembled low
 * byte first, whatever the host's byte order.
 */
#include "runtime/tables/ntx_page.hpp"

#include <algorithm>

namespace xb::ntx {

namespace {

constexpr std::size_t kRecordAt = 4;  // within an item, after the child offset

std::size_t item_offset(std::span<const std::uint8_t> bytes, std::size_t index) {
  return get_u16(bytes, kCountSize + index * kOffsetSize);
}

}  // namespace

std::uint16_t get_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t get_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not land
  // in the sign bit of an int.
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void put_u16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string_view page_fault(const PageLayout& layout, std::span<const std::uint8_t> bytes) {
  const std::size_t count = get_u16(bytes, 0);
  if (count > layout.max_items) return "item count above the page's maximum";
  // Every place must be named exactly once, or two items would share one place.
  std::vector<bool> seen(layout.places(), false);
  for (std::size_t i = 0; i < layout.places(); ++i) {
    const std::size_t at = item_offset(bytes, i);
    // The lower bound is tested first because the unsigned subtraction would wrap. With 10-byte
    // keys and 50 items at most, places start at 2 + 51 * 2 = 104 and lie 18 apart: 122 is place
    // 1, 123 is refused here, and 1022 would be place 51, refused below.
    if (at < layout.place(0) || (at - layout.place(0)) % layout.item_size() != 0) return "item offset out of place";
    const std::size_t index = (at - layout.place(0)) / layout.item_size();
    if (index >= layout.places() || seen[index]) return "item offsets are not a permutation";
    seen[index] = true;
  }
  // A page is a leaf or an inner page: its children are all absent or all present.
  const bool leaf = get_u32(bytes, item_offset(bytes, count)) == 0;
  // This agreement lets Page::leaf() look at the rightmost child alone.
  for (std::size_t i = 0; i < count; ++i)
    if ((get_u32(bytes, item_offset(bytes, i)) == 0) != leaf) return "leaf and inner children mixed";
  return {};
}

Page decode_page(const PageLayout& layout, std::span<const std::uint8_t> bytes, std::uint32_t offset) {
  Page page;
  page.offset = offset;
  const std::size_t count = get_u16(bytes, 0);
  page.items.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = item_offset(bytes, i);
    Item& item = page.items[i];
    item.child = get_u32(bytes, at);
    item.record = get_u32(bytes, at + kRecordAt);
    const auto* key = reinterpret_cast<const char*>(bytes.data() + at + kItemHeaderSize);
    item.key.assign(key, layout.key_size);
  }
  page.rightmost = get_u32(bytes, item_offset(bytes, count));
  return page;
}

void encode_page(const PageLayout& layout, const Page& page, std::span<std::uint8_t> bytes) {
  std::fill(bytes.begin(), bytes.begin() + kPageSize, std::uint8_t{0});
  put_u16(bytes, 0, static_cast<std::uint16_t>(page.items.size()));
  // Unused places get their offsets too, since page_fault() wants the whole permutation and not
  // just the first `count` entries.
  for (std::size_t i = 0; i < layout.places(); ++i)
    put_u16(bytes, kCountSize + i * kOffsetSize, static_cast<std::uint16_t>(layout.place(i)));
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const Item& item = page.items[i];
    const std::size_t at = layout.place(i);
    put_u32(bytes, at, item.child);
    put_u32(bytes, at + kRecordAt, item.record);
    std::copy(item.key.begin(), item.key.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + kItemHeaderSize));
  }
  // On a full page this is place max_items, the extra one that places() counts.
  put_u32(bytes, layout.place(page.items.size()), page.rightmost);
}

}  // namespace xb::ntx
