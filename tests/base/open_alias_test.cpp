/*
 * Exercises opening and closing tables by catalogue alias, including the wait for files held by
 * another station and the look-up of a code. Q_USEALIAS opens the tables and can record in a state
 * array what it did; Q_CLOSEALIAS takes the same array, undoes just that and empties it. The
 * tables are real files in the fixture's folder, while the clock, the user's answers and the index
 * behaviour are scripted. Tests set these through clock, answers and observed() before a call and
 * read the counters and messages afterwards.
 */
#include "base/open_alias.hpp"

#include <gtest/gtest.h>

#include "alias_fixture.hpp"
#include "runtime/os/file.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/test_console.hpp"

namespace qkit::testing {
namespace {

class OpenAlias : public AliasTest {
 protected:
  // The two entries differ on purpose: part has two index files and three records, fac has no
  // index, so a test with fac meets only the wait for the table itself. PARTENERI and FACTURI are
  // the names that messages to the user show.
  OpenAlias() {
    make_table("PART", {"P1", "P2", "P3"});
    make_table("FAC", {"F1"});
    define("part", "PART", "PARTENERI", {folder.file("PART1.NTX"), folder.file("PART2.NTX")});
    define("fac", "FAC", "FACTURI");
  }

  /// Another station opens the table exclusively until release().
  void hold(const std::string& file) {
    int error = 0;
    // Exclusive sharing makes later opens of the file fail for as long as holder_ owns the handle.
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not
    // the calling test.
    holder_ = xb::os::File::open(folder.file(file), xb::os::Access::ReadWrite, xb::os::Share::Exclusive, error);
    ASSERT_TRUE(holder_);
  }
  void release() { holder_.reset(); }

  // Gives null when nothing is open in the alias's own area, so the tests also use it as the check
  // for open or closed. The cast reaches the record, filter and sharing details that only a
  // DbfArea has.
  xb::DbfArea* area(const std::string& alias) {
    return dynamic_cast<xb::DbfArea*>(runtime.tables().area(number_of(alias)));
  }

 private:
  std::unique_ptr<xb::os::File> holder_;
};

TEST_F(OpenAlias, OpensEachAliasInItsOwnAreaAndClosesWhatItOpened) {
  // Area 7 holds no table. Selecting it again before the close shows that Q_CLOSEALIAS returns to
  // the area its caller had selected, not to the one of a table it closed.
  call("DBSELECTAREA", {xb::Value(7)});
  const xb::Value state = xb::Value::array();
  ASSERT_TRUE(call("Q_USEALIAS", {texts({"part", "fac"}), state}).logical());
  ASSERT_TRUE(area("part") && area("fac"));
  EXPECT_EQ(area("part")->alias(), "PART");
  EXPECT_EQ(area("part")->record_number(), 1u);
  EXPECT_EQ(observed().indexes_opened, (std::vector<std::string>{folder.file("PART1.NTX"), folder.file("PART2.NTX")}));
  EXPECT_EQ(runtime.tables().selected(), number_of("fac"));
  ASSERT_EQ(state.items().size(), 2u);
  // An element with the alias alone means that the call opened the table, so the close must close
  // it. A table that was open before gets four items instead.
  EXPECT_EQ(state.items()[0].items().size(), 1u);

  call("DBSELECTAREA", {xb::Value(7)});
  call("Q_CLOSEALIAS", {xb::Value(), state});
  EXPECT_TRUE(runtime.tables().used().empty());
  EXPECT_TRUE(state.items().empty());
  EXPECT_EQ(runtime.tables().selected(), 7);
}

TEST_F(OpenAlias, ATableAlreadyOpenIsRecordedAndPutBackInsteadOfClosed) {
  ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("part")}).logical());
  // The state holds the filter as text, so putting it back needs a compiler. This one turns any
  // text into a condition that is true for every record, so the filter hides nothing and only its
  // text matters.
  runtime.tables().set_compiler(
      [](std::string_view) { return xb::make_block([](xb::Args) { return xb::Value(true); }).block_ptr(); });
  xb::DbfArea* part = area("part");
  part->set_filter(runtime.tables().compile("CODE > 'P1'"), "CODE > 'P1'");
  part->go_to(3);
  observed().order = 2;

  const xb::Value state = xb::Value::array();
  ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("part"), state}).logical());
  // Using a table that is already open selects its first order, which is why the earlier order 2
  // has to be remembered in the state.
  EXPECT_EQ(observed().order, 1);
  ASSERT_EQ(state.items().size(), 1u);
  const std::vector<xb::Value>& element = state.items()[0].items();
  ASSERT_EQ(element.size(), 4u);
  EXPECT_EQ(element[1].num(), 2);
  EXPECT_EQ(element[2].text(), "CODE > 'P1'");
  EXPECT_EQ(element[3].num(), 3);

  // Meanwhile the caller moved, dropped the filter, and the remembered record was deleted.
  part->clear_filter();
  call("DBGOTO", {xb::Value(3)});
  call("DBDELETE");
  // Leaves record 3, so that the final position can only come from the close going back to the
  // remembered record.
  call("DBGOTO", {xb::Value(1)});
  call("Q_CLOSEALIAS", {xb::Value("part"), state});
  // The same area object shows that the table stayed open throughout.
  ASSERT_EQ(area("part"), part);
  EXPECT_EQ(observed().order, 2);
  EXPECT_EQ(part->filter_text(), "CODE > 'P1'");
  EXPECT_TRUE(part->eof());  // record 3 is deleted: one record on is the end
  EXPECT_TRUE(state.items().empty());
}

