// Two opens of one indexed table in this process behave as two stations would: each sees
// the other's index changes, and an update waits for the index lock.
#include <gtest/gtest.h>

#include "ntx_support.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "table_fixture.hpp"

namespace xb::testing {
namespace {

// Both stations are work areas of one runtime, under the aliases A and B, and the table functions
// act on the selected one. Each test therefore selects a station before it acts for it.
class IndexSharing : public TableTest {
 protected:
  // The index is built while one area has the table, and everything is closed before the two
  // shared opens.
  void SetUp() override {
    call("DBCREATE", {Value(folder.file("s.dbf")), Value::array({field("CODE", "C", 4)})});
    use(folder.file("s.dbf"));
    call("DBCREATEINDEX", {Value(folder.file("s")), Value("CODE")});
    call("DBCLOSEALL");
    for (const char* station : {"A", "B"}) {
      use(folder.file("s.dbf"), true, false, station);
      call("DBSETINDEX", {Value(folder.file("s"))});
    }
  }
  void select(const char* alias) { call("DBSELECTAREA", {Value(alias)}); }
  bool seek(const char* key) { return call("DBSEEK", {Value(key)}).logical(); }
  // The current record must already be locked, by the append that made it or by RLOCK. The other
  // station is expected to see the new key once the lock is released.
  void write_code(const char* code) {
    call("FIELDPUT", {Value(1), Value(code)});
    call("DBUNLOCK");
  }
};

TEST_F(IndexSharing, AStationSeesAnothersIndexChanges) {
  select("A");
  call("DBAPPEND");
  write_code("K1");
  select("B");
  ASSERT_TRUE(seek("K1"));
  EXPECT_EQ(call("RECNO").num(), 1);
  // Station A appended this record and has released it, so B needs a lock of its own to change it.
  ASSERT_TRUE(call("RLOCK").logical());
  write_code("K2");
  call("DBAPPEND");
  write_code("K0");
  select("A");
  EXPECT_FALSE(seek("K1"));
  EXPECT_TRUE(seek("K2"));
  std::vector<double> order;
  for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) order.push_back(call("RECNO").num());
  // Record 2 holds K0 and record 1 holds K2, so key order is the reverse of record order.
  EXPECT_EQ(order, (std::vector<double>{2, 1}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(IndexSharing, AnUpdateWaitsForTheIndexLock) {
  // Another station holds the index lock; the error handler is asked until it is let go.
  auto holder = NtxFile::open(folder.file("s.NTX"), os::Access::ReadWrite, os::Share::Shared, {});
  ASSERT_TRUE(holder->lock());
  runtime.error_handler = [&](const ObjectPtr& error) -> Value {
    errors.push_back(static_cast<ErrorCode>(error->get("GENCODE").num()));
    // Returning true asks for another try, so the lock has to be released first or the handler
    // would be called again. The single error expected below shows that the second try succeeded.
    holder->unlock();
    return Value(true);
  };
  select("A");
  call("DBAPPEND");
  write_code("K1");
  EXPECT_EQ(errors, std::vector{ErrorCode::Lock});
  select("B");
  EXPECT_TRUE(seek("K1"));
  holder.reset();
  call("DBCLOSEALL");
  EXPECT_EQ(test::walk_ntx(folder.file("s.NTX")).entries, (std::vector<NtxEntry>{{"K1  ", 1}}));
}

TEST_F(IndexSharing, AnIndexHeldExclusivelyElsewhereSetsTheNetworkErrorFlag) {
  // Both stations must let go of the index first, or the exclusive open below could not succeed.
  call("DBCLOSEALL");
  auto holder = NtxFile::open(folder.file("s.NTX"), os::Access::ReadWrite, os::Share::Exclusive, {});
  use(folder.file("s.dbf"), true);
  call("DBSETINDEX", {Value(folder.file("s"))});
  EXPECT_TRUE(call("NETERR").logical());
  // Order 0 means that no index is in use.
  EXPECT_EQ(call("INDEXORD").num(), 0);
  ASSERT_EQ(errors, std::vector{ErrorCode::Open});
  EXPECT_EQ(os_codes.back(), os_error::SharingViolation);
  holder.reset();
  call("DBSETINDEX", {Value(folder.file("s"))});  // the caller's retry gets in
  EXPECT_FALSE(call("NETERR").logical());
  EXPECT_EQ(call("INDEXORD").num(), 1);
}

}  // namespace
}  // namespace xb::testing
