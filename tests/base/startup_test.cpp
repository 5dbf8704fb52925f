/*
 * Starts the whole application against a small company folder and checks what the start-up leaves
 * behind. The catalogue table FILES.DBF turns into parallel descriptor arrays, and an alias finds
 * its entry in them through a number kept in a variable. Tests shape the tables on disk first,
 * then call begin, or begin_to_end where the start-up is expected to end the program. A local
 * catalogue, environment variables and the application code change the result, so they must be in
 * place before that call.
 */
#include "base/startup.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "base/company_fixture.hpp"
#include "base/descriptors.hpp"
#include "base/retries.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {
namespace {

using testing::CatalogueRow;
using testing::CompanyTest;
using testing::Ended;
using testing::EnvironmentVariable;
using testing::run_to_end;
using testing::text_of;
using xb::Value;

/// A path written with "/" in the separators of the running system.
std::string native(std::string path) {
  std::replace(path.begin(), path.end(), '/', xb::os::path_separator);
  return path;
}

// The members are public because some tests reach them through a StartupTest reference in a
// lambda, which protected access would not allow.
class StartupTest : public CompanyTest {
 public:
  // Each test thus begins with a complete company on disk and then changes only what it is about.
  StartupTest() { make_company(); }

  std::string path_of(const std::string& name) const { return folder.file(name); }
  // The alias must have a number, as the result of number is used without a check; tests ask
  // number itself when an alias may be absent.
  std::string folder_of(const std::string& alias) { return text_of(descriptor("Q_FILEPATHES", *number(alias))); }
  std::string file_of(const std::string& alias) { return text_of(descriptor("Q_FILENAMES", *number(alias))); }
  std::vector<std::string> indexes_of(const std::string& alias) {
    std::vector<std::string> names;
    for (const Value& name : descriptor("Q_INDEXFILES", *number(alias)).items()) names.push_back(text_of(name));
    return names;
  }

