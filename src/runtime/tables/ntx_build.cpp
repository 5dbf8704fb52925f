#include "runtime/tables/ntx_build.hpp"

#include <algorithm>
#include <limits>

#include "runtime/values/error.hpp"

namespace xb::ntx {

namespace {

// Pages go out in runs of this many, one write each.
constexpr std::size_t kPagesPerWrite = 32;

/// Gathers consecutive pages and writes them in runs.
class PageBatch {
 public:
  PageBatch(const PageLayout& layout, std::uint32_t first_page, const PageWriter& write)
      : layout_(layout), write_(write), next_(first_page), start_(first_page) {}

  std::uint32_t next_offset() const { return static_cast<std::uint32_t>(next_); }

  void add(const Page& page) {
    bytes_.resize(bytes_.size() + kPageSize);
    encode_page(layout_, page, std::span(bytes_).last(kPageSize));
    next_ += kPageSize;
    if (next_ > std::numeric_limits<std::uint32_t>::max() - kPageSize)
      fail(ErrorInfo::limit("index build", "index too large"));
    if (bytes_.size() == kPagesPerWrite * kPageSize) flush();
  }

  void flush() {
    if (!bytes_.empty()) write_(start_, bytes_);
    bytes_.clear();
    start_ = next_;
  }

 private:
  const PageLayout& layout_;
  const PageWriter& write_;
  std::uint64_t next_;
  std::uint64_t start_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

// A level of n entries takes the fewest pages that can hold them, each page but the last
// followed by one entry that goes up to the level above as the separator of two pages.
// Spread evenly, every page then holds at least half the most items.
std::uint32_t build_tree(const PageLayout& layout, std::vector<Item> entries, std::uint32_t first_page,
                         const PageWriter& write) {
  PageBatch batch(layout, first_page, write);
  const std::size_t most = layout.max_items;
  std::vector<std::uint32_t> children;  // of the level's pages; empty for the leaves
  for (;;) {
    const std::size_t count = entries.size();
    const std::size_t pages = std::max<std::size_t>(1, (count + 1 + most) / (most + 1));
    const std::size_t in_pages = count - (pages - 1);
    std::vector<Item> separators;
    std::vector<std::uint32_t> page_offsets;
    std::size_t at = 0;
    for (std::size_t p = 0; p < pages; ++p) {
      const std::size_t take = in_pages / pages + (p < in_pages % pages ? 1 : 0);
      Page page;
      page.offset = batch.next_offset();
      for (std::size_t i = 0; i < take; ++i, ++at) {
        page.items.push_back(std::move(entries[at]));
        page.items.back().child = children.empty() ? 0 : children[at];
      }
      page.rightmost = children.empty() ? 0 : children[at];
      batch.add(page);
      page_offsets.push_back(page.offset);
      if (p + 1 < pages) separators.push_back(std::move(entries[at++]));
    }
    batch.flush();
    if (pages == 1) return page_offsets.front();
    entries = std::move(separators);
    children = std::move(page_offsets);
  }
}

}  // namespace xb::ntx