TEST_F(OpenAlias, AnAliasTheCatalogueDoesNotDefineEndsTheProgram) {
  expect_end("Q_USEALIAS", {xb::Value("nimic")}, 1, "Fisierul: nimic nu este definit !");
  // An alias finds its entry through the number in its FIL_ variable. Here the variable exists but
  // 99 leads to no entry, which ends the program like a missing variable. The valid "part" before
  // it does not hide the error, and the message names only the failing alias.
  runtime.variables.declare_public("FIL_MULT", xb::Value(99));
  expect_end("Q_USEALIAS", {texts({"part", "mult"})}, 1, "Fisierul: mult nu este definit !");
}

TEST_F(OpenAlias, TheModeFollowsTheCallerTheDatabaseAndTheEntry) {
  struct Case {
    std::string mode;
    std::string database;
    std::string entry;
    bool shared;
    bool read_only;
  };
  // The first letter of the mode chooses shared or exclusive, an optional second one the access.
  // An entry marked R is read-only even against "SW"; otherwise the second letter wins over the
  // database's mode, so "SW" writes under a database set to R; without a second letter the
  // database's mode decides.
  const Case cases[] = {
      {"", "W", "W", false, false},  // the runtime default is exclusive
      {"S", "W", "W", true, false},  {"S", "R", "W", true, true},  {"E", "W", "R", false, true},
      {"SW", "R", "W", true, false}, {"SW", "W", "R", true, true}, {"ER", "W", "W", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + "/" + c.database + "/" + c.entry);
    call("Q_SETACCESMODE", {xb::Value(c.database)});
    DescriptorTable()[number_of("fac")].access() = c.entry;
    ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("fac"), xb::Value(), xb::Value(c.mode)}).logical());
    EXPECT_EQ(area("fac")->shared(), c.shared);
    EXPECT_EQ(area("fac")->read_only(), c.read_only);
    // Closing here makes the next round open the table anew; a table still open would keep the
    // sharing and access of this round.
    call("Q_CLOSEALIAS", {xb::Value("fac")});
  }
}

