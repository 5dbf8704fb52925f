/*
 * Exercises the journal of user operations and the end of the program, which also writes to it. An
 * operation reaches the journal in two phases: Q_LOG with "<" adds a numbered entry, and Q_LOG
 * with ">" marks that same entry as ended, each between Q_LOGLOCK and Q_LOGUNLOCK. The operation
 * code comes from the private variable X_OPER, which must be visible during both phases. Nothing
 * is written before start-up has run and Q_LOGSTATE has switched the journal on. The last tests
 * follow Q_END through message, journal entry and screen restore.
 */
#include "base/operation_journal.hpp"

#include <gtest/gtest.h>

#include "base/company_fixture.hpp"
#include "base/descriptors.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {
namespace {

using testing::CatalogueRow;
using testing::CompanyTest;
using testing::Ended;
using testing::Row;
using testing::run_to_end;
using testing::text_of;
using xb::Value;

class JournalTest : public CompanyTest {
 protected:
  JournalTest() {
    make_company();
    // The entries take the user and the station from these variables, as SB02 and SB01.
    xb::os::set_environment("USERNAME", "ana");
    xb::os::set_environment("STATION", "07");
  }

  // The journal is off after start-up, so the order counts: begin() first, then the switch.
  void start_with_journal() {
    begin();
    call("Q_LOGSTATE", {Value(true)});
  }

  /// One operation of the calling protocol on the current record of comp.
  void journal_operation(const std::string& code, const std::string& text) {
    // Takes the current runtime instead of the fixture's member, because one test runs this helper
    // under a runtime of its own.
    xb::Variables& variables = xb::rt().variables;
    // The frame drops X_OPER and NRFER when the helper returns, so one operation's values do not
    // leak into the next.
    xb::PrivateFrame frame(variables);
    variables.declare_private("X_OPER", Value(code));
    variables.declare_private("NRFER", Value("F12"));
    ASSERT_TRUE(call("Q_LOGLOCK").logical());
    ASSERT_TRUE(call("Q_LOG", {Value("<"), Value(), Value(text)}).logical());
    call("Q_LOGUNLOCK");
    // The end phase takes its lock with "R", since it changes an existing entry instead of adding
    // one.
    ASSERT_TRUE(call("Q_LOGLOCK", {Value("R")}).logical());
    ASSERT_TRUE(call("Q_LOG", {Value(">")}).logical());
    call("Q_LOGUNLOCK");
  }

