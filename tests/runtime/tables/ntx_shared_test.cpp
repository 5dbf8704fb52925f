// Shared use, the index lock, failed writes, the out-of-step mark, page reuse and the cost
// of a seek.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/runtime.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/ntx_support.hpp"

namespace xb {
namespace {

// Exercises an index file under shared use and under failing writes, and measures what it reads
// and how it reuses pages. Two NtxFile objects on one path play two stations: an update needs the
// index lock, and the change counter lets the other station notice that its cached pages are old.
// For failures and costs the index runs on a FaultyFile, which counts reads and writes and can be
// told to fail. Each test first builds its file and closes it, or keeps the index it made.
constexpr int kKeySize = 10;
// The offset of the single byte that lock() holds. It lies far beyond the data of these small
// files, which is allowed, as a byte range lock may stand past the end of a file.
constexpr std::uint64_t kIndexLock = 1000000000;

// Pads the text with blanks to the full key size, since an insert refuses a key of any other
// length.
std::string key(const std::string& text) { return encode_key(Value(text), kKeySize, 0); }

class NtxShared : public ::testing::Test {
 protected:
  std::unique_ptr<NtxFile> open_shared() { return NtxFile::open(path, os::Access::ReadWrite, os::Share::Shared, {}); }
  Runtime runtime;
  test::TempFolder folder;
  // Has to stay below folder: members are initialised in the order they are declared, and this one
  // calls folder.
  std::string path = folder.file("SHARED.NTX");
};

TEST_F(NtxShared, StationsSeeEachOthersUpdatesAndTakeTurnsWithTheLock) {
  NtxFile::build(path, "K", kKeySize, 0, false, {}, {{key("B"), 2}, {key("D"), 4}}).reset();
  auto one = open_shared();
  auto two = open_shared();
  ASSERT_EQ(two->seek("B", false), (NtxEntry{key("B"), 2}));  // two now has the page cached

  EXPECT_THROW(one->insert({key("C"), 3}), UnhandledError) << "no update without the index lock";
  ASSERT_TRUE(one->lock());
  EXPECT_FALSE(two->lock()) << "the lock is one station's at a time";
  int error = 0;
  // A plain file handle that knows nothing of the index class, so the refusal below shows that the
  // lock is taken on the file itself, where other programs meet it.
  auto other_program = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, error);
  EXPECT_FALSE(other_program->lock(kIndexLock, 1, os::LockKind::Exclusive)) << "the lock's byte";
  ASSERT_TRUE(one->insert({key("C"), 3}));
  one->unlock();

