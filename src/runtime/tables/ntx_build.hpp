// Writing a whole tree at once from sorted entries. Internal to the index code.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "runtime/tables/ntx_page.hpp"

namespace xb::ntx {

/// Writes bytes at an offset of the index file (checked by the caller).
using PageWriter = std::function<void(std::uint64_t offset, std::span<const std::uint8_t> bytes)>;

/// Writes the entries, already in index order, as a tree of pages from `first_page` on:
/// the leaves first, then each level of inner pages, the root last. Gives the root's offset.
std::uint32_t build_tree(const PageLayout& layout, std::vector<Item> entries, std::uint32_t first_page,
                         const PageWriter& write);

}  // namespace xb::ntx
