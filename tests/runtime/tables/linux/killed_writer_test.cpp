// A writer killed while it holds a table and its index exclusively leaves the index marked
// out of step; the next exclusive writable open rebuilds it from the table.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "../ntx_support.hpp"
#include "../table_fixture.hpp"

namespace xb::testing {
namespace {

constexpr std::size_t kMarkAt = 1020;

/// The writer that is killed; does nothing in a normal run.
TEST(KilledWriterChild, WritesAndIsKilled) {
  const char* table = std::getenv("XB_KILLED_WRITER_TABLE");
  if (!table) GTEST_SKIP();
  Runtime runtime;
  call("DBUSEAREA", {Value(true), Value(), Value(table)});
  call("DBSETINDEX", {Value(std::string(table) + ".ntx")});
  for (int n = 1; n <= 300; ++n) {
    call("DBAPPEND");
    call("FIELDPUT", {Value(1), Value("K" + std::to_string(n % 37))});
  }
  call("DBGOTO", {Value(1)});
  call("FIELDPUT", {Value(1), Value("MOVED")});
  call("DBGOTO", {Value(2)});
  std::raise(SIGKILL);
}

TEST(KilledWriter, TheMarkedIndexIsRebuiltOnTheNextExclusiveOpen) {
  Runtime runtime;
  TempFolder folder;
  const std::string table = folder.file("k.dbf");
  const std::string index = table + ".ntx";
  call("DBCREATE", {Value(table), Value::array({field("CODE", "C", 6)})});
  call("DBUSEAREA", {Value(true), Value(), Value(table)});
  call("DBAPPEND");
  call("FIELDPUT", {Value(1), Value("FIRST")});
  call("DBCREATEINDEX", {Value(index), Value("CODE")});
  call("DBCLOSEALL");

  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string child = "XB_KILLED_WRITER_TABLE=" + table + " " + self +
                            " --gtest_filter=KilledWriterChild.WritesAndIsKilled > " + folder.file("child.log") +
                            " 2>&1";
  ASSERT_NE(std::system(child.c_str()), 0);  // killed
  ASSERT_NE(test::read_bytes(index).at(kMarkAt), 0) << "the killed writer's index is marked";

  // What the index must hold, from the table the writer left.
  call("DBUSEAREA", {Value(true), Value(), Value(table)});
  std::vector<NtxEntry> expected;
  for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP"))
    expected.push_back({call("FIELDGET", {Value(1)}).text(), static_cast<std::uint32_t>(call("RECNO").num())});
  std::sort(expected.begin(), expected.end(),
            [](const NtxEntry& a, const NtxEntry& b) { return std::tie(a.key, a.record) < std::tie(b.key, b.record); });
  ASSERT_NE(test::walk_ntx(index).entries, expected) << "the index went ahead of the table";

  call("DBSETINDEX", {Value(index)});
  EXPECT_EQ(test::read_bytes(index).at(kMarkAt), 0);
  call("DBCLOSEALL");
  const test::NtxWalk walk = test::walk_ntx(index);
  EXPECT_EQ(walk.fault, "");
  EXPECT_EQ(walk.entries, expected);
}

}  // namespace
}  // namespace xb::testing
