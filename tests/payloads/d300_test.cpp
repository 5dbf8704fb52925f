// The D300 scripts on the interpreter: the D394 totals compared with the D300 (E3_394) and
// the D300 written as the tax agency's XML file (E3_XML), over small D300, D394 and period
// tables. The amounts expected are worked out by hand beside each case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payloads/d300_fixture.hpp"

namespace payloads::testing {
namespace {

// ---- E3_394

class D394IntoD300 : public GoodsDatabaseTest {
 protected:
  D394IntoD300() {
    add_command("E3_394", std::string(E3_394()));
    set("ApelBat", xb::Value(false));
    set("PerioadaTemp", xb::Value(false));
    set("Perioada", xb::Value("2016.11"));
    define(periods({{{"SL_00", "2016.10"}, {"SL_000", "L"}, {"SL_C", amount(7000)}},
                    {{"SL_00", "2016.11"}, {"SL_000", "L"}, {"SL_C", amount(5000)}}}));
    // Row 13 equals the deliveries total, row 25 differs from the acquisitions base by 1.
    define(d300_rows({{{"SE300", "2016.11"}, {"SE305", " T1 "}, {"SE3V3", "N"}},
                      {{"SE300", "2016.11"}, {"SE305", "13 "}, {"SE3VB", amount(12345)}},
                      {{"SE300", "2016.11"}, {"SE305", "25 "}, {"SE3VB", amount(8000)}, {"SE3VT", amount(1520)}}}));
  }

  /// A D394 of the period: a delivery with a grain lot record, and the two totals.
  void d394(const std::string& period) {
    define(d394_rows(
        {{{"SE500", period}, {"SE5A0", "V"}, {"SE5HB", amount(1000)}, {"SE5ZZZZ", "1"}},
         {{"SE500", period}, {"SE5A0", "V"}, {"SE5A01", "c"}, {"SE5HB", amount(600)}},
         {{"SE5", "T"}, {"SE500", period}, {"SE5A0", "V"}, {"SE5HB", amount(12345.49)}},
         {{"SE5", "T"}, {"SE500", period}, {"SE5A0", "C"}, {"SE5HB", amount(8000.50)}, {"SE5HT", amount(1520.10)}}}));
  }

