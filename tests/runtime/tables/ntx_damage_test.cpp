// Damaged index files and kinds we cannot keep up: a run-time error naming the file, no
// crash, no endless walk, and not a byte written.
#include <gtest/gtest.h>

#include "runtime/os/platform.hpp"

#include <functional>

#include "runtime/runtime.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/ntx_support.hpp"

namespace xb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Damages a valid index file in one chosen way, then opens, walks and updates it, and expects an
// error with the right code and file name and an unchanged file. The helpers read and patch
// numbers in a byte copy of the file, and each entry of the case table pairs such a patch with the
// error it must cause. The parameterised test runs the whole table. A separate test damages a file
// while its index is open, to show that the index stays closed to updates once it has met damage.
constexpr int kKeySize = 250;          // two items a page: a deep tree from few entries
// Two bytes for the count and two for each offset: 2 + 3 * 2 = 8. There is one offset more than
// the two items, because a page with two items has three children.
constexpr std::size_t kFirstItem = 8;  // count and three item offsets
// The eight bytes beyond the key begin with the offset of the child page, which is what
// first_child reads.
constexpr std::size_t kItemSize = kKeySize + 8;

std::uint32_t get32(const Bytes& b, std::size_t at) {
  // The top byte is cast first because a byte is promoted to int, and shifting a large one by 24
  // would run into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t root(const Bytes& b) { return get32(b, 4); }
/// The first child of a page (its item 0 stands in the first place).
std::uint32_t first_child(const Bytes& b, std::uint32_t page) { return get32(b, page + kFirstItem); }

struct DamageCase {
  const char* name;
  ErrorCode code;
  std::function<void(Bytes&)> damage;
};

// Each patch should break one rule and keep the others, so that the intended check is the one that
// answers. "key size zero" therefore also sets the item size to 0 + 8. "truncated file" cuts three
// pages and 100 bytes, which leaves a partial page at the end. The cases that follow children need
// a deep tree: with two items a page, three levels hold 26 entries, so the 60 used here give at
// least four.
const DamageCase kCases[] = {
    {"condition", ErrorCode::Unsupported, [](Bytes& b) { put16(b, 0, 7); }},
    {"descending", ErrorCode::Unsupported, [](Bytes& b) { b[280] = 1; }},
    {"unknown signature", ErrorCode::Corruption, [](Bytes& b) { put16(b, 0, 0x4D5A); }},
    {"key size zero", ErrorCode::Corruption, [](Bytes& b) { put16(b, 14, 0), put16(b, 12, 8); }},
    {"item size not key size + 8", ErrorCode::Corruption, [](Bytes& b) { put16(b, 12, 100); }},
    {"most items too many for a page", ErrorCode::Corruption, [](Bytes& b) { put16(b, 18, 40); }},
    {"most items below two", ErrorCode::Corruption, [](Bytes& b) { put16(b, 18, 1); }},
    {"shorter than the header", ErrorCode::Corruption, [](Bytes& b) { b.resize(600); }},
    {"root off a page boundary", ErrorCode::Corruption, [](Bytes& b) { put32(b, 4, root(b) + 2); }},
    {"root beyond the end", ErrorCode::Corruption, [](Bytes& b) { put32(b, 4, static_cast<std::uint32_t>(b.size())); }},
    {"root is the header", ErrorCode::Corruption, [](Bytes& b) { put32(b, 4, 0); }},
    {"child beyond the end", ErrorCode::Corruption, [](Bytes& b) { put32(b, root(b) + kFirstItem, 0x7FFFFC00); }},
    {"child off a page boundary", ErrorCode::Corruption,
     [](Bytes& b) { put32(b, root(b) + kFirstItem, first_child(b, root(b)) + 10); }},
    {"truncated file", ErrorCode::Corruption, [](Bytes& b) { b.resize(b.size() - 3 * 1024 - 100); }},
    {"count above most items", ErrorCode::Corruption, [](Bytes& b) { put16(b, root(b), 3); }},
    {"offsets not a permutation", ErrorCode::Corruption, [](Bytes& b) { put16(b, root(b) + 4, b[root(b) + 2]); }},
    {"item offset inside the offsets", ErrorCode::Corruption, [](Bytes& b) { put16(b, root(b) + 2, 4); }},
    {"page is its own child", ErrorCode::Corruption, [](Bytes& b) { put32(b, root(b) + kFirstItem, root(b)); }},
    {"cycle two levels down", ErrorCode::Corruption,
     [](Bytes& b) { put32(b, first_child(b, root(b)) + kFirstItem, root(b)); }},
    {"leaf and inner children mixed", ErrorCode::Corruption,
     [](Bytes& b) { put32(b, root(b) + kFirstItem + kItemSize, 0); }},
    {"free list names a page in use", ErrorCode::Corruption, [](Bytes& b) { put32(b, 8, first_child(b, root(b))); }},
};

class NtxDamage : public ::testing::TestWithParam<DamageCase> {
 protected:
  Runtime runtime;
  test::TempFolder folder;
};

TEST_P(NtxDamage, IsRefusedWithTheFileNamedAndNothingWritten) {
  const std::string path = folder.file("DAMAGED.NTX");
  std::vector<NtxEntry> entries;
  for (std::uint32_t record = 1; record <= 60; ++record)
    entries.push_back({encode_key(Value("K" + std::to_string(record)), kKeySize, 0), record});
  // The reset closes the file, so that it can be read, patched and written back.
  NtxFile::build(path, "K", kKeySize, 0, false, {}, entries).reset();
  Bytes bytes = test::read_bytes(path);
  GetParam().damage(bytes);
  test::write_bytes(path, bytes);

  std::optional<ErrorInfo> error;
  // Opening stands inside the try as well, since damage may be met there, in the walk or in the
  // inserts. The index is gone when the handler runs, so the file is closed before its bytes are
  // compared.
  try {
    auto index = NtxFile::open(path, os::Access::ReadWrite, os::Share::Exclusive, {});
    int steps = 0;
    // A sound tree ends after 60 steps; the limit turns an endless cycle into a failed test.
    for (auto at = index->first(); at && steps < 1000; at = index->next(*at)) ++steps;
    ASSERT_LT(steps, 1000) << "the walk went round in circles";
    // Ten neighbouring keys cannot fit into pages of two items without splits, so the index has to
    // ask for new pages, which brings a damaged free list into play.
    for (std::uint32_t record = 100; record < 110; ++record)
      index->insert({encode_key(Value("K5" + std::to_string(record)), kKeySize, 0), record});
  } catch (const UnhandledError& e) {
    error = e.info;
  }
  ASSERT_TRUE(error.has_value()) << "the damage went unnoticed";
  EXPECT_EQ(error->code, GetParam().code) << error->description;
  EXPECT_EQ(error->filename, path);
  EXPECT_EQ(test::read_bytes(path), bytes) << "a damaged file was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, NtxDamage, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  // GoogleTest takes only letters, digits and underscores in these names, so two case names must
  // not become equal once the rest is replaced. The cast is needed because isalnum is undefined
  // for negative values.
  for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST(NtxDamageAfter, NoUpdateIsWrittenOnceDamageWasFound) {
  if (os::is_windows) GTEST_SKIP() << "Windows lets nobody change a file that is open exclusively";
  Runtime runtime;
  test::TempFolder folder;
  const std::string path = folder.file("LATER.NTX");
  std::vector<NtxEntry> entries;
  for (std::uint32_t record = 1; record <= 60; ++record)
    entries.push_back({encode_key(Value("K" + std::to_string(record)), kKeySize, 0), record});
  auto index = NtxFile::build(path, "K", kKeySize, 0, false, {}, entries);
  // Damage one subtree behind the open index's back; a walk there finds it.
  Bytes bytes = test::read_bytes(path);
  const std::uint32_t left = first_child(bytes, root(bytes));
  // Puts a count of 9 where two items are the most, in a page two levels below the root on the
  // leftmost path, which first() has to go down.
  put16(bytes, first_child(bytes, left), 9);
  test::write_bytes(path, bytes);
  EXPECT_THROW(index->first(), UnhandledError);
  // Z sorts after every K key, so its place is at the other end of the tree, away from the damaged
  // page. The refusal must come from the damage found before.
  EXPECT_THROW(index->insert({encode_key(Value("Z"), kKeySize, 0), 99}), UnhandledError);
  EXPECT_EQ(test::read_bytes(path), bytes);
}

}  // namespace
}  // namespace xb
