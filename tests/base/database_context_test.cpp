#include "base/database_context.hpp"

#include <gtest/gtest.h>

#include "base/company_fixture.hpp"
#include "base/descriptors.hpp"
#include "base/operation_journal.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {
namespace {

using testing::CompanyTest;
using testing::Ended;
using testing::Row;
using testing::run_to_end;
using xb::Value;

class ContextTest : public CompanyTest {
 protected:
  ContextTest() { make_company(); }

  /// X_CITESTE with references for the four state values.
  bool read(std::vector<Value>* handed_back = nullptr) {
    std::vector<xb::Cell> cells(4);
    std::vector<Value> args = {Value()};
    for (xb::Cell& cell : cells) args.push_back(reference(cell));
    const bool result = call("X_CITESTE", args).logical();
    if (handed_back)
      for (const xb::Cell& cell : cells) handed_back->push_back(*cell);
    return result;
  }

  static Row address(const std::vector<std::pair<std::string, std::string>>& fields) {
    Row row{{"SH_NAME", Value("Client SA")}};
    for (auto& [name, value] : fields) row[name] = Value(value);
    return row;
  }
};

TEST_F(ContextTest, ReadingTheContextOfAMatchingDatabase) {
  begin();
  static std::vector<std::string> errors;
  errors.clear();
  runtime.functions.add_native("Q_MESERR", [](xb::Args args) {
    errors.push_back(args[0].deref().text());
    return Value();
  });
  std::vector<Value> state;
  EXPECT_TRUE(read(&state));
  EXPECT_EQ(state[0].date(), xb::Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(state[1].date(), xb::Date::from_ymd(2023, 12, 31));
  EXPECT_EQ(testing::text_of(state[2]), "DESCHIS");
  EXPECT_EQ(call("X_VERDB").text(), "V 8.7B8");
  EXPECT_EQ(call("X_SOCPROG").text(), "Proprietar SRL");
  EXPECT_EQ(call("X_SOCDATA").text(), "Client SA") << "the second record is the working company";
  EXPECT_EQ(call("X_SOCDATA", {Value("localitate")}).text(), "Cluj");
  EXPECT_EQ(call("X_SOCDATA", {Value("NOFIELD")}).text(), "");
  EXPECT_TRUE(call("Q_LOGSTATE").logical()) << "the journal is on";
  EXPECT_FALSE(call("Q_LOGVPSTATE").logical());
  EXPECT_EQ(global_access_mode(), "W");
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(runtime.tables().used().empty());

  write_applications("V 8.6");
  EXPECT_FALSE(read());
  EXPECT_EQ(errors, std::vector<std::string>{"Programul: V 8.7B8, iar baza de date: V 8.6"});
  EXPECT_TRUE(runtime.tables().used().empty());
}

TEST_F(ContextTest, TheVersionMatchesOnItsFirstFiveCharacters) {
  runtime.variables.declare_public("Q_APPLIDNT", Value::array({Value("VORAN"), Value("qGOODT"), Value("V 4.3")}));
  runtime.variables.declare_public("Q_APPLCODE", Value("t"));
  make_table("APLIC", {{"CODE", "C", 1}, {"NAME", "C", 10}, {"V", "C", 10}, {"COLOR", "C", 8}},
             {{{"CODE", Value("t")}, {"V", Value("V 4.3B7")}, {"COLOR", Value("CULORI")}}});
  begin();
  EXPECT_TRUE(read());
}

TEST_F(ContextTest, WithoutAStateTableTheProgramEnds) {
  std::vector<testing::CatalogueRow> rows = standard_catalogue();
  std::erase_if(rows, [](const testing::CatalogueRow& row) { return row.alias == "stat"; });
  write_catalogue(rows);
  begin();
  const Ended ended = run_to_end([this] { read(); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.message, "EROARE: Fisierul Stare absent !");
}

TEST_F(ContextTest, TheJournalFlagComesFromTheParameters) {
  write_state(parameter_memo("[JURNAL_OPERATII]\r\nJRN_VIEWPRINT = \"DA\"\r\n"));
  begin();
  read();
  EXPECT_TRUE(call("Q_LOGVPSTATE").logical());
}

TEST_F(ContextTest, TheAddressTakesThePartsThatFit) {
  struct Case {
    Row company;
    Value width;
    std::string address;
  };
  const Case cases[] = {
      {address({{"COD_POSTAL", "400001"},
                {"LOCALITATE", "Cluj-Napoca"},
                {"JUDET", "Cluj"},
                {"STRADA", "Horea"},
                {"NR", "3"},
                {"BLOC", "A"},
                {"SCARA", "2"},
                {"AP", "14"}}),
       Value(), "400001-Cluj-Napoca,str.Horea,nr.3,bl.A/2/14,jud.Cluj"},
      {address({{"LOCALITATE", "Bucuresti"}, {"SECTOR", "3"}, {"JUDET", "Ilfov"}, {"STRADA", "Unirii"}}), Value(),
       "-Bucuresti,str.Unirii,sec.3"},
      {address({{"LOCALITATE", "Arad"}, {"STRADA", "Mare"}, {"SCARA", "B"}, {"AP", "2"}}), Value(),
       "-Arad,str.Mare,sc.B/2"},
      {address({{"LOCALITATE", "Arad"}, {"AP", "2"}}), Value(), "-Arad"},
      {address({{"COD_POSTAL", "400001"}, {"LOCALITATE", "Cluj-Napoca"}, {"JUDET", "Cluj"}, {"STRADA", "Horea"}}),
       Value(10), "Cluj-Napoca,jud.Cluj"},
      {address({{"COD_POSTAL", "400001"}, {"LOCALITATE", "Cluj-Napoca"}, {"JUDET", "Cluj"}, {"STRADA", "Horea"}}),
       Value(37), "400001-Cluj-Napoca,str.Horea,jud.Cluj"},
      {address({{"COD_POSTAL", "400001"}, {"LOCALITATE", "Cluj-Napoca"}, {"JUDET", "Cluj"}, {"STRADA", "Horea"}}),
       Value(36), "Cluj-Napoca,str.Horea,jud.Cluj"},
  };
  for (const Case& c : cases) {
    write_companies({{{"SH_NAME", Value("Proprietar SRL")}}, c.company});
    begin();
    read();
    EXPECT_EQ(call("X_SOCADRESA", {c.width}).text(), c.address);
  }
}

TEST_F(ContextTest, TheSignatureBlockDropsColumnsThatDoNotFit) {
  write_companies({{{"SH_NAME", Value("Proprietar SRL")}},
                   {{"SH_NAME", Value("Client SA")},
                    {"TIT1", Value("Director")},
                    {"NAME1", Value("Ion Pop")},
                    {"TIT2", Value("Contabil")},
                    {"NAME2", Value("Ana Ene")},
                    {"TIT3", Value("Casier")},
                    {"NAME3", Value("Dan")}}});
  begin();
  read();
  // Widths: 1 8, 2 8, 3 6, V 10, I 27 ("Intocmit cu qGOODS V 8.7B8,"); 21 free columns
  // give gaps of 3 and a lead of 6.
  const auto line = [](const std::string& pattern, int width, int n) {
    return call("X_SEMNATURA", {Value(pattern), Value(width), Value(n)}).text();
  };
  EXPECT_EQ(line("123VI", 80, 1), "      Director   Contabil   Casier   Verificat,   Intocmit cu qGOODS V 8.7B8,");
  EXPECT_EQ(line("123VI", 80, 2), "      Ion Pop    Ana Ene     Dan                        Proprietar SRL       ");
  EXPECT_EQ(line("123VI", 50, 1), "    Casier Verificat, Intocmit cu qGOODS V 8.7B8,") << "1 and 2 dropped";
  EXPECT_EQ(line("123VI", 20, 1), "Intocmit cu qGOODS V 8.7B8,") << "only I is left and never dropped";
  EXPECT_EQ(line("1", 30, 0), "    Intocmit de Proprietar SRL");
  EXPECT_EQ(line("1", 20, 5), "      ");

  write_companies({{{"SH_NAME", Value("Singur SRL")}}});
  begin();
  read();
  EXPECT_EQ(line("1", 30, 0), "") << "the owner prepares its own papers";
  // V 10 and I 27 leave 43 free columns: gaps of 14 and a lead of 15.
  EXPECT_EQ(line("VI", 80, 1),
            std::string(15, ' ') + "Verificat," + std::string(14, ' ') + "Intocmit cu qGOODS V 8.7B8,");
  EXPECT_EQ(line("VI", 80, 2), std::string(15 + 10 + 14, ' ')) << "no name under the preparer, not even blanks";
}

TEST_F(ContextTest, WithoutTheStateModeTheAccessModeStaysAndTheStateIsHandedBack) {
  begin();
  call("Q_SETACCESMODE", {Value("R")});
  std::vector<xb::Cell> cells(4);
  std::vector<Value> args = {Value()};
  for (xb::Cell& cell : cells) args.push_back(reference(cell));
  args.emplace_back();
  args.emplace_back(false);
  EXPECT_TRUE(call("X_CITESTE", args).logical());
  EXPECT_EQ(global_access_mode(), "R");
  ASSERT_TRUE(cells[0]->is_date());
  EXPECT_EQ(cells[0]->date(), xb::Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(testing::text_of(*cells[3]), "STANDARD");
  EXPECT_TRUE(runtime.tables().used().empty());
}

TEST_F(ContextTest, TheCompanyObjectIsBuiltFromTheCompanyTable) {
  begin();
  call("Q_USEALIAS", {Value("comp")});
  call("DBGOTO", {Value(2)});
  call("Q_USEALIAS", {Value("apl")});
  const Value company = call("BLD_XSOCOBJ");
  ASSERT_TRUE(company.is_array());
  ASSERT_FALSE(company.items().empty());
  const Value& first = company.items().front();
  EXPECT_EQ(first.items()[0].text(), "SH_NAME");
  EXPECT_EQ(first.items()[1].text(), "Client SA") << "the current record of comp, trimmed, with apl selected";
}

}  // namespace
}  // namespace qkit
