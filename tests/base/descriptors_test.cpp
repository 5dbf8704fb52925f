#include "base/descriptors.hpp"

#include <gtest/gtest.h>

#include "alias_fixture.hpp"
#include "runtime/os/file.hpp"
#include "runtime/os/platform.hpp"

namespace qkit::testing {
namespace {

/// A folder as the running system writes it: "/name/" or "\\name\\".
std::string folder_of(const char* name) {
  const std::string separator(1, xb::os::path_separator);
  return separator + name + separator;
}

class Descriptors : public AliasTest {
 protected:
  std::string folder_name() const { return folder.path().string() + xb::os::path_separator; }
  Descriptor entry(const std::string& alias) { return DescriptorTable()[number_of(alias)]; }
};

std::vector<std::string> names_in(const xb::ArrayPtr& array) {
  std::vector<std::string> names;
  for (const xb::Value& item : array->items) names.push_back(item.text());
  return names;
}

TEST_F(Descriptors, ANewAliasGetsTheNextNumberAndEightIndexPlaces) {
  call("Q_NEWALIAS", {xb::Value("part"), xb::Value(folder_of("date")), xb::Value("PART"), xb::Value("Parteneri")});
  call("Q_NEWALIAS", {xb::Value("fac"), xb::Value(folder_of("date")), xb::Value("FAC"), xb::Value(),
                      texts({folder_of("date") + "FAC1"}), xb::Value("NRDOC")});
  EXPECT_EQ(number_of("PART"), 1);
  EXPECT_EQ(number_of("fac"), 2);
  const Descriptor part = entry("part");
  EXPECT_EQ(part.folder().get(), folder_of("date"));
  EXPECT_EQ(part.file_name().get(), folder_of("date") + "PART");
  EXPECT_EQ(part.user_name().get(), "Parteneri");
  EXPECT_EQ(names_in(part.indexes()), std::vector<std::string>(kIndexSlots, ""));
  EXPECT_EQ(part.key().get(), "");
  EXPECT_EQ(part.access().get(), "W");
  EXPECT_EQ(part.log_key().get(), nullptr);
  EXPECT_EQ(entry("fac").index_names(), std::vector<std::string>{folder_of("date") + "FAC1"});
  EXPECT_EQ(entry("fac").key().get(), "NRDOC");
  // Scripts see the same arrays.
  EXPECT_EQ(runtime.variables.find("Q_FILENAMES")->items()[1].text(), folder_of("date") + "FAC");
}

TEST_F(Descriptors, RedefiningAnAliasKeepsWhatIsNotGivenAndAlwaysTakesTheJournalKey) {
  const xb::Value log_key = xb::make_block([](xb::Args) { return xb::Value("k"); });
  call("Q_NEWALIAS",
       {xb::Value("part"), xb::Value(folder_of("a")), xb::Value("PART"), xb::Value("Parteneri"),
        texts({folder_of("a") + "P1", folder_of("a") + "P2"}), xb::Value("COD"), xb::Value("R"), log_key});
  call("Q_NEWALIAS", {xb::Value("part"), xb::Value(folder_of("b")), xb::Value("PARTN")});
  Descriptor part = entry("part");
  EXPECT_EQ(number_of("part"), 1);
  EXPECT_EQ(part.file_name().get(), folder_of("b") + "PARTN");
  EXPECT_EQ(part.user_name().get(), "Parteneri");
  EXPECT_EQ(part.access().get(), "R");
  EXPECT_EQ(part.index_names(), (std::vector<std::string>{folder_of("a") + "P1", folder_of("a") + "P2"}));
  EXPECT_EQ(part.key().get(), "COD");
  EXPECT_EQ(part.log_key().get(), nullptr);

  // Indexes not as an array drop them with the key; more than eight are cut to eight.
  call("Q_NEWALIAS",
       {xb::Value("part"), xb::Value(folder_of("b")), xb::Value("PARTN"), xb::Value("Alt"), xb::Value(".")});
  EXPECT_EQ(entry("part").index_names(), std::vector<std::string>{});
  EXPECT_EQ(entry("part").key().get(), "");
  EXPECT_EQ(entry("part").user_name().get(), "Alt");
  call("Q_NEWALIAS", {xb::Value("part"), xb::Value(folder_of("b")), xb::Value("PARTN"), xb::Value(),
                      texts({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), xb::Value("COD")});
  EXPECT_EQ(names_in(entry("part").indexes()), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(DescriptorTable().size(), 1u);
}

TEST_F(Descriptors, WrongDefinitionsEndTheProgram) {
  make_table("PART");
  define("part", "PART", "Parteneri");
  struct Case {
    std::vector<xb::Value> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{xb::Value("fac"), xb::Value(folder_of("a"))}, "q_NewAlias(...) cu parametrii eronati"},
      {{xb::Value(), xb::Value(folder_of("a")), xb::Value("FAC")}, "q_NewAlias(...) cu parametrii eronati"},
      {{xb::Value("fac"), xb::Value(folder_of("a")), xb::Value("FAC"), xb::Value(), texts({folder_of("a") + "F1"})},
       "q_NewAlias(...) fara cheia primara !"},
  };
  for (const Case& c : cases) expect_end("Q_NEWALIAS", c.args, 1, c.message);

  call("Q_USEALIAS", {xb::Value("part")});
  expect_end("Q_NEWALIAS", {xb::Value("part"), xb::Value(folder_of("a")), xb::Value("PART")}, 1,
             "q_NewAlias(...) apelat peste un fisier deschis !");
  // Over an open table that comes first, before the indexes are looked at.
  expect_end("Q_NEWALIAS",
             {xb::Value("part"), xb::Value(folder_of("a")), xb::Value("PART"), xb::Value(), texts({"P1"})}, 1,
             "q_NewAlias(...) apelat peste un fisier deschis !");
  call("Q_CLOSEALIAS", {xb::Value("part")});

  runtime.variables.find("Q_LOGKEY")->items().pop_back();
  expect_end("Q_NEWALIAS", {xb::Value("fac"), xb::Value(folder_of("a")), xb::Value("FAC")}, 1,
             "Incoerenta in tabela sistem descriptoare de fisiere !");
}

TEST_F(Descriptors, TheGlobalAccessModeChangesOnlyToReadOnlyOrWritable) {
  EXPECT_EQ(call("Q_SETACCESMODE").text(), "W");
  EXPECT_EQ(call("Q_SETACCESMODE", {xb::Value("R")}).text(), "W");
  EXPECT_EQ(call("Q_SETACCESMODE", {xb::Value("X")}).text(), "R");
  EXPECT_EQ(call("Q_SETACCESMODE", {xb::Value("W")}).text(), "R");
  EXPECT_EQ(call("Q_SETACCESMODE").text(), "W");
  EXPECT_EQ(call("Q_DBEXT").text(), ".DBF");
}

TEST_F(Descriptors, ScratchAreasStartAt201AndStayClearOfDescriptors) {
  EXPECT_EQ(call("Q_NEWSELECT").num(), 201);
  make_table("T");
  call("DBSELECTAREA", {xb::Value(201)});
  call("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(folder.file("T.DBF"))});
  EXPECT_EQ(call("Q_NEWSELECT").num(), 202);
  EXPECT_EQ(runtime.tables().selected(), 202);
  for (int i = 0; i < 230; ++i)
    call("Q_NEWALIAS", {xb::Value("a" + std::to_string(i)), xb::Value(folder_of("a")), xb::Value("A")});
  EXPECT_EQ(call("Q_NEWSELECT").num(), 231);
}

TEST_F(Descriptors, TheProbeFindsWritableReadOnlyAndAbsentTables) {
  make_table("FREE");
  make_table("HELD");
  define("free", "FREE", "Liber");
  define("held", "HELD", "Ocupat");
  define("gone", "GONE", "Absent");
  int error = 0;
  auto other_station =
      xb::os::File::open(folder.file("HELD.DBF"), xb::os::Access::ReadWrite, xb::os::Share::Exclusive, error);
  ASSERT_TRUE(other_station);
  call("Q_GETACCESMODE",
       {xb::Value::array({xb::Value(number_of("free")), xb::Value(number_of("held")), xb::Value(number_of("gone"))})});
  EXPECT_EQ(entry("free").access().get(), "W");
  EXPECT_EQ(entry("held").access().get(), "R");
  EXPECT_EQ(entry("gone").access().get(), "A");
  EXPECT_TRUE(runtime.tables().used().empty());
  EXPECT_TRUE(runtime.error_block.is_nil());
}

TEST_F(Descriptors, OtherErrorsOfTheProbeGoToTheHandlerInForce) {
  folder.write("BROKEN.DBF", "not a table at all, not even close to one........................");
  define("broken", "BROKEN", "Stricat");
  const Ended ended = run_to_end([&] { call("Q_GETACCESMODE", {xb::Value::array({xb::Value(1)})}); });
  EXPECT_EQ(ended.exit_code, 3);
}

}  // namespace
}  // namespace qkit::testing
