// Real processes sharing one indexed table: two appending under locks, and one opening the
// table again and again while another appends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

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
  const char* count = std::getenv("XB_TWO_PROCESSES_COUNT");
  const int appends = count ? std::atoi(count) : 200;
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
  for (int i = 1; i <= appends; ++i) {
    do call("DBAPPEND");
    while (call("NETERR").logical());
    call("FIELDPUT", {Value(1), Value(station)});
    call("FIELDPUT", {Value(2), Value(i)});
    call("DBUNLOCK");
  }
  call("DBCLOSEALL");
}

/// An empty shared table with its index, and the command line of a child appending to it.
struct SharedTable {
  TempFolder folder;
  std::string table = folder.file("shared.dbf");

  SharedTable() {
    call("DBCREATE", {Value(table), Value::array({field("STATION", "C", 1), field("SEQ", "N", 5)})});
    call("DBUSEAREA", {Value(true), Value(), Value(table)});
    call("DBCREATEINDEX", {Value(table + ".ntx"), Value("SEQ")});
    call("DBCLOSEALL");
  }

  std::string child(const char* station, int appends = 200) const {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return "XB_TWO_PROCESSES_TABLE=" + table + " XB_TWO_PROCESSES_STATION=" + station +
           " XB_TWO_PROCESSES_COUNT=" + std::to_string(appends) + " " + self +
           " --gtest_filter=TwoProcessesChild.Appends > " + folder.file(station) + ".log 2>&1";
  }
};

TEST(TwoProcesses, AppendToOneIndexedTableUnderLocks) {
  Runtime runtime;
  SharedTable shared;
  const TempFolder& folder = shared.folder;
  const std::string& table = shared.table;
  auto child = [&](const char* station) { return shared.child(station); };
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

// A station opening the table reads its count and then its size: one appending meanwhile
// writes its record before the new count, so the table always opens whole.
TEST(TwoProcesses, TheTableOpensWhileAnotherStationAppends) {
  Runtime runtime;
  std::vector<std::string> errors;
  runtime.error_handler = [&](const ObjectPtr& error) -> Value {
    errors.push_back(error->get("DESCRIPTION").text() + " " + error->get("FILENAME").text());
    return Value(false);
  };
  SharedTable shared;
  const std::string done = shared.folder.file("done");
  ASSERT_EQ(std::system(("(" + shared.child("A", 3000) + "; touch " + done + ") &").c_str()), 0);
  int opens = 0;
  while (!std::filesystem::exists(done) && errors.empty()) {
    try {
      call("DBUSEAREA", {Value(true), Value(), Value(shared.table), Value(), Value(true)});
      call("DBSETINDEX", {Value(shared.table + ".ntx")});
      call("DBCLOSEALL");
    } catch (...) {  // a refused error ends the operation; the handler has noted it
      if (errors.empty()) errors.emplace_back("an exception");
    }
    ++opens;
  }
  while (!std::filesystem::exists(done)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(errors, std::vector<std::string>{}) << "after " << opens << " opens";
  EXPECT_GT(opens, 0);
  EXPECT_EQ(shared.folder.read("A.log").find("FAILED"), std::string::npos) << shared.folder.read("A.log");
}

}  // namespace
}  // namespace xb::testing
