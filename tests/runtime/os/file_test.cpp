/*
 * Tests the File class on a real ten-byte file in a temporary folder: reading and writing at
 * offsets, share modes between opens, and byte-range locks. Conflicts are tried between two opens
 * in this process and also against a helper program, because a system may treat the two
 * differently. A File holds its share mode and locks until it is destroyed, so the lifetime of
 * each pointer decides what the next call meets.
 */
#include "runtime/os/file.hpp"

#include <gtest/gtest.h>

#include "runtime/os/process.hpp"
#include "runtime/values/error.hpp"
#include "support/temp_folder.hpp"

namespace xb::os {
namespace {

constexpr std::uint64_t kLockBase = 1000000000;  // the record-lock offsets of the tables

class FileTest : public ::testing::Test {
 protected:
  std::unique_ptr<File> open(Access access, Share share) {
    // The code is copied to the fixture so that a test can look at it after a null result.
    int error = -1;
    auto file = File::open(path_, access, share, error);
    last_error_ = error;
    return file;
  }
  // Must be declared before path_, whose initializer uses it.
  test::TempFolder folder_;
  std::string path_ = folder_.file("TABLE.DBF");
  int last_error_ = 0;
  void SetUp() override { folder_.write("TABLE.DBF", "0123456789"); }
};

TEST_F(FileTest, ReadsAndWritesAtOffsets) {
  auto file = open(Access::ReadWrite, Share::Exclusive);
  ASSERT_TRUE(file);
  // The file has ten bytes, so writing two at offset 12 leaves bytes 10 and 11 as the gap and
  // makes the size 14.
  ASSERT_TRUE(file->write_at(12, "AB", 2));  // past the end: the gap is filled
  EXPECT_EQ(file->size(), 14);
  char buffer[8] = {};
  // Six bytes remain from offset 8: "89", two bytes of gap, then "AB" at index 4. A read that
  // reaches the end gives the shorter count, and one that starts beyond it gives 0.
  EXPECT_EQ(file->read_at(8, buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(std::string(buffer + 4, 2), "AB");
  EXPECT_EQ(file->read_at(100, buffer, 1), 0);
  ASSERT_TRUE(file->truncate(3));
  EXPECT_EQ(file->size(), 3);
  EXPECT_TRUE(file->sync());
}

TEST_F(FileTest, MissingFileGivesTheDosCode) {
  int error = 0;
  EXPECT_FALSE(File::open(folder_.file("NONE.DBF"), Access::Read, Share::Shared, error));
  EXPECT_EQ(error, os_error::FileNotFound);
}

TEST_F(FileTest, ShareModesConflictBetweenOpensOfOneProcess) {
  struct Case {
    Share first;
    Share second;
    bool second_opens;
  };
  const Case cases[] = {
      {Share::Exclusive, Share::Shared, false},    {Share::Shared, Share::Exclusive, false},
      {Share::Exclusive, Share::Exclusive, false}, {Share::Shared, Share::Shared, true},
      {Share::DenyWrite, Share::Shared, true},
  };
  for (const Case& c : cases) {
    // Both files close at the end of each round, so the next pair starts with a file nobody holds.
    auto first = open(Access::ReadWrite, c.first);
    ASSERT_TRUE(first);
    // Deny-write lets readers in; on Linux it cannot keep writers out, so ask for reading.
    auto second = open(c.first == Share::DenyWrite ? Access::Read : Access::ReadWrite, c.second);
    EXPECT_EQ(second != nullptr, c.second_opens) << static_cast<int>(c.first) << "/" << static_cast<int>(c.second);
    if (!c.second_opens) {
      EXPECT_EQ(last_error_, os_error::SharingViolation);
    }
  }
}

TEST_F(FileTest, CreatingAFileInUseElsewhereLeavesItWhole) {
  auto holder = open(Access::ReadWrite, Share::Exclusive);
  ASSERT_TRUE(holder);
  int error = 0;
  // Creating normally empties an existing file, so the share check has to come before the
  // truncation.
  EXPECT_FALSE(File::create(path_, Share::Exclusive, error));
  EXPECT_EQ(error, os_error::SharingViolation);
  // The exclusive hold ends first, so it cannot get in the way of reading the contents back.
  holder.reset();
  EXPECT_EQ(folder_.read("TABLE.DBF"), "0123456789");
}

TEST_F(FileTest, ByteRangeLocksConflictBetweenTwoOpens) {
  // Classic POSIX record locks belong to the process and would never conflict between these two
  // opens. The locks tested here have to belong to the open file.
  auto one = open(Access::ReadWrite, Share::Shared);
  auto two = open(Access::ReadWrite, Share::Shared);
  ASSERT_TRUE(one && two);
  const std::uint64_t record5 = kLockBase + 5;
  ASSERT_TRUE(one->lock(record5, 1, LockKind::Exclusive));
  EXPECT_FALSE(two->lock(record5, 1, LockKind::Exclusive));
  EXPECT_EQ(two->last_error(), os_error::LockViolation);
  // The range runs from kLockBase to 2 * kLockBase - 1 and so includes the byte of record 5, which
  // the other open still holds.
  EXPECT_FALSE(two->lock(kLockBase, kLockBase, LockKind::Exclusive)) << "a file lock covers the record";
  EXPECT_TRUE(two->lock(record5 + 1, 1, LockKind::Exclusive)) << "the next record is free";
  ASSERT_TRUE(one->unlock(record5, 1));
  EXPECT_TRUE(two->lock(record5, 1, LockKind::Exclusive));
}

TEST_F(FileTest, SharedLocksAdmitEachOtherButNotAnExclusiveOne) {
  auto one = open(Access::ReadWrite, Share::Shared);
  auto two = open(Access::ReadWrite, Share::Shared);
  ASSERT_TRUE(one && two);
  ASSERT_TRUE(one->lock(kLockBase, 1, LockKind::Shared));
  EXPECT_TRUE(two->lock(kLockBase, 1, LockKind::Shared));
  // The third open has no lock of its own, so it is the shared locks of the other two that refuse
  // it.
  auto three = open(Access::ReadWrite, Share::Shared);
  EXPECT_FALSE(three->lock(kLockBase, 1, LockKind::Exclusive));
}

TEST_F(FileTest, ByteRangeLocksConflictWithAnotherProcess) {
  // The quotes keep paths with spaces whole; each call below appends the offset to try. The
  // probe's exit code is 0 when it gets the lock and 1 when it is refused.
  const std::string probe = "\"" + test::helper_program("lock_probe") + "\" \"" + path_ + "\" ";
  auto holder = open(Access::ReadWrite, Share::Shared);
  ASSERT_TRUE(holder);
  ASSERT_TRUE(holder->lock(kLockBase + 1, 1, LockKind::Exclusive));
  EXPECT_EQ(run_command(probe + std::to_string(kLockBase + 1)), 1) << "the other process is refused";
  EXPECT_EQ(run_command(probe + std::to_string(kLockBase + 2)), 0) << "another record is free";
  // Closing a second descriptor of the same file keeps this one's lock.
  open(Access::Read, Share::Shared).reset();
  // With classic POSIX locks, closing any descriptor of the file would have dropped the lock, and
  // the probe would now give 0.
  EXPECT_EQ(run_command(probe + std::to_string(kLockBase + 1)), 1);
  ASSERT_TRUE(holder->unlock(kLockBase + 1, 1));
  EXPECT_EQ(run_command(probe + std::to_string(kLockBase + 1)), 0);
}

}  // namespace
}  // namespace xb::os
