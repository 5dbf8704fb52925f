// One database at a time: the answers to the question, the refusals, and a second run over a
// database whose update was interrupted.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/descriptors.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "ui/window_manager.hpp"
#include "update_fixture.hpp"
#include "updater/confirmation.hpp"
#include "updater/corrections.hpp"
#include "updater/run_journal.hpp"
#include "updater/version_checks.hpp"

namespace updater::testing {
namespace {

namespace key = xb::key;

/// The time the user takes to answer a question, in seconds.
constexpr double kThinking = 30;

// Only a whole, equal line counts; a longer line that contains the text does not.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using DatabaseUpdate = UpdateTest;

TEST_F(DatabaseUpdate, TheAnswersDecideEachDatabaseAndAbandonStopsTheWalk) {
  // Update is the first button; BD urmatoare the next; Abandon, round the row, the last. A
  // declined database's hint waits for a key. Each key comes a moment later, once what
  // reads it is open (the question and the hint drop keys typed ahead).
  console.after(kThinking).key(key::Enter);
  // FIRMA1 was accepted by the first Enter. This pair declines FIRMA2 and the Enter after it
  // closes the hint; Left and Enter then abandon at FIRMA3, with one more Enter for its hint.
  // FIRMA4 is never asked about, which makes three questions.
  console.after(kThinking).keys({key::Right, key::Enter});
  console.after(kThinking).key(key::Enter);
  console.after(kThinking).keys({key::Left, key::Enter});
  console.after(kThinking).key(key::Enter);
  EXPECT_EQ(run_main(""), 0);
  EXPECT_EQ(seen().questions, 3);
  EXPECT_EQ(records("FIRMA1/APLIC.DBF")[0].text("V"), "V 8.7B8");
  EXPECT_EQ(records("FIRMA2/APLIC.DBF")[0].text("V"), "V 8.7B5") << "declined: unchanged";
  EXPECT_EQ(records("FIRMA2/VAMA.DBF").size(), 2u);
  EXPECT_EQ(records("FIRMA3/APLIC.DBF")[0].text("V"), "V 8.7B6");
  EXPECT_EQ(records("FIRMA4/APLIC.DBF")[0].text("V"), "V 8.7B7") << "the walk stopped before it";
  const std::vector<std::string> lines = journal();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Corectiile nu au fost efectuate"), 2);
  EXPECT_FALSE(has_line(lines, "Baza de date: FIRMA4"));
  // The totals are the last two journal lines. FIRMA1 is the one gone through; FIRMA2, declined,
  // and FIRMA3, abandoned, are the two unresolved.
  EXPECT_EQ(lines[lines.size() - 2], "Baze de date parcurse:  1...");
  EXPECT_EQ(lines.back(), "Baze de date nerezolvate:  2...");
  EXPECT_EQ(seen().views.size(), 1u);
}

TEST_F(DatabaseUpdate, EscDeclinesAndTheQuestionShowsTheChanges) {
  // No key is queued for this run, and the question still ends as declined. Record 1, counted from
  // 0, is the second version of the pair and must be unchanged too.
  EXPECT_EQ(run_main("FIRMA3"), 0);
  EXPECT_EQ(seen().questions, 1);
  EXPECT_EQ(records("FIRMA3/APLIC.DBF")[1].text("V"), "V 4.3B6");
  const std::vector<std::string> lines =
      confirmation_lines("FIRMA3", {"V 8.7B6", "V 4.3B6"}, "CEREAL TRANS SA", Variant::Third);
  const std::vector<std::string> expected = {"",
                                             "Baza de date:       << FIRMA3 >> Versiuni: <<V 8.7B6 / V 4.3B6>>",
                                             "Societatea:         << CEREAL TRANS SA >>",
                                             "",
                                             "Vor fi executate urmatoarele modificari:",
                                             "-codurile NC si lista cerealelor si plantelor tehnice actualizata",
                                             "-cuprinde TVA 5% in D394",
                                             "",
                                             "Executati update-ul ?"};
  EXPECT_EQ(lines, expected);
  // An empty version list and an empty company name are accepted. The first variant lists more
  // changes than the third: 16 lines against 9.
  EXPECT_EQ(confirmation_lines("X", {}, "", Variant::First).size(), 16u);
}

/// The bottom-line hints of a run, each with the screen row in the middle at that moment.
struct Hints {
  std::vector<std::pair<std::string, std::string>> shown;
  xb::NativeFunction real = nullptr;
};

// Kept in the runtime's state because observed_hint is a plain function without captures and can
// reach the list and the replaced function only this way.
Hints& hints() { return xb::rt().state<Hints>(); }

xb::Value observed_hint(xb::Args args) {
  const xb::CellBuffer& cells = xb::screen().buffer();
  std::string middle;
  // The middle row is read before the real hint function is called, so it shows the screen as it
  // was when the hint was requested.
  for (int col = 0; col < cells.cols(); ++col) middle += static_cast<char>(cells.at(cells.rows() / 2, col).character);
  hints().shown.emplace_back(args.empty() ? std::string() : args[0].deref().text(), middle);
  return hints().real(args);
}

TEST_F(DatabaseUpdate, TheBackgroundStandsBehindTheWholeUpdateAndGoesWithIt) {
  // The real function must be fetched before the replacement is registered under the same name;
  // the other way round, observed_hint would find itself and call itself without end.
  hints().real = runtime.functions.find("Q_MESHLP")->invoke;
  runtime.functions.add_native("Q_MESHLP", observed_hint);
  ASSERT_EQ(run_main("/S", "FIRMA3"), 0);
  // A full row of the shade character means that the background reaches across all 80 columns and
  // nothing stands in front of it at that moment.
  const std::string shaded(80, '\xB0');
  std::vector<std::string> texts;
  for (const auto& [text, middle] : hints().shown) {
    texts.push_back(text);
    EXPECT_EQ(middle, shaded) << "behind the hint " << text;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"BD: FIRMA3", "Asteptati ..."}));
  EXPECT_TRUE(qkit::window_manager().opened.empty()) << "no window is left open";
}

