/*
 * Applies the release to the open database: apply_release walks kSteps and runs the steps whose
 * variants include that of the database. A data correction attaches to its table by alias, finds
 * records by a condition on the current record, writes their fields and logs the outcome. The
 * tables must already be open, so a step may only carry variants for which the table groups of
 * database_update.cpp open its table. The step loop catches nothing: a Break thrown by a step ends
 * the list and goes on to the caller.
 */
#include "updater/corrections.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"
#include "updater/open_table.hpp"
#include "updater/run_journal.hpp"
#include "updater/script_install.hpp"
#include "updater/update_note.hpp"
#include "updater/updater_state.hpp"

namespace updater {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kWarning = "**  ";

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

std::string rtrim(std::string_view text) { return std::string(xb::trim_right(text)); }

// 1. Documents: the cash-register lines of the free text of 2016's documents.

constexpr std::string_view kReceiptsLine = "Numar bonuri fiscale:";
constexpr std::string_view kRegistersLine = "Numar case de marcat:";
constexpr std::string_view kFirstYear = "2016";
constexpr std::string_view kReceiptDocument = "BVINZ";

/// The text after the first line end; empty when the text has none.
std::string after_first_line(std::string_view text) {
  // Only the pair CR LF ends a line. A text that stops right after it gives an empty rest, the
  // same result as a text without a line end.
  const std::size_t end = text.find(kLineEnd);
  return end == std::string_view::npos ? std::string() : std::string(text.substr(end + kLineEnd.size()));
}

// 2. The XML attributes of the D300 rows.

struct D300Row {
  // Compared with the start of SE305, so the closing blank belongs to the code: " T1 " does not
  // match a row that begins with " T10".
  std::string_view code;
  std::string_view count;
  std::string_view base;
  std::string_view vat;
};
constexpr std::string_view kAttributesPresent = "D";
constexpr std::array<D300Row, 14> kD300Rows = {{
    {" Q ", "", "temei", ""},
    {" T1 ", "", "bifa_cereale", ""},
    {" T2 ", "", "bifa_mob", ""},
    {" T3 ", "", "bifa_disp", ""},
    {" T4 ", "", "bifa_cons", ""},
    {"12.1 ", "", "R12_1_1", "R12_1_2"},
    {"12.2 ", "", "R12_2_1", "R12_2_2"},
    {"12.3 ", "", "R12_3_1", "R12_3_2"},
    {"25.1 ", "", "R25_1_1", "R25_1_2"},
    {"25.2 ", "", "R25_2_1", "R25_2_2"},
    {"25.3 ", "", "R25_3_1", "R25_3_2"},
    {"9A ", "nr_facturi..", "baza_primite", "tva_primite"},
    {"ZA1 ", "", "valoare_a1", "tva_a1"},
    {"ZB1 ", "", "valoare_b1", "tva_b1"},
}};

// 3. and 14. The dictionary.

constexpr std::string_view kCompanyTypes = "Tip firma   ";
constexpr std::string_view kGrainRubric = "394-NOM.COMB";
constexpr std::array<std::string_view, 2> kWithdrawnGrainCodes = {"10019110  ", "10019900  "};

/// A customs position that the D394 grain list names.
struct GrainCode {
  std::string_view code;  ///< padded to the field's ten characters
  std::string_view name;
};
// Shared by add_customs_positions and update_grain_terms, so a code added here goes into both the
// customs table and the dictionary. The padding keeps longer codes apart: "1004      " does not
// match "10041000  ".
constexpr std::array<GrainCode, 3> kNewGrainCodes = {{
    {"1004      ", "Ovaz"},
    {"120400    ", "Seminte de in, chiar sfaramate"},
    {"10086000  ", "Triticale"},
}};
constexpr int kGrainTermLength = 10;

// 4. The catalogue.

/// A catalogue row that the goods application must open too.
struct GoodsAssociation {
  std::string_view alias;
  std::string_view name;
};
constexpr std::array<GoodsAssociation, 2> kGoodsAssociations = {{{"e3p ", "e3p"}, {"e5p ", "e5p"}}};

// 5. and 11. Computed-field formulas.

struct Formula {
  std::string_view code;
  std::string_view type;
  std::string_view calculation;
};
// Stored as text in FCALC, not calculated here. With E5A0 equal to "V", E5HB 200 and E500AS 5, the
// E5HT formula of T2 stands for 200*5/100 = 10; with another E5A0 it is the sum of three T2
// fields.
constexpr std::array<Formula, 8> kD394Formulas = {{
    {"E5HB", "T1", "T1I11+T1I21+T1I25"},
    {"E5HB", "T2", "IF(E5A0=\"V\",T2I31,T2I11+T2I21+T2I25)"},
    {"E5HB", "T3", "T3I11+T3I21+T3I25"},
    {"E5HB", "T4", "IF(E5A0=\"V\",T4I31,T4I11+T4I21+T4I25)"},
    {"E5HT", "T1", "T1I12+T1I22+T1I26"},
    {"E5HT", "T2", "IF(E5A0=\"V\",E5HB*E500AS/100,T2I12+T2I22+T2I26)"},
    {"E5HT", "T3", "T3I12+T3I22+T3I26"},
    {"E5HT", "T4", "IF(E5A0=\"V\",E5HB*E500AS/100,T4I12+T4I22+T4I26)"},
}};
constexpr std::string_view kStableVatCode = "P5T13R";
constexpr std::string_view kStableVatType = "CONSIDERAT STABIL DPDV.TVA ";
constexpr std::string_view kStableVatFormula = "IF(P5D54=\"RO\",\"D\",\"N\")";

// 12. The VAT-journal columns of the D390 and D394 codes.

struct JournalColumn {
  std::string_view journal;
  std::string_view row;
  std::string_view text_field;
  std::string_view declaration;
  std::string_view shown_field;
};
constexpr std::array<JournalColumn, 4> kJournalColumns = {{
    {"JV", "40.1", "TXT30", "D390?", "TxT30"},
    {"JV", "40.2", "TXT60", "D394?", "TxT60"},
    {"JC", "40.1", "TXT30", "D390?", "TxT30"},
    {"JC", "40.2", "TXT60", "D394?", "TxT60"},
}};
constexpr std::string_view kColumnGroup = "02";
constexpr std::string_view kColumnKind = "C";
constexpr std::string_view kColumnPicture = "123456789012345678901234567890";
constexpr std::string_view kColumnFlag = "D";
constexpr int kColumnWidth = 7;
constexpr int kColumnDecimals = 0;

/// The fourteen values of a journal column record, by field.
std::vector<std::pair<std::string_view, xb::Value>> column_values(const JournalColumn& column) {
  // The same list serves the search and the writing in add_journal_columns, so a field added here
  // is both compared and stored.
  return {{"SP_0201", xb::Value(column.journal)},   {"SP_0202", xb::Value(kColumnGroup)},
          {"SP_021", xb::Value(column.row)},        {"SP_03", xb::Value(column.text_field)},
          {"SP_030", xb::Value(kColumnKind)},       {"SP_031", xb::Value(column.declaration)},
          {"SP_0330", xb::Value(kColumnPicture)},   {"SP_0331", xb::Value(column.declaration)},
          {"SP_A1", xb::Value(kColumnWidth)},       {"SP_A2", xb::Value(kColumnDecimals)},
          {"SP_B1", xb::Value(column.shown_field)}, {"SP_C02", xb::Value(kColumnFlag)},
          {"SP_C1", xb::Value(kColumnFlag)},        {"SP_C2", xb::Value(kColumnFlag)}};
}

/// The record holds exactly these values (texts as stored, trailing blanks aside).
bool holds_values(const OpenTable& table, const std::vector<std::pair<std::string_view, xb::Value>>& values) {
  for (const auto& [field, wanted] : values) {
    const xb::Value stored = table.value(field);
    if (wanted.is_text()) {
      // A stored "JV   " equals a wanted "JV", but letter case counts: "TXT30" and "TxT30" differ.
      if (!stored.is_text() || xb::trim_right(stored.text()) != xb::trim_right(wanted.text())) return false;
    } else if (!stored.is_number() || stored.num() != wanted.num()) {
      return false;
    }
  }
  return true;
}

// 13. Customs positions.

constexpr std::string_view kCustomsListSeparator = ",";

// The step list.

struct Step {
  std::string_view variants;
  // A plain function pointer: a lambda fits only while it captures nothing, so a step gets its
  // data from constants and open tables.
  void (*run)();
};

constexpr std::string_view kFirst = "1";
constexpr std::string_view kUpToSecond = "12";
constexpr std::string_view kUpToThird = "123";
constexpr std::string_view kAll = "1234";

// Variant 1 runs all 23 steps, variant 2 the last 15, variant 3 the last 13 and variant 4 the last
// 11. The stamp must stay at the end: a Break in an earlier step then leaves the old versions in
// place, and the next run chooses the same variant again.
constexpr std::array<Step, 23> kSteps = {{
    {kFirst, fix_document_texts},
    {kFirst, set_d300_attributes},
    {kFirst, mark_company_types},
    {kFirst, fix_catalogue},
    {kFirst, fix_stable_vat_formula},
    {kFirst, [] { install_script("E3_394", kComponentCommands); }},
    {kFirst, [] { install_script("E3_XML", kComponentCommands); }},
    {kFirst, [] { install_script("X_MFPS", kGoodsCommands); }},
    {kUpToSecond, [] { install_script("T1EXT5", kComponentCommands); }},
    {kUpToSecond, [] { install_script("T2EXT5", kComponentCommands); }},
    {kUpToThird, fix_d394_formulas},
    {kUpToThird, add_journal_columns},
    {kAll, add_customs_positions},
    {kAll, update_grain_terms},
    {kAll, [] { install_script("E5_CER", kComponentCommands); }},
    {kAll, [] { install_script("T1EXT2", kComponentCommands); }},
    {kAll, [] { install_script("T2EXT2", kComponentCommands); }},
    {kAll, [] { install_script("U_UPD", kComponentCommands); }},
    {kAll, [] { install_script("PRINTL", kComponentCommands); }},
    {kAll, [] { install_script("UU_UPD", kGoodsCommands); }},
    {kAll, [] { install_script("PRINTL", kGoodsCommands); }},
    {kAll, write_update_note},
    {kAll, stamp_versions},
}};

}  // namespace

