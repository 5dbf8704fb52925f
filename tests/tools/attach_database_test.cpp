/*
 * Runs short scripts that call X_MAPW to attach tables of a second database, then checks the
 * result left in RESULT, the file descriptors and the windows asked for. One fixture builds a
 * small second database by hand in ALTA, the other links two generated sample databases. Both
 * write the catalogue row that names the second database before they start the application, and
 * both replace Q_NEWOPTIONS and Q_POPUPWINDOW so that no test waits at a window. What would have
 * been shown gathers in the runtime's state until a test clears it. The last test stands apart and
 * checks how X_FILERIGHT shortens a path.
 */
#include "tools/attach_database.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/company_fixture.hpp"
#include "examples/sample_databases.hpp"
#include "runtime/os/platform.hpp"
#include "script/script_interpreter.hpp"

namespace qkit {
namespace {

using testing::CatalogueRow;
using testing::CompanyTest;
using testing::FieldShape;
using testing::Row;
using xb::Value;

/// The option windows X_MAPW asked for: the title, then each line.
struct ShownWindows {
  std::vector<std::vector<std::string>> windows;
};

// Replaces Q_NEWOPTIONS. The title comes from the sixth argument and the lines from the first
// element of the eighth, stored in one list, so [0] is the title and back() the last line.
Value record_window(xb::Args args) {
  std::vector<std::string> shown = {args[5].deref().text()};
  for (const Value& line : args[7].deref().items()[0].items()) shown.push_back(line.text());
  xb::rt().state<ShownWindows>().windows.push_back(shown);
  return Value::array();
}

class AttachDatabaseTest : public CompanyTest {
 protected:
  // The catalogue row "t" leads to the folder ALTA, and its description ends in qGOODT, the name
  // the scripts pass to X_MAPW. RESULT has to be declared before the first run(), which
  // dereferences what find gives for it.
  AttachDatabaseTest() {
    make_company();
    std::vector<CatalogueRow> rows = standard_catalogue();
    rows.push_back({"t", "", "ALTA", "Baza qGOODT"});
    write_catalogue(rows);
    std::filesystem::create_directories(folder.path() / "ALTA" / "DATE");
    make_other("Client SA");
    runtime.variables.declare_public("FIL_T");  // the application's own alias of the other database
    begin();
    read_context();
    for (const char* name : {"RESULT", "FIL_ART", "FIL_X", "FIL_ARTICOLE"}) runtime.variables.declare_public(name);
    runtime.functions.add_native("Q_NEWOPTIONS", record_window);
    runtime.functions.add_native("Q_POPUPWINDOW", [](xb::Args) { return Value(true); });
  }

  /// The other application's database in ALTA: catalogue, applications, companies, articles.
  void make_other(const std::string& owner, int companies = 1) const {
    std::vector<FieldShape> catalogue = {
        {"ALIAS", "C", 8}, {"NAME", "C", 12}, {"PATH", "C", 40}, {"USER", "C", 30}, {"OPEN", "C", 10}};
    for (int i = 1; i <= 8; ++i) catalogue.push_back({"INDF" + std::to_string(i), "C", 12});
    catalogue.push_back({"INDK1", "C", 40});
    const auto text = [](const char* t) { return Value(std::string(t)); };
    // ARTICOLE is listed twice, as art with the user name Articole and as arti with Cut, so a test
    // can tell which row a lookup took. The ascu row has M in OPEN and is expected to be reported
    // as not defined, just like a name without a row.
    make_table("ALTA/FILES", catalogue,
               {{{"ALIAS", text("apl")}, {"NAME", text("APLIC")}, {"OPEN", text("t")}},
                {{"ALIAS", text("comp")}, {"NAME", text("COMPANY")}},
                {{"ALIAS", text("art")},
                 {"NAME", text("ARTICOLE")},
                 {"PATH", text("DATE")},
                 {"USER", text("Articole")},
                 {"INDF1", text("ARTCOD")},
                 {"INDK1", text("COD")}},
                {{"ALIAS", text("arti")}, {"NAME", text("ARTICOLE")}, {"PATH", text("DATE")}, {"USER", text("Cut")}},
                {{"ALIAS", text("ascu")}, {"NAME", text("ASCUNS")}, {"OPEN", text("M")}}});
    make_table("ALTA/APLIC", {{"CODE", "C", 1}, {"NAME", "C", 20}}, {{{"CODE", text("t")}, {"NAME", text("qGOODT")}}});
    std::vector<Row> rows = {{{"SH_NAME", Value(owner)}}};
    // The count only chooses between one row and two. With two, the first row holds Client SA, the
    // owner that passes the check elsewhere, so a check of the first row alone would not notice
    // the different owner in the second.
    if (companies > 1) rows = {{{"SH_NAME", text("Client SA")}}, {{"SH_NAME", Value(owner)}}};
    make_table("ALTA/COMPANY", {{"SH_NAME", "C", 30}}, rows);
    make_table("ALTA/DATE/ARTICOLE", {{"COD", "C", 6}, {"DEN", "C", 20}},
               {{{"COD", text("A1")}, {"DEN", text("Surub")}}});
  }

