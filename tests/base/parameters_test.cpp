/*
 * Exercises the reading of parameters from texts divided into [sections], where each line assigns
 * an expression to a key. XPARAM_SSCT parses a text it is given, and XPARAM_ISCT an INI file; both
 * hand back an array of key and value pairs through a reference argument, which XPARAM_GV then
 * searches. The other functions read the parameter memo of the state table directly, so their
 * tests call begin() first. Missing keys lead to a default or end the program, depending on the
 * function.
 */
#include "base/parameters.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/company_fixture.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {
namespace {

using testing::CompanyTest;
using testing::Ended;
using testing::run_to_end;
using xb::Value;

class ParametersTest : public CompanyTest {
 protected:
  ParametersTest() { make_company(); }

  /// The pairs that section `section` of `text` gives.
  static Value section(const std::string& text, Value name) {
    // XPARAM_SSCT returns its pairs through the third argument, so it needs a cell that outlives
    // the call; the cell starts as an empty array.
    xb::Cell set;
    call("XPARAM_SSCT", {Value(), std::move(name), reference(set, Value::array()), Value(text)});
    return *set;
  }
  static Value only_value(const std::string& line) {
    const Value pairs = section("[S]\r\n" + line + "\r\n", Value("S"));
    return pairs.items().empty() ? Value("<none>") : pairs.items()[0].items()[1];
  }
};

TEST_F(ParametersTest, LinesAssignExpressionsToKeys) {
  struct Case {
    std::string line;
    Value value;
  };
  const Case cases[] = {
      {"KEY = 1", Value(1)},
      {"KEY := 1", Value(1)},
      {"KEY:=1", Value(1)},
      {"KEY=1", Value(1)},
      {"KEY 1", Value("<none>")},
      {"KEY", Value("<none>")},
      {"= 1", Value("<none>")},
      {"KEY = \"DA\" // nota", Value("DA")},
      {"KEY = \"http://a\"", Value("")},
      {"KEY = \"http://a\" //", Value("http://a")},
      {"KEY =", Value("")},
      {"KEY = 1 +", Value("")},
      {"  KEY = .T.  ", Value(true)},
      {"// KEY = 1", Value("<none>")},
  };
  for (const Case& c : cases) {
    const Value value = only_value(c.line);
    // The types are compared first, so that the number 1 and the text "1" would not pass as equal.
    EXPECT_EQ(value.type(), c.value.type()) << c.line;
    if (value.is_text()) {
      EXPECT_EQ(value.text(), c.value.text()) << c.line;
    }
    if (value.is_number()) {
      EXPECT_EQ(value.num(), c.value.num()) << c.line;
    }
  }
}

TEST_F(ParametersTest, SectionsEndAtABracketAndKeysMergeInPlace) {
  const std::string text =
      "A = 0\r\nnote [CALENDAR] here\r\nZILE_SARB := {\"01.01\", \"02.01\"}\r\nN = 1\r\n\r\nN = 2\r\n"
      "[ALTA]\r\nX = 3\r\n[calendar]\r\nY = 4\r\n";
  // A section begins wherever its bracketed name stands, here in the middle of a line, but ends
  // only at a line that opens with '['. Without a name the reading thus runs past "note [CALENDAR]
  // here" up to [ALTA] and finds three keys: A, ZILE_SARB and N.
  const Value pairs = section(text, Value("CALENDAR"));
  ASSERT_EQ(pairs.items().size(), 2u);
  EXPECT_EQ(pairs.items()[0].items()[0].text(), "ZILE_SARB");
  EXPECT_EQ(pairs.items()[0].items()[1].items().size(), 2u);
  EXPECT_EQ(pairs.items()[1].items()[0].text(), "N");
  EXPECT_EQ(pairs.items()[1].items()[1].num(), 2) << "the last value, at the place of the first";
  EXPECT_EQ(section(text, Value()).items().size(), 3u) << "no section: the lines before the first '['";
  EXPECT_TRUE(section(text, Value("LIPSA")).items().empty());
  const Ended ended = run_to_end([] { call("XPARAM_SSCT", {Value(), Value("S"), Value(), Value(5)}); });
  EXPECT_EQ(ended.message, "EROARE: parametru in xparam_Ssct()");
}

TEST_F(ParametersTest, ValuesOfTheStateTable) {
  // The memo has to be in the table before the start-up and the calls that read it.
  write_state(
      parameter_memo("[JURNAL_OPERATII]\r\nJRN_VIEWPRINT = \"Da\"\r\n[MFP]\r\nMFP_01 = 1\r\nMFP_TIMP = 20\r\n"
                     "MFP_LINK = \"x\"\r\n"));
  begin();
  EXPECT_EQ(call("XPARAM_V", {Value("MFP"), Value("MFP_TIMP"), Value(5)}).num(), 20);
  EXPECT_EQ(call("XPARAM_V", {Value("MFP"), Value("LIPSA"), Value(5)}).num(), 5);
  // The answer is no only for "NU" in either case. Any other text counts as yes, so the default
  // "poate" gives true.
  EXPECT_TRUE(call("XPARAM_GDANU", {Value("JURNAL_OPERATII"), Value("JRN_VIEWPRINT"), Value("NU")}).logical());
  EXPECT_FALSE(call("XPARAM_GDANU", {Value("JURNAL_OPERATII"), Value("LIPSA"), Value("nu")}).logical());
  EXPECT_TRUE(call("XPARAM_GDANU", {Value("JURNAL_OPERATII"), Value("LIPSA"), Value("poate")}).logical());
  EXPECT_EQ(call("XPARAM_LIST", {Value("MFP"), Value("MFP_")}).items().size(), 3u);
  // The second and third arguments join with an underscore into the key MFP_LINK. An empty third
  // argument yields the 1 of MFP_01, and a prefix without keys the default.
  EXPECT_EQ(call("XPARAM_EV", {Value("MFP"), Value("MFP"), Value("LINK"), Value()}).text(), "x");
  EXPECT_EQ(call("XPARAM_EV", {Value("MFP"), Value("MFP"), Value(""), Value()}).num(), 1);
  EXPECT_EQ(call("XPARAM_EV", {Value("MFP"), Value("ZZZ"), Value(""), Value("d")}).text(), "d");
  EXPECT_TRUE(call("XPARAM_SGM", {Value("S_PARAM")}).text().starts_with("[JURNAL_OPERATII]"));
  // The functions open the state table for themselves and must leave no work area in use.
  EXPECT_TRUE(runtime.tables().used().empty());
}

TEST_F(ParametersTest, WhenTheStateTableCannotBeOpened) {
  begin();
  // Removed only after begin(), so the start-up still finds the table. Clearing FIL_STAT takes
  // away the alias's number as well.
  std::filesystem::remove(folder.file("STARE.DBF"));
  std::filesystem::remove(folder.file("STARE.DBT"));
  runtime.variables.declare_public("FIL_STAT");
  // With the table open, the default "NU" would give false for a missing key.
  EXPECT_TRUE(call("XPARAM_GDANU", {Value("S"), Value("K"), Value("NU")}).logical()) << "yes, whatever the default";
  EXPECT_FALSE(call("XPARAM_SGM", {Value("S_PARAM")}).logical());
  EXPECT_EQ(call("XPARAM_EV", {Value("S"), Value("K"), Value(""), Value(7)}).num(), 7);
  // No default is passed, so there is no value to fall back on and the program ends, naming
  // section and key.
  const Ended ended = run_to_end([] { call("XPARAM_V", {Value("MFP"), Value("MFP_TIMP")}); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.message, "EROARE: parametru MFP/MFP_TIMP");
}

TEST_F(ParametersTest, IniFilesHaveTheSameSyntax) {
  // The closing \x1a is the DOS end-of-file mark, which must not disturb the last lines. The calls
  // name the file without its extension, and .INI is added.
  folder.write("D394.INI", "[MFP_01]\r\nMFP_TIMP = 30\r\n\x1a");
  xb::Cell set;
  EXPECT_TRUE(call("XPARAM_ISCT", {Value(), Value("MFP_01"), reference(set), Value(folder.file("D394"))}).logical());
  ASSERT_TRUE(set->is_array());
  EXPECT_EQ(set->items()[0].items()[1].num(), 30);
  xb::Cell missing;
  EXPECT_FALSE(
      call("XPARAM_ISCT", {Value(), Value("MFP_01"), reference(missing), Value(folder.file("LIPSA"))}).logical());
  xb::Cell found;
  EXPECT_TRUE(call("XPARAM_GV", {*set, Value("MFP_TIMP"), reference(found)}).logical());
  EXPECT_EQ(found->num(), 30);
  // Unlike the yes and no values, key names are compared with their case.
  EXPECT_FALSE(call("XPARAM_GV", {*set, Value("mfp_timp"), reference(found)}).logical());
}

}  // namespace
}  // namespace qkit
