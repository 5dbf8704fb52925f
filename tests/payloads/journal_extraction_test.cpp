// The extraction of the VAT journals on the interpreter: the purchase journal from the
// receptions and their lots (T1EXT2), the sales journal from the invoices and their rows
// (T2EXT2), each row valued, split over the rates and divided into its taxed, non-taxable
// and exempt parts. Every amount expected is worked out by hand beside its case.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "payloads/goods_tables.hpp"
#include "payloads/payloads.hpp"
#include "runtime/values/text.hpp"

namespace payloads::testing {
namespace {

using xb::Value;

/// Amounts of a row by field name; fields not named must be 0.
using Amounts = std::vector<std::pair<std::string, double>>;

void expect_amounts(const Record& row, const std::string& p, const Amounts& amounts) {
  static const char* kAll[] = {"H1",  "H2", "H3",  "I11", "I12", "I21", "I22", "I25",
                               "I26", "I3", "I31", "I32", "I4",  "J1",  "J2",  "J3"};
  const std::string what = row.text(p + "02N");
  for (const char* field : kAll) {
    double expected = 0;
    for (const auto& [name, value] : amounts)
      if (name == field) expected = value;
    EXPECT_DOUBLE_EQ(row.number(p + field), expected) << "row " << what << " " << p << field;
  }
}

std::vector<std::string> numbers_of(const std::vector<Record>& rows, const std::string& p) {
  std::vector<std::string> numbers;
  for (const Record& r : rows) numbers.emplace_back(xb::trim(r.text(p + "02N")));
  return numbers;
}

class JournalExtraction : public GoodsDatabaseTest {
 protected:
  JournalExtraction() {
    set("Perioada", Value("2016.11"));
    set("DATAAPPL", date(2016, 11, 30));
    set("data_inc", date(2016, 11, 1));
    set("data_sf", date(2016, 11, 30));
    set("X_1", amount(0.10));
    set("X_2", Value(0));
    define(partners({{{"TIP", "F"}, {"COD", "F01"}, {"DEN", "Furnizor Unu SRL"}, {"CF", "RO111"}},
                     {{"TIP", "F"}, {"COD", "F02"}, {"DEN", "Vamal Doi SRL"}, {"CF", "RO222"}},
                     {{"TIP", "F"}, {"COD", "F03"}, {"DEN", "Fara Cod SRL"}},
                     {{"TIP", "C"}, {"COD", "C01"}, {"DEN", "Client Unu SRL"}, {"CF", "RO333"}}}));
  }
};

// ---- sales

TEST_F(JournalExtraction, SalesRowsByTheVatPositionsOfTheInvoiceRows) {
  add_command("T2EXT2", std::string(T2EXT2()));
  define(vat_journal(false, {}));
  const auto invoice = [](const char* number, int day, const char* operation, double total, double vat,
                          const char* state = "V", const char* customer = "CC01") {
    return Row{{"TIP", "FACT"},
               {"NRFAC", number},
               {"NRJUR", "MVF"},
               {"DATAFAC", date(2016,
                                day > 30  ? 12
                                : day < 1 ? 10
                                          : 11,
                                day > 30  ? 1
                                : day < 1 ? 31
                                          : day)},
               {"TIPBENEF", std::string(customer).substr(0, 1)},
               {"CODBENEF", std::string(customer).substr(1)},
               {"OPTVA", operation},
               {"VALINC", amount(total)},
               {"VALICM", amount(vat)},
               {"STARE", state}};
  };
  define(invoices({
      invoice("F101", 5, "VIx", 398, 48), invoice("F102", 6, "VIx", 244, 24), invoice("F103", 7, "VId", 500, 0),
      invoice("F104", 8, "VIx", 109, 9), invoice("F105", 9, "VIx", 120, 20, "P", "FF03"),
      invoice("F106", 10, "VIx", 50, 10, "A"),  // annulled
      invoice("F107", 31, "VIx", 60, 10),       // December
      invoice("F108", 0, "VIx", 70, 10),        // October
      invoice("F109", 11, "", 80, 10),          // no VAT operation
  }));
  const auto line = [](const char* number, const char* position, double rate, double base, double vat) {
    return Row{{"TIP", "FACT"},      {"NRFAC", number},           {"CODMAT", "ART"},
               {"TVAPOZ", position}, {"ICM", amount(rate, 5, 2)}, {"VBAZA", amount(base)},
               {"VTVA", amount(vat)}};
  };
  define(invoice_rows({
      line("F101", "AS", 20, 100, 20),
      line("F101", "ASV", 20, 50, 10),
      line("F101", "AR", 9, 200, 18),
      line("F102", "AS", 24, 100, 24),
      line("F102", "C1", 0, 30, 0),
      line("F102", "C2", 0, 40, 0),
      line("F102", "C3", 0, 50, 0),
      line("F103", "AS", 0, 500, 0),
  }));
  open({"t2"});
  EXPECT_EQ(run_command("T2EXT2"), "R");
  EXPECT_EQ(value("X_2").num(), 5);
  const std::vector<Record> rows = records("t2");
  ASSERT_EQ(numbers_of(rows, "ST2"), (std::vector<std::string>{"1", "2/1", "2/2", "2/3", "2/4", "3", "4", "5"}));

  // F101: 100 + 50 ("ASV" counts as "AS") at 20%, 200 at 9%; J the rows' sums 350 + 48.
  expect_amounts(rows[0], "ST2",
                 {{"H1", 350},
                  {"H2", 48},
                  {"H3", 398},
                  {"I11", 150},
                  {"I12", 30},
                  {"I21", 200},
                  {"I22", 18},
                  {"J1", 350},
                  {"J2", 48},
                  {"J3", 398}});
  EXPECT_EQ(rows[0].number("ST2I1"), 20);
  EXPECT_EQ(rows[0].number("ST2I2"), 9);
  EXPECT_EQ(rows[0].text("ST2D2"), "Client Unu SRL");
  EXPECT_EQ(rows[0].text("ST2E3"), "x");
  EXPECT_EQ(rows[0].text("ST2ZZZZ"), "2");
  EXPECT_EQ(rows[0].text("ST2Z9"), "");

  // F102: taxed 100 + 24 at its own rate 24; C1 30, C2 40, C3 50 each on a row of its own.
  // H1 = 220 - 120 = 100, J1 = 220 - 120 = 100.
  expect_amounts(
      rows[1], "ST2",
      {{"H1", 100}, {"H2", 24}, {"H3", 124}, {"I11", 100}, {"I12", 24}, {"J1", 100}, {"J2", 24}, {"J3", 124}});
  EXPECT_EQ(rows[1].number("ST2I1"), 24);
  expect_amounts(rows[2], "ST2", {{"H1", 30}, {"H3", 30}, {"I4", 30}, {"J1", 30}, {"J3", 30}});
  expect_amounts(rows[3], "ST2", {{"H1", 40}, {"H3", 40}, {"I31", 40}, {"J1", 40}, {"J3", 40}});
  expect_amounts(rows[4], "ST2", {{"H1", 50}, {"H3", 50}, {"I32", 50}, {"J1", 50}, {"J3", 50}});
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].text("ST2B2"), "F102");