  /// The application reads its database's context, the company among it.
  void read_context() {
    // The cells are targets for the four arguments passed by reference and must live until the
    // call returns. A failed ASSERT leaves only this method, so the constructor would still go on.
    std::vector<xb::Cell> cells(4);
    std::vector<Value> args = {Value()};
    for (xb::Cell& cell : cells) args.push_back(reference(cell));
    ASSERT_TRUE(call("X_CITESTE", args).logical());
  }

  // The answer comes back through the public variable RESULT; the code that PRG_EXEC hands out is
  // not looked at. A script that does not assign RESULT would give what an earlier one left there.
  Value run(const std::string& line) {
    Value code;
    EXPECT_TRUE(PRG_EXEC({line + "\r\n"}, xb::Out<std::string>(&code))) << line;
    return *runtime.variables.find("RESULT");
  }

  std::vector<std::vector<std::string>>& windows() { return runtime.state<ShownWindows>().windows; }
};

TEST_F(AttachDatabaseTest, TheTablesOfTheSecondDatabaseAreReachedReadOnly) {
  // One call attaches art under its own name, art again as x, and articole given as a list of one.
  // The SELECT calls stand after X_MAPW in the array so that they see the work areas as it left
  // them; SELECT gives 0 for an alias that is not open.
  const Value result = run(
      "RESULT := {X_MAPW(\"t\", \"qGOODT\", {\"art\", {\"art\", \"x\"}, {\"articole\"}}, \"D\", .T.), FIL_ART, FIL_X, "
      "SELECT(\"fileX\"), "
      "SELECT(\"compX\"), SELECT()}");
  ASSERT_EQ(result.items().size(), 6u);
  EXPECT_TRUE(result.items()[0].logical());
  EXPECT_TRUE(windows().empty()) << (windows().empty() ? "" : windows()[0].back());
  ASSERT_TRUE(result.items()[1].is_number());
  ASSERT_TRUE(result.items()[2].is_number());
  // Both numbers come from the same catalogue row, yet each alias must have a descriptor of its
  // own.
  EXPECT_NE(result.items()[1].num(), result.items()[2].num());
  EXPECT_EQ(result.items()[3].num(), 0) << "the scratch areas are closed";
  EXPECT_EQ(result.items()[4].num(), 0);
  EXPECT_LT(result.items()[5].num(), 201) << "the work area of before is selected again";
  const int art = static_cast<int>(result.items()[1].num());
  EXPECT_EQ(descriptor("Q_ACCESMODE", art).text(), "R");
  EXPECT_EQ(descriptor("Q_USERNAMES", art).text(), "Articole");
  EXPECT_EQ(descriptor("Q_FILEKEY", art).text(), "COD");
  // The descriptor holds the name without its extension. Comparing with equivalent() asks whether
  // both paths lead to the same file, so a different spelling of the path does not matter.
  const std::filesystem::path file(descriptor("Q_FILENAMES", art).text() + ".DBF");
  EXPECT_TRUE(std::filesystem::equivalent(file, folder.path() / "ALTA" / "DATE" / "ARTICOLE.DBF")) << file;
  const std::filesystem::path index(descriptor("Q_INDEXFILES", art).items()[0].text());
  EXPECT_EQ(index.filename(), "ARTCOD");
  EXPECT_TRUE(std::filesystem::equivalent(index.parent_path(), folder.path() / "ALTA" / "DATE"));
  EXPECT_EQ(descriptor("Q_INDEXFILES", art).items()[1].text(), "");
  // The first four letters of articole are arti, so the row with Cut is expected and not the art
  // row, though both name the same table.
  EXPECT_EQ(descriptor("Q_USERNAMES", *number("articole")).text(), "Cut") << "looked up as its first four letters";
}

TEST_F(AttachDatabaseTest, TheDataOwnerCheckByMode) {
  make_other("Alt Proprietar SRL", 2);  // compared: its second row
  struct Case {
    Value mode;
    bool attached;
    std::string window;  ///< title of the window shown, "" for none
  };
  // "D" and no mode at all refuse a different owner, "d" warns but attaches, and the other values
  // attach without a window. "Dx" shows that the whole text counts, not its first letter.
  const Case cases[] = {
      {Value("D"), false, " Conectare nereusita ! "},
      {Value(), false, " Conectare nereusita ! "},
      {Value("d"), true, " Atentie ! "},
      {Value("x"), true, ""},
      {Value(false), true, ""},
      {Value("Dx"), true, ""},
  };
  // The mode travels in a variable because the cases differ in type: text, nil and logical.
  runtime.variables.declare_public("MODE");
  for (const Case& c : cases) {
    windows().clear();
    *runtime.variables.find("MODE") = c.mode;
    EXPECT_EQ(run("RESULT := X_MAPW(\"t\", \"qGOODT\", {\"art\"}, MODE, .T.)").logical(), c.attached);
    if (c.window.empty()) {
      EXPECT_TRUE(windows().empty());
      continue;
    }
    // An ASSERT, since the next lines index the first window.
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0][0], c.window);
    EXPECT_EQ(windows()[0].back(), "Proprietar date diferit in qGOODT si qGOODS");
  }
}

