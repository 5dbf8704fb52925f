// Indexes of a work area: orders, seek, skipping in index order over hidden records and
// filters, keys kept up on change, and the functions that open, create and rebuild them.
#include <gtest/gtest.h>

#include "ntx_support.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "runtime/values/code_pages.hpp"
#include "runtime/values/text.hpp"
#include "table_fixture.hpp"

namespace xb::testing {
namespace {

struct Row {
  const char* code;
  double qty;
};

// Record numbers 1 to 7; CODE orders B10 B20 C1 C1 D5 X9 Z, QTY orders -12.5 -3 0 2 7.5 40 100.
constexpr Row kRows[] = {{"X9", 7.5}, {"C1", -3}, {"B20", 100}, {"C1", 0}, {"Z", -12.5}, {"B10", 2}, {"D5", 40}};

class Indexes : public TableTest {
 protected:
  void SetUp() override {
    call("DBCREATE", {Value(folder.file("goods.dbf")),
                      Value::array({field("CODE", "C", 6), field("QTY", "N", 6, 1), field("DAY", "D", 8)})});
    use(folder.file("goods.dbf"));
    for (const Row& row : kRows) {
      call("DBAPPEND");
      call("FIELDPUT", {Value(1), Value(row.code)});
      call("FIELDPUT", {Value(2), Value(row.qty)});
    }
    call("DBCREATEINDEX", {Value(folder.file("code")), Value("CODE")});
  }

