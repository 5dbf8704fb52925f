/*
 * Reprints, views, deletes and hands to packages the lists that earlier jobs stored, working from
 * the current row of the list catalogue. A test stores a list with print_list or writes a file and
 * its row by hand with add_row, stands on that row and calls the function under test. Results are
 * read from the device file, the bottom screen row, the lists folder and the keyboard.
 */
#include "print/stored_lists.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/command_words.hpp"
#include "base/database_context.hpp"
#include "base/table_fields.hpp"
#include "browse/file_window.hpp"
#include "list_fixture.hpp"
#include "payloads/payloads.hpp"
#include "print/list_catalogue.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "script/gcmd_fixture.hpp"
#include "script/script_interpreter.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {
namespace {

// How this engine ends a page; a list from another program may use a bare form feed.
constexpr std::string_view kPageEnd = "\f\r";

/// The command lines handed to Q_DOS.
struct Commands {
  std::vector<std::string> lines;
};

class StoredListTest : public ListTest {
 protected:
  /// The bytes of the stored list from the start of page `first` to the end of page `last`.
  std::string pages_of(const std::string& list, int first, int last) const {
    // Skips first - 1 page ends, then runs to just behind the page end of the last page asked for.
    // With 2 and 3 the result starts after the first page end and includes the third. The list
    // must hold at least `last` page ends, and the closing page of a disk list has none.
    std::size_t start = 0;
    for (int p = 1; p < first; ++p) start = list.find(kPageEnd, start) + kPageEnd.size();
    std::size_t end = start;
    for (int p = first; p <= last; ++p) end = list.find(kPageEnd, end) + kPageEnd.size();
    return list.substr(start, end - start);
  }