TEST_F(AttachDatabaseTest, ACheckThatFailsNamesItsCause) {
  struct Case {
    std::string call;
    std::string last_line;
  };
  // The three causes are a missing FIL_Q variable, a catalogue row that may not be used, and a
  // name without a row. Mode "x" in the last case keeps the owner check out of the way.
  const Case cases[] = {
      {"X_MAPW(\"q\", \"Alta\", {\"art\"}, \"D\", .T.)", "fil_q -nu este definit !"},
      {"X_MAPW(\"t\", \"qGOODT\", {\"ascu\"}, \"D\", .T.)", "ascu - nedefinit in "},
      {"X_MAPW(\"t\", \"qGOODT\", {\"art\", \"lips\"}, \"x\", .T.)", "lips - nedefinit in "},
  };
  for (const Case& c : cases) {
    windows().clear();
    EXPECT_FALSE(run("RESULT := " + c.call).logical());
    ASSERT_EQ(windows().size(), 1u) << c.call;
    EXPECT_EQ(windows()[0][0], " Conectare nereusita ! ");
    EXPECT_EQ(windows()[0][1], "");
    // Only the beginning is compared, so whatever follows "nedefinit in " is left open.
    EXPECT_TRUE(windows()[0].back().starts_with(c.last_line)) << windows()[0].back();
  }
  // The last case listed art before lips, so art was already attached when lips failed.
  EXPECT_TRUE(run("RESULT := FIL_ART").is_number()) << "what was attached before the failing table stays";
  windows().clear();
  EXPECT_FALSE(run("RESULT := X_MAPW(\"t\", \"qGOODT\", {\"lips\"}, \"x\", .F.)").logical());
  EXPECT_TRUE(windows().empty()) << "a false show flag keeps the window closed";
}