TEST_F(OpenAlias, ATableHeldElsewhereIsTriedEverySecondThenTheUserDecides) {
  struct Case {
    xb::Value tries;
    std::vector<bool> answers;
    // A count of n tries means n pauses and n + 1 attempts; a nil count behaves as 10.
    int attempts_before_question;
    std::size_t questions;
  };
  const Case cases[] = {
      {xb::Value(), {}, 11, 1},      // 11 attempts, 10 pauses, then the question
      {xb::Value(1), {}, 2, 1},      //
      {xb::Value(0), {}, 1, 0},      // once, silently
      {xb::Value(), {true}, 11, 2},  // " Reluare " waits the full time again
  };
  hold("FAC.DBF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tries.is_nil() ? "default" : std::to_string(c.tries.num()));
    observed().bottom_line.clear();
    questions.clear();
    // Once the scripted answers are used up, a further question counts as refused, which ends the
    // call with false.
    answers.assign(c.answers.begin(), c.answers.end());
    clock->pauses = 0;
    EXPECT_FALSE(call("Q_USEALIAS", {xb::Value("fac"), xb::Value(), xb::Value("E"), c.tries}).logical());
    const int rounds = static_cast<int>(c.answers.size()) + 1;
    // Each accepted question starts a full round again: one true answer gives (11 - 1) * 2 = 20
    // pauses, with one message on the bottom line for each.
    EXPECT_EQ(clock->pauses, (c.attempts_before_question - 1) * rounds);
    EXPECT_EQ(observed().bottom_line.size(), static_cast<std::size_t>(clock->pauses));
    EXPECT_EQ(questions.size(), c.questions);
    if (!questions.empty()) {
      EXPECT_EQ(questions[0], "Incerc sa deschid EXCLUSIV fisierul FACTURI");
    }
    EXPECT_FALSE(area("fac"));
  }
}

TEST_F(OpenAlias, TheOpenSucceedsOnTheAttemptAfterTheOtherStationLetsGo) {
  hold("FAC.DBF");
  // The file comes free during the third pause, so the fourth attempt succeeds and the user is not
  // asked. Three pauses of one second make the 3.0 seconds slept.
  clock->on_pause = [this](int pause) {
    if (pause == 3) release();
  };
  EXPECT_TRUE(
      call("Q_NETUSE", {xb::Value(folder.file("FAC")), xb::Value("S"), xb::Value(), xb::Value("FACTURI")}).logical());
  EXPECT_EQ(clock->pauses, 3);
  EXPECT_EQ(observed().bottom_line, std::vector<std::string>(3, "Incerc sa deschid PARTAJAT fisierul FACTURI"));
  EXPECT_TRUE(questions.empty());
  EXPECT_DOUBLE_EQ(clock->slept(), 3.0);
}

TEST_F(OpenAlias, AnAbandonedIndexClosesTheTableAgain) {
  // A negative count keeps the index held for good, a positive one frees it after that many failed
  // attempts. PART1.NTX opens first, so the failure comes when the table and one index are already
  // open.
  observed().held_indexes[folder.file("PART2.NTX")] = -1;
  const xb::Value state = xb::Value::array();
  EXPECT_FALSE(call("Q_USEALIAS", {texts({"fac", "part"}), state, xb::Value(), xb::Value(0)}).logical());
  // Asked for an index even with no retries; the table is not left open without it.
  EXPECT_EQ(questions, std::vector<std::string>{"Incerc sa deschid PARTAJAT fisierul " + folder.file("PART2.NTX")});
  EXPECT_FALSE(area("part"));
  ASSERT_TRUE(area("fac"));
  // Only fac is recorded, although the call as a whole returned false. A caller must therefore
  // still close through the state after a failure.
  ASSERT_EQ(state.items().size(), 1u);
  EXPECT_EQ(state.items()[0].items()[0].text(), "fac");
  call("Q_CLOSEALIAS", {xb::Value(), state});
  EXPECT_TRUE(runtime.tables().used().empty());

  // An index that comes free during the wait is opened without a question.
  questions.clear();
  observed().held_indexes[folder.file("PART2.NTX")] = 4;
  EXPECT_TRUE(call("Q_USEALIAS", {xb::Value("part")}).logical());
  EXPECT_TRUE(questions.empty());
  // The clock was not reset, so the 4 also shows that the first call, with zero retries, did not
  // pause at all.
  EXPECT_EQ(clock->pauses, 4);
}

