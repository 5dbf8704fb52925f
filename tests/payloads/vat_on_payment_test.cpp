// VAT on payment in the extracted journals (T1EXT5 purchases, T2EXT5 sales) on the
// interpreter: the starting balances of every row, then each payment or receipt of the
// period recorded on the row of the document it pays, with the amounts worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payloads/goods_tables.hpp"
#include "payloads/payloads.hpp"

namespace payloads::testing {
namespace {

using xb::Value;

/// The six amounts of a pack (N, P or R) of a row, and its two sums R31 and R32.
struct Pack {
  double b11, v12, b21, v22, b25, v26;
};

void expect_pack(const Record& row, const std::string& p, const char* pack, const Pack& want, const std::string& what) {
  const double got[] = {row.number(p + pack + "11"), row.number(p + pack + "12"), row.number(p + pack + "21"),
                        row.number(p + pack + "22"), row.number(p + pack + "25"), row.number(p + pack + "26")};
  const double expected[] = {want.b11, want.v12, want.b21, want.v22, want.b25, want.v26};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(got[i], expected[i]) << what << " " << pack << " amount " << i + 1;
}

class VatOnPayment : public GoodsDatabaseTest {
 protected:
  VatOnPayment() {
    set("Perioada", Value("2016.11"));
    set("PerioadaTemp", Value(false));
    set("DATAAPPL", date(2016, 11, 30));
    set("data_inc", date(2016, 11, 1));
    set("data_sf", date(2016, 11, 30));
    define(partners({{{"TIP", "F"}, {"COD", "F01"}, {"DEN", "Furnizor Unu SRL"}, {"CF", "RO111"}},
                     {{"TIP", "F"}, {"COD", "F02"}, {"DEN", "Furnizor Doi SRL"}, {"CF", "RO222"}},
                     {{"TIP", "C"}, {"COD", "C01"}, {"DEN", "Client Unu SRL"}, {"CF", "RO333"}}}));
  }
};

// ---- purchases

class PurchasePayments : public VatOnPayment {
 protected:
  PurchasePayments() {
    add_command("T1EXT5", std::string(T1EXT5()));
    const auto row = [](const char* number, const char* reception, const char* operation, Row rest) {
      rest.insert(rest.end(), {{"ST102N", number},
                               {"ST1ZZZZ", "2"},
                               {"ST1M0", "0000"},
                               {"ST1A2", reception},
                               {"ST1A32", reception},
                               {"ST1A3", date(2016, 11, 3)},
                               {"ST1E", operation},
                               {"ST1I1", amount(20, 5, 2)},
                               {"ST1I2", amount(9, 5, 2)},
                               {"ST1I24", amount(5, 5, 2)}});
      return rest;
    };
    define(vat_journal(
        true,
        {// A: VAT on payment at 20% and 9%, not yet paid.
         row("   1", "R100", "CIz",
             {{"ST1H2", amount(209)},
              {"ST1I11", amount(1000)},
              {"ST1I12", amount(200)},
              {"ST1I21", amount(100)},
              {"ST1I22", amount(9)}}),
         // B: an ordinary purchase, exigible at once.
         row("   2", "R200", "CIx", {{"ST1H2", amount(100)}, {"ST1I11", amount(500)}, {"ST1I12", amount(100)}}),
         // C: VAT on payment with a non-deductible part of 10 in 50.
         row("   3", "R300", "CIz",
             {{"ST1H2", amount(50)}, {"ST1H21", amount(10)}, {"ST1I11", amount(250)}, {"ST1I12", amount(50)}})}));
    const auto reception = [](const char* number, const char* supplier) {
      return Row{{"NRTRAN", number},
                 {"NRJUR", "NIR"},
                 {"DATAINT", date(2016, 11, 3)},
                 {"TIPDCM", "NIR"},
                 {"NRDOC", "FF-" + std::string(number)},
                 {"DATADOC", date(2016, 11, 2)},
                 {"TIPFURN", "F"},
                 {"FURNIZOR", supplier},
                 {"OPTVA", "CIz"},
                 {"STARE", "V"}};
    };
    define(receptions(
        {reception("R100", "F01"), reception("R200", "F01"), reception("R300", "F02"), reception("R900", "F02")}));
    const auto payment = [](int day, const char* document, double vat, const char* kind = "P",
                            const char* state = "V") {
      return Row{{"DATA", date(2016, day > 30 ? 12 : 11, day > 30 ? day - 30 : day)},
                 {"NRJUR", "BA"},
                 {"NRFILA", std::to_string(day)},
                 {"NRDOC", "OP" + std::to_string(day)},
                 {"DATADOC", date(2016, 11, 1)},
                 {"SUMA", amount(vat * 6)},
                 {"TVAIP", amount(vat)},
                 {"TIPIP", kind},
                 {"STARE", state},
                 {"NRFAC", document}};
    };
    define(payments({payment(10, "R100", 104.50),          // half of A's VAT
                     payment(20, "R100", 104.50),          // the other half: a second payment on A
                     payment(15, "R200", 50),              // on B, whose VAT balance is 0
                     payment(25, "R900", 19),              // a reception missing from the journal
                     payment(26, "R999", 7),               // a reception that does not exist
                     payment(32, "R100", 1),               // after the period
                     payment(12, "R100", 2, "I"),          // a receipt, not a payment
                     payment(13, "R100", 3, "P", "A")}));  // not valid
    open({"t1"});
  }
};

TEST_F(PurchasePayments, RecordsEachPaymentOnItsRow) {
  EXPECT_EQ(run_command("T1EXT5"), "R");
  EXPECT_EQ(seen().messages,
            (std::vector<std::string>{"W: Plata pe receptie:R900       absenta din Jurnal, se adauga cu sold 0",
                                      "E: Receptia:R999       absenta din Receptii"}))
      << "messages in the order of the payments' dates";
  const std::vector<Record> rows = records("t1");
  ASSERT_EQ(rows.size(), 5u);
  for (const Record& r : rows) EXPECT_EQ(r.text("ST1ZZZZ"), "5");

  // A, first payment (day 10): share 104.50 / 209 = 0.5; bases 1000 and 100 halved, VAT 200
  // and 9 halved to 100 and 4.50 (adding up to 104.50). The second payment moved its balance
  // to a new row, so A keeps R31 = R32 = 0.
  const Record& a = rows[0];
  EXPECT_EQ(a.text("ST1M0"), "0001");
  EXPECT_EQ(a.text("ST1M1"), "BA   /10");
  EXPECT_DOUBLE_EQ(a.number("ST1M6"), 104.50);
  expect_pack(a, "ST1", "N", {1000, 200, 100, 9, 0, 0}, "A");
  expect_pack(a, "ST1", "P", {500, 100, 50, 4.5, 0, 0}, "A");
  expect_pack(a, "ST1", "R", {500, 100, 50, 4.5, 0, 0}, "A");
  EXPECT_EQ(a.number("ST1R31"), 0);
  EXPECT_EQ(a.number("ST1R32"), 0);

  // B: P = N and R = 0 after the first pass; the payment of 50 meets a VAT balance of 0, so its
  // share is 0 and Q_REPARTN puts the whole VAT on P12: R12 = -50.
  const Record& b = rows[1];
  EXPECT_EQ(b.text("ST1M0"), "0001");
  expect_pack(b, "ST1", "N", {0, 0, 0, 0, 0, 0}, "B");
  expect_pack(b, "ST1", "P", {0, 50, 0, 0, 0, 0}, "B");
  expect_pack(b, "ST1", "R", {0, -50, 0, 0, 0, 0}, "B");
  EXPECT_EQ(b.number("ST1R32"), -50);

  // C, no payment: non-deductible 10 of 50 makes 20% exigible at once: P 50 and 10, R 200 and 40.
  const Record& c = rows[2];
  EXPECT_EQ(c.text("ST1M0"), "0001");
  EXPECT_EQ(c.text("ST1M1"), "NeDeductibil");
  EXPECT_EQ(c.fields.at("ST1M2").date(), xb::Date::from_ymd(2016, 11, 3));
  expect_pack(c, "ST1", "P", {50, 10, 0, 0, 0, 0}, "C");
  expect_pack(c, "ST1", "R", {200, 40, 0, 0, 0, 0}, "C");
  EXPECT_EQ(c.number("ST1R31"), 200);
  EXPECT_EQ(c.number("ST1R32"), 40);

  // A's second payment (day 20) on a new row: N is A's balance, 104.50 equals its VAT 100 + 4.50,
  // so the share is 1 and the balance goes to 0.
  const Record& second = rows[3];
  EXPECT_EQ(second.text("ST1A32"), "R100");
  EXPECT_EQ(second.text("ST1M0"), "0002");
  EXPECT_EQ(second.text("ST1T0N"), "D");
  EXPECT_EQ(second.text("ST1A21"), "F");
  EXPECT_EQ(second.text("ST1D2"), "Furnizor Unu SRL");
  EXPECT_EQ(second.text("ST1D5"), "RO111");
  EXPECT_EQ(second.text("ST1E3"), "z");
  EXPECT_EQ(second.number("ST100AS"), 20);
  expect_pack(second, "ST1", "N", {500, 100, 50, 4.5, 0, 0}, "second");
  expect_pack(second, "ST1", "P", {500, 100, 50, 4.5, 0, 0}, "second");
  expect_pack(second, "ST1", "R", {0, 0, 0, 0, 0, 0}, "second");

  // R900, not in the journal: a row with zero balances, the payment's VAT of 19 on P12.
  const Record& added = rows[4];
  EXPECT_EQ(added.text("ST1A32"), "R900");
  EXPECT_EQ(added.text("ST1M0"), "0001");
  EXPECT_EQ(added.text("ST1T0P"), "D");
  EXPECT_EQ(added.text("ST1D2"), "Furnizor Doi SRL");
  expect_pack(added, "ST1", "P", {0, 19, 0, 0, 0, 0}, "R900");
  expect_pack(added, "ST1", "R", {0, -19, 0, 0, 0, 0}, "R900");
  EXPECT_EQ(added.number("ST1R32"), -19);
}

TEST_F(PurchasePayments, ASecondRunIsRefused) {
  ASSERT_EQ(run_command("T1EXT5"), "R");
  seen().messages.clear();
  open({"t1"});
  EXPECT_EQ(run_command("T1EXT5"), "R");
  EXPECT_EQ(seen().messages,
            (std::vector<std::string>{"E: Extragere plati este executata, lansati din nou Extragere"}));
  EXPECT_EQ(records("t1").size(), 5u);
}

TEST_F(PurchasePayments, AJournalNotExtractedIsRefused) {
  define(vat_journal(true, {{{"ST102N", "   1"}, {"ST1ZZZZ", "1"}, {"ST1I12", amount(10)}}}));
  open({"t1"});
  EXPECT_EQ(run_command("T1EXT5"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Executati Extragere"}));
  EXPECT_EQ(records("t1").at(0).number("ST1P12"), 0);
}

// ---- sales

TEST_F(VatOnPayment, RecordsEachReceiptOnTheInvoiceRow) {
  add_command("T2EXT5", std::string(T2EXT5()));
  set("PerioadaTemp", Value(true));  // silences the per-receipt messages
  define(vat_journal(false, {{{"ST202N", "   1"},
                              {"ST2ZZZZ", "2"},
                              {"ST2M0", "0000"},
                              {"ST2B2", "F500"},
                              {"ST2A3", date(2016, 11, 4)},
                              {"ST2E", "VIz"},
                              {"ST2I11", amount(300)},
                              {"ST2I12", amount(60)},
                              {"ST2I21", amount(0.10)},
                              {"ST2I22", amount(0.20)}}}));
  define(invoices({{{"TIP", "FACT"},
                    {"NRFAC", "F500"},
                    {"NRJUR", "MVF"},
                    {"DATAFAC", date(2016, 11, 4)},
                    {"TIPBENEF", "C"},
                    {"CODBENEF", "C01"},
                    {"OPTVA", "VIz"},
                    {"STARE", "V"}}}));
  const auto receipt = [](int day, const char* invoice, double vat, const char* kind) {
    return Row{{"DATA", date(2016, 11, day)}, {"NRJUR", "CA"}, {"NRFILA", "1"}, {"NRDOC", "CH1"},
               {"TVAIP", amount(vat)},        {"TIPIP", kind}, {"STARE", "V"},  {"NRFAC", invoice}};
  };
  // The whole VAT balance 60 + 0.20 received at once; a payment "P" and a receipt for an
  // invoice that does not exist change nothing.
  define(payments({receipt(8, "F500", 60.20, "I"), receipt(9, "F500", 5, "P"), receipt(10, "F999", 5, "I")}));
  open({"t2"});
  EXPECT_EQ(run_command("T2EXT5"), "R");
  EXPECT_TRUE(seen().messages.empty());
  const std::vector<Record> rows = records("t2");
  ASSERT_EQ(rows.size(), 1u);
  // Share 1: everything exigible, nothing left.
  EXPECT_EQ(rows[0].text("ST2M0"), "0001");
  EXPECT_EQ(rows[0].text("ST2M1"), "CA   /1");
  expect_pack(rows[0], "ST2", "P", {300, 60, 0.10, 0.20, 0, 0}, "F500");
  expect_pack(rows[0], "ST2", "R", {0, 0, 0, 0, 0, 0}, "F500");
}

TEST_F(VatOnPayment, ReportsAReceiptForAnUnknownInvoice) {
  add_command("T2EXT5", std::string(T2EXT5()));
  define(vat_journal(false, {}));
  define(invoices({}));
  define(payments(
      {{{"DATA", date(2016, 11, 8)}, {"TVAIP", amount(5)}, {"TIPIP", "I"}, {"STARE", "V"}, {"NRFAC", "F999"}}}));
  open({"t2"});
  EXPECT_EQ(run_command("T2EXT5"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Factura:F999       absenta din Facturi"}));
  EXPECT_TRUE(records("t2").empty());
}

}  // namespace
}  // namespace payloads::testing
