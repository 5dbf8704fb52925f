// The grain and technical-plant records of the D394 (E5_CER) on the interpreter: the grain
// list from the dictionary, the articles of the nomenclature, one grain lot record for each
// grain lot of a reverse-charge acquisition and each grain row of a reverse-charge
// delivery, the totals deleted, the check log, and the old customs codes of early periods.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "payloads/goods_tables.hpp"
#include "payloads/payloads.hpp"

namespace payloads::testing {
namespace {

using xb::Value;

class GrainRecords : public GoodsDatabaseTest {
 protected:
  GrainRecords() {
    add_command("E5_CER", std::string(E5_CER()));
    add_command("T1DIF", "// Toleranta TVA\r\nX_1 := 0.10\r\n");
    set("X_1", Value());
    define(dictionary({{{"RUB", "394-NOM.COMB"}, {"TERM", "10019900"}, {"DEN", "Grau comun"}},
                       {{"RUB", "394-NOM.COMB"}, {"TERM", "1002"}, {"DEN", "Secara"}},
                       {{"RUB", "394-NOM.COMB"}, {"TERM", "1201"}, {"DEN", "Soia"}},
                       {{"RUB", "ALTA"}, {"TERM", "1005"}, {"DEN", "Porumb"}}}));
    // 1201 is not a customs position: one error in the log.
    define(customs({{{"VAMAPOZ", "10019900"}}, {{"VAMAPOZ", "10021000"}}, {{"VAMAPOZ", "10029000"}}}));
    define(articles({{{"COD", "GRAU"}, {"VAMAPOZ", "10019900"}, {"TVAPOZ", "AS"}, {"TVA", amount(20, 5, 2)}},
                     {{"COD", "SECARA"}, {"VAMAPOZ", "10029000"}, {"TVAPOZ", "AS"}, {"TVA", amount(9, 5, 2)}},
                     {{"COD", "SCANDURI"}, {"VAMAPOZ", "4407"}, {"TVAPOZ", "AS"}, {"TVA", amount(20, 5, 2)}}}));
    define(receptions({{{"NRTRAN", "R100"},
                        {"NRJUR", "NIR"},
                        {"DATAINT", date(2016, 11, 3)},
                        {"TIPDCM", "NIR"},
                        {"NRDOC", "FF100"},
                        {"DATADOC", date(2016, 11, 2)},
                        {"STARE", "V"}},
                       {{"NRTRAN", "R101"},
                        {"NRJUR", "NIR"},
                        {"DATAINT", date(2016, 11, 4)},
                        {"TIPDCM", "NIR"},
                        {"NRDOC", "FF100"},
                        {"DATADOC", date(2016, 11, 2)},
                        {"STARE", "V"}}}));
    seen().receptions_of_document["FF100"] = {"R100", "R101"};
    const auto lot = [](const char* reception, const char* article, double quantity, double price) {
      return Row{{"NRTRAN", reception},
                 {"CODMAT", article},
                 {"STOCI", amount(quantity, 12, 3)},
                 {"PACH", amount(price, 15, 4)}};
    };
    define(lots({lot("R100", "SCANDURI", 30, 10), lot("R100", "GRAU", 100, 5), lot("R100", "SECARA", 50, 2),
                 lot("R101", "SCANDURI", 10, 1)}));
    define(invoices({{{"TIP", "FACT"}, {"NRFAC", "F300"}, {"STARE", "V"}}}));
    const auto line = [](const char* article, double base) {
      return Row{{"TIP", "FACT"}, {"NRFAC", "F300"}, {"CODMAT", article}, {"VBAZA", amount(base)}};
    };
    define(invoice_rows({line("GRAU", 1000), line("SCANDURI", 50), line("SECARA", 10)}));
  }

  /// The D394 of the period: two acquisitions, two deliveries, a total and an old grain record.
  void d394(const std::string& period) {
    const auto document = [&](const char* kind, const char* journal, const char* type, const char* number, double vat) {
      return Row{
          {"SE500", period}, {"SE500AS", amount(20, 5, 2)}, {"SE5A0", kind},  {"SE5A2", journal},     {"SE5B1", type},
          {"SE5B2", number}, {"SE5B3", date(2016, 11, 2)},  {"SE5D1", "F01"}, {"SE5HT", amount(vat)}, {"SE5ZZZZ", "1"}};
    };
    Row total = document("V", "", "", "", 999);
    total.emplace_back("SE5", "T");
    Row old_grain = document("V", "", "FACT", "F300", 1);
    old_grain.emplace_back("SE5A01", "c");
    define(
        d394_rows({document("C", "R100", "FACT", "FF100", 170), document("C", "R200", "FACT", "FF200", 5),
                   document("V", "", "FACT", "F300", 250), document("V", "", "FACT", "F400", 30), total, old_grain}));
    define(periods({{{"SL_00", period}, {"SL_000", period.find('T') == std::string::npos ? "L" : "T"}}}));
    set("Perioada", Value(period));
  }