  double turnover(const std::string& period) { return where("l_", "SL_00", period).at(0).number("SL_C"); }
  std::string grain_flag() { return where("e3", "SE305", "T1").at(0).text("SE3V3"); }
};

TEST_F(D394IntoD300, ListsTheDifferencesAndSetsTheGrainFlag) {
  d394("2016.11");
  open({"e3", "l_"});
  EXPECT_EQ(run_command("E3_394"), "R");
  // Totals in whole lei: deliveries 12345.49 -> 12345 (row 13 agrees); acquisitions base
  // 8000.50 -> 8001 (half away from zero; row 25 holds 8000), VAT 1520.10 -> 1520 (agrees).
  ASSERT_EQ(seen().windows.size(), 1u);
  EXPECT_EQ(seen().windows[0], (std::vector<std::string>{"", "Dif.baza: rand 25=        8000 D394/C=      8001"}));
  EXPECT_EQ(grain_flag(), "D");
  EXPECT_EQ(turnover("2016.11"), 0);
  EXPECT_EQ(turnover("2016.10"), 7000);
  EXPECT_TRUE(seen().messages.empty());
}

TEST_F(D394IntoD300, ADeclarationOfAnotherPeriodIsOnlyReported) {
  d394("2016.10");
  open({"e3", "l_"});
  EXPECT_EQ(run_command("E3_394"), "R");
  ASSERT_EQ(seen().windows.size(), 1u);
  EXPECT_EQ(seen().windows[0], (std::vector<std::string>{"", "Perioada D394 # Perioada D300"}));
  EXPECT_EQ(grain_flag(), "N");
  EXPECT_EQ(turnover("2016.11"), 0);
}

TEST_F(D394IntoD300, TotalsThatAgreeShowNoWindow) {
  d394("2016.11");
  // Row 25 at the acquisitions' 8001 (8000.50 rounded) and 1520 (1520.10 rounded).
  define(d300_rows({{{"SE300", "2016.11"}, {"SE305", " T1 "}, {"SE3V3", "N"}},
                    {{"SE300", "2016.11"}, {"SE305", "13 "}, {"SE3VB", amount(12345)}},
                    {{"SE300", "2016.11"}, {"SE305", "25 "}, {"SE3VB", amount(8001)}, {"SE3VT", amount(1520)}}}));
  open({"e3", "l_"});
  EXPECT_EQ(run_command("E3_394"), "R");
  EXPECT_TRUE(seen().windows.empty());
  EXPECT_EQ(grain_flag(), "D");
}

TEST_F(D394IntoD300, DoesNothingInBatchOrOnATemporaryPeriod) {
  d394("2016.11");
  for (const char* flag : {"ApelBat", "PerioadaTemp"}) {
    set("ApelBat", xb::Value(false));
    set("PerioadaTemp", xb::Value(false));
    set(flag, xb::Value(true));
    open({"e3", "l_"});
    EXPECT_EQ(run_command("E3_394"), "R") << flag;
    EXPECT_TRUE(seen().windows.empty()) << flag;
    EXPECT_TRUE(seen().messages.empty()) << flag;
    EXPECT_EQ(turnover("2016.11"), 5000) << flag;
    EXPECT_EQ(grain_flag(), "N") << flag;
  }
}

// ---- E3_XML

TEST_F(D300Export, WritesTheDeclarationAndStoresTheTurnover) {
  open({"e3", "l_"});
  EXPECT_EQ(run_command("DU_XML"), "R");
  EXPECT_TRUE(seen().messages.empty()) << seen().messages.front();
  // nr_evid: 10, 301 (monthly), 01, 11 and 16 (November 2016), 25 12 16 (the 25th of the
  // next month), 0000; the digits 1+0+3+0+1+0+1+1+1+1+6+2+5+1+2+1+6 add up to 32.
  // totalPlata_A: 12346 (row 13, 12345.50 rounded half up) + 3 + 8000 + 1521 (row 25,
  // 8000.40 and 1520.50) - 50 (row 9A) = 21820; row ZA1 (77) is written but not paid.
  const std::vector<std::string> expected = {
      "<?xml version=\"1.0\"?> ",
      "<declaratie300 luna=\"11\" an=\"2016\" bifa_interne=\"0\" temei=\"2\" ",
      "cui=\"7654321\" den=\"AGROCOM PRODUCT SRL\" adresa=\"500035-Brasov,str.Lunga,nr.12,jud.Brasov\" "
      "telefon=\"0268-123456\" mail=\"office@agrocom.example\" ",
      "banca=\"BCR Brasov\" cont=\"RO49RNCB0000000011112222\" caen=\"4621\" ",
      "nume_declar=\"Ionescu \" prenume_declar=\"Maria Elena\" functie_declar=\"Contabil sef\" ",
      "tip_D300=\"L\" nr_evid=\"10301011116251216000032\" pro_rata=\"100.00\" bifa_cereale=\"D\" "
      "solicit_ramb=\"N\" ",
      "R13_1=\"12346\" ",
      "nr_facturi_primite=\"3\" R25_1=\"8000\" R25_2=\"1521\" ",
      "R9A_2=\"-50\" ",
      "RZA1=\"77\" ",
      "totalPlata_A=\"21820\" ",
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"mfp:anaf:dgti:d300:declaratie:v4 D300.xsd\" xmlns=\"mfp:anaf:dgti:d300:declaratie:v4\"/>",
  };
  EXPECT_EQ(xml_lines(), expected);
  EXPECT_EQ(turnover(), 20000);
}

TEST_F(D300Export, RunsOnlyInsideTheExportCommand) {
  add_command("E3_XM2", std::string(E3_XML()));
  open({"e3", "l_"});
  EXPECT_EQ(run_command("E3_XM2"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Apelare script E3_XML incorecta!"}));
  EXPECT_EQ(folder.read("D300.XML"), "<missing>");
  EXPECT_EQ(turnover(), 5000);
}

TEST_F(D300Export, ATemporaryPeriodLeavesThePeriodsAlone) {
  set("PerioadaTemp", xb::Value(true));
  open({"e3", "l_"});
  EXPECT_EQ(run_command("DU_XML"), "R");
  EXPECT_EQ(xml_lines().size(), 12u);
  EXPECT_EQ(turnover(), 5000);
}

TEST_F(D300Export, ADeclarationOfAnotherPeriodStoresNoTurnover) {
  set("Perioada", xb::Value("2016.12"));
  define(periods({{{"SL_00", "2016.12"}, {"SL_000", "L"}, {"SL_C", amount(900)}}}));
  open({"e3", "l_"});
  EXPECT_EQ(run_command("DU_XML"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Perioada din Declaratia 300#Perioada curenta !"}));
  EXPECT_EQ(where("l_", "SL_00", "2016.12").at(0).number("SL_C"), 0);
}

TEST_F(D300Export, AOneWordDeclarantHasOnlyFirstNames) {
  set_company({{"NAME1", "Popescu"}, {"TIT1", "Administrator"}});
  open({"e3", "l_"});
  EXPECT_EQ(run_command("DU_XML"), "R");
  const std::vector<std::string> lines = xml_lines();
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[4], "nume_declar=\"\" prenume_declar=\"Popescu\" functie_declar=\"Administrator\" ");
}

// The payment reference by the kind and month of the declaration.
TEST_F(D300Export, NumbersThePaymentByKindAndMonth) {
  struct Case {
    const char* period;
    const char* kind;
    int month;
    const char* reference;
  };
  // January 2011, monthly: 10 301 01 0111 250211 0000, digit sum 20.
  // Quarter to September 2016: 10 302 01 0916 251016 0000, digit sum 1+3+2+1+9+1+6+2+5+1+1+6 = 38.
  // December 2016, half-yearly, due in January 2017: 10 303 01 1216 250117 0000, digit sum
  // 1+3+3+1+1+2+1+6+2+5+1+1+7 = 34. No kind (row " D " without a letter): yearly, 304, sum 35.
  const Case cases[] = {
      {"2011.01", "L", 1, "10301010111250211000020"},
      {"2016.T3", "T", 9, "10302010916251016000038"},
      {"2016.12", "S", 12, "10303011216250117000034"},
      {"2016.12", " ", 12, "10304011216250117000035"},
  };
  for (const Case& c : cases) {
    set("Perioada", xb::Value(c.period));
    set("PerioadaTemp", xb::Value(true));
    write_declaration(c.kind, c.month);
    open({"e3", "l_"});
    EXPECT_EQ(run_command("DU_XML"), "R") << c.period;
    const std::vector<std::string> lines = xml_lines();
    ASSERT_GT(lines.size(), 5u);
    EXPECT_NE(lines[5].find(std::string("nr_evid=\"") + c.reference + "\""), std::string::npos)
        << c.period << " " << c.kind << ": " << lines[5];
  }
}

}  // namespace
}  // namespace payloads::testing