/// Two sample company databases: the first names the second in its catalogue under the code
/// of the other application.
class AttachSampleTest : public CompanyTest {
 protected:
  AttachSampleTest() {
    examples::make_samples(folder.path());
    const std::string first = examples::sample_databases()[0].folder;
    second = examples::sample_databases()[1].folder;
    // The row is added and the table closed again before Q_BEGIN, so the application finds the
    // second database in its catalogue from the start.
    call("DBUSEAREA", {Value(true), Value(), Value((folder.path() / first / "FILES.DBF").string()), Value("files")});
    call("DBAPPEND");
    call("FIELDPUT", {call("FIELDPOS", {Value("ALIAS")}), Value("t")});
    // The path is relative: both samples lie side by side in the temporary folder, so ".." and the
    // second folder's name lead from one to the other.
    call("FIELDPUT",
         {call("FIELDPOS", {Value("PATH")}), Value(".." + std::string(1, xb::os::path_separator) + second)});
    call("FIELDPUT", {call("FIELDPOS", {Value("USER")}), Value("Baza qGOODT")});
    call("DBCLOSEAREA");
    for (const char* name : {"FIL_T", "FIL_FACX", "RESULT"}) runtime.variables.declare_public(name);
    call("Q_BEGIN",
         {Value((folder.path() / first).string() + xb::os::path_separator), Value(), Value(false), Value(false)});
    std::vector<xb::Cell> cells(4);
    std::vector<Value> args = {Value()};
    for (xb::Cell& cell : cells) args.push_back(reference(cell));
    call("X_CITESTE", args);
    runtime.functions.add_native("Q_NEWOPTIONS", record_window);
    runtime.functions.add_native("Q_POPUPWINDOW", [](xb::Args) { return Value(true); });
  }

  Value run(const std::string& line) {
    Value code;
    EXPECT_TRUE(PRG_EXEC({line + "\r\n"}, xb::Out<std::string>(&code))) << line;
    return *runtime.variables.find("RESULT");
  }

  // The second sample's folder name, relative to the temporary folder.
  std::string second;
};

TEST_F(AttachSampleTest, TheDocumentsOfAnotherCompanyAreReadThroughTheirNewAlias) {
  EXPECT_FALSE(run("RESULT := X_MAPW('t', 'qGOODT', {{'fac', 'facx'}}, 'D', .F.)").logical())
      << "the second sample belongs to another company";
  // Q_USEALIAS selects facx, so RECCOUNT counts the attached table. The second script line closes
  // the alias before the test opens the same FAC.DBF directly to compare the counts.
  const Value counts =
      run("RESULT := {X_MAPW('t', 'qGOODT', {{'fac', 'facx'}}, 'x', .F.), Q_USEALIAS('facx'), RECCOUNT()}\r\n"
          "Q_CLOSEALIAS('facx')");
  ASSERT_EQ(counts.items().size(), 3u);
  EXPECT_TRUE(counts.items()[0].logical());
  EXPECT_TRUE(counts.items()[1].logical());
  call("DBUSEAREA", {Value(true), Value(), Value((folder.path() / second / "FAC.DBF").string()), Value("direct")});
  EXPECT_EQ(counts.items()[2].num(), call("RECCOUNT").num());
  call("DBCLOSEAREA");
  const int facx = static_cast<int>(runtime.variables.find("FIL_FACX")->num());
  EXPECT_EQ(descriptor("Q_ACCESMODE", facx).text(), "R");
  EXPECT_EQ(descriptor("Q_USERNAMES", facx).text(), "Documente");
}

TEST(PathDisplayTest, LongPathsKeepTheirEnd) {
  xb::Runtime runtime;
  // The joined path is "a", separator, "b", so its second character is the separator in use.
  const char sep = xb::call_function("Q_ADDPATH", {Value("a"), Value("b")}).text()[1];
  const std::string s(1, sep);
  const std::string fifty =
      "C:" + s + "DATE" + s + "FIRME" + s + "SOCIETATEA_NOASTR" + s + "ANUL_2024" + s + "GESTIUNE";
  ASSERT_EQ(fifty.size(), 50u);
  // Of 35 places the dots take 3, and the last 32 characters begin inside SOCIETATEA_NOASTR. That
  // partial name is dropped up to the next separator, which leaves 22 characters in all. The 40
  // x's below have no separator, so all 32 stay.
  EXPECT_EQ(X_FILERIGHT({fifty}, {35}), "..." + s + "ANUL_2024" + s + "GESTIUNE");
  EXPECT_EQ(X_FILERIGHT({"SCURT"}, {35}), "SCURT");
  EXPECT_EQ(X_FILERIGHT({std::string(40, 'x')}, {35}), "..." + std::string(32, 'x'));
}

}  // namespace
}  // namespace qkit