void apply_release(Variant variant) {
  for (const Step& step : kSteps)
    if (runs_for(step.variants, variant)) step.run();
}

// Both lines must stand first and in this order. A text of three lines, "Numar bonuri fiscale: 3",
// "Numar case de marcat: 1" and "Livrat", leaves "Livrat". When nothing follows the second line
// the result is an empty text, which still counts as a change, unlike nullopt.
std::optional<std::string> without_register_lines(const std::string& text) {
  if (!begins_with(text, kReceiptsLine)) return std::nullopt;
  const std::string rest = after_first_line(text);
  if (!begins_with(rest, kRegistersLine)) return std::nullopt;
  return after_first_line(rest);
}

void fix_document_texts() {
  const OpenTable fac("fac");
  // DBSEEK works on the current work area, so fac has to be selected before it.
  fac.select();
  // The second argument asks for a soft seek: without a key for "2016" the table stops at the next
  // higher key instead of at its end, and change_rest goes on from there.
  call("DBSEEK", {xb::Value(kFirstYear), xb::Value(true)});
  std::optional<std::string> cut;
  const int changed = fac.change_rest(
      [&] {
        // The condition leaves its result in cut for the change made on the same record; the reset
        // keeps the text of an earlier document from being carried over.
        cut.reset();
        if (begins_with(fac.text("TIP"), kReceiptDocument)) return false;
        cut = without_register_lines(fac.text("TXTLIB"));
        return cut.has_value();
      },
      [&] { fac.put("TXTLIB", xb::Value::memo(*cut)); });
  if (changed == 0) return;
  XLOG("    Modificat textul liber pentru documentele de iesire din 2016, diferite de BVINZ, eliminat liniile:");
  XLOG("      " + std::string(kReceiptsLine));
  XLOG("      " + std::string(kRegistersLine));
}

