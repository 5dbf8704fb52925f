// An exclusive writer marks an index out of step while table and index differ on the disk,
// and the next exclusive writable open rebuilds a marked index.
#include <gtest/gtest.h>

#include "runtime/os/platform.hpp"

#include "ntx_support.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "table_fixture.hpp"

namespace xb::testing {
namespace {

/// The spare header byte that holds the mark.
constexpr std::size_t kMarkAt = 1020;

class OutOfStep : public TableTest {
 protected:
  void SetUp() override {
    call("DBCREATE", {Value(folder.file("t.dbf")), Value::array({field("CODE", "C", 4)})});
    use(folder.file("t.dbf"));
    for (const char* code : {"C", "A", "B"}) {
      call("DBAPPEND");
      call("FIELDPUT", {Value(1), Value(code)});
    }
    call("DBCREATEINDEX", {Value(folder.file("t")), Value("CODE")});
  }
  bool marked() { return test::read_bytes(folder.file("t.NTX")).at(kMarkAt) != 0; }
  void append(const char* code) {
    call("DBAPPEND");
    call("FIELDPUT", {Value(1), Value(code)});
    call("DBUNLOCK");
  }
  void reopen(bool shared, bool read_only) {
    call("DBCLOSEALL");
    use(folder.file("t.dbf"), shared, read_only);
    call("DBSETINDEX", {Value(folder.file("t"))});
  }
};

TEST_F(OutOfStep, TheMarkStandsFromTheFirstChangeUntilBothAreOnTheDisk) {
  if (os::is_windows) GTEST_SKIP() << "the mark is read from outside while the table holds the index exclusively";
  EXPECT_FALSE(marked());
  append("D");
  EXPECT_TRUE(marked());
  call("DBCOMMIT");
  EXPECT_FALSE(marked());
  call("DBGOTOP");  // moving changes nothing
  EXPECT_FALSE(marked());
  append("E");
  EXPECT_TRUE(marked());
  call("DBCLOSEALL");
  EXPECT_FALSE(marked());
  // A shared writer never marks: other stations keep the index up with it.
  reopen(true, false);
  append("F");
  EXPECT_FALSE(marked());
  EXPECT_TRUE(errors.empty());
}

TEST_F(OutOfStep, AMarkedIndexIsRebuiltOnlyByAnExclusiveWritableOpen) {
  if (os::is_windows) GTEST_SKIP() << "the mark is read from outside while the table holds the index exclusively";
  call("DBCLOSEALL");
  // What a writer killed after changing the index and before writing the table leaves.
  {
    auto index = NtxFile::open(folder.file("t.NTX"), os::Access::ReadWrite, os::Share::Exclusive, {});
    index->mark_out_of_step();
    ASSERT_TRUE(index->remove({"A   ", 2}));
    ASSERT_TRUE(index->insert({"Z   ", 9}));
  }
  const std::vector<NtxEntry> in_step{{"A   ", 2}, {"B   ", 3}, {"C   ", 1}};
  for (const bool shared : {true, false}) {
    reopen(shared, !shared);
    EXPECT_FALSE(call("DBSEEK", {Value("A")}).logical());
    EXPECT_TRUE(marked());
  }
  reopen(false, false);
  EXPECT_FALSE(marked());
  EXPECT_TRUE(call("DBSEEK", {Value("A")}).logical());
  EXPECT_EQ(test::walk_ntx(folder.file("t.NTX")).entries, in_step);
  EXPECT_TRUE(errors.empty());
}

// A program's error handler may end the program from inside the failing write, closing every
// table there (the framework's does). What the area held then never reaches the disk: the
// table keeps agreeing with its index, and it refuses further writes.
TEST_F(OutOfStep, AnErrorInsideTheIndexUpdateLeavesTableAndIndexAgreeing) {
  struct ProgramEnded {};
  call("DBCLOSEALL");
  runtime.functions.add_native("CHECKED", [](Args args) {
    if (args[0].text() == "BAD ") raise_error(ErrorInfo::limit("CHECKED", "refused key"));
    return args[0];
  });
  use(folder.file("t.dbf"));
  call("DBCREATEINDEX", {Value(folder.file("t")), Value("CHECKED(CODE)")});
  runtime.error_handler = [](const ObjectPtr&) -> Value {
    call("DBCOMMITALL");
    call("DBCLOSEALL");
    throw ProgramEnded{};
  };
  call("DBAPPEND");
  call("FIELDPUT", {Value(1), Value("BAD")});
  EXPECT_THROW(call("DBCOMMIT"), ProgramEnded);

  runtime.error_handler = nullptr;
  reopen(false, true);
  EXPECT_EQ(call("RECCOUNT").num(), 3);
  call("DBCLOSEALL");  // Windows lets nobody read the index while the table holds it
  EXPECT_FALSE(marked());
  EXPECT_EQ(test::walk_ntx(folder.file("t.NTX")).entries.size(), 3u);
}

}  // namespace
}  // namespace xb::testing