  // F103, exempt with deduction ("d"): one row without a suffix, the base in I31.
  expect_amounts(rows[5], "ST2", {{"H1", 500}, {"H3", 500}, {"I31", 500}, {"J1", 500}, {"J3", 500}});

  // F104 without rows: base 100, VAT 9; at 20% the VAT would be 20 (off by 11), at 9% it is 9.
  expect_amounts(rows[6], "ST2",
                 {{"H1", 100}, {"H2", 9}, {"H3", 109}, {"I21", 100}, {"I22", 9}, {"J1", 100}, {"J2", 9}, {"J3", 109}});
  EXPECT_EQ(rows[6].number("ST2I2"), 9);

  // F105, paid ("P"), without rows: 100 at 20% gives its VAT of 20. Its customer has no fiscal code.
  expect_amounts(
      rows[7], "ST2",
      {{"H1", 100}, {"H2", 20}, {"H3", 120}, {"I11", 100}, {"I12", 20}, {"J1", 100}, {"J2", 20}, {"J3", 120}});
  EXPECT_EQ(rows[7].text("ST2Z9"), "Cod fiscal absent");
  EXPECT_EQ(rows[7].text("ST2D2"), "Fara Cod SRL");
}

// ---- purchases

TEST_F(JournalExtraction, PurchaseRowsFromTheReceptionsAndTheirLots) {
  add_command("T1EXT2", std::string(T1EXT2()));
  define(vat_journal(true, {}));
  define(articles({{{"COD", "MARFA"}, {"TVAPOZ", "AS"}},
                   {{"COD", "CARTE"}, {"TVAPOZ", "C1"}},
                   {{"COD", "SCUTIT"}, {"TVAPOZ", "C2"}}}));
  const auto reception = [](const char* number, int day, const char* operation, Row rest) {
    rest.insert(rest.end(), {{"NRTRAN", number},
                             {"NRJUR", "NIR"},
                             {"DATAINT", date(2016, day > 30 ? 12 : 11, day > 30 ? 1 : day)},
                             {"TIPDCM", "NIR"},
                             {"NRDOC", "D" + std::string(number)},
                             {"DATADOC", date(2016, 11, day > 30 ? 30 : day)},
                             {"TIPFURN", "F"},
                             {"OPTVA", operation},
                             {"STARE", "V"}});
    return rest;
  };
  define(receptions({
      // R1 in lei: a taxed lot (10 x (10 + 0.50 expense) = 105, VAT 21), a non-taxable lot
      // (5 x 4 = 20) and an exempt one (2 x 15 = 30).
      reception("R1", 1, "CIx", {{"FURNIZOR", "F01"}, {"VAL", amount(176)}, {"TVA", amount(21)}}),
      // R2: its only lot is exempt (3 x 10).
      reception("R2", 2, "CIx", {{"FURNIZOR", "F03"}, {"VAL", amount(30)}}),
      // R3: an import whose customs declaration is another supplier's: the lot at its customs
      // price 55 (not its purchase price 50) x 10 = 550, VAT 110.
      reception("R3", 3, "CEx",
                {{"FURNIZOR", "F01"},
                 {"MONEDA", "EUR"},
                 {"VAL", amount(500)},
                 {"FURVAMA", "F02"},
                 {"NRVAMA", "DV77"},
                 {"DATAVAMA", date(2016, 11, 4)},
                 {"VALVAMA", amount(50)},
                 {"TVAVAMA", amount(110)}}),
      // R4 without lots, taxed, no VAT: the whole base is exempt.
      reception("R4", 4, "CIx", {{"FURNIZOR", "F01"}, {"VAL", amount(80)}}),
      // R5 without lots, "-" in the list code: 200 x 100 / 20 = 1000, within 0.10 of 1000.05.
      reception("R5", 5, "CIx", {{"FURNIZOR", "F01"}, {"CODL", "L-1"}, {"VAL", amount(1200.05)}, {"TVA", amount(200)}}),
      // R6 the same, 50.05 off: exempt; and expenses of 119 (VAT 19) billed by F02.
      reception("R6", 6, "CIx",
                {{"FURNIZOR", "F01"},
                 {"CODL", "L-2"},
                 {"VAL", amount(1250.05)},
                 {"TVA", amount(200)},
                 {"FURCHEL", "F02"},
                 {"NRCHEL", "CH9"},
                 {"DATACHEL", date(2016, 11, 7)},
                 {"VALCHEL", amount(119)},
                 {"TVACHEL", amount(19)}}),
      reception("R7", 31, "CIx", {{"FURNIZOR", "F01"}, {"VAL", amount(10)}}),  // December
  }));
  const auto lot = [](const char* reception, const char* article, double quantity, double price, Row rest = {}) {
    rest.insert(rest.end(), {{"NRTRAN", reception},
                             {"CODMAT", article},
                             {"STOCI", amount(quantity, 12, 3)},
                             {"PACH", amount(price, 15, 4)}});
    return rest;
  };
  define(lots({lot("R1", "MARFA", 10, 10, {{"PCHELT", amount(0.5, 15, 4)}}), lot("R1", "CARTE", 5, 4),
               lot("R1", "SCUTIT", 2, 15), lot("R2", "SCUTIT", 3, 10),
               lot("R3", "MARFA", 10, 50, {{"PINVAMA", amount(55, 15, 4)}})}));
  open({"t1"});
  EXPECT_EQ(run_command("T1EXT2"), "R");
  EXPECT_EQ(value("X_2").num(), 7);
  const std::vector<Record> rows = records("t1");
  ASSERT_EQ(numbers_of(rows, "ST1"),
            (std::vector<std::string>{"1/1", "1/2", "1/3", "2", "3", "4", "5", "6/1", "6/2", "7"}));

  // R1: H1 = 176 - 21 = 155 less C1 20 and the exempt 30 = 105; the taxed row keeps 105 + 21.
  expect_amounts(
      rows[0], "ST1",
      {{"H1", 105}, {"H2", 21}, {"H3", 126}, {"I11", 105}, {"I12", 21}, {"J1", 105}, {"J2", 21}, {"J3", 126}});
  EXPECT_EQ(rows[0].text("ST1A21"), "F");
  EXPECT_EQ(rows[0].text("ST1D2"), "Furnizor Unu SRL");
  expect_amounts(rows[1], "ST1", {{"H1", 20}, {"H3", 20}, {"I4", 20}, {"J1", 20}, {"J3", 20}});
  expect_amounts(rows[2], "ST1", {{"H1", 30}, {"H3", 30}, {"I3", 30}, {"J1", 30}, {"J3", 30}});

  // R2: exempt only, one row; its supplier has no fiscal code.
  expect_amounts(rows[3], "ST1", {{"H1", 30}, {"H3", 30}, {"I3", 30}, {"J1", 30}, {"J3", 30}});
  EXPECT_EQ(rows[3].text("ST1Z9"), "Cod fiscal absent");

  // R3, customs row of F02: H1 = 500 + 50 - 110 = 440, H3 = 550; the lot 550 at 20% = 110.
  expect_amounts(
      rows[4], "ST1",
      {{"H1", 440}, {"H2", 110}, {"H3", 550}, {"I11", 550}, {"I12", 110}, {"J1", 550}, {"J2", 110}, {"J3", 660}});
  EXPECT_EQ(rows[4].text("ST1A21"), "V");
  EXPECT_EQ(rows[4].text("ST1B2"), "DV77/DR3");
  EXPECT_EQ(rows[4].text("ST1D1"), "F02");
  EXPECT_EQ(rows[4].text("ST1K0"), "D");
  EXPECT_EQ(rows[4].fields.at("ST1B3").date(), xb::Date::from_ymd(2016, 11, 4));

  // R4: no VAT, all exempt.
  expect_amounts(rows[5], "ST1", {{"H1", 80}, {"H3", 80}, {"I3", 80}, {"J1", 80}, {"J3", 80}});

  // R5: 1000 from the VAT, 0.05 below the base: absorbed, all taxed.
  expect_amounts(rows[6], "ST1",
                 {{"H1", 1000.05},
                  {"H2", 200},
                  {"H3", 1200.05},
                  {"I11", 1000.05},
                  {"I12", 200},
                  {"J1", 1000.05},
                  {"J2", 200},
                  {"J3", 1200.05}});

  // R6: 1000 taxed, the remaining 50.05 exempt on a row of its own.
  expect_amounts(
      rows[7], "ST1",
      {{"H1", 1000}, {"H2", 200}, {"H3", 1200}, {"I11", 1000}, {"I12", 200}, {"J1", 1000}, {"J2", 200}, {"J3", 1200}});
  expect_amounts(rows[8], "ST1", {{"H1", 50.05}, {"H3", 50.05}, {"I3", 50.05}, {"J1", 50.05}, {"J3", 50.05}});

  // R6's expenses: 19 x 100 / 20 = 95 taxed, 5 exempt, never divided; domestic, letter "x".
  expect_amounts(rows[9], "ST1",
                 {{"H1", 100},
                  {"H2", 19},
                  {"H3", 119},
                  {"I11", 95},
                  {"I12", 19},
                  {"I3", 5},
                  {"J1", 100},
                  {"J2", 19},
                  {"J3", 119}});
  EXPECT_EQ(rows[9].text("ST1A21"), "C");
  EXPECT_EQ(rows[9].text("ST1B2"), "CH9");
  EXPECT_EQ(rows[9].text("ST1D1"), "F02");
  EXPECT_EQ(rows[9].text("ST1E"), "CIx");
}

}  // namespace
}  // namespace payloads::testing