void set_d300_attributes() {
  XLOG("    Se actualizeaza atributele XML din D300");
  const OpenTable e3("e3");
  for (const D300Row& row : kD300Rows) {
    // locate leaves the table on the row it finds, and the put calls below write to that row. A
    // missing code costs only a warning; the remaining codes are still handled.
    if (!e3.locate([&] { return begins_with(e3.text("SE305"), row.code); })) {
      XLOG(std::string(kWarning) + std::string(row.code) + " cod inexistent in D300. Verificati!");
      continue;
    }
    e3.put("SE3C", xb::Value(kAttributesPresent));
    e3.put("SE3CA", xb::Value(row.count));
    e3.put("SE3CB", xb::Value(row.base));
    e3.put("SE3CT", xb::Value(row.vat));
  }
}

void mark_company_types() {
  const OpenTable dict("dict");
  // Records that already hold the code are passed over, so a repeated run does not append it
  // twice. The trailing blanks are cut first because the code would otherwise land behind the
  // padding of the field.
  const int changed = dict.change_all(
      [&] { return begins_with(dict.text("RUB"), kCompanyTypes) && !contains(dict.text("TIP"), kComponentCode); },
      [&] { dict.put("TIP", xb::Value(rtrim(dict.text("TIP")) + std::string(kComponentCode))); });
  if (changed > 0) XLOG("    Asociat toti termenii din Tip firma cu t-qGOODT");
}

