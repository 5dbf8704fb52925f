/*
 * Checks an index file from its raw bytes: a recursive walk from the root, then a pass along the
 * chain of free pages. Both record the pages they reach in one set, so a page reached twice is
 * caught at once and a page reached by neither shows in the final count. The first fault is kept
 * and ends the check. The rest is plain file input and output, plus a wrapper that can refuse
 * writes and an opener that puts it beneath an NtxFile.
 */
#include "runtime/tables/ntx_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace xb::test {

namespace {

constexpr std::size_t kPage = 1024;

// Little-endian reads from borrowed bytes. The offsets are used as given, so callers must first
// check that the page lies within the file.
struct Reader {
  const std::vector<std::uint8_t>& bytes;
  std::uint32_t u16(std::size_t at) const { return bytes[at] | bytes[at + 1] << 8; }
  std::uint32_t u32(std::size_t at) const {
    // The top byte is widened before the shift, because a promoted int shifted by 24 would run
    // into the sign bit for bytes from 0x80 up.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  }
};

class Walker {
 public:
  Walker(const std::vector<std::uint8_t>& bytes, const KeyCollation& collation) : r_{bytes}, collation_(collation) {}

  NtxWalk run() {
    if (r_.bytes.size() < 2 * kPage || r_.bytes.size() % kPage != 0) return fault("file size");
    if (r_.u16(0) != 6) return fault("signature");
    key_size_ = r_.u16(14);
    most_ = r_.u16(18);
    // Two bytes of the page hold the count, and each place costs an offset of 2 and an item of key
    // size + 8. One place is kept back for the last child, and the result is rounded down to even.
    // A key of 10 gives 1022 / 20 - 1 = 50 items and a half of 25.
    const std::size_t fit = 1022 / (key_size_ + 10) - 1;
    if (r_.u16(12) != key_size_ + 8) return fault("item size");
    if (most_ != fit - fit % 2 || r_.u16(20) != most_ / 2) return fault("most or half items");
    std::size_t leaf_depth = 0;
    visit(r_.u32(4), 1, true, leaf_depth);
    if (!walk_.fault.empty()) return walk_;
    walk_.depth = leaf_depth;
    // Runs after the tree walk, so a free page that the tree also uses is refused by claim, and a
    // chain that loops ends at its first repeated page.
    for (std::uint32_t free = r_.u32(8); free != 0 && walk_.fault.empty(); ++walk_.free_pages) {
      if (!claim(free)) return fault("free page in use or repeated");
      if (r_.u16(free) != 0) return fault("free page not empty");
      // The link to the next free page sits in the child field of the item that the first offset
      // points to.
      free = r_.u32(free + r_.u16(free + 2));
    }
    // Page 0 is the header and is never claimed: a file of five pages must have four in the set.
    if (walk_.fault.empty() && seen_.size() != r_.bytes.size() / kPage - 1) return fault("page lost");
    return walk_;
  }

 private:
  NtxWalk fault(const std::string& what) {
    if (walk_.fault.empty()) walk_.fault = what;
    return walk_;
  }
  bool claim(std::uint32_t page) {
    // The insert comes last, so only aligned pages inside the file enter the set; it yields false
    // for a page already there.
    return page >= kPage && page % kPage == 0 && page + kPage <= r_.bytes.size() && seen_.insert(page).second;
  }
  int compare(const NtxEntry& a, const NtxEntry& b) const {
    const int by_key = collation_ ? collation_(a.key, b.key) : a.key.compare(b.key);
    if (by_key != 0) return by_key;
    // The record number breaks ties between equal keys, so only the same key with the same record
    // compares as zero.
    return (a.record > b.record) - (a.record < b.record);
  }