  // The page that two read earlier holds B and D, so without a fresh read the answer would be D.
  EXPECT_EQ(two->next({key("B"), 2}), (NtxEntry{key("C"), 3})) << "two dropped its stale page";
  ASSERT_TRUE(two->lock());
  ASSERT_TRUE(two->remove({key("B"), 2}));
  two->unlock();
  EXPECT_EQ(one->first(), (NtxEntry{key("C"), 3}));
  EXPECT_EQ(one->header().change_counter, two->header().change_counter);
}

TEST_F(NtxShared, ReadOnlyIndexRefusesUpdates) {
  NtxFile::build(path, "K", kKeySize, 0, false, {}, {{key("A"), 1}}).reset();
  auto index = NtxFile::open(path, os::Access::Read, os::Share::Exclusive, {});
  try {
    index->insert({key("B"), 2});
    FAIL() << "a read-only index took an update";
  } catch (const UnhandledError& e) {
    EXPECT_EQ(e.info.code, ErrorCode::ReadOnly);
    EXPECT_EQ(e.info.filename, path);
  }
}

TEST_F(NtxShared, MissingFileIsAnOpenErrorAndTheDefaultGivesNoIndex) {
  const std::string missing = folder.file("MISSING.NTX");
  try {
    NtxFile::open(missing, os::Access::ReadWrite, os::Share::Exclusive, {});
    FAIL() << "no error for a missing file";
  } catch (const UnhandledError& e) {
    EXPECT_EQ(e.info.code, ErrorCode::Open);
    EXPECT_EQ(e.info.os_code, os_error::FileNotFound);
    EXPECT_EQ(e.info.filename, missing);
  }
  // A handler that answers false lets the program go on without an index, so open returns null
  // where it threw before.
  runtime.error_handler = [](const ObjectPtr&) { return Value(false); };
  EXPECT_EQ(NtxFile::open(missing, os::Access::ReadWrite, os::Share::Exclusive, {}), nullptr);
}

TEST_F(NtxShared, FailedWriteIsAnErrorThatMayBeRetried) {
  NtxFile::build(path, "K", kKeySize, 0, false, {}, {{key("A"), 1}}).reset();
  test::FaultyFile* file = nullptr;
  auto index = test::open_faulty(path, file, os::Share::Exclusive);
  // With 0 the very next write fails; with 1 the first succeeds and the second fails; -1 ends the
  // failures.
  file->fail_writes_after(0);
  int retries = 0;
  runtime.error_handler = [&](const ObjectPtr& error) {
    const auto& info = static_cast<ErrorObject&>(*error).info();
    EXPECT_EQ(info.code, ErrorCode::Write);
    EXPECT_EQ(info.filename, path);
    EXPECT_TRUE(info.can_retry);
    ++retries;
    file->fail_writes_after(-1);  // the disk has room again
    // True asks for the write to be tried again, so the insert carries on and reports success.
    return Value(true);
  };
  ASSERT_TRUE(index->insert({key("B"), 2}));
  EXPECT_EQ(retries, 1);
  index.reset();  // an exclusive file can be read from outside only once it is closed (Windows)
  EXPECT_EQ(test::walk_ntx(path).entries, (std::vector<NtxEntry>{{key("A"), 1}, {key("B"), 2}}));
}

TEST_F(NtxShared, UpdateCutShortByAFailedWriteStopsFurtherWrites) {
  std::vector<NtxEntry> entries;
  // Fifty entries fill the single page exactly, so the next insert has to split it.
  for (std::uint32_t record = 1; record <= 50; ++record) entries.push_back({key(std::to_string(record)), record});
  NtxFile::build(path, "K", kKeySize, 0, false, {}, entries).reset();
  test::FaultyFile* file = nullptr;
  auto index = test::open_faulty(path, file, os::Share::Exclusive);
  file->fail_writes_after(1);  // a split writes two pages and the header: the second fails
  EXPECT_THROW(index->insert({key("0"), 99}), UnhandledError);
  // Writes work again from here, so the refusal of the next insert comes from the index and not
  // from the disk.
  file->fail_writes_after(-1);
  const int writes = file->writes();
  EXPECT_THROW(index->insert({key("1"), 98}), UnhandledError);
  EXPECT_EQ(file->writes(), writes) << "nothing more written after a write failed half-way";
}

TEST_F(NtxShared, OutOfStepMarkStaysUntilCleared) {
  auto index = NtxFile::build(path, "K", kKeySize, 0, false, {}, {{key("A"), 1}});
  EXPECT_FALSE(index->out_of_step());
  index->mark_out_of_step();
  index.reset();
  // The mark is read from the raw bytes of the header page, so it was written to disk and not just
  // kept in memory.
  EXPECT_EQ(test::read_bytes(path)[1020], 1);
  index = NtxFile::open(path, os::Access::ReadWrite, os::Share::Exclusive, {});
  EXPECT_TRUE(index->out_of_step());
  ASSERT_TRUE(index->insert({key("B"), 2}));
  EXPECT_TRUE(index->out_of_step()) << "updates keep the mark";
  index->clear_out_of_step();
  index.reset();
  index = NtxFile::open(path, os::Access::ReadWrite, os::Share::Exclusive, {});
  EXPECT_FALSE(index->out_of_step());
}

TEST_F(NtxShared, FreedPagesAreTakenAgainBeforeTheFileGrows) {
  auto index = NtxFile::create(path, "K", kKeySize, 0, false, {});
  std::vector<NtxEntry> entries;
  for (std::uint32_t record = 1; record <= 3000; ++record) entries.push_back({key(std::to_string(record)), record});
  for (const NtxEntry& entry : entries) ASSERT_TRUE(index->insert(entry));
  const auto grown = std::filesystem::file_size(path);
  for (const NtxEntry& entry : entries) ASSERT_TRUE(index->remove(entry));
  index.reset();  // an exclusive file can be read from outside only once it is closed (Windows)
  const test::NtxWalk empty = test::walk_ntx(path);
  EXPECT_EQ(empty.fault, "");
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_EQ(empty.free_pages, grown / 1024 - 2) << "all but the header and the root are free";
  index = NtxFile::open(path, os::Access::ReadWrite, os::Share::Exclusive, {});
  // The same inserts in the same order need as many pages as the first time. The file can keep its
  // size only if the freed pages are used up.
  for (const NtxEntry& entry : entries) ASSERT_TRUE(index->insert(entry));
  index.reset();
  EXPECT_EQ(std::filesystem::file_size(path), grown);
  EXPECT_EQ(test::walk_ntx(path).fault, "");
}

TEST_F(NtxShared, SeekReadsOnePageALevel) {
  std::vector<NtxEntry> entries;
  // 7919 and 30011 have no common factor, so the 30000 keys are all different, yet they come in
  // scattered order.
  for (std::uint32_t record = 1; record <= 30000; ++record)
    entries.push_back({key(std::to_string(record * 7919 % 30011)), record});
  NtxFile::build(path, "K", kKeySize, 0, false, {}, entries).reset();
  const std::size_t depth = test::walk_ntx(path).depth;
  test::FaultyFile* file = nullptr;
  auto index = test::open_faulty(path, file, os::Share::Exclusive);
  // Taken after opening, so that the reads for the header do not count towards the seek.
  const int before = file->reads();
  ASSERT_TRUE(index->seek(key("4242"), false));
  EXPECT_EQ(static_cast<std::size_t>(file->reads() - before), depth);
  // A whole walk keeps only a bounded cache: walking twice reads as much the second time.
  const int walk_start = file->reads();
  for (auto at = index->first(); at; at = index->next(*at)) {
  }
  const int first_walk = file->reads() - walk_start;
  for (auto at = index->first(); at; at = index->next(*at)) {
  }
  // At 50 entries a page the index has some 600 pages. A cache that kept them all would make the
  // second walk almost free of reads, so at least half the first walk's reads must come again.
  EXPECT_GT(file->reads() - walk_start - first_walk, first_walk / 2);
}

}  // namespace
}  // namespace xb
