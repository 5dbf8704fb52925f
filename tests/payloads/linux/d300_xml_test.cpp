// The D300 file read back by an XML parser of its own (xmllint): well formed, and the
// company texts it carries, the XML's own characters among them, come back as they were.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "payloads/d300_fixture.hpp"
#include "runtime/os/process.hpp"

namespace payloads::testing {
namespace {

class D300Parsed : public D300Export {
 protected:
  /// Whether xmllint finds the file well formed.
  bool well_formed() const {
    return xb::os::run_command("xmllint --noout '" + folder.file("D300.XML") + "' 2>'" + folder.file("lint.txt") +
                               "'") == 0;
  }
  /// The value of an attribute of the declaration as the parser reads it.
  std::string attribute(const std::string& name) const {
    const std::string out = folder.file("attribute.txt");
    EXPECT_EQ(xb::os::run_command("xmllint --xpath 'string(//@" + name + ")' '" + folder.file("D300.XML") + "' >'" +
                                  out + "'"),
              0)
        << name;
    std::string text = folder.read("attribute.txt");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

TEST_F(D300Parsed, IsWellFormed) {
  open({"e3", "l_"});
  ASSERT_EQ(run_command("DU_XML"), "R");
  EXPECT_TRUE(well_formed()) << folder.read("lint.txt");
  EXPECT_EQ(attribute("totalPlata_A"), "21820");
}

TEST_F(D300Parsed, CompanyDataCannotBreakIt) {
  // Code page 852 byte A0 is a-acute (U+00E1, C3 A1 in UTF-8).
  set_company({{"COD_FISCAL", "RO 12<34>&5'6\""},
               {"LG_NAME", "Nord & Sud \"Cereale\" <Agro> p\xA0ine"},
               {"RF_ADRESA", "Str. <Lunga> 12 & \"Centru\""},
               {"RF_TELEFON", "0268'1"},
               {"RF_E_MAIL", "a&b@x.example"},
               {"BK1NUME", "B&C <Bank>"},
               {"BK1FILIALA", "\"Brasov\""},
               {"BK1CONT", "RO49\"RNCB<&>'"},
               {"COD_CAEN", "46'21&<"},
               {"NAME2", "O'Brien Ana & Co"},
               {"TIT2", "<sef>"}});
  open({"e3", "l_"});
  ASSERT_EQ(run_command("DU_XML"), "R");
  ASSERT_TRUE(well_formed()) << folder.read("lint.txt") << folder.read("D300.XML");
  const std::pair<const char*, const char*> expected[] = {
      {"cui", "12<34>&5'6\""},
      {"den", "Nord & Sud \"Cereale\" <Agro> p\xC3\xA1ine"},
      {"adresa", "Str. <Lunga> 12 & \"Centru\""},
      {"telefon", "0268'1"},
      {"mail", "a&b@x.example"},
      {"banca", "B&C <Bank> \"Brasov\""},
      {"cont", "RO49\"RNCB<&>'"},
      {"caen", "46'21&<"},
      {"nume_declar", "O'Brien "},
      {"prenume_declar", "Ana & Co"},
      {"functie_declar", "<sef>"},
  };
  for (const auto& [name, text] : expected) EXPECT_EQ(attribute(name), text) << name;
}

}  // namespace
}  // namespace payloads::testing