  /// Holds a table of the company exclusively, as another station would.
  void hold(const std::string& file) {
    xb::Tables& tables = xb::rt().tables();
    const int selected = tables.selected();
    tables.select(250);
    // The last argument asks for exclusive use, and the first keeps the table in area 250,
    // selected just before. Afterwards the earlier area is selected again, so the start-up finds
    // the selection unchanged.
    call("DBUSEAREA", {Value(false), Value(), Value(folder.file(file)), Value("HELD"), Value(false)});
    tables.select(selected);
  }
};

TEST_F(StartupTest, AFullStartUpBuildsTheDescriptorTableAndThePublicState) {
  begin();
  // The catalogue describes itself as entry 1, so its first row, comp, gets number 2.
  EXPECT_EQ(*number("file"), 1);
  EXPECT_EQ(file_of("file"), base() + "FILES");
  EXPECT_EQ(text_of(descriptor("Q_USERNAMES", 1)), "CATALOG FISIERE");
  EXPECT_EQ(text_of(descriptor("Q_FILEKEY", 1)), "ALIAS");
  EXPECT_EQ(*number("comp"), 2);
  EXPECT_EQ(file_of("comp"), base() + "COMPANY");
  EXPECT_EQ(folder_of("lst"), base() + native("LST/"));
  EXPECT_EQ(text_of(descriptor("Q_USERNAMES", *number("qlog"))), "Lista evenimente");
  EXPECT_EQ(text_of(descriptor("Q_ACCESMODE", *number("stat"))), "W");
  // An entry has eight index places even when the catalogue names no index; they are then empty
  // texts.
  EXPECT_EQ(indexes_of("comp"), std::vector<std::string>(8));
  EXPECT_FALSE(number("doc"));
  EXPECT_EQ(text_of(*runtime.variables.find("Q_APPLNAME")), "qGOODS");
  EXPECT_EQ(text_of(*runtime.variables.find("Q_DOCUTIL")), "qgoods");
  EXPECT_EQ(text_of(*runtime.variables.find("Q_MESESC")), "Shift F1-ajutor, Esc-abandon");
  EXPECT_EQ(runtime.variables.find("Q_JURCRRECNB")->num(), 1000000);
  EXPECT_EQ(text_of(*runtime.variables.find("Q_OSPATHS")), std::string(1, xb::os::path_separator));
  EXPECT_TRUE(text_of(*runtime.variables.find("Q_LINKER")).starts_with(xb::os::is_windows ? "Windows (" : "Linux ("));
  EXPECT_TRUE(call("Q_QKITSTARTED").logical());
  EXPECT_TRUE(runtime.settings.deleted);
  EXPECT_EQ(runtime.settings.file_case, xb::FileCase::Upper);
  EXPECT_EQ(runtime.settings.eol, "\r\n");
  EXPECT_EQ(xb::screen().cursor_shape(), xb::CursorShape::Hidden);
  EXPECT_TRUE(runtime.tables().used().empty()) << "start-up leaves no table open";
}

TEST_F(StartupTest, TheCatalogueRowsThatDefineEntries) {
  std::vector<CatalogueRow> rows = standard_catalogue();
  // The list stops at its first gap, so DOC3 is never taken over even though it is filled in.
  rows.push_back({"doc", "DOC", "DATE", "Documente", "", {"DOC1", "", "DOC3"}, "NRDOC"});
  rows.push_back({"doc", "DOC2", "", "Second doc"});
  rows.push_back({"img", "IMG", "", "Imagini", "Tx"});
  rows.push_back({"anx", "ANX", "", "Anexe", "MZ"});
  rows.push_back({"pdf", "PDF", "", "Sters", "", {}, "", true});
  rows.push_back({"spro", "", "", "Nimic"});
  write_catalogue(rows);
  // The number of an alias lives in a variable named FIL_ plus the alias. Declaring it ahead makes
  // the number outlast the start-up.
  runtime.variables.declare_private("FIL_NOTE");
  rows.push_back({"note", "NOTE", "", "Note"});
  // The table is written a second time because the note row joined the list after the first
  // writing.
  write_catalogue(rows);
  begin();
  EXPECT_EQ(file_of("doc"), base() + native("DATE/DOC")) << "the first row of an alias wins";
  EXPECT_EQ(indexes_of("doc"), (std::vector<std::string>{base() + native("DATE/DOC1"), "", "", "", "", "", "", ""}))
      << "an empty INDF ends the list";
  EXPECT_EQ(text_of(descriptor("Q_FILEKEY", *number("doc"))), "NRDOC");
  EXPECT_FALSE(number("img")) << "OPEN names other applications only";
  EXPECT_TRUE(number("anx")) << "OPEN names this application";
  EXPECT_FALSE(number("pdf")) << "a deleted row";
  EXPECT_FALSE(number("spro")) << "no NAME and no PATH";
  EXPECT_TRUE(number("note")) << "a variable the application declared keeps its number";
}

TEST_F(StartupTest, AnUndeclaredAliasIsNumberedOnlyDuringTheStartUp) {
  std::vector<CatalogueRow> rows = standard_catalogue();
  rows.push_back({"misc", "MISC", "", "Diverse"});
  write_catalogue(rows);
  begin();
  EXPECT_FALSE(runtime.variables.find("FIL_MISC"));
  // Without its variable the entry can no longer be found by alias, so it is looked up by place:
  // misc was the last row and is the last entry.
  const Value names = *runtime.variables.find("Q_FILENAMES");
  EXPECT_EQ(text_of(names.items().back()), base() + "MISC") << "its entry stays";
}

TEST_F(StartupTest, PrinterRowsNameATargetOrAFolderOfTheDatabase) {
  struct Case {
    std::string path;
    std::string name;
    std::string folder;
    std::string file;
  };
  // A device name or a pipe command is kept as written and gets no file name. An ordinary path is
  // taken relative to the folder of the database.
  const Case cases[] = {
      {"LPT1", "", "LPT1", ""},
      {"|lpr -P lab", "", "|lpr -P lab", ""},
      {"../PRINT", "LISTA.PRN", folder.file(native("../PRINT")), folder.file(native("../PRINT/LISTA.PRN"))},
  };
  for (const Case& c : cases) {
    std::vector<CatalogueRow> rows = standard_catalogue();
    rows.push_back({"prn", c.name, c.path, "Imprimanta"});
    write_catalogue(rows);
    // The same runtime starts again for each case, so the entries must come from the new catalogue
    // and not from the previous pass.
    begin();
    EXPECT_EQ(folder_of("prn"), c.folder) << c.path;
    EXPECT_EQ(file_of("prn"), c.file) << c.path;
  }
}

TEST_F(StartupTest, TheTemporaryFolderBecomesAbsolute) {
  // Being inside the company folder allows an empty base path, which leaves comp as a bare name
  // while tmp gets its full path.
  folder.enter();
  call("Q_BEGIN", {Value(""), Value(), Value(false)});
  EXPECT_EQ(folder_of("tmp"), base() + native("TMP/"));
  EXPECT_EQ(file_of("tmp"), base() + native("TMP/TMP"));
  EXPECT_EQ(file_of("comp"), "COMPANY") << "other entries stay relative to the current folder";
}

TEST_F(StartupTest, TheLocalCatalogueAddsRedefinesAndRemovesAliases) {
  std::vector<CatalogueRow> rows = standard_catalogue();
  rows.push_back({"doc", "DOC", "", "Documente"});
  rows.push_back({"img", "IMG", "", "Imagini"});
  write_catalogue(rows);
  std::filesystem::create_directory(folder.path() / "LOCAL");
  const std::string local = folder.file("LOCAL") + xb::os::path_separator;
  // The local catalogue is a FILES.DBF in the station's folder.
  const std::string company = folder.path().string();
  // The helper writes FILES.DBF into the company folder, so the company's own catalogue is moved
  // aside first, or it would be overwritten. The new table then moves to LOCAL and the first one
  // gets its name back.
  std::filesystem::rename(folder.file("FILES.DBF"), folder.file("FILES.KEEP"));
  // In order: doc is redefined, img has neither name nor path and is therefore removed, arch and
  // jrn are added, and fil0x is ignored.
  write_catalogue({{"doc", "DOCL", "D", "Documente locale"},
                   {"img", "", "", ""},
                   {"arch", "ARHIVA", "ARH", "Arhiva"},
                   {"jrn", "JRN", "", "Jurnal local"},
                   {"fil0x", "X", "", "Ignorat"}});
  std::filesystem::rename(folder.file("FILES.DBF"), folder.file(native("LOCAL/FILES.DBF")));
  std::filesystem::rename(folder.file("FILES.KEEP"), folder.file("FILES.DBF"));

  // The variable holds the folder of the local catalogue with a trailing separator, and it lasts
  // as long as this object.
  EnvironmentVariable fil0("Q_FIL0", local);
  // Declared ahead so that arch still has its number when the start-up is over.
  runtime.variables.declare_public("FIL_ARCH");
  begin();
  ASSERT_TRUE(number("fil0"));
  EXPECT_EQ(text_of(descriptor("Q_USERNAMES", *number("fil0"))), "Catalogul fisierelor local");
  EXPECT_EQ(file_of("fil0"), local + "FILES");
  EXPECT_EQ(file_of("doc"), local + native("D/DOCL")) << "redefined relative to the local folder";
  EXPECT_EQ(text_of(descriptor("Q_USERNAMES", *number("doc"))), "Documente locale");
  EXPECT_FALSE(number("img")) << "removed";
  const int removed = 9;  // after the catalogue itself, comp apl stat lst tmp qlog doc img
  // A removed alias keeps its place, with the file name nil and the description still there, so
  // the numbers of the later entries do not move.
  EXPECT_TRUE(descriptor("Q_FILENAMES", removed).is_nil());
  EXPECT_EQ(text_of(descriptor("Q_USERNAMES", removed)), "Imagini");
  EXPECT_EQ(file_of("arch"), company + native("/ARH/ARHIVA")) << "archives stay with the database";
  EXPECT_EQ(file_of("jrn"), local + "JRN");
  EXPECT_FALSE(runtime.variables.find("FIL_FIL0X"));
}

TEST_F(StartupTest, NulSwitchesOffTheLocalCatalogueThatFilesNames) {
  std::vector<CatalogueRow> rows = standard_catalogue();
  rows.push_back({"fil0", "FILES", "LOCAL", "Local"});
  write_catalogue(rows);
  {
    // The block limits the setting to the first start-up; the second one runs without the
    // variable.
    EnvironmentVariable fil0("Q_FIL0", "NUL");
    begin();
    EXPECT_FALSE(number("fil0"));
  }
  begin();
  EXPECT_EQ(file_of("fil0"), base() + native("LOCAL/FILES")) << "unset: the catalogue's own entry, read when it exists";
}

TEST_F(StartupTest, EachFatalConditionEndsWithItsMessageAndCodeOne) {
  struct Case {
    std::string missing_alias;  ///< left out of the catalogue
    std::string message;
  };
  const Case cases[] = {
      {"comp", "Fisierul Societate absent !"},
      {"apl", "Fisierul Aplicatii absent !"},
      {"lst", "Catalogul de liste absent !"},
      {"tmp", "Catalogul de fisiere temporare absent !"},
  };
  for (const Case& c : cases) {
    // The catalogue is the standard one without a single row, so the message can only come from
    // that alias.
    std::vector<CatalogueRow> rows;
    for (const CatalogueRow& row : standard_catalogue())
      if (row.alias != c.missing_alias) rows.push_back(row);
    write_catalogue(rows);
    const Ended ended = begin_to_end();
    EXPECT_EQ(ended.exit_code, 1) << c.missing_alias;
    EXPECT_EQ(ended.message, "EROARE: " + c.message) << c.missing_alias;
  }
}

TEST_F(StartupTest, StartUpFailuresOfTheFilesThemselves) {
  struct Case {
    std::string name;
    std::function<void(StartupTest&)> prepare;
    std::string message;
  };
  // Each preparation runs after the company has been made and spoils one thing. The held tables
  // exist but cannot be opened, and FILES.DBF gives the same message whether it is missing or
  // held.
  const Case cases[] = {
      {"no FILES.DBF", [](StartupTest& t) { std::filesystem::remove(t.path_of("FILES.DBF")); },
       "Acces nereusit la FILES.DBF"},
      {"FILES.DBF held", [](StartupTest& t) { t.hold("FILES.DBF"); }, "Acces nereusit la FILES.DBF"},
      {"APLIC.DBF held", [](StartupTest& t) { t.hold("APLIC.DBF"); }, "Acces nereusit la APLICATII"},
      {"no TMP folder", [](StartupTest& t) { std::filesystem::remove(t.path_of("TMP")); },
       "Catalogul de fisiere temporare absent !"},
      {"application not listed", [](StartupTest&) { xb::rt().variables.declare_public("Q_APPLCODE", Value("Z")); },
       "Aplicatie nepermisa !"},
  };
  for (const Case& c : cases) {
    // A fresh runtime keeps an ended start-up or a held table away from the next case. It does not
    // have the fixture's preparations, so the clock, console and application code are set up again
    // here.
    xb::Runtime fresh;
    auto test_clock = std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2024, 3, 15));
    fresh.set_clock(std::move(test_clock));
    xb::use_test_console();
    fresh.variables.declare_public("Q_APPLCODE", Value("M"));
    // Answering no makes a held file fail after one round of attempts instead of asking again.
    fresh.state<RetryState>().question = [](const std::string&) { return false; };
    // Puts back the files and folders that the case before may have removed.
    make_company();
    c.prepare(*this);
    const Ended ended = begin_to_end();
    EXPECT_EQ(ended.exit_code, 1) << c.name;
    EXPECT_EQ(ended.message, "EROARE: " + c.message) << c.name;
    // Releases the table a case may have held, before the next pass writes the company files
    // again.
    fresh.tables().close_all();
  }
}

