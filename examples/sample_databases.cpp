/*
 * Builds small company databases on disk, each a folder of DBF tables with rows, memos and
 * indexes, plus one help text. make_samples walks the list from sample_databases and hands each
 * entry to make_database, which empties the folder and then calls one writer per table. The
 * writers share no state but the folder path and the constant field lists; the sample's versions,
 * company name and two flags account for the differences between databases. The catalogue in
 * FILES.DBF repeats table names, index names and keys that the other writers use, so the two sides
 * must change together. write_generated_documents is a separate step for large volumes and has to
 * follow make_database, which would otherwise delete its result.
 */
#include "examples/sample_databases.hpp"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "examples/table_writer.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"

namespace examples {

namespace {

namespace fs = std::filesystem;

// Spelled out as two characters because the texts go into memos and a binary stream, where nothing
// turns a lone LF into CR LF.
constexpr std::string_view kCrLf = "\r\n";

/// A script text as the general-command tables keep it: CR LF after every line.
std::string script(std::initializer_list<std::string_view> lines) {
  // Every line gets its ending, the last one too: two lines "A" and "B" become "A\r\nB\r\n". A
  // blank line still adds its CR LF, and an empty list gives an empty text.
  std::string text;
  // The parentheses make both appends work on text itself, so no temporary string is needed to
  // join a view with the line ending.
  for (std::string_view line : lines) (text += line) += kCrLf;
  return text;
}

xb::Value date(int year, int month, int day) { return xb::Value(xb::Date::from_ymd(year, month, day)); }

// The catalogue.

struct CatalogueRow {
  // Rows are filled by position, so a row that needs a late member must spell out the ones before
  // it. The lst row gives open, path and pack for this reason, just to reach index2 and index3.
  const char* alias;
  const char* name;
  const char* user;
  // Uses the letters that write_applications stores in CODE: M for qGOODS, t for qGOODT, and Mt
  // where both are named.
  const char* open = "";
  // Relative to the company folder. The tmp row's TMP is the subfolder that make_database creates.
  const char* path = "";
  // Must equal the name that the table's own writer passes to index(), such as FAC1 in
  // write_documents, and key must equal the expression given there.
  const char* index = "";
  const char* key = "";
  // Fills both PACK and SORTPACK, so the two columns can't differ without a new member here.
  bool pack = true;
  // The second and third index have a name but no key in the catalogue, since the table has a key
  // column for the first one alone. Their expressions stand in write_list_catalogue.
  const char* index2 = "";
  const char* index3 = "";
};

// Writes FILES.DBF, which ties each alias to a table name, a path, its indexes and the first
// index's key. After renaming a table or changing an index elsewhere, change its row here as well.
void write_catalogue(const fs::path& folder, const SampleDatabase& sample) {
  std::vector<CatalogueRow> rows = {
      {"comp", "COMPANY", "Societate"},
      {"apl", "APLIC", "Aplicatii"},
      {"stat", "STARE", "Stare"},
      {"lst", "LISTE", "Catalog liste", "", "", "LISTE1", "APPL_CODE", true, "LISTE2", "LISTE3"},
      {"tmp", "", "Fisiere temporare", "", "TMP"},
      {"qlog", "QLOG", "Jurnal operatii"},
      {"gcmd", "GCMD", "Comenzi generale qGOODT", "t", "", "GCMD1", "COD"},
      {"j_", "J_", "Note", "t", "", "J_1", "SJ_02A"},
      {"fac", "FAC", "Documente", "Mt", "", "FAC1", "DTOS(DATA)+NR"},
      {"e3", "E3", "Randuri D300", "t"},
      {"dict", "DICT", "Dictionar termeni", "", "", "DICT1", "RUB+TERM"},
      {"cmpf", "CMPF", "Formule de calcul", "t"},
      {"p_", "P_", "Coloane jurnal TVA", "t"},
      {"vama", "VAMA", "Pozitii vamale", "", "", "VAMA1", "VAMAPOZ"},
      {"e5d", "E5D", "D394 detalii", "Mt"},
      {"e3p", "E3P", "D300 parametri", "t"},
      {"e5p", "E5P", "D394 parametri", "t"},
      {"p2", "P2", "Registru TVA la incasare", "Mt"},
      {"prts", "PRTS", "Tipuri imprimante"},
      {"paps", "PAPS", "Tipuri hartie"},
  };
  // The alias gcmd now stands twice in the catalogue: GCMD with OPEN t and GCMDM with OPEN M. A
  // lookup by alias alone would therefore be ambiguous. make_database tests the same flag before
  // it writes GCMDM.DBF, so the row and the table appear together.
  if (sample.goods_commands) rows.push_back({"gcmd", "GCMDM", "Comenzi generale qGOODS", "M", "", "GCMDM1", "COD"});

  // INDF4 to INDF8 belong to the structure although no row fills them; three index names are the
  // most that a CatalogueRow can carry.
  TableWriter files(folder / "FILES.DBF", {{"ALIAS", "C", 8},
                                           {"NAME", "C", 12},
                                           {"PATH", "C", 30},
                                           {"USER", "C", 30},
                                           {"OPEN", "C", 4},
                                           {"INDF1", "C", 12},
                                           {"INDF2", "C", 12},
                                           {"INDF3", "C", 12},
                                           {"INDF4", "C", 12},
                                           {"INDF5", "C", 12},
                                           {"INDF6", "C", 12},
                                           {"INDF7", "C", 12},
                                           {"INDF8", "C", 12},
                                           {"INDK1", "C", 60},
                                           {"PACK", "L", 1},
                                           {"SORTPACK", "L", 1}});
  for (const CatalogueRow& row : rows) {
    files.add({{"ALIAS", row.alias},
               {"NAME", row.name},
               {"PATH", row.path},
               {"USER", row.user},
               {"OPEN", row.open},
               {"INDF1", row.index},
               {"INDF2", row.index2},
               {"INDF3", row.index3},
               {"INDK1", row.key},
               {"PACK", row.pack},
               {"SORTPACK", row.pack}});
  }
}

// The framework's own tables.

void write_applications(const fs::path& folder, const SampleDatabase& sample) {
  // One row per application, keyed by the one-letter CODE that the catalogue's OPEN column and the
  // commands' APLIC column also use. The versions are the part that varies between samples.
  TableWriter apl(folder / "APLIC.DBF", {{"CODE", "C", 1},
                                         {"NAME", "C", 20},
                                         {"V", "C", 8},
                                         {"COLOR", "C", 10},
                                         {"EXE_FILE", "C", 12},
                                         {"NB_UPD", "N", 3},
                                         {"OPT", "C", 10}});
  apl.add({{"CODE", "M"}, {"NAME", "qGOODS"}, {"V", sample.goods_version}, {"COLOR", "COLOR"}, {"EXE_FILE", "QGOODS"}});
  apl.add(
      {{"CODE", "t"}, {"NAME", "qGOODT"}, {"V", sample.component_version}, {"COLOR", "COLOR"}, {"EXE_FILE", "QGOODT"}});
}

// The order of the two add calls carries meaning, because nothing in a record tells the owner from
// the working company except its position.
void write_company(const fs::path& folder, const SampleDatabase& sample) {
  TableWriter comp(folder / "COMPANY.DBF", {{"SH_NAME", "C", 40},
                                            {"CIF", "C", 12},
                                            {"LOCALITATE", "C", 30},
                                            {"JUDET", "C", 20},
                                            {"SECTOR", "C", 2},
                                            {"STRADA", "C", 30},
                                            {"NR", "C", 6},
                                            {"BLOC", "C", 6},
                                            {"SCARA", "C", 4},
                                            {"AP", "C", 4},
                                            {"COD_POSTAL", "C", 6},
                                            {"TIT1", "C", 20},
                                            {"NAME1", "C", 30},
                                            {"TIT2", "C", 20},
                                            {"NAME2", "C", 30},
                                            {"TIT3", "C", 20},
                                            {"NAME3", "C", 30}});
  // The first record names the owner of the installation, the second the working company.
  comp.add({{"SH_NAME", "CONTA EXPERT SRL"}, {"CIF", "RO1234567"}, {"LOCALITATE", "Cluj-Napoca"}, {"JUDET", "Cluj"}});
  // The name is the one value taken from the sample; tax code, address and signatories are the
  // same in each database.
  comp.add({{"SH_NAME", sample.company},
            {"CIF", "RO7654321"},
            {"LOCALITATE", "Brasov"},
            {"JUDET", "Brasov"},
            {"STRADA", "Lunga"},
            {"NR", "12"},
            {"COD_POSTAL", "500035"},
            {"TIT1", "Administrator"},
            {"NAME1", "Ion Popescu"},
            {"TIT2", "Contabil sef"},
            {"NAME2", "Maria Ionescu"}});
}

/// A sub-memo container with one section: the header line, one directory entry (name padded
/// to eight, the 1-based start of the body in five columns, the check field) and the body.
std::string one_section_container(const std::string& name, const std::string& body) {
  // The line ending is part of the constant, so its size() is 10 and counts fully in the offset
  // below.
  constexpr std::string_view kHeader = "QSUBMEMO\r\n";
  // A longer name breaks the layout: the padding is an unsigned subtraction and would wrap round
  // to a huge count instead of going negative.
  constexpr std::size_t kNameWidth = 8;
  constexpr std::size_t kStartWidth = 5;
  // Must stay the sum of the parts joined below: 8 for the name, 5 for the start, 5 for the check
  // field and 2 for CR LF.
  constexpr std::size_t kEntryLength = 20;
  constexpr std::string_view kCheck = "    0";
  // The header takes bytes 1 to 10 and the entry bytes 11 to 30, so the body starts at 10 + 20 + 1
  // = 31. With a single entry this doesn't depend on the name or the body; a second entry would
  // push it on by 20.
  const std::string start = std::to_string(kHeader.size() + kEntryLength + 1);
  // The name is padded on the right and the start on the left. For S_PARAM the entry reads
  // "S_PARAM ", then "   31", then "    0" and the line ending.
  return std::string(kHeader) + name + std::string(kNameWidth - name.size(), ' ') +
         std::string(kStartWidth - start.size(), ' ') + start + std::string(kCheck) + std::string(kCrLf) + body;
}

// One record with the two dates, the state letter and the parameters. The parameters sit in the
// DESCR memo as a container section, not as plain text.
void write_state(const fs::path& folder) {
  TableWriter stat(folder / "STARE.DBF",
                   {{"DATA", "D", 8}, {"ARHDATA", "D", 8}, {"STARE", "C", 1}, {"DESCR", "M", 10}, {"NB_UPD", "N", 3}});
  // Laid out like an INI file: a section in brackets, then NAME="value" lines, each ended by CR
  // LF.
  const std::string parameters = "[JURNAL_OPERATII]\r\nJRN_VIEWPRINT=\"NU\"\r\n";
  stat.add({{"DATA", date(2016, 11, 30)},
            {"ARHDATA", date(2016, 10, 31)},
            {"STARE", "D"},
            {"DESCR", xb::Value::memo(one_section_container("S_PARAM", parameters))}});
}

// Creates the table with its three indexes and no rows. The index names are those of the lst row
// in write_catalogue.
void write_list_catalogue(const fs::path& folder) {
  // The field list comes from a function that is visible outside this namespace, so that other
  // code can build or check the same structure without a second copy.
  TableWriter lst(folder / "LISTE.DBF", list_catalogue_fields());
  // By application, by date and time (the print utility's order), by list code.
  lst.index({"LISTE1", "APPL_CODE", 1});
  // The length is that of the key expression: DTOS gives 8 characters (YYYYMMDD) and LTIME is 5
  // wide, together 13. In this form text order is also time order.
  lst.index({"LISTE2", "DTOS(LDATE)+LTIME", 13});
  lst.index({"LISTE3", "LISTCODE", 8});
}

// The printer and paper types. Usage groups pair them: a type whose USED is one group code
// ("U1") belongs to it, and its partners are the types whose USED holds that code.

/// A printer type's sequences, as hexadecimal text.
struct PrinterType {
  // The members are given by position in the table below and nearly all are plain strings, so two
  // swapped entries would compile and land in the wrong columns.
  const char* code;
  const char* name;
  // Pairs the type with papers. EPSON has U1 and so meets C80 and C136; LASER has U2 and meets A4,
  // A4FV and A4L; TEXT has U3 and meets A4 and ROLA.
  const char* used;
  // Each byte is written as two digits and a comma, the last one included, so a byte takes three
  // characters. SINI with 120 characters holds 40 bytes; the other sequence columns with 30 hold
  // 10.
  const char* init;
  const char* lpi6;
  const char* lpi8;
  const char* cpi10;
  const char* cpi12;
  const char* cpi17;
  const char* cpi20;
  // Switch-on sequence first, switch-off second: element 0 goes to SBLD1 and element 1 to SBLD0.
  // Italic and underline follow the same order.
  const char* bold[2];
  const char* italic[2];
  const char* underline[2];
  // Goes with font_names by position: fonts[0] and font_names[0] become SF1 and NF1, and so on to
  // the fourth.
  const char* fonts[4];
  const char* font_names[4];
};

// Writes the printer side of the pairing; write_paper_types writes the other side. A new group
// code has to be used in both, or its types find no partner.
void write_printer_types(const fs::path& folder) {
  TableWriter prts(
      folder / "PRTS.DBF",
      {{"CODE", "C", 10},   {"NAME", "C", 30},  {"NB_UPD", "N", 3},  {"USED", "C", 10},   {"SINI", "C", 120},
       {"S6LPI", "C", 30},  {"S8LPI", "C", 30}, {"S10CPI", "C", 30}, {"S12CPI", "C", 30}, {"S17CPI", "C", 30},
       {"S20CPI", "C", 30}, {"SBLD1", "C", 30}, {"SBLD0", "C", 30},  {"SITL1", "C", 30},  {"SITL0", "C", 30},
       {"SUND1", "C", 30},  {"SUND0", "C", 30}, {"SF1", "C", 30},    {"SF2", "C", 30},    {"SF3", "C", 30},
       {"SF4", "C", 30},    {"NF1", "C", 20},   {"NF2", "C", 20},    {"NF3", "C", 20},    {"NF4", "C", 20},
       {"CVTBL", "M", 10}});
  const PrinterType types[] = {
      {"EPSON",
       "Imprimanta matriceala 9/24 ace",
       "U1",
       "1B,40,",
       "1B,32,",
       "1B,30,",
       "12,1B,50,",
       "12,1B,4D,",
       "1B,50,0F,",
       "1B,4D,0F,",
       {"1B,45,", "1B,46,"},
       {"1B,34,", "1B,35,"},
       {"1B,2D,31,", "1B,2D,30,"},
       {"1B,78,30,", "1B,78,31,1B,6B,30,", "1B,78,31,1B,6B,31,", "1B,78,31,1B,6B,32,"},
       {"Draft", "Roman", "Sans Serif", "Courier"}},
      {"LASER",
       "Imprimanta laser PCL",
       "U2",
       "1B,45,",
       "1B,26,6C,36,44,",
       "1B,26,6C,38,44,",
       "1B,28,73,31,30,48,",
       "1B,28,73,31,32,48,",
       "1B,28,73,31,36,2E,36,37,48,",
       "",
       {"1B,28,73,33,42,", "1B,28,73,30,42,"},
       {"1B,28,73,31,53,", "1B,28,73,30,53,"},
       {"1B,26,64,30,44,", "1B,26,64,40,"},
       {"1B,28,73,33,54,", "1B,28,73,30,54,", "1B,28,73,34,31,34,38,54,", "1B,28,73,31,36,36,30,32,54,"},
       {"Courier", "Line Printer", "Univers", "Times"}},
      // Driven through the system's printers: the dialog offers them, the default one first.
      {"LASERW",
       "Imprimanta laser din sistem",
       "U2",
       "1B,57,49,4E,1B,70,00,1B,45,",
       "1B,26,6C,36,44,",
       "1B,26,6C,38,44,",
       "1B,28,73,31,30,48,",
       "1B,28,73,31,32,48,",
       "1B,28,73,31,36,2E,36,37,48,",
       "",
       {"1B,28,73,33,42,", "1B,28,73,30,42,"},
       {"1B,28,73,31,53,", "1B,28,73,30,53,"},
       {"1B,26,64,30,44,", "1B,26,64,40,"},
       {"1B,28,73,33,54,", "", "", ""},
       {"Courier", "", "", ""}},
      // A text file: the densities are there, with no sequence to send.
      {"TEXT",
       "Fisier text, fara coduri",
       "U3",
       "",
       "00,",
       "",
       "00,",
       "",
       "",
       "",
       {"", ""},
       {"", ""},
       {"", ""},
       {"", "", "", ""},
       {"Text", "", "", ""}},
      {"IBM",
       "Imprimanta veche, scoasa din uz",
       "",
       "",
       "1B,32,",
       "",
       "12,",
       "",
       "",
       "",
       {"1B,45,", "1B,46,"},
       {"", ""},
       {"", ""},
       {"", "", "", ""},
       {"", "", "", ""}},
  };
  // The rows go in as listed, so the position of a type in the array is its record order. NB_UPD
  // and the CVTBL memo are not given.
  for (const PrinterType& t : types) {
    prts.add({{"CODE", t.code},         {"NAME", t.name},         {"USED", t.used},          {"SINI", t.init},
              {"S6LPI", t.lpi6},        {"S8LPI", t.lpi8},        {"S10CPI", t.cpi10},       {"S12CPI", t.cpi12},
              {"S17CPI", t.cpi17},      {"S20CPI", t.cpi20},      {"SBLD1", t.bold[0]},      {"SBLD0", t.bold[1]},
              {"SITL1", t.italic[0]},   {"SITL0", t.italic[1]},   {"SUND1", t.underline[0]}, {"SUND0", t.underline[1]},
              {"SF1", t.fonts[0]},      {"SF2", t.fonts[1]},      {"SF3", t.fonts[2]},       {"SF4", t.fonts[3]},
              {"NF1", t.font_names[0]}, {"NF2", t.font_names[1]}, {"NF3", t.font_names[2]},  {"NF4", t.font_names[3]}});
  }
}

// Writes the paper side of the pairing, with page size in lines and columns. The figures in
// write_format_help follow from these sizes and need the same edits.
void write_paper_types(const fs::path& folder) {
  TableWriter paps(folder / "PAPS.DBF", {{"CODE", "C", 10},
                                         {"NAME", "C", 30},
                                         {"NB_UPD", "N", 3},
                                         {"USED", "C", 10},
                                         {"LEN", "N", 4},
                                         {"WIDTH", "N", 4},
                                         {"FACEBACK", "L", 1}});
  struct PaperType {
    const char* code;
    const char* name;
    // May hold several codes run together: A4 has U2U3, so it pairs with the laser types and with
    // TEXT as well.
    const char* used;
    // Lines at 6 lpi. At 8 lpi the help text's rule applies: 72 lines become 72 x 8 / 6 = 96.
    int length;
    // Characters in a line at 10 cpi, the first column of the help text.
    int width;
    bool both_sides;
  };
  // ROLA stands for output without pages; its 9999 is the largest whole number that the four-wide
  // LEN column can take.
  const PaperType types[] = {
      {"C80", "Hirtie continua 80 coloane", "U1", 72, 80, false},
      {"C136", "Hirtie continua 136 coloane", "U1", 72, 136, false},
      {"A4", "A4 portret", "U2U3", 70, 80, false},
      {"A4FV", "A4 portret fata-verso", "U2", 70, 80, true},
      {"A4L", "A4 peisaj", "U2", 48, 115, false},
      {"ROLA", "Fisier fara pagini", "U3", 9999, 250, false},
  };
  for (const PaperType& t : types) {
    paps.add({{"CODE", t.code},
              {"NAME", t.name},
              {"USED", t.used},
              {"LEN", t.length},
              {"WIDTH", t.width},
              {"FACEBACK", t.both_sides}});
  }
}

/// The help behind F1 on the print dialog's density: what a line holds on each paper.
void write_format_help(const fs::path& folder) {
  // The figures are typed in, not computed. They are WIDTH scaled by density with the fraction
  // dropped: for 136 columns, 12 cpi gives 163.2, shown as 163, and 17 cpi (factor 5/3) gives
  // 226.7, shown as 226.
  const std::string text = script({
      "Latimea rindului (caractere) dupa densitate:",
      "",
      "  Hirtie        10 cpi  12 cpi  17 cpi  20 cpi",
      "  80 coloane      80      96     133     160",
      "  136 coloane    136     163     226     272",
      "  A4 portret      80      96     133       -",
      "  A4 peisaj      115     138     191       -",
      "",
      "Lungimea paginii (rinduri): 6 lpi = lungimea hirtiei,",
      "8 lpi = lungimea hirtiei x 8 / 6.",
  });
  // Binary mode keeps the CR LF pairs as they are on platforms that translate line ends. The last
  // byte, 1A, is the end-of-file mark of DOS text files. The stream is a temporary, so the file is
  // flushed and closed at the end of this statement.
  std::ofstream(folder / "FORMAT.HLP", std::ios::binary) << text << '\x1a';
}

// Sets up the structure and adds no row, so a fresh database starts with an empty journal.
void write_operation_journal(const fs::path& folder) {
  TableWriter qlog(folder / "QLOG.DBF", {{"SA00", "C", 8},
                                         {"SA01", "C", 1},
                                         {"SA021", "C", 8},
                                         {"SA022", "D", 8},
                                         {"SA03", "D", 8},
                                         {"SA04", "C", 8},
                                         {"SB01", "C", 2},
                                         {"SB02", "C", 20},
                                         {"SB03", "C", 20},
                                         {"SC01", "C", 8},
                                         {"SC011", "C", 30},
                                         {"SC02", "C", 40},
                                         {"SC03", "C", 20},
                                         {"SC04", "N", 3},
                                         {"SD01", "C", 1},
                                         {"SD02", "C", 1},
                                         {"SD03", "C", 60}});
}

// Writes the same set of palettes once per colour group. Colours use the xBase notation
// foreground/background, with + for the bright form.
void write_palettes(const fs::path& folder) {
  TableWriter col(folder / "COLOR.DBF", {{"PALETTE", "C", 12},
                                         {"NORMAL", "C", 12},
                                         {"SELECTED", "C", 12},
                                         {"UNSELECT", "C", 12},
                                         {"BRIGHT", "C", 12},
                                         {"LOCKED", "C", 12},
                                         {"BLIND", "C", 12},
                                         {"TITLE", "C", 12},
                                         {"BORDER", "C", 12},
                                         {"ACTBORDER", "C", 12},
                                         {"HELP", "C", 12},
                                         {"WARNING", "C", 12},
                                         {"ERROR", "C", 12},
                                         {"ACTIVE", "L", 1},
                                         {"GROUP", "C", 10}});
  // Holds just the columns in which the palettes differ; the remaining colours are constants in
  // the loop below and shared by all rows.
  struct Palette {
    const char* name;
    const char* normal;
    const char* selected;
    const char* title;
  };
  const Palette palettes[] = {{"", "w/b", "n/w", "gr+/b"},       {"BACKGROUND", "b/w", "w/b", "n/w"},
                              {"WARNING", "n/w", "w+/r", "r/w"}, {"ERROR", "w+/r", "n/w", "gr+/r"},
                              {"HELP", "n/bg", "w+/b", "n/bg"},  {"LIST", "w/n", "n/w", "gr+/n"}};
  // Two groups by six palettes give 12 rows. A palette name is thus found twice, and GROUP is
  // needed to pick one row.
  for (const char* group : {"VGA-COLOR", "VGA-COLOR1"}) {
    for (const Palette& p : palettes) {
      col.add({{"PALETTE", p.name},
               {"NORMAL", p.normal},
               {"SELECTED", p.selected},
               {"UNSELECT", "w/n"},
               {"BRIGHT", "w+/b"},
               {"LOCKED", "gr/b"},
               {"BLIND", "b/b"},
               {"TITLE", p.title},
               {"BORDER", "w/b"},
               {"ACTBORDER", "w+/b"},
               {"HELP", "n/bg"},
               {"WARNING", "n/gr"},
               {"ERROR", "w+/r"},
               {"ACTIVE", true},
               {"GROUP", group}});
    }
  }
}

// General commands.

const std::vector<Field> kCommandFields = {
    {"COD", "C", 6},    {"NUME", "C", 40}, {"EXPL1", "C", 60}, {"EXPL2", "C", 60}, {"EXPL3", "C", 60},
    {"EXPL4", "C", 60}, {"CMD", "M", 10},  {"DESCH", "L", 1},  {"APLIC", "C", 4},  {"NB_UPD", "N", 3}};

// Builds a row for either command table. COD is six characters wide, the length of J_INCR or
// T1EXT5, so a longer code doesn't fit. DESCH and APLIC are the same for each command, and the
// text goes to a memo since it runs over several lines.
Row command(const char* code, const char* name, std::string text) {
  return {{"COD", code}, {"NUME", name}, {"CMD", xb::Value::memo(std::move(text))}, {"DESCH", true}, {"APLIC", "t"}};
}

/// An earlier release's text of a command that the update replaces.
std::string earlier_release(std::string_view what) {
  // For "D394 cereale" the first line is "// D394 cereale -versiunea anterioara". The joined
  // string is a temporary that script() sees through a view; it lives until the full expression
  // ends, and by then script() has copied it.
  return script(
      {"// " + std::string(what) + " -versiunea anterioara", "Q_MESHLP(\"Comanda din versiunea anterioara\", 2)"});
}

// Mixes commands that hold an older text with J_INCR, which already has the text of
// note_numbering_script, so both cases occur in one table.
void write_component_commands(const fs::path& folder, const SampleDatabase& sample) {
  TableWriter gcmd(folder / "GCMD.DBF", kCommandFields);
  gcmd.add(command("J_INCR", "Numar nota urmatoare", note_numbering_script()));
  gcmd.add(command("E3_394", "Totaluri D394 in D300", earlier_release("Totaluri D394 in D300")));
  gcmd.add(command("E3_XML", "D300 fisier XML", earlier_release("D300 fisier XML")));
  gcmd.add(command("T1EXT5", "TVA la incasare achizitii", earlier_release("TVA la incasare achizitii")));
  gcmd.add(command("T2EXT5", "TVA la incasare livrari", earlier_release("TVA la incasare livrari")));
  gcmd.add(command("E5_CER", "D394 cereale si plante tehnice", earlier_release("D394 cereale")));
  // The flag changes just this first remark line of T1EXT2 and T2EXT2; the call after it is the
  // same either way. Code that tells the two states apart must therefore look at the remark.
  const std::string marker = sample.extraction_marked ? "// scrie in jc_ext si jv_ext" : "// extragere jurnal";
  gcmd.add(command("T1EXT2", "Extragere jurnal cumparari", script({marker, "Q_MESHLP(\"Extragere\", 2)"})));
  gcmd.add(command("T2EXT2", "Extragere jurnal vanzari", script({marker, "Q_MESHLP(\"Extragere\", 2)"})));
  gcmd.add(
      command("DOCUTI", "Documentatie utilizare",
              script({"// Pagina de documentatie", "Q_MESHLP(\"Documentatia se afla pe pagina producatorului\", 0)"})));
  // The key length equals the width of COD. The name and the expression are repeated in the
  // catalogue's GCMD row.
  gcmd.index({"GCMD1", "COD", 6});
}

// Has the same structure as GCMD.DBF through kCommandFields, so a field added there reaches both
// tables.
void write_goods_commands(const fs::path& folder) {
  TableWriter gcmd(folder / "GCMDM.DBF", kCommandFields);
  gcmd.add(command("X_MFPS", "Parametri verificare parteneri", earlier_release("Parametri verificare parteneri")));
  gcmd.add(command("PRINTL", "Modificare data listarii", earlier_release("Modificare data listarii")));
  gcmd.index({"GCMDM1", "COD", 6});
}

// Writes a single note. Its number 160007 is the one from which the J_INCR script counts on.
void write_notes(const fs::path& folder) {
  TableWriter notes(
      folder / "J_.DBF",
      {{"SJ_02A", "C", 6}, {"SJ_02B", "D", 8}, {"SJ_02C", "C", 3}, {"SJ_A1", "C", 60}, {"SJ_O", "M", 10}});
  notes.add({{"SJ_02A", "160007"},
             {"SJ_02B", date(2016, 10, 3)},
             {"SJ_02C", "INF"},
             {"SJ_A1", "Inchidere luna septembrie"},
             {"SJ_O", xb::Value::memo("Balanta verificata.\r\n")}});
  notes.index({"J_1", "SJ_02A", 6});
}

// The application tables that the corrections touch.

void write_documents(const fs::path& folder) {
  // The rows vary on purpose in date (one in 2015, the others in 2016), type and free text: both
  // receipt lines, one of them, extra lines around them, or none. The structure is repeated in
  // write_generated_documents and must stay equal to it.
  TableWriter fac(folder / "FAC.DBF",
                  {{"DATA", "D", 8}, {"NR", "C", 8}, {"TIP", "C", 5}, {"TXTLIB", "M", 10}, {"VALOARE", "N", 12, 2}});
  const std::string receipts = "Numar bonuri fiscale: 12\r\nNumar case de marcat: 1\r\n";
  fac.add({{"DATA", date(2015, 12, 28)}, {"NR", "1501"}, {"TIP", "FACT"}, {"TXTLIB", xb::Value::memo(receipts)}});
  fac.add({{"DATA", date(2016, 2, 3)},
           {"NR", "1602"},
           {"TIP", "FACT"},
           {"TXTLIB", xb::Value::memo(receipts + "Livrare conform comenzii 45\r\n")},
           {"VALOARE", xb::Value::number(1190, 12, 2)}});
  // Added after 1602 although its date is earlier, so record order and index order differ. A
  // reader that needs date order has to go through FAC1.
  fac.add({{"DATA", date(2016, 1, 15)},
           {"NR", "1601"},
           {"TIP", "BVINZ"},
           {"TXTLIB", xb::Value::memo(receipts)},
           {"VALOARE", xb::Value::number(238, 12, 2)}});
  fac.add({{"DATA", date(2016, 3, 9)},
           {"NR", "1603"},
           {"TIP", "AVIZ"},
           {"TXTLIB", xb::Value::memo("Numar bonuri fiscale: 3\r\nTransport propriu\r\n")}});
  // The one free text here that ends without CR LF, so code that splits it into lines must also
  // accept a last line with no ending.
  fac.add({{"DATA", date(2016, 4, 20)},
           {"NR", "1604"},
           {"TIP", "FACT"},
           {"TXTLIB", xb::Value::memo("Numar bonuri fiscale: 7\r\nNumar case de marcat: 2")}});
  fac.add({{"DATA", date(2016, 5, 2)},
           {"NR", "1605"},
           {"TIP", "FACT"},
           {"TXTLIB", xb::Value::memo("Plata la termen\r\n")}});
  // The key is 8 characters of date and 8 of number, 16 in all: document 1601 gets "201601151601"
  // followed by four blanks.
  fac.index({"FAC1", "DTOS(DATA)+NR", 16});
}

void write_d300_rows(const fs::path& folder) {
  TableWriter e3(folder / "E3.DBF", {{"SE305", "C", 8},
                                     {"SE3DEN", "C", 40},
                                     {"SE3C", "C", 1},
                                     {"SE3CA", "C", 15},
                                     {"SE3CB", "C", 15},
                                     {"SE3CT", "C", 15}});
  // Row " T4 " is missing from this table, as in databases made before it existed.
  for (const char* code : {" Q ", " T1 ", " T2 ", " T3 ", "12.1 ", "12.2 ", "12.3 ", "25.1 ", "25.2 ", "25.3 ", "9A ",
                           "ZA1 ", "ZB1 ", "27 "}) {
    // The leading blank in codes such as " T1 " is part of the stored value, so a search for "T1"
    // won't match. Trailing blanks merge with the padding of the column. SE3CB gets "vechi" in
    // each row, which makes a later change of that column visible.
    e3.add({{"SE305", code}, {"SE3DEN", "Rand D300 " + std::string(code)}, {"SE3CB", "vechi"}});
  }
}

// Two groups of terms share the table, told apart by RUB. TIP holds the application letters M and
// t, alone or together.
void write_dictionary(const fs::path& folder) {
  TableWriter dict(
      folder / "DICT.DBF",
      {{"RUB", "C", 12}, {"TERM", "C", 10}, {"TIP", "C", 10}, {"LUNG", "N", 3}, {"DEN", "C", 40}, {"UPPER", "L", 1}});
  dict.add({{"RUB", "Tip firma"}, {"TERM", "SRL"}, {"TIP", "M"}, {"DEN", "Societate cu raspundere limitata"}});
  dict.add({{"RUB", "Tip firma"}, {"TERM", "SA"}, {"TIP", "Mt"}, {"DEN", "Societate pe actiuni"}});
  dict.add({{"RUB", "Tip firma"}, {"TERM", "PFA"}, {"TIP", ""}, {"DEN", "Persoana fizica autorizata"}});
  dict.add({{"RUB", "394-NOM.COMB"}, {"TERM", "10019110"}, {"TIP", "t"}, {"LUNG", 10}, {"DEN", "Grau spelta"}});
  dict.add({{"RUB", "394-NOM.COMB"}, {"TERM", "10019900"}, {"TIP", "t"}, {"LUNG", 10}, {"DEN", "Alt grau"}});
  dict.add({{"RUB", "394-NOM.COMB"}, {"TERM", "1001"}, {"TIP", "t"}, {"LUNG", 10}, {"DEN", "Grau si meslin"}});
  // deleted() is chained to add() and so concerns this row. It gives the table one term, 1004,
  // that readers of live records should pass over.
  dict.add({{"RUB", "394-NOM.COMB"}, {"TERM", "1004"}, {"TIP", "t"}, {"LUNG", 10}, {"DEN", "Ovaz"}}).deleted();
  // RUB is 12 wide and TERM 10, hence 22. Because RUB is padded to its full width, the terms of
  // one group stand together in the index.
  dict.index({"DICT1", "RUB+TERM", 22});
}

void write_formulas(const fs::path& folder) {
  TableWriter cmpf(folder / "CMPF.DBF", {{"COMP", "C", 10}, {"TIPF", "C", 40}, {"FEXP", "C", 60}, {"FCALC", "C", 80}});
  // FCALC holds the text of an expression, so a string result needs its own quotes inside the
  // value: the column contains "N" with the quotes, while the rows below contain a bare 0.
  cmpf.add({{"COMP", "P5T13R"}, {"TIPF", "CONSIDERAT STABIL DPDV.TVA"}, {"FCALC", "\"N\""}});
  // Two codes by three types give six rows, seven with the one above. COMP alone doesn't identify
  // a row; TIPF is needed too.
  for (const char* code : {"E5HB", "E5HT"}) {
    for (const char* type : {"T1", "T2", "T3"}) {
      cmpf.add({{"COMP", code}, {"TIPF", type}, {"FEXP", "  suma"}, {"FCALC", "0"}});
    }
  }
}

// One row with five of the fourteen columns given, enough to have a journal column on record.
void write_journal_columns(const fs::path& folder) {
  TableWriter p(folder / "P_.DBF", {{"SP_0201", "C", 2},
                                    {"SP_0202", "C", 2},
                                    {"SP_021", "C", 6},
                                    {"SP_03", "C", 10},
                                    {"SP_030", "C", 1},
                                    {"SP_031", "C", 10},
                                    {"SP_0330", "C", 30},
                                    {"SP_0331", "C", 10},
                                    {"SP_A1", "N", 2},
                                    {"SP_A2", "N", 2},
                                    {"SP_B1", "C", 10},
                                    {"SP_C02", "C", 1},
                                    {"SP_C1", "C", 1},
                                    {"SP_C2", "C", 1}});
  p.add({{"SP_0201", "JV"}, {"SP_0202", "01"}, {"SP_021", "1"}, {"SP_03", "DATA"}, {"SP_A1", 8}});
}

// Both positions also occur as terms in write_dictionary, where 1004 is the deleted one, so the
// two tables differ in what they offer.
void write_customs(const fs::path& folder) {
  TableWriter vama(folder / "VAMA.DBF", {{"VAMAPOZ", "C", 10}, {"DENUM", "C", 60}});
  vama.add({{"VAMAPOZ", "1001"}, {"DENUM", "Grau si meslin"}});
  vama.add({{"VAMAPOZ", "1004"}, {"DENUM", "Ovaz"}});
  vama.index({"VAMA1", "VAMAPOZ", 10});
}

}  // namespace

// The list is built on the first call and lives until the program ends, so references into it stay
// valid. The order matters: the benchmark takes front() as its variant 1. FIRMA4 sets both
// trailing flags to true and FIRMA5 sets the first of them to false; the others leave them at
// their defaults.
const std::vector<SampleDatabase>& sample_databases() {
  static const std::vector<SampleDatabase> samples = {
      {"FIRMA1", "AGROCOM PRODUCT SRL", "V 8.7B", "V 4.3B"},
      {"FIRMA2", "BETA DISTRIBUTIE SRL", "V 8.7B5", "V 4.3B5"},
      {"FIRMA3", "CEREAL TRANS SA", "V 8.7B6", "V 4.3B6"},
      {"FIRMA4", "DELTA MARKET SRL", "V 8.7B7", "V 4.3B7", true, true},
      {"FIRMA5", "EPSILON CONSTRUCT SRL", "V 8.7B7", "V 4.3B7", false},
  };
  return samples;
}

// With 160007 as the current note, VAL gives 160007, one is added and STRZERO returns "160008".
// The padding keeps short numbers at six characters: 000099 leads to 000100. When there is no note
// to count from, J_02A keeps the value it came in with.
std::string note_numbering_script() {
  return script({"// Numarul notei urmatoare: dupa ultima nota, sau cel primit in J_02A",
                 "J_02A := IIF(EMPTY(j_->SJ_02A), J_02A, STRZERO(VAL(j_->SJ_02A) + 1, 6))"});
}

// Each run starts from nothing, so the result depends on the sample and not on what an earlier run
// or a user left in the folder.
void make_database(const fs::path& root, const SampleDatabase& sample) {
  const fs::path folder = root / sample.folder;
  // Deletes the folder with all its contents and does nothing if it doesn't exist. sample.folder
  // must therefore name a folder of its own below root. Without this step a GCMDM.DBF from an
  // earlier run could remain in a sample that should have none.
  fs::remove_all(folder);
  // Creates the company folder and TMP in one call. It has to come before the writers, which put
  // their files straight into the folder.
  fs::create_directories(folder / "TMP");
  write_catalogue(folder, sample);
  write_applications(folder, sample);
  write_company(folder, sample);
  write_state(folder);
  write_list_catalogue(folder);
  write_printer_types(folder);
  write_paper_types(folder);
  write_format_help(folder);
  write_operation_journal(folder);
  write_palettes(folder);
  write_component_commands(folder, sample);
  // Uses the same condition as the extra gcmd row in write_catalogue; the two must agree, or the
  // catalogue would name a table that isn't there.
  if (sample.goods_commands) write_goods_commands(folder);
  write_notes(folder);
  write_documents(folder);
  write_d300_rows(folder);
  write_dictionary(folder);
  write_formulas(folder);
  write_journal_columns(folder);
  write_customs(folder);
}

// A failing file system call throws and stops the loop. The databases finished before it stay on
// disk, and the make_samples program reports the error and ends with 1.
void make_samples(const fs::path& root) {
  fs::create_directories(root);
  for (const SampleDatabase& sample : sample_databases()) make_database(root, sample);
}

namespace {

/// The document of number n: the first half before 2016, the second half from 2016 on, in
/// the mix of types and free texts of the hand-made documents.
TableWriter& add_generated_document(TableWriter& fac, int n, int count) {
  // 2190 days, one less than 2010 to 2015 really have, as 2012 is a leap year. Offsets stay below
  // this number, so the first half can't run into 2016.
  constexpr int kDaysInYears = 6 * 365;
  const xb::Date first_day = xb::Date::from_ymd(n < count / 2 ? 2010 : 2016, 1, 1);
  // At least 1, because with a count of 1 the division gives 0 and both the remainder and the
  // division below would fail.
  const int half = std::max(count / 2, 1);
  // Spreads each half evenly over the six years. With 1000 documents half is 500, and number 250
  // gets 250 x 2190 / 500 = 1095 days, which is 31 December 2012; number 750 gets the same offset
  // from 2016. The product is formed in long long because it outgrows a 32-bit int once a half
  // passes about 980,000 documents.
  const int day = static_cast<int>(static_cast<long long>(n % half) * kDaysInYears / half);
  // FACT stands twice, so it makes up half of the documents. The types repeat after 4 and the
  // texts after 3, so all pairings come up within 12 documents.
  const char* const types[] = {"FACT", "BVINZ", "AVIZ", "FACT"};
  const std::string receipts = "Numar bonuri fiscale: " + std::to_string(n % 50) + "\r\nNumar case de marcat: 1\r\n";
  const std::string texts[] = {receipts, receipts + "Livrare conform comenzii " + std::to_string(n) + "\r\n",
                               "Plata la termen\r\n"};
  // Adding to the Julian day number leaves month lengths and leap years to the Date class. The
  // rest depends on n alone, with no random source, so equal counts give equal tables; amounts run
  // from 100 to 1099.
  return fac.add({{"DATA", xb::Value(xb::Date::from_julian(first_day.julian() + day))},
                  {"NR", std::to_string(n + 1)},
                  {"TIP", types[n % 4]},
                  {"TXTLIB", xb::Value::memo(texts[n % 3])},
                  {"VALOARE", xb::Value::number(100 + n % 1000, 12, 2)}});
}

}  // namespace

// Writes under the same file name as write_documents, for use in a database that make_database has
// already built. A count of zero or less adds no rows.
void write_generated_documents(const fs::path& folder, int count) {
  TableWriter fac(folder / "FAC.DBF",
                  {{"DATA", "D", 8}, {"NR", "C", 8}, {"TIP", "C", 5}, {"TXTLIB", "M", 10}, {"VALOARE", "N", 12, 2}});
  for (int n = 0; n < count; ++n) add_generated_document(fac, n, count);
  // Same name, key and length as in write_documents, so the FAC row of the catalogue fits this
  // table too.
  fac.index({"FAC1", "DTOS(DATA)+NR", 16});
}

// Built on the first call, so a caller in another source file doesn't depend on the order in which
// global objects are initialised. Changing the widths of LDATE, LTIME or LISTCODE also means
// changing the key lengths in write_list_catalogue.
const std::vector<Field>& list_catalogue_fields() {
  static const std::vector<Field> fields = {{"APPL_CODE", "C", 1}, {"LISTCODE", "C", 8}, {"LISTNAME", "C", 25},
                                            {"LDATE", "D", 8},     {"LTIME", "C", 5},    {"PG_WIDTH", "N", 4},
                                            {"PG_LEN", "N", 3},    {"PG_NB", "N", 5},    {"LPRT", "C", 10},
                                            {"LPAP", "C", 10},     {"LSEQ", "N", 4},     {"NB_UPD", "N", 3}};
  return fields;
}

}  // namespace examples