  // Record 2 rather than the first, so that a key read from the wrong record would show in the
  // entry.
  void open_company_on_second_record() {
    call("Q_USEALIAS", {Value("comp")});
    call("DBGOTO", {Value(2)});
  }
};

TEST_F(JournalTest, AnOperationWritesANumberedEntryAndMarksItEnded) {
  start_with_journal();
  // Differs from the date expected in SA03, so mixing up the application's date and the day of
  // writing would be noticed.
  runtime.variables.declare_public("DATAAPPL", Value(xb::Date::from_ymd(2024, 2, 29)));
  open_company_on_second_record();
  // The key names the field whose value identifies the record in the journal: SH_NAME of record 2
  // gives "Client SA" in SC02.
  DescriptorTable()[*number("comp")].key() = "SH_NAME";
  journal_operation("E", "Modificare");
  journal_operation("V", "Vizualizare");
  journal_operation("D", "Stergere");
  const std::vector<Row> entries = journal_rows();
  ASSERT_EQ(entries.size(), 3u);
  const Row& first = entries[0];
  EXPECT_EQ(text_of(first.at("SA00")), "000001");
  EXPECT_EQ(text_of(first.at("SA01")), "M");
  EXPECT_EQ(text_of(first.at("SA021")), "V 8.7B8");
  EXPECT_EQ(first.at("SA022").date(), xb::Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(first.at("SA03").date(), xb::Date::from_ymd(2024, 3, 15));
  EXPECT_EQ(text_of(first.at("SA04")), "10:00:00");
  EXPECT_EQ(text_of(first.at("SB01")), "07");
  EXPECT_EQ(text_of(first.at("SB02")), "ana");
  EXPECT_EQ(text_of(first.at("SC01")), "comp");
  EXPECT_EQ(text_of(first.at("SC011")), "Societate");
  EXPECT_EQ(text_of(first.at("SC02")), "Client SA");
  EXPECT_EQ(text_of(first.at("SC03")), "F12");
  EXPECT_EQ(text_of(first.at("SD01")), "E");
  EXPECT_EQ(text_of(first.at("SD02")), ">");
  EXPECT_EQ(text_of(first.at("SD03")), "Modificare");
  EXPECT_EQ(text_of(entries[1].at("SA00")), "000002");
  EXPECT_EQ(text_of(entries[2].at("SA00")), "000003");
  EXPECT_EQ(text_of(entries[2].at("SD01")), "S") << "a delete is journaled as S";
  EXPECT_EQ(runtime.tables().selected(), *number("comp")) << "the caller's work area stays selected";
}

TEST_F(JournalTest, AnEndThatNamesNoRecordEmptiesTheKeyAndKeepsTheCounter) {
  start_with_journal();
  call("Q_USEALIAS", {Value("apl")});
  DescriptorTable()[*number("apl")].key() = "CODE";
  // The phases are called one by one here, so the test needs its own frame to keep X_OPER alive
  // across both.
  xb::PrivateFrame frame(runtime.variables);
  runtime.variables.declare_private("X_OPER", Value("O"));
  call("Q_LOGLOCK");
  // The second argument asks for the record to be named, which fills SC02 with its key. The end
  // phase leaves the argument out, and its rewrite of the entry therefore clears SC02.
  call("Q_LOG", {Value("<"), Value(true)});
  call("Q_LOGUNLOCK");
  const Row started = journal_rows().back();
  EXPECT_EQ(text_of(started.at("SC02")), "M");
  EXPECT_EQ(started.at("SC04").num(), 4);
  call("Q_LOGLOCK", {Value("R")});
  call("Q_LOG", {Value(">")});
  call("Q_LOGUNLOCK");
  const Row ended = journal_rows().back();
  EXPECT_EQ(text_of(ended.at("SC02")), "") << "a general command names its record only when asked";
  EXPECT_EQ(ended.at("SC04").num(), 4) << "the counter read at the start stays";
  EXPECT_EQ(text_of(ended.at("SD02")), ">");
}

TEST_F(JournalTest, NumberingPassesOverMalformedNumbers) {
  // Only "000041" is well formed, so the next number is 41 + 1, written as "000042". Taking the
  // last record's empty number would restart the count. The table has just three fields, so
  // writing an entry must also cope with absent ones.
  make_table("QLOG", {{"SA00", "C", 6}, {"SD01", "C", 1}, {"SD02", "C", 1}},
             {{{"SA00", Value("000041")}}, {{"SA00", Value("00A042")}}, {{"SA00", Value("")}}});
  start_with_journal();
  journal_operation("I", "");
  EXPECT_EQ(text_of(journal_rows().back().at("SA00")), "000042");
}

TEST_F(JournalTest, WhenTheJournalIsNotWritten) {
  struct Case {
    std::string name;
    bool on;
    bool with_table;
    std::string global_mode;
    std::string operation;
    std::size_t entries;
  };
  // Also in the rounds that expect no entry, journal_operation() requires Q_LOGLOCK and Q_LOG to
  // answer true: a journal that is not written must not stop the caller's operation. Under a
  // read-only database the code "<" is still recorded, while the edit "E" is not.
  const Case cases[] = {
      {"journal off", false, true, "W", "E", 0},
      {"no qlog in the catalogue", true, false, "W", "E", 0},
      {"read-only database, an edit", true, true, "R", "E", 0},
      {"read-only database, a start", true, true, "R", "<", 1},
      {"writable database", true, true, "W", "E", 1},
  };
  for (const Case& c : cases) {
    // A new runtime for each round keeps the journal switch and the access mode of one case out of
    // the next. The console and the public variables have to be set up again for it.
    xb::Runtime fresh;
    xb::use_test_console();
    fresh.variables.declare_public("Q_APPLCODE", Value("M"));
    fresh.variables.declare_public("FIL_STAT");
    make_company();
    if (!c.with_table) {
      std::vector<CatalogueRow> rows = standard_catalogue();
      // The journal's row is the last of the standard catalogue, so dropping it leaves the other
      // tables defined.
      rows.pop_back();
      write_catalogue(rows);
    }
    begin();
    if (c.on) call("Q_LOGSTATE", {Value(true)});
    call("Q_SETACCESMODE", {Value(c.global_mode)});
    journal_operation(c.operation, "");
    EXPECT_EQ(journal_rows().size(), c.entries) << c.name;
    // The next round builds the company's files again, so the tables must be closed first.
    fresh.tables().close_all();
  }
}

TEST_F(JournalTest, AnEndMarkOnAnotherEntryEndsTheProgram) {
  start_with_journal();
  xb::PrivateFrame frame(runtime.variables);
  runtime.variables.declare_private("X_OPER", Value("E"));
  call("Q_LOGLOCK");
  call("Q_LOG", {Value("<")});
  // The second start makes entry 2 the one awaiting its end mark. Moving the journal to record 1
  // then leaves it on a foreign entry, and marking that one would falsify it, so the program ends.
  call("Q_LOG", {Value("<")});
  call("DBSELECTAREA", {Value(*number("qlog"))});
  call("DBGOTO", {Value(1)});
  const Ended ended = run_to_end([] { call("Q_LOG", {Value(">")}); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.message, "EROARE: secventa de apelare q_log()");
}

TEST_F(JournalTest, TheStateSwitchAndAnUnknownPhase) {
  // The answer is the state before the call: false here, although this call switches the journal
  // on, and true on the next line.
  EXPECT_FALSE(call("Q_LOGSTATE", {Value(true), Value(true)}).logical());
  EXPECT_TRUE(call("Q_LOGSTATE", {Value(false)}).logical()) << "nothing switches it off";
  EXPECT_TRUE(call("Q_LOGVPSTATE").logical());
  EXPECT_TRUE(call("Q_LOG", {Value("x")}).is_nil());
  // No X_OPER is declared in this test, and the function answers "?" instead of failing.
  EXPECT_EQ(call("XOPER").text(), "?");
}

// ---- the end of the program, with the start-up's screen and the journal

class EndAfterStartTest : public JournalTest {};

TEST_F(EndAfterStartTest, AFatalEndShowsWaitsJournalsAndRestoresTheStartUpScreen) {
  // Written before start-up, which keeps the screen it finds. The second text on the same row
  // proves that the end really puts the first one back.
  xb::screen().write(3, 0, "ecranul initial", xb::screen().current_colour());
  start_with_journal();
  xb::screen().write(3, 0, "altceva pe ecran", xb::screen().current_colour());
  static std::vector<std::string> bottom_rows;
  bottom_rows.clear();
  // Q_END restores the screen before the test regains control, so the bottom row is copied at the
  // moment of the beep, while the message still stands there. The static vector is within reach of
  // a lambda without captures.
  runtime.functions.add_native("Q_BEEPERR", [](xb::Args) {
    bottom_rows.push_back(xb::screen().buffer().row_text(xb::screen().max_row()));
    return Value();
  });
  // Must be queued before Q_END, because the message stays until a key arrives.
  console.key('x');
  const Ended ended = run_to_end([] { call("Q_END", {Value(1), Value("Lipsa date")}); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.lines, (std::vector<std::string>{"", "EROARE: Lipsa date", ""}));
  ASSERT_EQ(bottom_rows.size(), 1u);
  EXPECT_NE(bottom_rows[0].find("EROARE: Lipsa date..."), std::string::npos);
  EXPECT_TRUE(console.script_used_up()) << "the message waited for the key";
  EXPECT_EQ(console.row_text(3), "ecranul initial");
  const std::vector<Row> entries = journal_rows();
  ASSERT_EQ(entries.size(), 1u);
  // A fatal end is journaled with "!" and no end mark, since no second phase follows it. SD03
  // holds the bare text without the "EROARE: " prefix.
  EXPECT_EQ(text_of(entries[0].at("SD01")), "!");
  EXPECT_EQ(text_of(entries[0].at("SD02")), "");
  EXPECT_EQ(text_of(entries[0].at("SD03")), "Lipsa date");
}

TEST_F(EndAfterStartTest, ANormalEndRestoresTheHandlerAndWritesNothing) {
  // Installed before start-up, which puts its own handler in place. Getting 42 after the end shows
  // that this one came back.
  xb::rt().error_handler = [](const xb::ObjectPtr&) { return Value(42); };
  start_with_journal();
  const Ended ended = run_to_end([] { call("Q_END", {Value(0)}); });
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_TRUE(ended.lines.empty());
  EXPECT_TRUE(journal_rows().empty());
  EXPECT_EQ(xb::rt().error_handler(nullptr).num(), 42) << "the handler of before the start-up";
}

TEST_F(EndAfterStartTest, BeforeStartUpTheMessageGoesToTheAlertBox) {
  static std::vector<std::string> alerts;
  alerts.clear();
  // Replaces the alert box, so the test does not wait for a user. begin() was not called, so Q_END
  // cannot rely on the framework's bottom line.
  runtime.functions.add_native("ALERT", [](xb::Args args) {
    alerts.push_back(args[0].deref().text());
    return Value(1);
  });
  const Ended ended = run_to_end([] { call("Q_END", {Value(1), Value("Fara baza")}); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(alerts, std::vector<std::string>{";EROARE: Fara baza...;"});
}

}  // namespace
}  // namespace qkit