// Three independent corrections of the catalogue, each with its own search. A row that does not
// match is passed over without a warning, since an earlier run may already have corrected it.
void fix_catalogue() {
  const OpenTable file("file");
  const auto open_field = [&] { return file.text("OPEN"); };

  if (file.locate([&] { return begins_with(file.text("ALIAS"), "e5d ") && contains(open_field(), kGoodsCode); })) {
    std::string open = open_field();
    // Removes a single character wherever it occurs, so this holds only while the goods code is
    // one letter long.
    std::erase(open, kGoodsCode.front());
    file.put("OPEN", xb::Value(open));
    XLOG("    e5d- scos asocierea cu M-qGOODS in Catalogul fisierelor");
  }

  for (const GoodsAssociation& row : kGoodsAssociations) {
    // The row must name the component and not yet the goods application; once the code is added
    // below, a repeated run no longer finds it.
    const bool found = file.locate([&] {
      return begins_with(file.text("ALIAS"), row.alias) && contains(open_field(), kComponentCode) &&
             !contains(open_field(), kGoodsCode);
    });
    if (!found) continue;
    const std::string open = rtrim(open_field());
    // In a field of width 5, "ABCDE" is full, while "ABCD " has room and gets the goods code in
    // front of its four letters.
    if (static_cast<int>(open.size()) >= file.width("OPEN")) {
      // A full field would lose an application's letter: it is left for the user to mend.
      XLOG(std::string(kWarning) + std::string(row.name) +
           "- campul OPEN este plin, nu a fost asociat cu M-qGOODS in Catalogul fisierelor. Verificati!");
      continue;
    }
    file.put("OPEN", xb::Value(std::string(kGoodsCode) + open));
    XLOG("    " + std::string(row.name) + "- asociat cu M-qGOODS in Catalogul fisierelor");
  }

  // A blank OPEN is accepted beside the two codes, so a p2 row that names no application is
  // changed too. The blanks in the alias keep out longer names that begin with p2.
  const bool vat_register = file.locate([&] {
    const std::string open = open_field();
    return begins_with(file.text("ALIAS"), "p2  ") &&
           (xb::trim(open).empty() || contains(open, kGoodsCode) || contains(open, kComponentCode));
  });
  if (vat_register) {
    file.put("PACK", xb::Value(false));
    file.put("SORTPACK", xb::Value(false));
    XLOG(
        "    Setat p2 -Registru TVA la inc. in Catalogul fisierelor fara Reorganizare/indexare si fara Reorg.cu "
        "sortare");
  }
}

void fix_stable_vat_formula() {
  const OpenTable cmpf("cmpf");
  // The formula already stored is not compared, so a repeated run writes the same text and logs it
  // again.
  const bool found = cmpf.locate(
      [&] { return begins_with(cmpf.text("COMP"), kStableVatCode) && begins_with(cmpf.text("TIPF"), kStableVatType); });
  if (!found) {
    XLOG("**  Formula de calcul inexistenta. Verificati!");
    return;
  }
  cmpf.put("FCALC", xb::Value(kStableVatFormula));
  XLOG("    Modificat formula de calcul: P5T13R/ CONSIDERAT STABIL DPDV.TVA ");
}

