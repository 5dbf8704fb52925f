// The D300 export as the application runs it: its command DU_XML names the file in
// xx_fisxml and runs the text of E3_XML within its own run, over a D300 of November 2016.
#pragma once

#include <string>
#include <vector>

#include "payloads/goods_tables.hpp"
#include "payloads/payloads.hpp"
#include "support/text_lines.hpp"

namespace payloads::testing {

class D300Export : public GoodsDatabaseTest {
 protected:
  // Perioada has to be set before write_declaration, which stamps it on each row. A test that
  // changes Perioada later without writing the declaration again is left with a declaration of
  // another period.
  D300Export() {
    add_command("E3_XML", std::string(E3_XML()));
    // E3_XML must be stored under exactly this name, as the script fetches its text by it.
    add_command("DU_XML", "// Exportul D300 al aplicatiei\r\nxx_text := GCMD_GETCMD(\"E3_XML\")\r\n#SDO xx_text\r\n");
    set("xx_fisxml", xb::Value(folder.file("D300.XML")));
    set("PerioadaTemp", xb::Value(false));
    set("Perioada", xb::Value("2016.11"));
    // Some values must change on the way out: "RO 7654321" is expected as 7654321 and "Contabil,
    // sef" without its comma. NAME2 and TIT2 are the ones written here; a test that gives only
    // NAME1 and TIT1 gets those instead. The address is expected as postal code, town, street,
    // number and county.
    set_company({{"COD_FISCAL", "RO 7654321"},
                 {"LG_NAME", "AGROCOM PRODUCT SRL"},
                 {"RF_ADRESA", ""},
                 {"LOCALITATE", "Brasov"},
                 {"JUDET", "Brasov"},
                 {"STRADA", "Lunga"},
                 {"NR", "12"},
                 {"COD_POSTAL", "500035"},
                 {"TELEFON", "0268-123456"},
                 {"FAX", ""},
                 {"E_MAIL", "office@agrocom.example"},
                 {"BK1NUME", "BCR"},
                 {"BK1FILIALA", "Brasov"},
                 {"BK1CONT", "RO49RNCB0000000011112222"},
                 {"COD_CAEN", "4621"},
                 {"NAME1", "Popescu Ion"},
                 {"TIT1", "Administrator"},
                 {"NAME2", "Ionescu Maria Elena"},
                 {"TIT2", "Contabil, sef"}});
    // The 5000 differs from the 20000 in the declaration's row ~CA, so a test can tell an
    // untouched turnover from a stored one.
    define(periods({{{"SL_00", "2016.11"}, {"SL_000", "L"}, {"SL_C", amount(5000)}}}));
    write_declaration("L", 11);
  }

  /// The D300 of the period: the constant rows, the value rows and the turnover row.
  void write_declaration(const std::string& kind, int month) {
    const std::string period = text_of_period();
    const auto row = [&](const char* code, Row rest) {
      rest.emplace_back("SE300", period);
      rest.emplace_back("SE305", code);
      return rest;
    };
    // The amounts ending in .50 are expected rounded up (12345.50 to 12346, 1520.50 to 1521) and
    // 8000.40 down to 8000. Row ~CA does not appear in the expected XML; its 20000 goes to SL_C of
    // the period.
    define(d300_rows({
        row(" D ", {{"SE3CB", "tip_D300"}, {"SE3V1", kind}, {"SE3V11", xb::Value(month)}}),
        row(" P ", {{"SE3CB", "pro_rata"}, {"SE3V2", amount(100, 6, 2)}}),
        row(" Q ", {{"SE3CB", "temei"}, {"SE3V3", "d"}}),
        row(" R ", {{"SE3CB", "solicit_ramb"}, {"SE3V3", "n"}}),
        row(" T1 ", {{"SE3C", "D"}, {"SE3CB", "bifa_cereale"}, {"SE3V3", "D"}}),
        row(" T2 ", {{"SE3CB", "bifa_mob"}, {"SE3V3", "D"}}),
        row("13 ", {{"SE3C", "D"}, {"SE3CB", "R13_1"}, {"SE3VB", amount(12345.50)}}),
        row("25 ", {{"SE3C", "D"},
                    {"SE3CA", "nr_facturi.."},
                    {"SE3CB", "R25_1"},
                    {"SE3CT", "R25_2"},
                    {"SE3VA", amount(3)},
                    {"SE3VB", amount(8000.40)},
                    {"SE3VT", amount(1520.50)}}),
        row("9A ", {{"SE3C", "D"}, {"SE3CT", "R9A_2"}, {"SE3VT", amount(-50)}}),
        row("ZA1 ", {{"SE3C", "D"}, {"SE3CB", "RZA1"}, {"SE3VB", amount(77)}}),
        row("~CA", {{"SE3CB", "cifra"}, {"SE3VB", amount(20000)}}),
    }));
  }

  /// The lines of the XML file, without their CR LF.
  std::vector<std::string> xml_lines() const {
    const std::string text = folder.read("D300.XML");
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void; the text is
    // split even after a failure.
    EXPECT_TRUE(text.ends_with("\r\n")) << "the file does not end with CR LF";
    return xb::test::crlf_lines(text);
  }

  // Reads the row of 2016.11 whatever Perioada says, so a test on another period has to look up
  // its own row.
  double turnover() { return where("l_", "SL_00", "2016.11").at(0).number("SL_C"); }

 private:
  std::string text_of_period() {
    const xb::Value period = value("Perioada");
    return period.text_or_empty();
  }
};

}  // namespace payloads::testing