TEST_F(StartupTest, TheUtilityGoesOnWithoutATemporaryFolder) {
  std::filesystem::remove(folder.file("TMP"));
  // With the code u a missing temporary folder is only reported through Q_MESERR; with the code
  // used in the failure cases it ends the program.
  runtime.variables.declare_public("Q_APPLCODE", Value("u"));
  // The application must be listed here, or the start-up would end with the message for one that
  // is not permitted.
  make_table("APLIC", {{"CODE", "C", 1}, {"NAME", "C", 20}, {"COLOR", "C", 8}},
             {{{"CODE", Value("u")}, {"NAME", Value("Utilitar")}, {"COLOR", Value("CULORI")}}});
  static std::vector<std::string> shown;
  // The list is static so that the function below can reach it without a capture, and is therefore
  // emptied first.
  shown.clear();
  runtime.functions.add_native("Q_MESERR", [](xb::Args args) {
    shown.push_back(args[0].deref().text());
    return Value();
  });
  begin();
  EXPECT_EQ(shown, std::vector<std::string>{"Catalogul de fisiere temporare absent !"});
  EXPECT_TRUE(call("Q_QKITSTARTED").logical());
}

TEST_F(StartupTest, AReinitialisationRebuildsOnlyTheDescriptors) {
  begin();
  const std::string screen = call("Q_SCREENBUF").text();
  // A changed value shows whether the second start-up sets the name again.
  runtime.variables.declare_public("Q_APPLNAME", Value("schimbat"));
  std::vector<CatalogueRow> rows = standard_catalogue();
  // Putting doc first moves comp from number 2 to 3, which shows that the numbers are given out
  // anew.
  rows.insert(rows.begin(), {"doc", "DOC", "", "Documente"});
  write_catalogue(rows);
  begin(true);
  EXPECT_EQ(*number("doc"), 2);
  EXPECT_EQ(*number("comp"), 3) << "a number of the previous start-up does not hold the row back";
  EXPECT_EQ(text_of(*runtime.variables.find("Q_APPLNAME")), "qGOODS");
  // The saved screen is the same text as before the second start-up.
  EXPECT_EQ(call("Q_SCREENBUF").text(), screen);
}