TEST_F(OpenAlias, AKeyEndsAPauseAndOnlyTheWaitForAnIndexRunsTheKeysAction) {
  static int actions = 0;
  // The static counter outlives the test, so it is cleared for repeated runs in one process.
  actions = 0;
  const xb::Value action = xb::make_block([](xb::Args) {
    ++actions;
    return xb::Value();
  });
  call("Q_SETGLOBALKEY", {call("Q_NEWKEY", {xb::Value(xb::key::F5), xb::Value("F5"), action})});

  xb::TestConsole& console = xb::use_test_console();
  hold("FAC.DBF");
  // The key is queued before the call and the first pause takes it. Two tries allow two pauses, of
  // which only the second runs its full time on the clock.
  console.key(xb::key::F5);
  EXPECT_FALSE(call("Q_USEALIAS", {xb::Value("fac"), xb::Value(), xb::Value(), xb::Value(2)}).logical());
  EXPECT_EQ(actions, 0) << "the table's wait only ends on the key";
  EXPECT_EQ(clock->pauses, 1) << "of two pauses, the first ended at once";
  release();

  observed().held_indexes[folder.file("PART2.NTX")] = 1;
  console.key(xb::key::F5);
  EXPECT_TRUE(call("Q_USEALIAS", {xb::Value("part")}).logical());
  EXPECT_EQ(actions, 1) << "the index's wait reads keys through the framework's key reader";
}

TEST_F(OpenAlias, AnOpenThatFailsForAnotherReasonIsNotReportedAsOpen) {
  // The handler answers false, so the failed open comes back to the caller instead of ending the
  // program. A file of one byte is too short for a table header; waiting cannot cure that, hence
  // no pause and no question.
  runtime.error_handler = [](const xb::ObjectPtr&) { return xb::Value(false); };
  folder.write("BAD.DBF", "x");
  EXPECT_FALSE(call("Q_NETUSE", {xb::Value(folder.file("BAD")), xb::Value(), xb::Value(), xb::Value("RAU")}).logical());
  EXPECT_EQ(clock->pauses, 0);
  EXPECT_TRUE(questions.empty());
}

TEST_F(OpenAlias, WithoutStateTheNamedAliasesOrTheCurrentAreaAreClosed) {
  ASSERT_TRUE(call("Q_USEALIAS", {texts({"part", "fac"})}).logical());
  // The alias was opened as "part" and is closed as "PART", so the case of the name does not
  // matter.
  call("Q_CLOSEALIAS", {xb::Value("PART")});
  EXPECT_FALSE(area("part"));
  EXPECT_TRUE(area("fac"));
  call("DBSELECTAREA", {xb::Value(number_of("fac"))});
  call("Q_CLOSEALIAS");
  EXPECT_TRUE(runtime.tables().used().empty());
}

TEST_F(OpenAlias, LookUpByCodeLocatesOrSeeksAndGuardsAgainstDamagedIndexes) {
  ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("part")}).logical());
  xb::DbfArea* part = area("part");
  part->go_to(2);
  call("DBDELETE");
  part->go_to(1);
  // The field comes padded to its width, so it is trimmed before the comparison. The block reads
  // whatever record is current when it is called.
  const auto code_is = [](std::string code) {
    return xb::make_block(
        [code](xb::Args) { return xb::Value(xb::trim(current_table()->get_field(1).text()) == code); });
  };
  // Starting on order 1 lets the later check show that a search with order 0 puts the caller's
  // order back.
  observed().order = 1;
  // Order 0 locates; a deleted record does not count and the pointer stays when nothing is found.
  EXPECT_TRUE(call("Q_VFCODE", {xb::Value(), code_is("P3"), xb::Value(0)}).logical());
  EXPECT_EQ(part->record_number(), 3u);
  EXPECT_FALSE(call("Q_VFCODE", {xb::Value(), code_is("P2"), xb::Value(0)}).logical());
  EXPECT_EQ(part->record_number(), 3u);
  EXPECT_EQ(observed().order, 1);

  // seek_finds sets the record on which the index search lands. Landing on record 1 fits, because
  // the block confirms P1. Landing on record 3 while P1 was sought means that index and table
  // disagree, and the program ends rather than go on with the wrong record.
  observed().seek_finds = 1;
  EXPECT_TRUE(call("Q_VFCODE", {xb::Value("P1"), code_is("P1"), xb::Value(1)}).logical());
  EXPECT_EQ(part->record_number(), 1u);
  observed().seek_finds = 3;
  expect_end("Q_VFCODE", {xb::Value("P1"), code_is("P1"), xb::Value(1)}, 1, "Indecsii fisierului PARTENERI distrusi !");
}

}  // namespace
}  // namespace qkit::testing
