#include "base/applications.hpp"

#include <gtest/gtest.h>

#include "base/build_text.hpp"
#include "base/company_fixture.hpp"
#include "base/directory_tables.hpp"
#include "base/keyboard_and_blocks.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {
namespace {

using testing::CompanyTest;
using xb::Value;

class ApplicationsTest : public CompanyTest {
 protected:
  ApplicationsTest() {
    make_company();
    begin();
    call("Q_USEALIAS", {Value("apl")});
    call("DBGOTO", {Value(2)});
  }
};

TEST_F(ApplicationsTest, TheLookUpLeavesTheTableOnTheRowFound) {
  xb::Cell exe;
  xb::Cell counter;
  EXPECT_TRUE(call("VF_APL", {Value("M"), reference(exe), reference(counter)}).logical());
  EXPECT_EQ(testing::text_of(*exe), "QGOODS.EXE");
  EXPECT_EQ(counter->num(), 4);
  EXPECT_EQ(call("RECNO").num(), 1);

  EXPECT_FALSE(call("VF_APL", {Value("X"), reference(exe), reference(counter)}).logical());
  EXPECT_EQ(exe->text(), std::string(12, ' '));
  EXPECT_EQ(counter->num(), 0);
  EXPECT_EQ(call("RECNO").num(), 1) << "the table stays where it was";
}

TEST(BuildText, NamesThePlatformAndTheRuntimeVersion) {
  EXPECT_EQ(build_text("Linux", "RVRT", "RVRT 1.0 C++20", false), "Linux (RVRT 1.0)");
  EXPECT_EQ(build_text("Windows", "RVRT", "RVRT 1.2.3", true), "Windows (RVRT 1.2.3 Mt)");
  EXPECT_EQ(build_text("Linux", "RVRT", "RVRT 2.0", false), "Linux (RVRT )") << "no \"1.\" in the version text";
  EXPECT_TRUE(Q_BUILD().starts_with(xb::os::is_windows ? "Windows (" : "Linux ("));
}

TEST(AlignExtension, GivesTheSortKeyOfAFileName) {
  EXPECT_EQ(Q_ALIGNEXT({"AB.TXT"}), "AB       TXT");
  EXPECT_EQ(Q_ALIGNEXT({"LUNGNUMEFISIER.DBFX"}), "LUNGNUMEFISIERDBF");
  EXPECT_EQ(Q_ALIGNEXT({".profile"}), ".profile");
  EXPECT_EQ(Q_ALIGNEXT({"README"}), "README");
}

TEST(ProgramKind, FromTheFirstBytes) {
  const std::string padding(120, ' ');
  EXPECT_EQ(program_kind("MZ" + padding), "D");
  EXPECT_EQ(program_kind(("MZ..This program cannot be run in DOS mode" + padding).substr(0, 120)), "W");
  EXPECT_EQ(program_kind("\x7F"
                         "ELF" +
                         padding),
            "L");
  EXPECT_EQ(program_kind(std::string("MZ") + std::string(98, ' ')), "U") << "100 bytes are too few";
  EXPECT_EQ(program_kind(padding), "U");
  xb::Runtime runtime;
  xb::test::TempFolder folder;
  folder.write("PROG.BIN",
               "\x7F"
               "ELF" +
                   padding);
  EXPECT_EQ(xb::call_function("Q_PROGTYPE", {Value(folder.file("PROG.BIN"))}).text(), "L");
  EXPECT_EQ(xb::call_function("Q_PROGTYPE", {Value(folder.file("NONE.BIN"))}).text(), "U");
}

TEST_F(ApplicationsTest, KeysAreStuffedAndBlocksLoop) {
  call("Q_KEYBOARD", {Value("ab")});
  EXPECT_EQ(call("INKEY").num(), 'a');
  call("Q_KEYBOARD", {Value(13)});
  EXPECT_EQ(call("INKEY").num(), 13) << "the pending b was replaced";
  int runs = 0;
  const Value body = xb::make_block([&runs](xb::Args) { return Value(++runs); });
  const Value condition = xb::make_block([&runs](xb::Args) { return Value(runs < 3); });
  EXPECT_EQ(call("Q_LOOPBLOCK", {body, condition}).num(), 3);
  const Value never = xb::make_block([](xb::Args) { return Value(false); });
  EXPECT_TRUE(call("Q_LOOPBLOCK", {body, never}).is_nil());
}

}  // namespace
}  // namespace qkit
