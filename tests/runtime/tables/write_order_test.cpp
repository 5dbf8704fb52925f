// What reaches the file, and when: a killed process must leave a readable table.
#include <gtest/gtest.h>

#include "table_fixture.hpp"

namespace xb::testing {
namespace {

constexpr std::size_t kHeader = 32 + 32 * 2 + 1;  // one field descriptor each, the end mark
// The deletion flag, CODE and the ten characters that hold a memo's block number: 15 bytes.
constexpr std::size_t kRecord = 1 + 4 + 10;

std::uint32_t count_on_disk(const std::string& path) {
  const std::string data = read_file(path);
  // Reads the low two bytes of the record count, which is enough for counts below 65536.
  return static_cast<unsigned char>(data[4]) | static_cast<unsigned char>(data[5]) << 8;
}

// The memo field gives the table a companion file, w.dbt, next to w.dbf. The tests read both from
// disk while the table is still open, to see what has been written so far.
class WriteOrder : public TableTest {
 protected:
  void SetUp() override {
    path = folder.file("w.dbf");
    call("DBCREATE", {Value(path), Value::array({field("CODE", "C", 4), field("NOTE", "M", 10)})});
  }
  std::string path;
};

TEST_F(WriteOrder, ExclusiveChangesWaitForTheCommitAndTheCountComesLast) {
  use(path);
  for (const char* code : {"A", "B", "C"}) {
    call("DBAPPEND");
    call("FIELDPUT", {Value(1), Value(code)});
  }
  // Nothing blank was written, and the header counts no record that is not on disk.
  EXPECT_EQ(count_on_disk(path), 0u);
  // 97 bytes of header and the end mark: the table as DBCREATE left it, although three records
  // exist in memory.
  EXPECT_EQ(read_file(path).size(), kHeader + 1);
  call("DBCOMMIT");
  const std::string data = read_file(path);
  EXPECT_EQ(count_on_disk(path), 3u);
  // 97 + 3 * 15 + 1 = 143 bytes, so the end mark has moved behind the third record.
  ASSERT_EQ(data.size(), kHeader + 3 * kRecord + 1);
  EXPECT_EQ(data.substr(kHeader, kRecord), " A             ");
  EXPECT_EQ(data.back(), '\x1A');
  // The header's date is the day of the change.
  EXPECT_EQ(data.substr(1, 3), std::string("\x7C\x03\x0F", 3));
}

TEST_F(WriteOrder, TheMemoTextIsOnDiskBeforeTheRecordThatPointsToIt) {
  use(path);
  call("DBAPPEND");
  call("FIELDPUT", {Value(2), Value(std::string(600, 'm'))});
  const std::string memo = read_file(folder.file("w.dbt"));
  // One header block of 512 bytes, then 600 characters of text and two end marks.
  ASSERT_EQ(memo.size(), 512u + 602u);
  EXPECT_EQ(memo.substr(512, 600), std::string(600, 'm'));
  EXPECT_EQ(memo.substr(1112), "\x1A\x1A");
  // The text is on disk while the count is still 0. A process killed here leaves unused memo text,
  // not a record that points to missing text.
  EXPECT_EQ(count_on_disk(path), 0u);
  call("DBCLOSEAREA");
  EXPECT_EQ(count_on_disk(path), 1u);
  // The flag and CODE take the first five bytes. The pointer is block 1, right-aligned, which is
  // the block at byte 512 seen above.
  EXPECT_EQ(read_file(path).substr(kHeader + 5, 10), "         1");
}

TEST_F(WriteOrder, CommitAllReachesAreasBeyondAGap) {
  use(path);
  // Areas 1 and 201 are in use with nothing between them, so a commit that stopped at the first
  // empty area would miss the far table.
  call("DBSELECTAREA", {Value(201)});
  call("DBCREATE", {Value(folder.file("far.dbf")), Value::array({field("X", "C", 1)})});
  call("DBUSEAREA", {Value(false), Value(), Value(folder.file("far.dbf"))});
  call("DBAPPEND");
  call("DBSELECTAREA", {Value(1)});
  call("DBAPPEND");
  call("DBCOMMITALL");
  EXPECT_EQ(count_on_disk(path), 1u);
  EXPECT_EQ(count_on_disk(folder.file("far.dbf")), 1u);
}

TEST_F(WriteOrder, SharedChangesGoOutAtOnce) {
  use(path, true);
  call("DBAPPEND");
  // No commit came before this: in shared use the append itself must update the count, so that
  // other stations can see the record.
  EXPECT_EQ(count_on_disk(path), 1u);
  call("FIELDPUT", {Value(1), Value("Z")});
  call("DBUNLOCK");
  EXPECT_EQ(read_file(path).substr(kHeader, 5), " Z   ");
}

/// One of two processes that append to the same table; does nothing in a normal run.
TEST(TwoProcessesChild, Appends) {
  const char* table = std::getenv("XB_TWO_PROCESSES_TABLE");
  const char* station = std::getenv("XB_TWO_PROCESSES_STATION");
  if (!table || !station) GTEST_SKIP();
  Runtime runtime;
  runtime.error_handler = [&](const ObjectPtr&) -> Value {
    // Every error raises the flag, because the append loop below watches only the flag to decide
    // whether to try again.
    runtime.tables().set_net_error(true);
    return Value(false);
  };
  call("DBUSEAREA", {Value(true), Value(), Value(table), Value(), Value(true)});
  ASSERT_TRUE(call("USED").logical());
  for (int i = 1; i <= 200; ++i) {
    // The append fails while the other process holds the lock, so it is repeated until it
    // succeeds. The unlock at the end of each round gives the other process its turn.
    do call("DBAPPEND");
    while (call("NETERR").logical());
    call("FIELDPUT", {Value(1), Value(station)});
    call("FIELDPUT", {Value(2), Value(i)});
    call("DBUNLOCK");
  }
  call("DBCLOSEALL");
}

TEST(TwoProcesses, AppendToOneTableUnderLocks) {
  Runtime runtime;
  TempFolder folder;
  const std::string table = folder.file("shared.dbf");
  call("DBCREATE", {Value(table), Value::array({field("STATION", "C", 1), field("SEQ", "N", 5)})});
  // The test starts its own program twice through Linux's /proc, with a filter that picks only the
  // child test and variables that keep it from being skipped.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  auto child = [&](const char* station) {
    return "XB_TWO_PROCESSES_TABLE=" + table + " XB_TWO_PROCESSES_STATION=" + station + " " + self +
           " --gtest_filter=TwoProcessesChild.Appends > " + folder.file(station) + ".log 2>&1";
  };
  // A bare wait exits with zero whatever the children returned, so their work is judged by the
  // records read below.
  ASSERT_EQ(std::system((child("A") + " & " + child("B") + " & wait").c_str()), 0);
  call("DBUSEAREA", {Value(true), Value(), Value(table), Value(), Value(false)});
  ASSERT_EQ(call("LASTREC").num(), 400);
  std::map<std::string, int> last;
  for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) {
    const std::string station = call("FIELDGET", {Value(1)}).text();
    const int seq = static_cast<int>(call("FIELDGET", {Value(2)}).num());
    // The stations may interleave in any way, but each one's own numbers must rise by one. A
    // station's entry starts at 0, so its first number must be 1.
    EXPECT_EQ(seq, last[station] + 1) << "station " << station;
    last[station] = seq;
  }
  EXPECT_EQ(last, (std::map<std::string, int>{{"A", 200}, {"B", 200}}));
  call("DBCLOSEALL");
}

}  // namespace
}  // namespace xb::testing