  void visit(std::uint32_t page, std::size_t depth, bool root, std::size_t& leaf_depth) {
    if (!walk_.fault.empty()) return;
    if (!claim(page)) return void(fault("page outside, unaligned or repeated"));
    const std::size_t count = r_.u16(page);
    if (count > most_ || (!root && count < most_ / 2)) return void(fault("page fill"));
    // A page with n items has n + 1 children, hence one place more than the most items. With a key
    // of 10 the 51 offsets end at byte 104, and 51 items of 18 bytes end at 1022.
    const std::size_t places = most_ + 1;
    const std::size_t first = 2 + places * 2;
    std::set<std::size_t> offsets;
    for (std::size_t i = 0; i < places; ++i) {
      const std::size_t at = r_.u16(page + 2 + i * 2);
      if (at < first || (at - first) % (key_size_ + 8) != 0 || at + key_size_ + 8 > kPage) return void(fault("offset"));
      offsets.insert(at);
    }
    // Unused places count too: each must point to an item slot of its own.
    if (offsets.size() != places) return void(fault("offsets not a permutation"));
    auto item = [&](std::size_t i) { return page + r_.u16(page + 2 + i * 2); };
    const bool leaf = r_.u32(item(count)) == 0;
    if (leaf) {
      if (leaf_depth != 0 && leaf_depth != depth) return void(fault("leaves at different depths"));
      leaf_depth = depth;
    }
    for (std::size_t i = 0; i <= count; ++i) {
      const std::uint32_t child = r_.u32(item(i));
      if ((child == 0) != leaf) return void(fault("leaf and inner children mixed"));
      if (!leaf) visit(child, depth + 1, false, leaf_depth);
      if (i == count || !walk_.fault.empty()) break;
      const auto* key = reinterpret_cast<const char*>(r_.bytes.data() + item(i) + 8);
      NtxEntry entry{std::string(key, key_size_), r_.u32(item(i) + 4)};
      // The last entry may come from another page, so this checks the order across pages as well
      // as within one; a repeated entry also fails.
      if (!walk_.entries.empty() && compare(walk_.entries.back(), entry) >= 0) return void(fault("order"));
      walk_.entries.push_back(std::move(entry));
    }
  }

  Reader r_;
  const KeyCollation& collation_;
  std::size_t key_size_ = 0;
  std::size_t most_ = 0;
  std::set<std::uint32_t> seen_;
  NtxWalk walk_;
};

}  // namespace

NtxWalk walk_ntx(const std::string& path, const KeyCollation& collation) {
  const std::vector<std::uint8_t> bytes = read_bytes(path);
  return Walker(bytes, collation).run();
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The path is read from the member, since the parameter is empty after the move.
FaultyFile::FaultyFile(std::unique_ptr<os::File> real) : real_(std::move(real)) { path_ = real_->path(); }

std::ptrdiff_t FaultyFile::read_at(std::uint64_t offset, void* buffer, std::size_t size) {
  ++reads_;
  return real_->read_at(offset, buffer, size);
}

bool FaultyFile::write_at(std::uint64_t offset, const void* data, std::size_t size) {
  // A negative count means no limit. After fail_writes_after(2) two writes pass and the third
  // fails, as does each one after it until a new limit is set.
  if (writes_left_ == 0) {
    failing_ = true;
    return false;
  }
  if (writes_left_ > 0) --writes_left_;
  ++writes_;
  return real_->write_at(offset, data, size);
}

std::unique_ptr<NtxFile> open_faulty(const std::string& path, FaultyFile*& faulty, os::Share share,
                                     const KeyCollation& collation) {
  int error = 0;
  auto real = os::File::open(path, os::Access::ReadWrite, share, error);
  EXPECT_NE(real, nullptr) << path << " error " << error;
  auto wrapper = std::make_unique<FaultyFile>(std::move(real));
  // Taken before the move empties wrapper. The caller only borrows the pointer and must not delete
  // it.
  faulty = wrapper.get();
  return NtxFile::open(std::move(wrapper), os::Access::ReadWrite, share, collation);
}

}  // namespace xb::test
