// The whole run over fresh sample databases: each variant's tables, the refused database,
// the note, the stamps, the journal and the final view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "payloads/payloads.hpp"
#include "support/text_lines.hpp"
#include "update_fixture.hpp"

namespace updater::testing {
namespace {

// Compares whole lines, so leading blanks, stars and the spacing inside a line all count; a text
// that is only part of a line is not found.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The run happens in SetUp, so each test body starts with the databases already updated. run_main
// gives -1 when MAIN returns normally, so the 0 asked for here also proves that the program ended
// itself. When the assertion fails, gtest skips the body, which would otherwise read tables that
// were never updated.
class SilentRun : public UpdateTest {
 protected:
  void SetUp() override { ASSERT_EQ(run_main("/S"), 0); }
};

TEST_F(SilentRun, StampsEveryUpdatedDatabaseAndLeavesTheRefusedOne) {
  for (const char* folder : {"FIRMA1", "FIRMA2", "FIRMA3", "FIRMA4"}) {
    // Records come back in table order and the checks rely on it: row 0 carries the qGOODS stamp
    // and row 1 the qGOODT stamp.
    const std::vector<Record> apl = records(std::string(folder) + "/APLIC.DBF");
    EXPECT_EQ(apl[0].text("V"), "V 8.7B8") << folder;
    EXPECT_EQ(apl[1].text("V"), "V 4.3B8") << folder;
  }
  const std::vector<Record> refused = records("FIRMA5/APLIC.DBF");
  EXPECT_EQ(refused[0].text("V"), "V 8.7B7");
  EXPECT_EQ(refused[1].text("V"), "V 4.3B7");
  // The fixture's observer counts the calls of Q_RUNWINDOW, so zero means that the /S run opened
  // no question, not even for the refused database.
  EXPECT_EQ(seen().questions, 0);
}

TEST_F(SilentRun, FirstVariantCorrectsDocumentsRowsTermsCatalogueAndFormulas) {
  const std::vector<Record> fac = records("FIRMA1/FAC.DBF");
  EXPECT_EQ(fac[0].text("TXTLIB"), "Numar bonuri fiscale: 12\r\nNumar case de marcat: 1\r\n") << "2015 is kept";
  // Row 1 loses its two counter lines and keeps the rest; the FIRMA2 test below shows the same row
  // with all three lines.
  EXPECT_EQ(fac[1].text("TXTLIB"), "Livrare conform comenzii 45\r\n");
  EXPECT_EQ(fac[2].text("TXTLIB"), "Numar bonuri fiscale: 12\r\nNumar case de marcat: 1\r\n") << "BVINZ is kept";
  EXPECT_EQ(fac[3].text("TXTLIB"), "Numar bonuri fiscale: 3\r\nTransport propriu\r\n");
  EXPECT_EQ(fac[4].text("TXTLIB"), "") << "a last line without its line end leaves nothing";

  const std::vector<Record> nine_a = where("FIRMA1/E3.DBF", "SE305", "9A");
  // The size check comes first because the lines below index the result. where() leaves out
  // deleted records, so exactly one live row may begin with 9A.
  ASSERT_EQ(nine_a.size(), 1u);
  EXPECT_EQ(nine_a[0].text("SE3C"), "D");
  EXPECT_EQ(nine_a[0].text("SE3CA"), "nr_facturi..");
  EXPECT_EQ(nine_a[0].text("SE3CB"), "baza_primite");
  EXPECT_EQ(nine_a[0].text("SE3CT"), "tva_primite");
  EXPECT_EQ(where("FIRMA1/E3.DBF", "SE305", "27")[0].text("SE3CB"), "vechi");

  // The prefix can match several terms and each needs a 't' somewhere in TIP. The check after the
  // loop pins one whole value, so letters beside the 't' are covered too.
  for (const Record& r : where("FIRMA1/DICT.DBF", "RUB", "Tip firma"))
    EXPECT_NE(r.text("TIP").find('t'), std::string::npos);
  EXPECT_EQ(where("FIRMA1/DICT.DBF", "RUB", "Tip firma")[0].text("TIP"), "Mt");

  const std::vector<Record> files = records("FIRMA1/FILES.DBF");
  // Returns a copy of the first record whose alias matches exactly. The alias must exist in the
  // table, as the result of the search is dereferenced directly.
  const auto row = [&](const std::string& alias) {
    return *std::find_if(files.begin(), files.end(), [&](const Record& r) { return r.text("ALIAS") == alias; });
  };
  EXPECT_EQ(row("e5d").text("OPEN"), "t");
  EXPECT_EQ(row("e3p").text("OPEN"), "Mt");
  EXPECT_EQ(row("e5p").text("OPEN"), "Mt");
  EXPECT_FALSE(row("p2").fields.at("PACK").logical());
  EXPECT_FALSE(row("p2").fields.at("SORTPACK").logical());

  EXPECT_EQ(where("FIRMA1/CMPF.DBF", "COMP", "P5T13R")[0].text("FCALC"), "IF(P5D54=\"RO\",\"D\",\"N\")");
  // The prefix finds several formulas and the second one in table order is meant, so the order of
  // the records matters here.
  const std::vector<Record> t2 = where("FIRMA1/CMPF.DBF", "COMP", "E5HT");
  EXPECT_EQ(t2[1].text("FCALC"), "IF(E5A0=\"V\",E5HB*E500AS/100,T2I12+T2I22+T2I26)");
}

TEST_F(SilentRun, LaterVariantsLeaveTheFirstVariantsCorrectionsOut) {
  EXPECT_EQ(records("FIRMA2/FAC.DBF")[1].text("TXTLIB"),
            "Numar bonuri fiscale: 12\r\nNumar case de marcat: 1\r\nLivrare conform comenzii 45\r\n");
  EXPECT_EQ(where("FIRMA2/CMPF.DBF", "COMP", "P5T13R")[0].text("FCALC"), "\"N\"");
  EXPECT_EQ(where("FIRMA3/CMPF.DBF", "COMP", "E5HB")[0].text("FCALC"), "T1I11+T1I21+T1I25");
  EXPECT_EQ(where("FIRMA4/CMPF.DBF", "COMP", "E5HB")[0].text("FCALC"), "0");
  // The journal columns: variants 1 to 3 add four, the fourth none.
  EXPECT_EQ(records("FIRMA3/P_.DBF").size(), 5u);
  // One record was there before the run: 1 + 4 = 5 for the third variant above and 1 + 0 = 1 here.
  EXPECT_EQ(records("FIRMA4/P_.DBF").size(), 1u);
  const Record column = records("FIRMA1/P_.DBF")[2];
  // Three fields are joined for one comparison; a mismatch prints the joined text and does not
  // tell which field differs.
  EXPECT_EQ(column.text("SP_0201") + column.text("SP_021") + column.text("SP_031"), "JV40.2D394?");
  EXPECT_EQ(column.fields.at("SP_A1").num(), 7);
}

TEST_F(SilentRun, EveryVariantGetsTheGrainCodesAndTheAddedCommands) {
  // The first and the last variant stand for all four here; the two between them are not read.
  for (const char* folder : {"FIRMA1", "FIRMA4"}) {
    const std::string f = folder;
    const std::vector<Record> customs = records(f + "/VAMA.DBF");
    ASSERT_EQ(customs.size(), 4u) << folder;
    EXPECT_EQ(customs[2].text("VAMAPOZ"), "120400");
    EXPECT_EQ(customs[3].text("DENUM"), "Triticale");

    // where() skips records marked as deleted, so a term that is only marked passes as well as one
    // that is gone.
    EXPECT_TRUE(where(f + "/DICT.DBF", "TERM", "10019110").empty());
    const std::vector<Record> oats = where(f + "/DICT.DBF", "TERM", "1004");
    // The prefix would also match longer codes such as 10040000, so a size of one rules those out
    // too.
    ASSERT_EQ(oats.size(), 1u) << "the deleted term is not found; a new one is appended";
    EXPECT_EQ(oats[0].text("RUB") + "|" + oats[0].text("TIP") + "|" + oats[0].text("DEN"), "394-NOM.COMB|t|Ovaz");
    EXPECT_EQ(oats[0].fields.at("LUNG").num(), 10);
    EXPECT_TRUE(oats[0].fields.at("UPPER").logical());

    const std::vector<Record> update = where(f + "/GCMD.DBF", "COD", "U_UPD");
    ASSERT_EQ(update.size(), 1u);
    // Texts are read back right-trimmed, so this equality also needs a payload that does not end
    // in blanks.
    EXPECT_EQ(update[0].text("CMD"), std::string(payloads::UX_UPD()));
    EXPECT_TRUE(update[0].fields.at("DESCH").logical());
    EXPECT_EQ(where(f + "/GCMD.DBF", "COD", "E5_CER")[0].text("CMD"), std::string(payloads::E5_CER()));
    EXPECT_EQ(where(f + "/GCMDM.DBF", "COD", "UU_UPD")[0].text("NUME"), "Update baza de date");
    EXPECT_EQ(where(f + "/GCMDM.DBF", "COD", "PRINTL").size(), 1u) << "the existing PRINTL is kept";
  }
  EXPECT_EQ(where("FIRMA1/GCMDM.DBF", "COD", "X_MFPS")[0].text("EXPL3"),
            "Atentie ! este diferit de qGOODT, contine q_meserr");
  // Inequality only shows that the payload was not stored in the fourth variant; it does not pin
  // the text that stands there.
  EXPECT_NE(where("FIRMA4/GCMD.DBF", "COD", "E3_394")[0].text("CMD"), std::string(payloads::E3_394()));
  EXPECT_NE(where("FIRMA4/GCMD.DBF", "COD", "T1EXT2")[0].text("CMD"), std::string(payloads::T1EXT2()))
      << "a command that already writes jc_ext keeps its text";
}

TEST_F(SilentRun, TheNoteHoldsTheNumberAndEveryLoggedLine) {
  const std::vector<Record> notes = records("FIRMA1/J_.DBF");
  // One note comes from the sample and one from the run, so the new note is at index 1.
  ASSERT_EQ(notes.size(), 2u);
  const Record& note = notes[1];
  EXPECT_EQ(note.text("SJ_02A"), "160008") << "J_INCR numbers after the last note";
  EXPECT_EQ(note.text("SJ_02C"), "UPG");
  EXPECT_EQ(note.text("SJ_A1"), "Update -qGOODS V 8.7B8/qGOODT V 4.3B8");
  // The date is that of the fixture's test clock, which keeps the expectation independent of the
  // day the test runs.
  EXPECT_EQ(note.fields.at("SJ_02B").date(), xb::Date::from_ymd(2017, 1, 16));
  const std::vector<std::string> log = xb::test::crlf_lines(note.text("SJ_O"));
  // Guards the four fixed lines indexed below; the later messages are searched for anywhere, as
  // their place depends on the data.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "qGOODS V 8.7B8/qGOODT V 4.3B8 -Update D300/D394 si corectii");
  EXPECT_EQ(log[1], "Versiune BD: qGOODS: V 8.7B");
  EXPECT_EQ(log[2], "Versiune BD: qGOODT: V 4.3B");
  EXPECT_EQ(log[3],
            "    Modificat textul liber pentru documentele de iesire din 2016, diferite de BVINZ, eliminat liniile:");
  EXPECT_TRUE(has_line(log, "**   T4  cod inexistent in D300. Verificati!"));
  EXPECT_TRUE(has_line(log, "**  Formula de calcul inexistenta E5HB/T4. Verificati!"));
  EXPECT_TRUE(has_line(log, "    Adaugat pozitii vamale noi: 120400    ,10086000  ,"));
  EXPECT_TRUE(has_line(log, "    Dictionar: termen nou 394-NOM.COMB/1004"));
  EXPECT_TRUE(
      has_line(log, "**  PRINTL -Comanda generala qGOODS existenta, nu poate fi adaugata varianta noua. Verificati!"));
  EXPECT_FALSE(has_line(log, "Baza de date: FIRMA1")) << "journal-only lines stay out of the note";
}

TEST_F(SilentRun, TheJournalHasTheHeaderOnceTheRefusalAndTheCounts) {
  const std::vector<std::string> lines = journal();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "qGOODS V 8.7B8/qGOODT V 4.3B8 -Update D300/D394 si corectii");
  EXPECT_EQ(lines[1], std::string(82, '~'));
  EXPECT_EQ(lines[2], "Se aplica pentru baze de date qGOODS V 8.7B, V 8.7B3, V 8.7B5, V 8.7B6, V 8.7B7");
  // The fixture makes its temporary folder the current one, so the journal's full path is built
  // from there.
  EXPECT_EQ(lines[5], "Fisier jurnal upgrade: " + (std::filesystem::current_path() / state().journal_name).string());
  EXPECT_EQ(lines[7], "consultati pagina " + std::string(payloads::maker_site()));
  EXPECT_TRUE(has_line(lines, "Baza de date: FIRMA5"));
  EXPECT_TRUE(has_line(lines, "*** Fisiere Comenzi generale qGOODS nedefinita!"));
  // Four databases updated and one refused account for the five sample folders.
  EXPECT_EQ(lines[lines.size() - 2], "Baze de date parcurse:  4...");
  EXPECT_EQ(lines.back(), "Baze de date nerezolvate:  1...");

  // Views are recorded by the observer before the real viewer runs, with the arguments in call
  // order: 0 is the file name and 4 the fifth argument.
  ASSERT_EQ(seen().views.size(), 1u) << "the journal is shown once, at its end";
  EXPECT_EQ(seen().views[0][0].text(), state().journal_name);
  EXPECT_EQ(seen().views[0][4].text(), "P");

  // A second run meets only the refused database again and appends under the same header.
  EXPECT_EQ(run_main(""), 0);
  const std::vector<std::string> again = journal();
  // `lines` still holds the journal of the first run, so its ruler of 82 tildes serves to count
  // headers: one occurrence means that the second run added none.
  EXPECT_EQ(std::count(again.begin(), again.end(), lines[1]), 1);
  // The four databases stamped by the first run are not counted again, while the refusal is logged
  // once a run and so stands there twice.
  EXPECT_EQ(again[again.size() - 2], "Baze de date parcurse:  0...");
  EXPECT_EQ(std::count(again.begin(), again.end(), "*** Fisiere Comenzi generale qGOODS nedefinita!"), 2);
}

}  // namespace
}  // namespace updater::testing
