// Two real processes appending to one shared indexed table under locks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "../ntx_support.hpp"
#include "../table_fixture.hpp"
#include "runtime/tables/ntx_file.hpp"

namespace xb::testing {
namespace {

/// One of two processes that append to the same table; does nothing in a normal run.
TEST(TwoProcessesChild, Appends) {
  const char* table = std::getenv("XB_TWO_PROCESSES_TABLE");
  const char* station = std::getenv("XB_TWO_PROCESSES_STATION");
  if (!table || !station) GTEST_SKIP();
  Runtime runtime;
  // As the framework's handler does: a lock is tried again, a refused append sets NETERR.
  runtime.error_handler = [&](const ObjectPtr& error) -> Value {
    if (static_cast<ErrorCode>(error->get("GENCODE").num()) == ErrorCode::Lock) return Value(true);
    runtime.tables().set_net_error(true);
    return Value(false);
  };
  call("DBUSEAREA", {Value(true), Value(), Value(table), Value(), Value(true)});
  ASSERT_TRUE(call("USED").logical());
  call("DBSETINDEX", {Value(std::string(table) + ".ntx")});
  ASSERT_EQ(call("INDEXORD").num(), 1);
  for (int i = 1; i <= 200; ++i) {
    do call("DBAPPEND");
    while (call("NETERR").logical());
    call("FIELDPUT", {Value(1), Value(station)});
    call("FIELDPUT", {Value(2), Value(i)});
    call("DBUNLOCK");
  }
  call("DBCLOSEALL");
}

TEST(TwoProcesses, AppendToOneIndexedTableUnderLocks) {
  Runtime runtime;
  TempFolder folder;
  const std::string table = folder.file("shared.dbf");
  call("DBCREATE", {Value(table), Value::array({field("STATION", "C", 1), field("SEQ", "N", 5)})});
  call("DBUSEAREA", {Value(true), Value(), Value(table)});
  call("DBCREATEINDEX", {Value(table + ".ntx"), Value("SEQ")});
  call("DBCLOSEALL");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  auto child = [&](const char* station) {
    return "XB_TWO_PROCESSES_TABLE=" + table + " XB_TWO_PROCESSES_STATION=" + station + " " + self +
           " --gtest_filter=TwoProcessesChild.Appends > " + folder.file(station) + ".log 2>&1";
  };
  // Both children must end well: a failed child shows its log.
  const std::string both = child("A") + " & a=$!; " + child("B") + " & b=$!; wait $a && wait $b";
  ASSERT_EQ(std::system(both.c_str()), 0) << folder.read("A.log") << folder.read("B.log");
  call("DBUSEAREA", {Value(true), Value(), Value(table), Value(), Value(false)});
  ASSERT_EQ(call("LASTREC").num(), 400);
  std::map<std::string, int> last;
  for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) {
    const std::string station = call("FIELDGET", {Value(1)}).text();
    const int seq = static_cast<int>(call("FIELDGET", {Value(2)}).num());
    EXPECT_EQ(seq, last[station] + 1) << "station " << station;
    last[station] = seq;
  }
  EXPECT_EQ(last, (std::map<std::string, int>{{"A", 200}, {"B", 200}}));
  // Each record's key went into the index once, among the keys in order.
  call("DBSETINDEX", {Value(table + ".ntx")});
  std::vector<NtxEntry> expected;
  for (call("DBSETORDER", {Value(0)}), call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP"))
    expected.push_back(
        {encode_key(call("FIELDGET", {Value(2)}), 5, 0), static_cast<std::uint32_t>(call("RECNO").num())});
  std::sort(expected.begin(), expected.end(),
            [](const NtxEntry& a, const NtxEntry& b) { return std::tie(a.key, a.record) < std::tie(b.key, b.record); });
  call("DBCLOSEALL");
  const test::NtxWalk walk = test::walk_ntx(table + ".ntx");
  EXPECT_EQ(walk.fault, "");
  EXPECT_EQ(walk.entries, expected);
}

}  // namespace
}  // namespace xb::testing
