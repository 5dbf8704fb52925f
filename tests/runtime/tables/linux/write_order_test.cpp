// What reaches the file, and when: a killed process must leave a readable table. The tests
// read the file while the table holds it exclusively, which only Linux lets another reader do.
#include <gtest/gtest.h>

#include "../table_fixture.hpp"

namespace xb::testing {
namespace {

constexpr std::size_t kHeader = 32 + 32 * 2 + 1;  // one field descriptor each, the end mark
constexpr std::size_t kRecord = 1 + 4 + 10;

std::uint32_t count_on_disk(const std::string& path) {
  const std::string data = read_file(path);
  return static_cast<unsigned char>(data[4]) | static_cast<unsigned char>(data[5]) << 8;
}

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
  EXPECT_EQ(read_file(path).size(), kHeader + 1);
  call("DBCOMMIT");
  const std::string data = read_file(path);
  EXPECT_EQ(count_on_disk(path), 3u);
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
  ASSERT_EQ(memo.size(), 512u + 602u);
  EXPECT_EQ(memo.substr(512, 600), std::string(600, 'm'));
  EXPECT_EQ(memo.substr(1112), "\x1A\x1A");
  EXPECT_EQ(count_on_disk(path), 0u);
  call("DBCLOSEAREA");
  EXPECT_EQ(count_on_disk(path), 1u);
  EXPECT_EQ(read_file(path).substr(kHeader + 5, 10), "         1");
}

TEST_F(WriteOrder, CommitAllReachesAreasBeyondAGap) {
  use(path);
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
  EXPECT_EQ(count_on_disk(path), 1u);
  call("FIELDPUT", {Value(1), Value("Z")});
  call("DBUNLOCK");
  EXPECT_EQ(read_file(path).substr(kHeader, 5), " Z   ");
}

}  // namespace
}  // namespace xb::testing