TEST_F(StartupTest, TheBannerNamesTheProductAndNeverWaits) {
  EnvironmentVariable dialect("XBDIALECT", "STD");
  // The key is queued before the start-up; a banner that waited for one would take it, and the
  // last check would fail.
  console.key(65);
  call("Q_BEGIN", {Value(base())});
  const std::string shown = console.text();
  EXPECT_NE(shown.find("qGOODS V 8.7B8"), std::string::npos);
  EXPECT_NE(shown.find("VORAN"), std::string::npos);
  EXPECT_NE(shown.find("XBDIALECT: STD"), std::string::npos);
  EXPECT_FALSE(console.script_used_up()) << "the key is still waiting";
}

TEST_F(StartupTest, TheFirstScreenBlockRunsAndItsResultOpensTheRecorder) {
  static Value recorded;
  runtime.functions.add_native("Q_DEMOSCREEN", [](xb::Args args) {
    // The arguments may be references, so the values behind them are stored.
    recorded = Value::array({args[0].deref(), args[1].deref()});
    return Value();
  });
  // The block stands for a first screen supplied by the application. Its result arrives as the
  // first argument of Q_DEMOSCREEN, with the letter O as the second.
  const Value first = xb::make_block([](xb::Args) { return Value("ecran"); });
  call("Q_BEGIN", {Value(base()), first, Value(false)});
  ASSERT_TRUE(recorded.is_array());
  EXPECT_EQ(recorded.items()[0].text(), "ecran");
  EXPECT_EQ(recorded.items()[1].text(), "O");
}

}  // namespace
}  // namespace qkit
