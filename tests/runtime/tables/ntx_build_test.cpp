// Building an index at once gives what inserting one entry at a time gives.
#include <gtest/gtest.h>

#include <random>

#include "runtime/runtime.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/ntx_support.hpp"

namespace xb {
namespace {

// Compares two ways of making an index file, a bulk build from a list of entries and single
// inserts, and checks the header and the rules both must keep. A test makes the file through
// NtxFile, closes it by dropping the pointer, and then reads it back from disk with the walker or
// as raw bytes. Further updates go through the open index object, so the tests reopen the file
// where they need both views.
class NtxBuild : public ::testing::Test {
 protected:
  Runtime runtime;
  test::TempFolder folder;
};

// Keys are drawn from about a third as many values as there are records, so many repeat and the
// record number must decide their order. For 51 entries there are 18 possible keys. The record
// numbers run from 1 without repeats, so no two entries are equal, and the fixed seed makes a
// failure repeatable.
std::vector<NtxEntry> shuffled_entries(std::size_t count, int key_size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<NtxEntry> entries;
  for (std::uint32_t record = 1; record <= count; ++record)
    entries.push_back({encode_key(Value(std::to_string(random() % (count / 3 + 1))), key_size, 0), record});
  std::shuffle(entries.begin(), entries.end(), random);
  return entries;
}

// A page holds 50 items of key size 10, so 51 entries need a second level. Two full levels hold 50
// + 51 * 50 = 2600, so 2601 need a third. With key size 250 a page holds two, and two levels hold
// 2 + 3 * 2 = 8, one less than the 9 tried here.
TEST_F(NtxBuild, EqualsInsertsAtEverySize) {
  // Sizes around the page limits: empty, one page, one page too many, several levels.
  for (const auto& [count, key_size] :
       {std::pair{0, 10}, {1, 10}, {50, 10}, {51, 10}, {2601, 10}, {9, 250}, {700, 250}}) {
    SCOPED_TRACE("count " + std::to_string(count) + " key size " + std::to_string(key_size));
    const auto entries = shuffled_entries(static_cast<std::size_t>(count), key_size, static_cast<unsigned>(count));
    const std::string built = folder.file("BUILT.NTX");
    const std::string inserted = folder.file("INSERTED.NTX");
    // The index returned is destroyed at the end of this statement, which closes the file before
    // the walk.
    ASSERT_NE(NtxFile::build(built, "K", key_size, 0, false, {}, entries), nullptr);
    auto index = NtxFile::create(inserted, "K", key_size, 0, false, {});
    for (const NtxEntry& entry : entries) ASSERT_TRUE(index->insert(entry));
    // Windows lets nobody read a file that is open exclusively: close it first.
    index.reset();
    const test::NtxWalk from_build = test::walk_ntx(built);
    ASSERT_EQ(from_build.fault, "");
    ASSERT_EQ(from_build.entries.size(), entries.size());
    EXPECT_EQ(from_build.entries, test::walk_ntx(inserted).entries);
  }
}

TEST_F(NtxBuild, BuiltTreeTakesUpdatesAndKeepsItsRules) {
  const std::string path = folder.file("BUILT.NTX");
  auto entries = shuffled_entries(3000, 20, 3);
  auto index = NtxFile::build(path, "K", 20, 0, false, {}, entries);
  for (std::size_t i = 0; i < entries.size(); i += 2) ASSERT_TRUE(index->remove(entries[i]));
  // These numbers lie above the 3000 in use, so no entry is a duplicate. They share one key, which
  // crowds them into neighbouring pages. The sum is 3000 - 1500 + 500 = 2000.
  for (std::uint32_t record = 5000; record < 5500; ++record)
    ASSERT_TRUE(index->insert({encode_key(Value("X"), 20, 0), record}));
  // Windows lets nobody read a file that is open exclusively: close it first.
  index.reset();
  const test::NtxWalk walk = test::walk_ntx(path);
  EXPECT_EQ(walk.fault, "");
  EXPECT_EQ(walk.entries.size(), 2000u);
}

TEST_F(NtxBuild, UniqueKeepsTheFirstRecordOfEachKey) {
  const std::string path = folder.file("UNIQUE.NTX");
  // The input is deliberately unsorted: of BB 9 and BB 3 the lower record number stays, not the
  // one that came first.
  auto index = NtxFile::build(path, "K", 2, 0, true, {}, {{"BB", 9}, {"AA", 4}, {"BB", 3}, {"AA", 7}});
  // Windows lets nobody read a file that is open exclusively: close it first.
  index.reset();
  EXPECT_EQ(test::walk_ntx(path).entries, (std::vector<NtxEntry>{{"AA", 4}, {"BB", 3}}));
  index = NtxFile::open(path, os::Access::ReadWrite, os::Share::Exclusive, {});
  EXPECT_TRUE(index->header().unique);
  // A repeated key is turned down with false, not an error, even though record 1 is lower than the
  // 4 already held.
  EXPECT_FALSE(index->insert({"AA", 1})) << "a unique index holds each key once";
  EXPECT_TRUE(index->insert({"CC", 1}));
}

TEST_F(NtxBuild, HeaderFieldsStandWhereTheFormatPutsThem) {
  const std::string path = folder.file("HEAD.NTX");
  auto index = NtxFile::create(path, "alias->NAME+DTOS(D)", 18, 0, true, {});
  index.reset();
  const auto bytes = test::read_bytes(path);
  // Two-byte numbers are stored low byte first.
  auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(u16(0), 6);
  EXPECT_EQ(u16(4) | u16(6) << 16, 1024) << "root";
  EXPECT_EQ(u16(12), 26) << "item size";
  EXPECT_EQ(u16(14), 18) << "key size";
  EXPECT_EQ(u16(18), 34) << "most items: 1022 / 28 - 1 made even";
  // Half of the most items, 34 / 2.
  EXPECT_EQ(u16(20), 17);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[22])), "alias->NAME+DTOS(D)");
  EXPECT_EQ(bytes[278], 1) << "unique";
  index = NtxFile::open(path, os::Access::ReadWrite, os::Share::Exclusive, {});
  const std::uint16_t counter = index->header().change_counter;
  index->insert({std::string(18, 'A'), 1});
  index->insert({std::string(18, 'B'), 2});
  EXPECT_EQ(index->header().change_counter, counter + 2) << "raised on every update";
  index.reset();
  // Compares just the low byte of the counter, which is enough while the counter stays below 256.
  EXPECT_EQ(test::read_bytes(path)[2], counter + 2);
}

TEST_F(NtxBuild, RefusesImpossibleSizesAndWrongKeys) {
  const std::string path = folder.file("BAD.NTX");
  for (const int key_size : {0, NtxFile::kMaxKeySize + 1})
    EXPECT_THROW(NtxFile::create(path, "K", key_size, 0, false, {}), UnhandledError) << key_size;
  auto index = NtxFile::create(path, "K", 4, 0, false, {});
  EXPECT_THROW(index->insert({"ABC", 1}), UnhandledError) << "a key shorter than the key size";
  EXPECT_THROW(NtxFile::build(path, "K", 4, 0, false, {}, {{"ABCDE", 1}}), UnhandledError);
}

}  // namespace
}  // namespace xb