  std::vector<std::string> log_lines() const {
    const std::string text = folder.read("FIRMA1/TMP/CEREAL.LOG");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
};

TEST_F(GrainRecords, WritesARecordForEachGrainLotAndRow) {
  d394("2016.11");
  open({"e5", "l_", "dict"});
  EXPECT_EQ(run_command("E5_CER"), "R");
  EXPECT_EQ(value("X_1").num(), 0.10);

  const std::vector<Record> grain = where("e5", "SE5A01", "c");
  ASSERT_EQ(grain.size(), 4u);
  // R100: wheat 100 x 5 = 500 at the article's 20% = 100; rye 50 x 2 = 100 at 9% = 9. Rye
  // (1002) stands under its four-digit heading, wheat (10019900) under 1001.
  EXPECT_EQ(grain[0].text("SE5D62"), "1001");
  EXPECT_EQ(grain[0].text("SE5D2"), "Grau comun");
  EXPECT_EQ(grain[0].number("SE5HB"), 500);
  EXPECT_EQ(grain[0].number("SE5HT"), 100);
  EXPECT_EQ(grain[0].number("SE500AS"), 20);
  EXPECT_EQ(grain[0].text("SE5A0"), "C");
  EXPECT_EQ(grain[0].text("SE5A2"), "R100");
  EXPECT_EQ(grain[0].text("SE5B2"), "FF100");
  EXPECT_EQ(grain[0].text("SE5ZZZZ"), "1");
  EXPECT_EQ(grain[1].text("SE5D62"), "1002");
  EXPECT_EQ(grain[1].text("SE5D2"), "Secara");
  EXPECT_EQ(grain[1].number("SE5HB"), 100);
  EXPECT_EQ(grain[1].number("SE5HT"), 9);
  // F300: wheat 1000 at 20% = 200; the planks row is skipped; rye 10 at 9% = 0.90.
  EXPECT_EQ(grain[2].text("SE5A0"), "V");
  EXPECT_EQ(grain[2].number("SE5HB"), 1000);
  EXPECT_EQ(grain[2].number("SE5HT"), 200);
  EXPECT_EQ(grain[3].text("SE5D62"), "1002");
  EXPECT_DOUBLE_EQ(grain[3].number("SE5HT"), 0.90);

  // The acquisition FF100 keeps its VAT: the lots give 60 (planks 300 at the document's 20%) + 100
  // + 9 + 0.90 (planks of R101 at the last grain rate, 9%) = 169.90, 0.10 below 170: no message.
  // The delivery's VAT becomes its grain rows' VAT 200 + 0.90; a missing invoice's becomes 0.
  const std::vector<Record> deliveries = where("e5", "SE5A0", "V");
  // Two documents and their two grain records; the total and the old grain record are deleted.
  ASSERT_EQ(deliveries.size(), 4u);
  EXPECT_DOUBLE_EQ(where("e5", "SE5B2", "F300").at(0).number("SE5HT"), 200.90);
  EXPECT_EQ(where("e5", "SE5B2", "F400").at(0).number("SE5HT"), 0);
  EXPECT_EQ(where("e5", "SE5B2", "FF100").at(0).number("SE5HT"), 170);
  EXPECT_TRUE(where("e5", "SE5", "T").empty());

  const std::vector<std::string> log = log_lines();
  const auto logged = [&](const std::string& text) {
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("*** Pozitia 1201       absenta din vama !"));
  EXPECT_TRUE(logged("*** Receptia R200 absenta"));
  EXPECT_TRUE(logged("*** Factura FACT -F400 absenta"));
  EXPECT_TRUE(logged("Receptie:NIR  -R101/FF100      fara lot cereale/pl.tehnice"));
  // R200 has no lots: its VAT of 5 is off by more than the tolerance, reported but not counted.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.find("Dif.TVA") != std::string::npos; }),
            1);
  EXPECT_TRUE(logged("*** Eroare: Dif.TVA document-randuri:        5.00"));
  EXPECT_FALSE(logged("Recodificat"));
  EXPECT_EQ(log.back(), "*** Nr.erori:   3");
  ASSERT_EQ(seen().views.size(), 1u);
  EXPECT_EQ(seen().views[0][1].text(), "CEREAL.LOG");
}

TEST_F(GrainRecords, ADeclarationAlreadyCentralisedIsLeftAlone) {
  d394("2016.11");
  define(d394_rows({{{"SE500", "2016.11"}, {"SE5A0", "C"}, {"SE5ZZZZ", "2"}},
                    {{"SE5", "T"}, {"SE500", "2016.11"}, {"SE5ZZZZ", "2"}}}));
  open({"e5", "l_", "dict"});
  EXPECT_EQ(run_command("E5_CER"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Executati inainte de Centralizare"}));
  EXPECT_EQ(where("e5", "SE5", "T").size(), 1u);
}

// Periods before September 2013 (monthly) or before the third quarter of 2013 get the
// customs codes of their time: rye 1002 becomes 10020000; wheat's 1001 has no old code.
TEST_F(GrainRecords, OldPeriodsKeepTheCodesOfTheirTime) {
  struct Case {
    const char* period;
    bool recoded;
  };
  const Case cases[] = {{"2013.08", true}, {"2013.09", false}, {"2013.T2", true}, {"2013.T3", false}};
  for (const Case& c : cases) {
    d394(c.period);
    open({"e5", "l_", "dict"});
    EXPECT_EQ(run_command("E5_CER"), "R") << c.period;
    EXPECT_EQ(where("e5", "SE5D62", "1002").size(), c.recoded ? 0u : 2u) << c.period;
    const std::vector<Record> old_rye = where("e5", "SE5D62", "10020000");
    EXPECT_EQ(old_rye.size(), c.recoded ? 2u : 0u) << c.period;
    for (const Record& r : old_rye) EXPECT_EQ(r.text("SE5D2"), "Secara") << c.period;
    EXPECT_EQ(where("e5", "SE5D62", "1001").size(), 2u) << c.period;
  }
}

}  // namespace
}  // namespace payloads::testing