  /// A catalogue row written by hand, for lists that another program left.
  void add_row(const std::string& code, int pages, const std::string& application = "", int sequence = 0) {
    // The new row stays current, so a test can call LIST_PRINT or LIST_DELETE at once without
    // go_to_row. LSEQ at its default of 0 goes with a list that has no start sequence of its own
    // to send first.
    open_catalogue();
    call("DBAPPEND");
    xb::DbfArea* table = selected_table();
    put_field(*table, "APPL_CODE", xb::Value(application));
    put_field(*table, "LISTCODE", xb::Value(code));
    put_field(*table, "LISTNAME", xb::Value("Lista straina"));
    put_field(*table, "PG_LEN", xb::Value(10));
    put_field(*table, "PG_NB", xb::Value(pages));
    put_field(*table, "LSEQ", xb::Value(sequence));
    call("DBCOMMIT");
  }
};

TEST_F(StoredListTest, AReprintSendsTheStoredSequenceThenTheRangeAndStopsAfterItsLastPageEnd) {
  print_list("RAPORT", 5);
  const std::string stored = folder.read("LST/RAPORT.LST");
  ASSERT_EQ(stored.substr(0, 3), "<I>");
  open_catalogue();
  go_to_row("RAPORT");
  std::vector<int> shown;
  LIST_PRINT(2, 3, [&](int page) {
    // The callback may report a page more than once; only changes are noted.
    if (shown.empty() || shown.back() != page) shown.push_back(page);
  });
  EXPECT_EQ(printed(), "<I>" + pages_of(stored, 2, 3)) << "no eject of its own after page 3";
  EXPECT_EQ(shown, (std::vector<int>{2, 3}));
}

TEST_F(StoredListTest, AReprintOfAListEndingWithoutAPageEndEjectsItsLastPage) {
  print_list("DOUA", 2);
  const std::string stored = folder.read("LST/DOUA.LST");
  open_catalogue();
  go_to_row("DOUA");
  LIST_PRINT(1, 2, {});
  // The stored list ends page 2 without a form feed, as disk lists do, so the reprint adds one.
  // The page end between pages 1 and 2 comes from the file itself.
  EXPECT_EQ(printed(), stored + std::string(kPageEnd));
}

TEST_F(StoredListTest, AListOfAnotherProgramIsSentByteForByte) {
  // Pages end at the form feed alone. Page 2 therefore begins with the carriage return behind the
  // first \f and runs up to and including the second.
  folder.write("LST/STRAIN.LST", "A1\r\nA2\f\rB1\nB2\rB3\fC1\f");
  add_row("STRAIN", 3);
  LIST_PRINT(2, 2, {});
  EXPECT_EQ(printed(), "\rB1\nB2\rB3\f") << "the page's own line ends, no eject added";
}

TEST_F(StoredListTest, AMissingListFileIsReportedAndNothingIsPrinted) {
  add_row("LIPSA", 1, "M");
  LIST_PRINT(1, 1, {});
  // The device file does not exist at all, so the printer was not even opened.
  EXPECT_FALSE(std::filesystem::exists(folder.file("OUT.PRN")));
  EXPECT_NE(terminal.row_text(24).find("nu exista"), std::string::npos) << terminal.row_text(24);
}

TEST_F(StoredListTest, EscapeStopsAReprintWithTheNoticeOnPaper) {
  print_list("LUNG", 3);
  open_catalogue();
  go_to_row("LUNG");
  // The key is already waiting when the reprint starts, so not one line of the list is sent
  // between the start sequence and the notice.
  xb::screen().put_keys({xb::key::Esc});
  LIST_PRINT(1, 3, {});
  EXPECT_EQ(printed(), "<I>\r\nListare intrerupta !\f\r") << "the job still ends its page";
}

TEST_F(StoredListTest, ViewingShowsTheListUnderItsNameOrSaysItIsGone) {
  keep_screen_on(xb::key::F12);
  print_list("VAZUT", 1);
  open_catalogue();
  go_to_row("VAZUT");
  terminal.after(1).key(xb::key::F12).after(1).key(xb::key::Esc);
  EXPECT_TRUE(X_VIEWLIST());
  EXPECT_NE(seen().find("Lista VAZUT"), std::string::npos) << seen();
  EXPECT_NE(seen().find("1.1"), std::string::npos) << seen();

  std::filesystem::remove(list_file("VAZUT"));
  // A missing file still gives true; only the message in the bottom row tells the difference.
  EXPECT_TRUE(X_VIEWLIST());
  EXPECT_NE(terminal.row_text(24).find("Lista nu mai EXISTA pe disc !"), std::string::npos);
}

TEST_F(StoredListTest, DeletingAsksAndErasesTheFileOnlyWithItsRow) {
  print_list("STERS", 1);
  open_catalogue();
  go_to_row("STERS");
  // The question clears keys typed ahead: each answer comes a moment later.
  terminal.after(1).type("N").key(xb::key::Enter);
  LIST_DELETE();
  EXPECT_TRUE(std::filesystem::exists(list_file("STERS"))) << "answered N";
  EXPECT_FALSE(selected_table()->deleted());

  // Another station holds the row: nothing is deleted, the file stays.
  xb::Tables& tables = xb::rt().tables();
  const int area = tables.selected();
  // Area 0 selects a free work area, and the false in the next call opens the table right there.
  // The catalogue is thus open twice, shared, and a row lock taken here acts like one from another
  // station.
  tables.select(0);
  call("DBUSEAREA",
       {xb::Value(false), xb::Value(), xb::Value(folder.file("LST/LST.DBF")), xb::Value("OTHER"), xb::Value(true)});
  call("DBGOTO", {xb::Value(static_cast<int>(table_in_area(area)->record_number()))});
  ASSERT_TRUE(call("RLOCK").logical());
  const int other = tables.selected();
  // LIST_DELETE works on the selected table, so the first area is brought back before the question
  // is answered.
  tables.select(area);
  terminal.after(1).type("D").key(xb::key::Enter);
  LIST_DELETE();
  EXPECT_TRUE(std::filesystem::exists(list_file("STERS")));
  EXPECT_FALSE(selected_table()->deleted());
  tables.select(other);
  // Closing the second area releases its lock, and the same answer D now goes through.
  call("DBCLOSEAREA");
  tables.select(area);

  terminal.after(1).type("D").key(xb::key::Enter);
  LIST_DELETE();
  EXPECT_TRUE(selected_table()->deleted());
  EXPECT_FALSE(std::filesystem::exists(list_file("STERS")));
  EXPECT_EQ(xb::screen().inkey(0), kCtrlL) << "the file window is asked to redraw";
}

TEST_F(StoredListTest, ACodeFromTheCatalogueNeverReachesOutsideTheListsFolder) {
  folder.write("VICTIM.LST", "keep");
  folder.write("LST/___VICTI.LST", "list");
  // Both dots and the slash turn into underscores, so ../VICTI stands for ___VICTI.LST inside the
  // lists folder, and that is the file erased.
  add_row("../VICTI", 1);
  terminal.after(1).type("D").key(xb::key::Enter);
  LIST_DELETE();
  EXPECT_EQ(folder.read("VICTIM.LST"), "keep");
  EXPECT_FALSE(std::filesystem::exists(list_file("___VICTI"))) << "the filtered name in the lists folder";
}

TEST_F(StoredListTest, TheBuiltInPackageQuotesTheListAndMessageFilesForTheCommandLine) {
  // Replaces Q_DOS with a recorder that keeps the command line and reports 0, so that nothing is
  // run.
  runtime.functions.add_native("Q_DOS", [](xb::Args args) {
    xb::rt().state<Commands>().lines.push_back(args[0].deref().text());
    return xb::Value(0);
  });
  // A reference taken before the package runs; it also shows the lines added later.
  const std::vector<std::string>& commands = runtime.state<Commands>().lines;
  runtime.variables.declare_public("FIL_GCMD");  // the database has no general-command table
  // The code is made of characters that a shell would interpret but that are kept in a list's file
  // name.
  const std::string code = "A$&'(B)";
  folder.write("LST/" + code + ".LST", "x");
  add_row(code, 1);
  EXPECT_TRUE(EXEC_PPRINT({"PRINT1"}));
  ASSERT_EQ(commands.size(), 1u);
  const std::string list = call("Q_TRUEPATH", {xb::Value(folder.file("LST/" + code + ".LST"))}).text();
  const std::string messages = call("Q_TRUEPATH", {xb::Value(folder.file("TMP/PRINT.LST"))}).text();
  // The expected line uses the same Q_DOSARG, so the test pins which parts are quoted and not how
  // the quoting looks on a given platform.
  EXPECT_EQ(commands[0], "PRINT " + Q_DOSARG({list}) + " > " + Q_DOSARG({messages}));
}

TEST_F(StoredListTest, APackageGetsTheListAndMayAnswerFalse) {
  // The parameter array holds the package name, its answer, the list code and the list's full
  // path. The answer starts out true: PRINTX sets it to .F. and the call gives false, PRINTY
  // leaves it alone and gives true.
  make_command_table(folder, {{"PRINTX", "Pachet", "xx_cale := q_gcmdparam[4]\r\nq_gcmdparam[2] := .F.\r\n"},
                              {"PRINTY", "Pachet bun", "xx_cod := q_gcmdparam[3]\r\n"}});
  print_list("PACHET", 1);
  open_catalogue();
  go_to_row("PACHET");
  EXPECT_FALSE(EXEC_PPRINT({"PRINTX"}));
  EXPECT_TRUE(EXEC_PPRINT({"PRINTY"}));
  EXPECT_FALSE(EXEC_PPRINT({"PRINTZ"})) << "a package that is not there";
}

TEST_F(StoredListTest, PrintlFindsEveryPageHeaderOfAListThisEngineWrote) {
  database_context().company = xb::Value::array({xb::Value::array({xb::Value("SH_NAME"), xb::Value("Client SA")})});
  print_list("JURNAL", 3);
  // PRINTL up to its search, run over the stored list named as the utility names it.
  const std::string script(payloads::PRINTL());
  // Keeps the script up to the point where it tests what it found, so only the search runs.
  const std::string searched = script.substr(0, script.find("#IF EMPTY(xx_antete)"));
  const xb::PrivateFrame frame(runtime.variables);
  runtime.variables.declare_private("q_gcmdparam",
                                    xb::Value::array({xb::Value("PRINTL"), xb::Value(true), xb::Value("JURNAL"),
                                                      call("Q_TRUEPATH", {xb::Value(list_file("JURNAL"))})}));
  // Declared in the test's own frame beforehand, so the headers found are still there after the
  // script has ended.
  runtime.variables.declare_private("xx_antete");
  ASSERT_TRUE(PRG_EXEC({searched}, xb::Out<std::string>(nullptr)));
  const xb::Value headers = *runtime.variables.find("xx_antete");
  ASSERT_TRUE(headers.is_array());
  ASSERT_EQ(headers.items().size(), 3u) << "one header a page";
  // The third element of a header holds its parts, and the first of these is the date as printed
  // on the page.
  for (const xb::Value& header : headers.items()) EXPECT_EQ(header.items().at(2).items().at(0).text(), "15/03/2024");
}

}  // namespace
}  // namespace qkit::testing