void fix_d394_formulas() {
  const OpenTable cmpf("cmpf");
  for (const Formula& formula : kD394Formulas) {
    // The added blanks close the code and the type: "T1 " does not match a type that begins with
    // "T10".
    const std::string code = std::string(formula.code) + "  ";
    const std::string type = std::string(formula.type) + " ";
    const int changed = cmpf.change_all(
        [&] {
          // Only records whose FEXP begins with two blanks qualify; others with the same code and
          // type keep their formula.
          return begins_with(cmpf.text("COMP"), code) && begins_with(cmpf.text("FEXP"), "  ") &&
                 begins_with(cmpf.text("TIPF"), type);
        },
        [&] { cmpf.put("FCALC", xb::Value(formula.calculation)); });
    const std::string which = std::string(formula.code) + "/" + std::string(formula.type);
    // The condition does not look at FCALC, so the count includes records that already held this
    // formula. Zero therefore means that no such record exists, not that nothing needed changing.
    if (changed > 0) {
      XLOG("    Modificat formula de calcul " + which);
    } else {
      XLOG("**  Formula de calcul inexistenta " + which + ". Verificati!");
    }
  }
}

void add_journal_columns() {
  const OpenTable columns("p_");
  for (const JournalColumn& column : kJournalColumns) {
    // All fourteen values must agree: a record that differs in one of them does not count as
    // present, and a new one is added beside it.
    const auto values = column_values(column);
    // A second run after an interruption finds the records of the first.
    if (columns.locate([&] { return holds_values(columns, values); })) continue;
    columns.append();
    for (const auto& [field, value] : values) columns.put(field, value);
  }
  XLOG("    Adaugare inregistrari in Coloane jurnal TVA");
}

void add_customs_positions() {
  const OpenTable vama("vama");
  std::string added;
  for (const GrainCode& position : kNewGrainCodes) {
    // A position already present keeps its name and stays out of the log. If only 1004 is there,
    // the logged list is "120400    ,10086000  ,", with the padding and a closing comma.
    if (vama.locate([&] { return begins_with(vama.text("VAMAPOZ"), position.code); })) continue;
    vama.append();
    vama.put("DENUM", xb::Value(position.name));
    vama.put("VAMAPOZ", xb::Value(position.code));
    (added += position.code) += kCustomsListSeparator;
  }
  if (!added.empty()) XLOG("    Adaugat pozitii vamale noi: " + added);
}

void update_grain_terms() {
  const OpenTable dict("dict");
  // Reads the current dictionary record, so it has a meaning only as the condition of locate. The
  // rubric is compared as well, which leaves the same code under another rubric alone.
  const auto term_is = [&](std::string_view code) {
    return begins_with(dict.text("RUB"), kGrainRubric) && begins_with(dict.text("TERM"), code);
  };
  for (std::string_view code : kWithdrawnGrainCodes) {
    if (!dict.locate([&] { return term_is(code); })) continue;
    // Deleting in an xBase table only marks the record. The deleted setting made in
    // use_update_settings hides marked records, so a repeated run does not meet the term again.
    dict.area().delete_record();
    XLOG("    Dictionar: sters termenul " + std::string(kGrainRubric) + "/" + rtrim(code));
  }
  for (const GrainCode& term : kNewGrainCodes) {
    // Only a missing term is appended, but the four fields after this block are written either
    // way, so a term already present takes the name, type and length given here.
    if (!dict.locate([&] { return term_is(term.code); })) {
      dict.append();
      dict.put("RUB", xb::Value(kGrainRubric));
      dict.put("TERM", xb::Value(term.code));
    }
    dict.put("TIP", xb::Value(kComponentCode));
    dict.put("LUNG", xb::Value(kGrainTermLength));
    dict.put("DEN", xb::Value(term.name));
    dict.put("UPPER", xb::Value(true));
    XLOG("    Dictionar: termen nou " + std::string(kGrainRubric) + "/" + rtrim(term.code));
  }
}

}  // namespace updater
