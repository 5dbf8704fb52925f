#include "base/directory_tables.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/alias_fixture.hpp"
#include "runtime/expr/compiler.hpp"

namespace qkit {
namespace {

namespace fs = std::filesystem;
using testing::call;
using xb::Value;

class DirectoryTableTest : public testing::AliasTest {
 protected:
  DirectoryTableTest() {
    fs::create_directories(listed());
    // Three files of different ages and sizes: B.TXT oldest, A.DBF newest.
    write_aged("B.TXT", "bb", 3);
    write_aged("LONGNAME1234.TXT", "l", 2);
    write_aged("A.DBF", "aaaa", 1);
  }

  fs::path listed() const { return folder.path() / "listed"; }
  void write_aged(const std::string& name, const std::string& bytes, int hours_old) {
    folder.write("listed/" + name, bytes);
    fs::last_write_time(listed() / name, fs::file_time_type::clock::now() - std::chrono::hours(hours_old));
  }

  bool step(int which, Value name, std::vector<Value> rest = {}) {
    std::vector<Value> args{Value(which), std::move(name)};
    args.insert(args.end(), rest.begin(), rest.end());
    return call("Q_DIRDBF", args).logical();
  }

  /// Every record's field, in record order.
  std::vector<std::string> column(const std::string& field) {
    std::vector<std::string> values;
    call("DBGOTOP");
    while (!call("EOF").logical()) {
      const Value value = call("FIELDGET", {call("FIELDPOS", {Value(field)})});
      values.emplace_back(value.is_text() ? std::string(xb::trim_right(value.text()))
                                          : call("STR", {value, Value(4)}).text());
      call("DBSKIP");
    }
    call("DBGOTOP");
    return values;
  }

  std::string table() const { return folder.file("DIRLIST"); }
  std::string mask() const { return (listed() / "*.*").string(); }
};

TEST_F(DirectoryTableTest, CreatesFillsInEachOrderAndDrops) {
  ASSERT_TRUE(step(directory_step::Create, Value(table())));
  EXPECT_TRUE(fs::exists(table() + ".DBF"));
  const Value structure = call("DBSTRUCT");
  ASSERT_EQ(structure.items().size(), 5u);
  EXPECT_EQ(structure.items()[0].items()[0].text(), "MNAME");
  EXPECT_EQ(structure.items()[3].items()[2].num(), 12);

  struct Case {
    Value by_date;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {Value(true), {"A.DBF", "LONGNAME1234", "B.TXT"}},
      {Value(false), {"A.DBF", "B.TXT", "LONGNAME1234"}},  // by the extension's place
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(step(directory_step::Fill, Value(mask()), {Value(), c.by_date}));
    EXPECT_EQ(column("MNAME"), c.names);
    EXPECT_EQ(call("RECNO").num(), 1);
  }
  EXPECT_EQ(column("MSIZE"), (std::vector<std::string>{"   4", "   2", "   1"}));

  // Kept records stay; the filter sees the listing's entry.
  const xb::BlockPtr only_text = xb::compile_block("{|e| '.TXT' $ e[1]}");
  EXPECT_TRUE(step(directory_step::Fill, Value(mask()), {Value(true), Value(false), Value(""), Value(only_text)}));
  EXPECT_EQ(column("MNAME").size(), 5u);

  EXPECT_TRUE(step(directory_step::Drop, Value(table())));
  EXPECT_FALSE(fs::exists(table() + ".DBF"));
}

}  // namespace
}  // namespace qkit
