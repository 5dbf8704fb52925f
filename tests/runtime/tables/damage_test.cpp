// A damaged or truncated file is a run-time error naming the file; nothing is written to it.
#include <gtest/gtest.h>

#include "runtime/tables/table_errors.hpp"
#include "table_fixture.hpp"

namespace xb::testing {
namespace {

using namespace std::string_literals;

class Damage : public TableTest {
 protected:
  /// A table of two records with memos, closed.
  std::string make_table(const char* driver) {
    const std::string path = folder.file(std::string("t_") + driver + ".dbf");
    call("DBCREATE", {Value(path), Value::array({field("CODE", "C", 4), field("NOTE", "M", 10)}), Value(driver)});
    use(path);
    for (const char* code : {"A", "B"}) {
      call("DBAPPEND");
      call("FIELDPUT", {Value(1), Value(code)});
      call("FIELDPUT", {Value(2), Value(std::string(700, code[0]))});
    }
    call("DBCLOSEALL");
    return path;
  }
  static void poke(const std::string& path, std::size_t at, const std::string& bytes) {
    std::string data = read_file(path);
    data.replace(at, bytes.size(), bytes);
    write_file(path, data);
  }
};

TEST_F(Damage, ImpossibleTableHeadersRefuseTheOpen) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const std::vector<Case> cases = {
      {"truncated header", [](const std::string& p) { write_file(p, read_file(p).substr(0, 20)); }},
      {"header longer than the file", [](const std::string& p) { poke(p, 8, "\xFF\xFF"); }},
      {"header too short for a field", [](const std::string& p) { poke(p, 8, "\x21\x00"s); }},
      {"record length below the fields", [](const std::string& p) { poke(p, 10, "\x03\x00"s); }},
      {"a field of width 0", [](const std::string& p) { poke(p, 32 + 16, std::string(2, '\0')); }},
      {"count beyond the end", [](const std::string& p) { poke(p, 4, "\x40\x42\x0F\x00"s); }},
      {"records cut off", [](const std::string& p) { write_file(p, read_file(p).substr(0, 100)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make_table("DBT");
    c.damage(path);
    const std::string damaged = read_file(path);
    errors.clear();
    use(path);
    EXPECT_FALSE(call("USED").logical());
    ASSERT_EQ(errors, std::vector{ErrorCode::Corruption});
    EXPECT_EQ(filenames.back(), path);
    EXPECT_EQ(read_file(path), damaged);
  }
}

TEST_F(Damage, ImpossibleMemoPointersAreErrorsNamingTheMemoFile) {
  struct Case {
    const char* driver;
    const char* memo;
    std::size_t at;  // where the damage goes: 0 the record's pointer, else the memo file
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"DBT", ".dbt", 0, "    999999"},
      {"DBT", ".dbt", 0, "   12x4567"},
      {"FPT", ".fpt", 0, "    999999"},
      {"FPT", ".fpt", 512 + 4, "\x7F\xFF\xFF\xFF"},  // the first text's length
      {"FPT", ".fpt", 6, std::string(2, '\0')},      // block size 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + std::to_string(c.at));
    const std::string path = make_table(c.driver);
    const std::string memo = path.substr(0, path.size() - 4) + c.memo;
    if (c.at == 0)
      poke(path, 32 * 3 + 1 + 1 + 4, c.bytes);  // header (two fields), deletion mark, CODE
    else
      poke(memo, c.at, c.bytes);
    const std::string damaged = read_file(memo);
    errors.clear();
    use(path);
    ASSERT_TRUE(call("USED").logical());
    EXPECT_THROW(call("FIELDGET", {Value(2)}), UnhandledError);
    ASSERT_EQ(errors, std::vector{ErrorCode::Corruption});
    EXPECT_EQ(filenames.back(), c.at == 0 && c.bytes.find('x') != std::string::npos ? path : memo);
    call("DBCLOSEALL");
    EXPECT_EQ(read_file(memo), damaged);
  }
}

TEST_F(Damage, ANextFreeBlockAtTheTopOfTheNumbersIsRefusedBeforeATextIsWritten) {
  // Counted on, the next free block would wrap round and the next text overwrite the first.
  for (const char* driver : {"DBT", "FPT"}) {
    SCOPED_TRACE(driver);
    const std::string path = make_table(driver);
    const std::string memo = path.substr(0, path.size() - 4) + (std::string(driver) == "DBT" ? ".dbt" : ".fpt");
    poke(memo, 0, "\xFF\xFF\xFF\xFF");
    const std::string damaged = read_file(memo);
    errors.clear();
    use(path);
    ASSERT_TRUE(call("USED").logical());
    EXPECT_THROW(call("FIELDPUT", {Value(2), Value(std::string(2000, 'z'))}), UnhandledError);
    ASSERT_EQ(errors, std::vector{ErrorCode::Corruption});
    EXPECT_EQ(filenames.back(), memo);
    call("DBCLOSEALL");
    EXPECT_EQ(read_file(memo), damaged);
  }
}

TEST_F(Damage, ANumberFieldWiderThanUsualTakesANumberAcrossItsWholeWidth) {
  // A damaged header may give a number field any width up to 255 (a new table has at most
  // 20): the text of the number is built for the width the header gives.
  struct Case {
    int width;
    int decimals;
    double value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {126, 0, 7, "7"},  // the header that turned this up
      {255, 2, -12.5, "-12.50"},
      {64, 3, 1.25, "1.250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string path = folder.file("wide" + std::to_string(c.width) + ".dbf");
    // Made as a text field, which may be this wide, then turned into a number field.
    call("DBCREATE", {Value(path), Value::array({field("SUMA", "C", c.width)})});
    poke(path, 32 + 11, "N");
    poke(path, 32 + 17, std::string(1, static_cast<char>(c.decimals)));
    use(path);
    call("DBAPPEND");
    call("FIELDPUT", {Value(1), Value(c.value)});
    call("DBCLOSEALL");
    EXPECT_TRUE(errors.empty());
    const std::string data = read_file(path);
    const auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(data[at])); };
    const std::size_t header = byte(8) | byte(9) << 8;
    const std::string expected = std::string(c.width - std::string(c.text).size(), ' ') + c.text;
    EXPECT_EQ(data.substr(header + 1, static_cast<std::size_t>(c.width)), expected);  // after the deletion mark
  }
}

TEST_F(Damage, AFailedWriteIsAnErrorWithTheSystemsCode) {
  write_file(folder.file("plain"), "abc");
  int error = 0;
  auto file = os::File::open(folder.file("plain"), os::Access::Read, os::Share::DenyNone, error);
  ASSERT_TRUE(file);
  EXPECT_THROW(write_checked(*file, 0, "x"), UnhandledError);
  ASSERT_EQ(errors, std::vector{ErrorCode::Write});
  EXPECT_NE(os_codes.back(), 0);
  EXPECT_EQ(filenames.back(), folder.file("plain"));
}

}  // namespace
}  // namespace xb::testing
