// The record pointer over deleted records and filters; locate, continue and DBEVAL.
#include <gtest/gtest.h>

#include "table_fixture.hpp"

namespace xb::testing {
namespace {

// Checks how the record pointer moves over a table of six records, two of them marked deleted, by
// calling the table functions by name as a program would. SetUp fills the table so that N equals
// the record number, which lets n() tell where the pointer stands. The helpers forward and
// backward walk the work area and collect the numbers they meet, and condition turns a C++
// predicate into a block that reads the current record. Pointer, filter and the deleted setting
// live on between calls, so each step in a test builds on the one before.
class Navigation : public TableTest {
 protected:
  /// Records 1 to 6 with N = the record number; records 2 and 5 deleted.
  void SetUp() override {
    call("DBCREATE", {Value(folder.file("n.dbf")), Value::array({field("N", "N", 3)})});
    use(folder.file("n.dbf"));
    for (int n = 1; n <= 6; ++n) {
      call("DBAPPEND");
      call("FIELDPUT", {Value(1), Value(n)});
      // The append leaves the pointer on the new record, so the delete marks that record and no
      // other.
      if (n == 2 || n == 5) call("DBDELETE");
    }
  }
  int n() { return static_cast<int>(call("FIELDGET", {Value(1)}).num()); }
  Value condition(const std::function<bool(int)>& test) {
    // The block holds its own copy of the test but reads the field only when called, so it judges
    // the record current at that moment.
    return make_block([this, test](Args) { return Value(test(n())); });
  }
  /// The records visited from the top to the end.
  std::vector<int> forward() {
    std::vector<int> seen;
    for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) seen.push_back(n());
    return seen;
  }
  std::vector<int> backward() {
    std::vector<int> seen;
    // Skipping back from the first record sets BOF but leaves the pointer on that record, so the
    // loop has to ask BOF; the number alone would not show the end.
    for (call("DBGOBOTTOM"); !call("BOF").logical(); call("DBSKIP", {Value(-1)})) seen.push_back(n());
    return seen;
  }
};

TEST_F(Navigation, HiddenDeletedRecordsAndFiltersAreSkippedBothWays) {
  EXPECT_EQ(forward(), (std::vector{1, 2, 3, 4, 5, 6}));
  runtime.settings.deleted = true;
  EXPECT_EQ(forward(), (std::vector{1, 3, 4, 6}));
  EXPECT_EQ(backward(), (std::vector{6, 4, 3, 1}));
  // The filter works together with the deleted setting: 1, 3, 4 and 6 are left, and the filter
  // takes out 3 and 6.
  call("DBSETFILTER", {condition([](int v) { return v % 3 != 0; }), Value("N % 3 != 0")});
  EXPECT_EQ(call("DBFILTER").text(), "N % 3 != 0");
  EXPECT_EQ(forward(), (std::vector{1, 4}));
  EXPECT_EQ(backward(), (std::vector{4, 1}));
  call("DBCLEARFILTER");
  EXPECT_EQ(call("DBFILTER").text(), "");
  // Clearing the filter does not bring back 2 and 5, as the deleted setting is still on.
  EXPECT_EQ(forward().size(), 4u);
}

TEST_F(Navigation, TheEndsOfTheTable) {
  call("DBGOBOTTOM");
  call("DBSKIP");
  EXPECT_TRUE(call("EOF").logical());
  EXPECT_EQ(call("RECNO").num(), 7);  // the phantom record past the end
  EXPECT_EQ(call("FIELDGET", {Value(1)}).num(), 0);
  // One step back from phantom record 7 lands on the last real record.
  call("DBSKIP", {Value(-1)});
  EXPECT_EQ(n(), 6);
  call("DBGOTOP");
  call("DBSKIP", {Value(-1)});
  EXPECT_TRUE(call("BOF").logical());
  EXPECT_EQ(n(), 1);
  call("DBSKIP", {Value(10)});
  EXPECT_TRUE(call("EOF").logical());
  call("DBGOTO", {Value(99)});
  EXPECT_TRUE(call("EOF").logical());
  // No visible record: both ends at once.
  call("DBSETFILTER", {condition([](int) { return false; })});
  call("DBGOTOP");
  EXPECT_TRUE(call("EOF").logical());
  EXPECT_TRUE(call("BOF").logical());
}

TEST_F(Navigation, LocateAndContinueHonourScopeAndHiddenRecords) {
  runtime.settings.deleted = true;
  call("__DBLOCATE", {condition([](int v) { return v >= 2; })});
  EXPECT_TRUE(call("FOUND").logical());
  // Record 2 also meets the condition but is deleted and hidden, so the first hit is 3.
  EXPECT_EQ(n(), 3);
  call("__DBCONTINUE");
  EXPECT_EQ(n(), 4);
  call("__DBCONTINUE");
  EXPECT_EQ(n(), 6);
  call("__DBCONTINUE");
  EXPECT_FALSE(call("FOUND").logical());
  EXPECT_TRUE(call("EOF").logical());
  // A while condition stops the search where it fails.
  call("DBGOTOP");
  // Given a while condition, the search begins at the current record, hence the move to the top.
  // It passes 1 and 3 and stops at 4, where v < 4 fails, before it can reach 6.
  call("__DBLOCATE", {condition([](int v) { return v == 6; }), condition([](int v) { return v < 4; })});
  EXPECT_FALSE(call("FOUND").logical());
  EXPECT_EQ(n(), 4);
}

TEST_F(Navigation, EvaluationVisitsTheScope) {
  struct Case {
    const char* name;
    std::vector<Value> scope;  // for, while, next, record, rest
    // The start differs from 1 to show which scopes rewind: "all" and "for" begin at the top
    // although the pointer is on 4, while "next two" and "rest" begin at 3.
    int start;
    std::vector<int> visited;
  };
  auto even = condition([](int v) { return v % 2 == 0; });
  auto below5 = condition([](int v) { return v < 5; });
  const std::vector<Case> cases = {
      {"all", {}, 4, {1, 2, 3, 4, 5, 6}},
      {"for", {even}, 4, {2, 4, 6}},
      {"while from here", {Value(), below5}, 3, {3, 4}},
      {"next two", {Value(), Value(), Value(2)}, 3, {3, 4}},
      {"one record", {Value(), Value(), Value(), Value(5)}, 1, {5}},
      {"rest", {even, Value(), Value(), Value(), Value(true)}, 3, {4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> visited;
    call("DBGOTO", {Value(c.start)});
    std::vector<Value> args = {make_block([&](Args) {
      visited.push_back(n());
      return Value();
    })};
    args.insert(args.end(), c.scope.begin(), c.scope.end());
    call("DBEVAL", args);
    EXPECT_EQ(visited, c.visited);
  }
}

TEST_F(Navigation, StructureAndFieldsByName) {
  const Value structure = call("DBSTRUCT");
  ASSERT_EQ(structure.items().size(), 1u);
  EXPECT_EQ(structure.items()[0].items()[0].text(), "N");
  EXPECT_EQ(structure.items()[0].items()[2].num(), 3);
  EXPECT_EQ(call("FIELDPOS", {Value("n")}).num(), 1);
  EXPECT_EQ(call("FIELDNAME", {Value(1)}).text(), "N");
  EXPECT_EQ(call("FCOUNT").num(), 1);
  EXPECT_EQ(call("ALIAS").text(), "N");
  EXPECT_EQ(call("SELECT", {Value("n")}).num(), 1);
  // A number too wide or of the wrong type is refused and leaves the field alone.
  call("DBGOTO", {Value(1)});
  // N is three digits wide, so 999 would be the largest value to fit.
  call("FIELDPUT", {Value(1), Value(1000)});
  call("FIELDPUT", {Value(1), Value("x")});
  EXPECT_EQ(errors, (std::vector{ErrorCode::DataWidth, ErrorCode::DataType}));
  EXPECT_EQ(n(), 1);
}

TEST_F(Navigation, ZapEmptiesTableAndMemo) {
  call("__DBZAP");
  EXPECT_EQ(call("LASTREC").num(), 0);
  EXPECT_TRUE(call("EOF").logical());
  // Reopening proves that the count of zero is in the file and not just in the open area.
  call("DBCLOSEALL");
  use(folder.file("n.dbf"));
  EXPECT_EQ(call("LASTREC").num(), 0);
}

}  // namespace
}  // namespace xb::testing
