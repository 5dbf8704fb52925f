/*
 * Runs short script programs against the alias registry, a set of parallel Q_ arrays indexed by
 * the number held in a FIL_ variable, and checks that entries can be saved, restored and deleted.
 * The fixture sets up a company and declares the variables first; a program then leaves its
 * findings in RESULT, which run() hands to the C++ checks. The wrong-argument test expects the
 * program to end, so it goes through run_to_end and reads no RESULT.
 */
#include "tools/descriptor_sets.hpp"

#include <gtest/gtest.h>

#include "base/company_fixture.hpp"
#include "script/script_interpreter.hpp"

namespace qkit {
namespace {

using testing::CompanyTest;
using testing::Ended;
using testing::run_to_end;
using xb::Value;

class DescriptorSetsTest : public CompanyTest {
 protected:
  DescriptorSetsTest() {
    make_company();
    begin();
    // Public variables outlive the program that assigns them, so RESULT can still be read after
    // PRG_EXEC has returned.
    for (const char* name : {"RESULT", "FIL_ART", "FIL_NOU", "FIL_UNU", "FIL_DOI", "FIL_TREI"})
      runtime.variables.declare_public(name);
  }

  Value run(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) (text += line) += "\r\n";
    xb::Value code;
    EXPECT_TRUE(PRG_EXEC({text}, xb::Out<std::string>(&code))) << text;
    return *runtime.variables.find("RESULT");
  }
};

TEST_F(DescriptorSetsTest, AnEntrySavedIsPutBackAfterTheAliasWasPointedElsewhere) {
  // cWhile is taken while the alias points elsewhere: "ALTE" plus mode "R" gives "ALTER". The
  // restore writes the old values back into the same slot, so FIL_ART keeps the number nArt
  // throughout.
  const Value result = run({
      "Q_NEWALIAS(\"art\", \"\", \"ARTICOLE\", \"articole\", {\"ART1\"}, \"COD\", \"W\", NIL)",
      "aSaved := X_SAVE_FILE({\"art\"})",
      "nArt := FIL_ART",
      "Q_NEWALIAS(\"art\", \"\", \"ALTE\", \"altele\", {}, \"COD\", \"R\", NIL)",
      "cWhile := Q_FILENAMES[nArt] + Q_ACCESMODE[nArt]",
      "X_REST_FILE(aSaved)",
      "RESULT := {cWhile, Q_FILENAMES[nArt], Q_USERNAMES[nArt], Q_ACCESMODE[nArt], Q_INDEXFILES[nArt][1], "
      "Q_FILEKEY[nArt], LEN(X_SAVE_FILE(nArt)), aSaved[1][1], FIL_ART == nArt}",
  });
  ASSERT_EQ(result.items().size(), 9u);
  EXPECT_EQ(result.items()[0].text(), "ALTER");
  EXPECT_EQ(result.items()[1].text(), "ARTICOLE");
  EXPECT_EQ(result.items()[2].text(), "articole");
  EXPECT_EQ(result.items()[3].text(), "W");
  EXPECT_EQ(result.items()[4].text(), "ART1");
  EXPECT_EQ(result.items()[5].text(), "COD");
  EXPECT_EQ(result.items()[6].num(), 7);
  EXPECT_EQ(result.items()[7].text(), "art");
  EXPECT_TRUE(result.items()[8].logical());
}

TEST_F(DescriptorSetsTest, AnAliasSavedWithoutANumberIsRemovedWhenRestored) {
  // The alias has no number when it is saved, which the saved entry records as NIL. Restoring it
  // clears FIL_NOU and its slot, but the arrays keep the length nLen + 1.
  const Value result = run({
      "aSaved := X_SAVE_FILE(\"nou\")",
      "nLen := LEN(Q_FILENAMES)",
      "Q_NEWALIAS(\"nou\", \"\", \"NOU\", \"nou\", NIL, NIL, \"R\", NIL)",
      "nNou := FIL_NOU",
      "X_REST_FILE(aSaved)",
      "RESULT := {LEN(aSaved), aSaved[1][2] == NIL, nNou == nLen + 1, FIL_NOU == NIL, Q_FILENAMES[nNou] == NIL, "
      "Q_INDEXFILES[nNou] == NIL, LEN(Q_FILENAMES) == nLen + 1, X_SAVE_FILE(nLen + 5) == NIL}",
  });
  // Item 0 is a count and is checked separately; the others are logical results.
  for (std::size_t i = 1; i < result.items().size(); ++i) EXPECT_TRUE(result.items()[i].logical()) << i;
  EXPECT_EQ(result.items()[0].num(), 1);
}

TEST_F(DescriptorSetsTest, DeletingASelectionLeavesTheOtherAliasesAlone) {
  // The unregistered "lipsa" is passed over. "trei", registered last, held slot nLen, which
  // becomes NIL without the arrays getting shorter.
  const Value result = run({
      "Q_NEWALIAS(\"unu\", \"\", \"UNU\", \"unu\", NIL, NIL, \"W\", NIL)",
      "Q_NEWALIAS(\"doi\", \"\", \"DOI\", \"doi\", NIL, NIL, \"W\", NIL)",
      "Q_NEWALIAS(\"trei\", \"\", \"TREI\", \"trei\", NIL, NIL, \"W\", NIL)",
      "nDoi := FIL_DOI",
      "nLen := LEN(Q_FILENAMES)",
      "X_DEL_FILE({\"unu\", \"trei\", \"lipsa\"})",
      "RESULT := {FIL_UNU == NIL, FIL_TREI == NIL, FIL_DOI == nDoi, Q_FILENAMES[nDoi] == \"DOI\", LEN(Q_FILENAMES) == "
      "nLen, Q_FILENAMES[nLen] == NIL, Q_LOGKEY[nLen] == NIL}",
  });
  ASSERT_EQ(result.items().size(), 7u);
  for (std::size_t i = 0; i < result.items().size(); ++i) EXPECT_TRUE(result.items()[i].logical()) << i;
}

TEST_F(DescriptorSetsTest, WrongArgumentsEndTheProgram) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"X_SAVE_FILE(.T.)", "EROARE: x_save_file() -parametrii eronati!"},
      {"X_REST_FILE(5)", "EROARE: x_rest_file() -parametrii eronati!"},
  };
  for (const Case& c : cases) {
    const Ended ended = run_to_end([this, &c] { run({c.line}); });
    EXPECT_EQ(ended.exit_code, 1) << c.line;
    EXPECT_EQ(ended.message, c.message);
  }
}

}  // namespace
}  // namespace qkit