TEST_F(DatabaseUpdate, RefusalsAreJournaledAndLeaveTheDatabaseAlone) {
  struct Case {
    const char* folder;
    // Run just before the update to make the database unfit; null where it is refused as it
    // stands.
    std::function<void()> spoil;
    std::vector<std::string> lines;
  };
  // Returns a block and changes nothing yet, so a database is altered only when its own case comes
  // up. Record 1 holds the first version of the pair and record 2 the second.
  const auto set_version = [this](const char* database, int record, const char* version) {
    return [this, database, record, version] {
      // Works in a free area, so that no table already open is replaced, and the table is closed
      // again before the update opens it.
      xb::SelectedArea area(runtime.tables().lowest_unused());
      call("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(folder.file(std::string(database) + "/APLIC.DBF"))});
      call("DBGOTO", {xb::Value(record)});
      call("FIELDPUT", {call("FIELDPOS", {xb::Value("V")}), xb::Value(version)});
      call("DBCLOSEAREA");
    };
  };
  // The second case is a database that already carries the new version and must not be updated
  // twice. In the third the first version is acceptable, and the second alone causes the refusal.
  const Case cases[] = {
      {"FIRMA5", nullptr, {"*** Fisiere Comenzi generale qGOODS nedefinita!"}},
      {"FIRMA1",
       set_version("FIRMA1", 1, "V 8.7B8"),
       {"*** Versiunea bazei de date este V 8.7B8  # V 8.7B,V 8.7B3,V 8.7B5,V 8.7B6 sau V 8.7B7 !"}},
      {"FIRMA2",
       set_version("FIRMA2", 2, "V 4.3B9"),
       {"*** Versiunea bazei de date este V 4.3B9  # V 4.3B,V 4.3B3,V 4.3B5,V 4.3B6 sau V 4.3B7 !"}},
  };
  for (const Case& c : cases) {
    if (c.spoil) c.spoil();
    // The table's content is kept from before the run, since a refusal has to come before anything
    // is written to it.
    const std::string before = folder.read(std::string(c.folder) + "/VAMA.DBF");
    EXPECT_EQ(run_main("/s", c.folder), 0) << c.folder;
    std::vector<std::string> lines = journal();
    // The journal grows from case to case, so the heading is searched from the end. The base of a
    // reverse iterator points one past the line found, so the tail holds just the lines after the
    // heading.
    const auto start = std::find(lines.rbegin(), lines.rend(), "Baza de date: " + std::string(c.folder));
    ASSERT_NE(start, lines.rend()) << c.folder;
    const std::vector<std::string> tail(start.base(), lines.end());
    EXPECT_EQ(tail, c.lines) << c.folder;
    EXPECT_EQ(folder.read(std::string(c.folder) + "/VAMA.DBF"), before) << c.folder;
    EXPECT_TRUE(qkit::window_manager().opened.empty()) << c.folder << ": the background is gone";
  }
}

TEST_F(DatabaseUpdate, ASecondRunAfterAnInterruptionAddsNoDuplicates) {
  ASSERT_EQ(run_main("/S", "FIRMA3"), 0);
  // The update stopped before the stamp: the versions say it has not run.
  {
    xb::SelectedArea area(runtime.tables().lowest_unused());
    call("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(folder.file("FIRMA3/APLIC.DBF"))});
    // Writes the old versions into the first two records in order, one step forward after each.
    // Everything else the first run added stays, which is the state an interrupted update leaves.
    for (const char* version : {"V 8.7B6", "V 4.3B6"}) {
      call("FIELDPUT", {call("FIELDPOS", {xb::Value("V")}), xb::Value(version)});
      call("DBSKIP");
    }
    call("DBCLOSEAREA");
  }
  ASSERT_EQ(run_main("/S", "FIRMA3"), 0);
  // These counts would be higher if the second run added its records again.
  EXPECT_EQ(records("FIRMA3/P_.DBF").size(), 5u);
  EXPECT_EQ(records("FIRMA3/VAMA.DBF").size(), 4u);
  EXPECT_EQ(where("FIRMA3/DICT.DBF", "TERM", "120400").size(), 1u);
  EXPECT_EQ(where("FIRMA3/GCMD.DBF", "COD", "U_UPD").size(), 1u);
  const std::vector<Record> notes = records("FIRMA3/J_.DBF");
  ASSERT_EQ(notes.size(), 3u);
  // Both runs write to the same note: the text from the first is kept, and the second adds that
  // U_UPD was already there.
  EXPECT_EQ(notes[2].text("SJ_02A"), "160009");
  EXPECT_NE(notes[2].text("SJ_O").find("    Adaugare inregistrari in Coloane jurnal TVA\r\n"), std::string::npos)
      << "the log line stays";
  EXPECT_NE(notes[2].text("SJ_O").find("**  U_UPD -Comanda generala qGOODT existenta"), std::string::npos);
}

TEST_F(DatabaseUpdate, AFullOpenFieldKeepsItsLettersWithAWarning) {
  {
    xb::SelectedArea area(runtime.tables().lowest_unused());
    call("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(folder.file("FIRMA1/FILES.DBF"))});
    // The first field is compared with a blank after the alias, so a longer alias that begins with
    // e3p does not match. The search leaves the table on the record found, which the next call
    // changes.
    call("__DBLOCATE",
         {xb::make_block([](xb::Args) { return call("FIELDGET", {xb::Value(1)}).text().starts_with("e3p "); })});
    // Four letters fill the field, so there is no place left for the M. The e5p record has room
    // and gets it in front, as "Mt".
    call("FIELDPUT", {call("FIELDPOS", {xb::Value("OPEN")}), xb::Value("tuvw")});
    call("DBCLOSEAREA");
  }
  ASSERT_EQ(run_main("/S", "FIRMA1"), 0);
  EXPECT_EQ(where("FIRMA1/FILES.DBF", "ALIAS", "e3p")[0].text("OPEN"), "tuvw");
  EXPECT_EQ(where("FIRMA1/FILES.DBF", "ALIAS", "e5p")[0].text("OPEN"), "Mt");
  EXPECT_TRUE(has_line(
      journal(), "**  e3p- campul OPEN este plin, nu a fost asociat cu M-qGOODS in Catalogul fisierelor. Verificati!"));
}

TEST(RegisterLines, OnlyBothLinesAtTheStartAreCut) {
  struct Case {
    const char* text;
    // No value means that nothing was cut; an empty string means that the two lines were the whole
    // text. The second case shows that the last line needs no line end to be cut.
    std::optional<std::string> cut;
  };
  const Case cases[] = {
      {"Numar bonuri fiscale: 1\r\nNumar case de marcat: 2\r\nRest\r\n", "Rest\r\n"},
      {"Numar bonuri fiscale: 1\r\nNumar case de marcat: 2", ""},
      {"Numar bonuri fiscale: 1\r\nAltceva\r\n", std::nullopt},
      {"Numar bonuri fiscale: 1", std::nullopt},
      {"Text\r\nNumar bonuri fiscale: 1\r\nNumar case de marcat: 2\r\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(without_register_lines(c.text), c.cut) << c.text;
}

TEST(Versions, VariantsOfThePairsAndTheJoinedLists) {
  struct Case {
    const char* goods;
    const char* component;
    Variant variant;
  };
  // The pairs B3 and B5 share the second variant, but only when both versions agree: B3 with B5
  // falls to the fourth, as does B with B6.
  const Case cases[] = {
      {"V 8.7B", "V 4.3B", Variant::First},    {"V 8.7B3", "V 4.3B3", Variant::Second},
      {"V 8.7B5", "V 4.3B5", Variant::Second}, {"V 8.7B6", "V 4.3B6", Variant::Third},
      {"V 8.7B7", "V 4.3B7", Variant::Fourth}, {"V 8.7B3", "V 4.3B5", Variant::Fourth},
      {"V 8.7B", "V 4.3B6", Variant::Fourth},
  };
  for (const Case& c : cases) EXPECT_EQ(variant_of(c.goods, c.component), c.variant) << c.goods << " " << c.component;
  // One name stands alone, the last two are joined by "sau", and the ones before them by commas
  // without a blank. The refusal messages above are built in this form.
  EXPECT_EQ(join_versions({"a"}), "a");
  EXPECT_EQ(join_versions({"a", "b"}), "a sau b");
  EXPECT_EQ(join_versions(accepted_versions("V 4.3B")), "V 4.3B,V 4.3B3,V 4.3B5,V 4.3B6 sau V 4.3B7");
}

}  // namespace
}  // namespace updater::testing
