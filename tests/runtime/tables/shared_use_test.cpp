// Two opens of one table in this process behave as two stations would.
#include <gtest/gtest.h>

#include "table_fixture.hpp"

namespace xb::testing {
namespace {

// Each test opens the one table under the aliases A and B, one work area per station, and switches
// between them with select. The table starts with no records, so a test that needs one appends it
// first.
class SharedUse : public TableTest {
 protected:
  void SetUp() override {
    call("DBCREATE", {Value(folder.file("stock.dbf")), Value::array({field("CODE", "C", 6), field("QTY", "N", 5)})});
  }
  void select(const char* alias) { call("DBSELECTAREA", {Value(alias)}); }
  double qty() { return call("FIELDGET", {Value(2)}).num(); }
};

TEST_F(SharedUse, AnExclusiveOpenKeepsTheSecondOutWithTheNetworkErrorFlag) {
  use(folder.file("stock.dbf"), false, false, "A");
  use(folder.file("stock.dbf"), true, false, "B");
  EXPECT_TRUE(call("NETERR").logical());
  EXPECT_FALSE(call("USED").logical());
  // Exactly one error, from the refused open. The check must stop the test on failure, because the
  // next lines call back() on lists that would otherwise be empty.
  ASSERT_EQ(errors, std::vector{ErrorCode::Open});
  EXPECT_EQ(os_codes.back(), os_error::SharingViolation);
  EXPECT_EQ(filenames.back(), folder.file("stock.dbf"));
  // A shared open is kept out by an exclusive one too, and gets in once it is closed.
  call("DBCLOSEALL");
  use(folder.file("stock.dbf"), true, false, "A");
  use(folder.file("stock.dbf"), false, false, "B");
  EXPECT_FALSE(call("USED").logical());
  // Now both opens are shared, so B gets in. The fixture's handler only ever sets the
  // network-error flag, so finding it false below shows that a successful open clears it.
  use(folder.file("stock.dbf"), true, false, "B");
  EXPECT_TRUE(call("USED").logical());
  EXPECT_FALSE(call("NETERR").logical());
}

TEST_F(SharedUse, AStationSeesWhatAnotherAppendedAndWrote) {
  use(folder.file("stock.dbf"), true, false, "A");
  use(folder.file("stock.dbf"), true, false, "B");
  select("A");
  call("DBAPPEND");  // locked by the append itself
  call("FIELDPUT", {Value(1), Value("X1")});
  call("FIELDPUT", {Value(2), Value(7)});
  call("DBUNLOCK");
  select("B");
  // B opened the table while it was empty, so a count of 1 cannot come from what it read at the
  // open.
  EXPECT_EQ(call("LASTREC").num(), 1);
  call("DBGOTOP");
  EXPECT_EQ(qty(), 7);
  ASSERT_TRUE(call("RLOCK").logical());
  call("FIELDPUT", {Value(2), Value(8)});
  // The commit writes the 8 but keeps B's lock, which is why A's RLOCK fails next while A can
  // still read the new value.
  call("DBCOMMIT");
  select("A");
  EXPECT_FALSE(call("RLOCK").logical());  // B holds it
  // A skip of zero stays on the same record and lets A pick up what B wrote.
  call("DBSKIP", {Value(0)});
  EXPECT_EQ(qty(), 8);
  // A refused RLOCK answers false without raising an error.
  EXPECT_TRUE(errors.empty());
}

TEST_F(SharedUse, WritingARecordLeavesTheRecordAppendedAfterItWhole) {
  use(folder.file("stock.dbf"), true, false, "A");
  use(folder.file("stock.dbf"), true, false, "B");
  select("A");
  call("DBAPPEND");
  select("B");
  call("DBAPPEND");  // after A's record, which A has not written yet
  call("FIELDPUT", {Value(1), Value("B1")});
  call("DBUNLOCK");
  select("A");
  // A writes record 1 when record 2 is already in the file. An end-of-file mark put behind A's
  // record would land on the first byte of B's.
  call("FIELDPUT", {Value(1), Value("A1")});
  call("DBUNLOCK");
  call("DBCLOSEALL");

  const std::string bytes = folder.read("stock.dbf");
  // The casts to unsigned char keep bytes from 0x80 up from turning negative where char is signed.
  const auto u16 = [&bytes](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
  };
  // The header stores its own length at byte 8 and the record length at byte 10. A record here is
  // 1 + 6 + 5 = 12 bytes, so the file is the header, 24 bytes and the end mark.
  const std::size_t first = u16(8), length = u16(10);
  ASSERT_EQ(bytes.size(), first + 2 * length + 1);
  // The leading blank is the deletion flag of a record that is not deleted.
  EXPECT_EQ(bytes.substr(first, 3), " A1");
  EXPECT_EQ(bytes.substr(first + length, 3), " B1") << "no end-of-file mark over the second record";
  EXPECT_EQ(bytes.back(), '\x1a');
}

TEST_F(SharedUse, WritingWithoutALockIsAnErrorAndChangesNothing) {
  // An exclusive open needs no locks, so the starting value of 1 goes in without an error.
  call("DBUSEAREA", {Value(true), Value(), Value(folder.file("stock.dbf")), Value("A"), Value(false)});
  call("DBAPPEND");
  call("FIELDPUT", {Value(2), Value(1)});
  call("DBCLOSEALL");
  use(folder.file("stock.dbf"), true, false, "A");
  call("FIELDPUT", {Value(2), Value(5)});
  call("DBDELETE");
  // One error for the FIELDPUT and one for the DBDELETE; neither may touch the record.
  EXPECT_EQ(errors, (std::vector{ErrorCode::Unlocked, ErrorCode::Unlocked}));
  EXPECT_EQ(qty(), 1);
  EXPECT_FALSE(call("DELETED").logical());
  // The file lock lets every record be written.
  ASSERT_TRUE(call("FLOCK").logical());
  call("FIELDPUT", {Value(2), Value(5)});
  EXPECT_EQ(qty(), 5);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(SharedUse, LocksOfOneStationStopTheOther) {
  use(folder.file("stock.dbf"), true, false, "A");
  call("DBAPPEND");
  call("DBAPPEND", {Value(false)});  // keeps the lock of the first
  use(folder.file("stock.dbf"), true, false, "B");
  call("DBGOTO", {Value(1)});
  // A holds the locks of both records, so B can lock neither of them, nor the whole file while
  // either is locked.
  EXPECT_FALSE(call("RLOCK").logical());
  EXPECT_FALSE(call("FLOCK").logical());
  call("DBGOTO", {Value(2)});
  EXPECT_FALSE(call("RLOCK").logical());
  select("A");
  call("DBUNLOCK");
  select("B");
  ASSERT_TRUE(call("FLOCK").logical());
  // While B holds the table, A cannot append: the append-lock error sets the flag.
  select("A");
  call("DBAPPEND");
  EXPECT_TRUE(call("NETERR").logical());
  // The whole list is compared, so this also shows that the refused RLOCK and FLOCK calls above
  // raised no errors.
  EXPECT_EQ(errors, std::vector{ErrorCode::AppendLock});
  EXPECT_EQ(call("LASTREC").num(), 2);
  EXPECT_FALSE(call("RLOCK").logical());
}

TEST_F(SharedUse, AReadOnlyTableTakesNoChanges) {
  call("DBUSEAREA", {Value(true), Value(), Value(folder.file("stock.dbf")), Value("A"), Value(false)});
  call("DBAPPEND");
  call("DBCLOSEALL");
  // Taken after the close and compared after another close, so a write delayed until closing would
  // show, as would a change to the header alone.
  const std::string before = read_file(folder.file("stock.dbf"));
  use(folder.file("stock.dbf"), true, true, "A");
  call("FIELDPUT", {Value(2), Value(5)});
  call("DBAPPEND");
  call("DBCLOSEALL");
  EXPECT_EQ(errors, (std::vector{ErrorCode::ReadOnly, ErrorCode::ReadOnly}));
  EXPECT_EQ(read_file(folder.file("stock.dbf")), before);
}

}  // namespace
}  // namespace xb::testing