  std::string code() { return std::string(trim(call("FIELDGET", {Value(1)}).text())); }
  long recno() { return static_cast<long>(call("RECNO").num()); }
  std::vector<long> forward() {
    std::vector<long> seen;
    for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) seen.push_back(recno());
    return seen;
  }
  std::vector<long> backward() {
    std::vector<long> seen;
    for (call("DBGOBOTTOM"); !call("BOF").logical(); call("DBSKIP", {Value(-1)})) seen.push_back(recno());
    return seen;
  }
  bool seek(Value key, Value soft = Value(), Value last = Value()) {
    return call("DBSEEK", {std::move(key), std::move(soft), std::move(last)}).logical();
  }
  /// The record and FOUND() after a seek; 0 for the end of the table.
  std::pair<long, bool> seek_result(Value key, Value soft = Value(), Value last = Value()) {
    const bool found = seek(std::move(key), std::move(soft), std::move(last));
    EXPECT_EQ(found, call("FOUND").logical());
    return {call("EOF").logical() ? 0 : recno(), found};
  }
};

TEST_F(Indexes, SkippingFollowsTheControllingOrderBothWays) {
  EXPECT_EQ(call("INDEXORD").num(), 1);
  EXPECT_EQ(call("INDEXKEY", {Value(0)}).text(), "CODE");
  EXPECT_EQ(forward(), (std::vector<long>{6, 3, 2, 4, 7, 1, 5}));  // equal keys in record order
  EXPECT_EQ(backward(), (std::vector<long>{5, 1, 7, 4, 2, 3, 6}));
  // From a record reached by number, the order goes on from that record's key.
  call("DBGOTO", {Value(2)});
  call("DBSKIP", {Value(2)});
  EXPECT_EQ(recno(), 7);
  call("DBSKIP", {Value(-10)});
  EXPECT_TRUE(call("BOF").logical());
  EXPECT_EQ(recno(), 6);
  // Natural order again, and an order that does not exist gives the natural order too.
  call("DBSETORDER", {Value(0)});
  EXPECT_EQ(forward(), (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));
  call("DBSETORDER", {Value(3)});
  EXPECT_EQ(call("INDEXORD").num(), 0);
  EXPECT_EQ(call("INDEXKEY", {Value(0)}).text(), "");
  EXPECT_TRUE(errors.empty());
}

TEST_F(Indexes, HardAndSoftSeek) {
  struct Case {
    const char* key;
    Value soft;
    long record;  // 0: at the end
    bool found;
  };
  const Case cases[] = {
      {"C1", Value(), 2, true},       // the first of equal keys
      {"B", Value(), 6, true},        // a prefix finds the first key that begins with it
      {"B20   ", Value(), 3, true},   // a whole key, padded
      {"C2", Value(), 0, false},      // hard: to the end
      {"C2", Value(true), 7, false},  // soft: the next key
      {"ZZ", Value(true), 0, false},  // soft past the last key: to the end
      {"", Value(), 6, true},         // the empty key begins every key
      {"A", Value(true), 6, false},   // soft before the first key
      {"B20   X", Value(), 3, true},  // cut to the key size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(seek_result(Value(c.key), c.soft), std::make_pair(c.record, c.found));
  }
  // SET SOFTSEEK stands for a missing soft argument; lLast finds the last of equal keys.
  runtime.settings.soft_seek = true;
  EXPECT_EQ(seek_result(Value("C2")), std::make_pair(7L, false));
  EXPECT_EQ(seek_result(Value("C2"), Value(false)), std::make_pair(0L, false));
  EXPECT_EQ(seek_result(Value("C1"), Value(), Value(true)), std::make_pair(4L, true));
  EXPECT_FALSE(call("BOF").logical());
  EXPECT_TRUE(errors.empty());
}

TEST_F(Indexes, HiddenDeletedRecordsAndFiltersAreSkippedInIndexOrder) {
  call("DBGOTO", {Value(2)});
  call("DBDELETE");
  call("DBGOTO", {Value(3)});
  call("DBDELETE");
  runtime.settings.deleted = true;
  EXPECT_EQ(forward(), (std::vector<long>{6, 4, 7, 1, 5}));
  EXPECT_EQ(backward(), (std::vector<long>{5, 1, 7, 4, 6}));
  EXPECT_EQ(seek_result(Value("C1")), std::make_pair(4L, true));  // record 2 is hidden
  EXPECT_EQ(seek_result(Value("B2")), std::make_pair(0L, false));
  EXPECT_EQ(seek_result(Value("B2"), Value(true)), std::make_pair(4L, false));
  // A filter narrows further; the last of the key's visible records.
  call("DBSETFILTER", {make_block([this](Args) { return Value(code() != "D5" && code() != "B10"); })});
  EXPECT_EQ(forward(), (std::vector<long>{4, 1, 5}));
  EXPECT_EQ(seek_result(Value("B"), Value(true)), std::make_pair(4L, false));
  EXPECT_EQ(seek_result(Value("C"), Value(), Value(true)), std::make_pair(4L, true));
  runtime.settings.deleted = false;
  EXPECT_EQ(seek_result(Value("C"), Value(), Value(true)), std::make_pair(4L, true));
  EXPECT_EQ(seek_result(Value("B"), Value()), std::make_pair(3L, true));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Indexes, NumberKeysOrderNegativesFirstAndSeekByValue) {
  call("DBCREATEINDEX", {Value(folder.file("qty")), Value("QTY")});
  EXPECT_EQ(forward(), (std::vector<long>{5, 2, 4, 6, 1, 7, 3}));
  EXPECT_EQ(seek_result(Value(-3)), std::make_pair(2L, true));
  EXPECT_EQ(seek_result(Value(7.5)), std::make_pair(1L, true));
  EXPECT_EQ(seek_result(Value(5), Value(true)), std::make_pair(1L, false));
  EXPECT_EQ(seek_result(Value(-100), Value(true)), std::make_pair(5L, false));
  EXPECT_EQ(seek_result(Value(1)), std::make_pair(0L, false));
  // A value of another kind than the key's is an error, not a wrong answer.
  seek(Value("7.5"));
  ASSERT_EQ(errors, std::vector{ErrorCode::DataType});
  EXPECT_FALSE(call("FOUND").logical());
}

TEST_F(Indexes, ChangedKeysMoveTheirRecordsInEveryOpenIndex) {
  call("DBCREATEINDEX", {Value(folder.file("qty")), Value("QTY")});
  call("DBCLEARINDEX");
  EXPECT_EQ(call("INDEXORD").num(), 0);
  call("DBSETINDEX", {Value(folder.file("code"))});
  call("DBSETINDEX", {Value(folder.file("qty"))});
  EXPECT_EQ(call("INDEXORD").num(), 1);  // the first one opened controls
  EXPECT_EQ(call("INDEXKEY", {Value(2)}).text(), "QTY");
  // A record whose key changes goes on from its new place.
  ASSERT_TRUE(seek(Value("B20")));
  call("FIELDPUT", {Value(1), Value("Y")});
  call("FIELDPUT", {Value(2), Value(-50)});
  call("DBSKIP");
  EXPECT_EQ(recno(), 5);
  call("DBAPPEND");
  call("FIELDPUT", {Value(1), Value("A")});
  call("FIELDPUT", {Value(2), Value(3)});
  call("DBAPPEND");  // left blank: its key is blank and -- for a number -- zero
  call("DBGOTOP");
  EXPECT_EQ(recno(), 9);
  EXPECT_EQ(forward(), (std::vector<long>{9, 8, 6, 2, 4, 7, 1, 3, 5}));
  call("DBSETORDER", {Value(2)});
  EXPECT_EQ(forward(), (std::vector<long>{3, 5, 2, 4, 9, 6, 8, 1, 7}));
  EXPECT_FALSE(seek(Value(100)));
  call("DBCLOSEALL");
  // What the files hold is the same, and well formed.
  for (const char* name : {"code.NTX", "qty.NTX"}) {
    const test::NtxWalk walk = test::walk_ntx(folder.file(name));
    EXPECT_EQ(walk.fault, "") << name;
    EXPECT_EQ(walk.entries.size(), 9u) << name;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(Indexes, MisuseIsAnError) {
  struct Case {
    const char* what;
    std::function<void()> act;
    ErrorCode error;
  };
  const Case cases[] = {
      {"seek in natural order",
       [&] {
         call("DBSETORDER", {Value(0)});
         seek(Value("C1"));
       },
       ErrorCode::NoOrder},
      {"a ninth index",
       [&] {
         call("DBCLEARINDEX");  // the copies are read while nothing holds the file
         const std::string bytes = folder.read("code.NTX");
         call("DBSETINDEX", {Value(folder.file("code"))});
         for (int i = 1; i <= 8; ++i) {
           const std::string copy = "code" + std::to_string(i) + ".NTX";
           folder.write(copy, bytes);
           call("DBSETINDEX", {Value(folder.file(copy))});
         }
       },
       ErrorCode::Limit},
      {"a missing index", [&] { call("DBSETINDEX", {Value(folder.file("none"))}); }, ErrorCode::Open},
      {"a key no index has",
       [&] {
         const Value nil_key = make_block([](Args) { return Value(); });
         EXPECT_THROW(call("DBCREATEINDEX", {Value(folder.file("bad")), Value("X"), nil_key}), UnhandledError);
       },
       ErrorCode::DataType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    call("DBCLEARINDEX");
    call("DBSETINDEX", {Value(folder.file("code"))});
    c.act();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), c.error);
  }
  EXPECT_EQ(call("INDEXORD").num(), 0);  // the failed create closed the other indexes
}

TEST_F(Indexes, TextKeysOrderByTheHostCodePage) {
  runtime.settings.code_page = find_code_page("RO852");
  // In code page 852, byte 0xC6 is a capital A with breve: after A, before B.
  call("DBGOTO", {Value(5)});
  call("FIELDPUT", {Value(1), Value("\xC6")});
  call("DBCREATEINDEX", {Value(folder.file("code")), Value("CODE")});
  EXPECT_EQ(forward(), (std::vector<long>{5, 6, 3, 2, 4, 7, 1}));
  EXPECT_EQ(seek_result(Value("B"), Value(true)), std::make_pair(6L, true));
  EXPECT_EQ(seek_result(Value("\xC6")), std::make_pair(5L, true));
  // Kept up in that order, and opened again in it.
  call("DBAPPEND");
  call("FIELDPUT", {Value(1), Value("A")});
  call("DBCLEARINDEX");
  call("DBSETINDEX", {Value(folder.file("code"))});
  EXPECT_EQ(forward(), (std::vector<long>{8, 5, 6, 3, 2, 4, 7, 1}));
  call("DBCLEARINDEX");  // Windows lets nobody read a file that is open exclusively
  EXPECT_EQ(
      test::walk_ntx(folder.file("code.NTX"),
                     [](std::string_view a, std::string_view b) { return find_code_page("RO852")->collate(a, b); })
          .fault,
      "");
}

TEST_F(Indexes, ReindexAndZapBuildTheIndexesFromTheTable) {
  call("DBCREATEINDEX", {Value(folder.file("qty")), Value("QTY")});
  call("DBSETINDEX", {Value(folder.file("code"))});
  call("DBCLOSEALL");
  // Another program changed the table without the indexes.
  use(folder.file("goods.dbf"));
  call("DBGOTO", {Value(1)});
  call("FIELDPUT", {Value(1), Value("A1")});
  call("DBCLOSEALL");
  use(folder.file("goods.dbf"));
  call("DBSETINDEX", {Value(folder.file("qty"))});
  call("DBSETINDEX", {Value(folder.file("code"))});
  call("DBSETORDER", {Value(2)});
  EXPECT_FALSE(seek(Value("A1")));
  call("DBREINDEX");
  EXPECT_TRUE(seek(Value("A1")));
  EXPECT_EQ(call("INDEXORD").num(), 2);
  call("__DBZAP");
  EXPECT_TRUE(call("EOF").logical());
  call("DBAPPEND");
  call("FIELDPUT", {Value(1), Value("N1")});
  call("DBCLOSEALL");
  EXPECT_EQ(test::walk_ntx(folder.file("code.NTX")).entries, (std::vector<NtxEntry>{{"N1    ", 1}}));
  EXPECT_EQ(test::walk_ntx(folder.file("qty.NTX")).entries.size(), 1u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Indexes, AKeyMayNameItsAlias) {
  call("DBCREATEINDEX", {Value(folder.file("alias")), Value("goods->CODE")});
  EXPECT_EQ(call("INDEXKEY").text(), "goods->CODE");
  call("DBCLOSEALL");
  use(folder.file("goods.dbf"), false, false, "OTHER");
  call("DBSETINDEX", {Value(folder.file("alias"))});
  EXPECT_EQ(forward(), (std::vector<long>{6, 3, 2, 4, 7, 1, 5}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Indexes, ScriptsIndexOnExpressionsThatCallFunctions) {
  call("DBGOTO", {Value(6)});
  call("FIELDPUT", {Value(1), Value("b10")});
  call("FIELDPUT", {Value(3), Value(Date::from_ymd(2024, 5, 1))});
  evaluate("DBCREATEINDEX('" + folder.file("mixed") + "', 'UPPER(CODE)+DTOS(DAY)')");
  EXPECT_EQ(evaluate("INDEXKEY(1)").text(), "UPPER(CODE)+DTOS(DAY)");
  EXPECT_TRUE(evaluate("DBSEEK('B10   20240501')").logical());
  EXPECT_EQ(recno(), 6);
  EXPECT_TRUE(evaluate("DBSEEK('B')").logical());
  EXPECT_EQ(recno(), 6);  // b10 before B20 once upper-cased
  EXPECT_FALSE(evaluate("DBSEEK('B10   2023')").logical());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace xb::testing
