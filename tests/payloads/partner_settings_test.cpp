// The partner-verification settings (X_MFPS) on the interpreter: the defaults, the sections
// of D394.INI read in number order up to the first missing or empty one, each value checked,
// and only whole method names accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payloads/partner_settings_fixture.hpp"
#include "runtime/os/platform.hpp"

namespace payloads::testing {
namespace {

using xb::Value;

std::string section_error(const std::string& section, const std::string& what) {
  return "E: D394.INI Sectiune " + section + ":" + what;
}

TEST_F(PartnerSettings, WithoutTheFileTheDefaultsStand) {
  EXPECT_EQ(run_command("X_MFPS"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Fisierul de parametri:" + settings_file() + " absent "}));
  EXPECT_EQ(state("MOD").num(), 0);
  EXPECT_EQ(state("MFP_LINK").text(), std::string(partner_server()) + "/qservice/mfinante.php");
  EXPECT_EQ(state("MFP_TIPVER").text(), "WEB_VORAN");
  EXPECT_EQ(state("MFP_TIMP").num(), 5);
  EXPECT_FALSE(state("MFP_VIZIBIL").logical());
  EXPECT_EQ(state("MFP_INIFILE").text(), settings_file());
  EXPECT_TRUE(sections().empty());
}

// An address holds "//", so its line ends with a further "//", as the parameter store reads it.
TEST_F(PartnerSettings, TheFirstValidSectionComesIntoForce) {
  write_settings(
      "[MFP_01]\r\nMFP_TIMP=100\r\nMFP_TIPVER=\"web_voran\"\r\nMFP_LINK=\" https://alt.example/v \"//\r\n"
      "[MFP_02]\r\nMFP_TIMP=2.6\r\nMFP_TIPVER=\"WEB_VORAN\"\r\nMFP_LINK=\"https://doi.example\"//\r\n"
      "MFP_VIZIBIL=.T.\r\n");
  EXPECT_EQ(run_command("X_MFPS"), "R");
  EXPECT_TRUE(seen().messages.empty());
  EXPECT_EQ(sections(), (std::vector<std::string>{"MFP_01", "MFP_02"}));
  // 100 seconds are held to 60; 2.6 rounds to 3.
  EXPECT_EQ(setting("MFP_02", "MFP_TIMP").num(), 3);
  EXPECT_TRUE(setting("MFP_02", "MFP_VIZIBIL").logical());
  EXPECT_EQ(state("MOD").num(), 1);
  EXPECT_EQ(state("MFP_TIMP").num(), 60);
  EXPECT_EQ(state("MFP_TIPVER").text(), "WEB_VORAN");
  EXPECT_EQ(state("MFP_LINK").text(), "https://alt.example/v");
  EXPECT_FALSE(state("MFP_VIZIBIL").logical());
}

TEST_F(PartnerSettings, SectionsWithWrongValuesAreNotKept) {
  write_settings(
      // A time given as text.
      "[MFP_01]\r\nMFP_TIMP=\"cinci\"\r\nMFP_TIPVER=\"WEB_VORAN\"\r\nMFP_LINK=\"https://a.example\"//\r\n"
      // The web service without its address.
      "[MFP_02]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"WEB_VORAN\"\r\n"
      // The browser method without its programs.
      "[MFP_03]\r\nMFP_TIMP=-3\r\nMFP_TIPVER=\"BROWSER_JS\"\r\n"
      // Only whole method names: an ending, a part and a list are refused.
      "[MFP_04]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"JS\"\r\nMFP_LINK=\"https://a.example\"//\r\n"
      "[MFP_05]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"voran\"\r\nMFP_LINK=\"https://a.example\"//\r\n"
      "[MFP_06]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"WEB_VORAN,BROWSER_JS\"\r\nMFP_LINK=\"https://a.example\"//\r\n"
      // Valid, with blanks around the name.
      "[MFP_07]\r\nMFP_TIMP=7\r\nMFP_TIPVER=\" Web_Voran \"\r\nMFP_LINK=\"https://sapte.example\"//\r\n");
  EXPECT_EQ(run_command("X_MFPS"), "R");
  const std::string program = xb::os::is_windows ? "phantomjs.exe" : "phantomjs";
  EXPECT_EQ(seen().messages, (std::vector<std::string>{
                                 section_error("MFP_01", "Valoare MFP_TIMP incorecta !"),
                                 section_error("MFP_01", "Incorect definita"),
                                 section_error("MFP_02", "Incorect definita"),
                                 section_error("MFP_03", "Nu este instalat " + program + " !"),
                                 section_error("MFP_03", "Nu este instalat mf2html.js !"),
                                 section_error("MFP_04", "Valoare MFP_TIPVER incorecta !"),
                                 section_error("MFP_04", "Incorect definita"),
                                 section_error("MFP_05", "Valoare MFP_TIPVER incorecta !"),
                                 section_error("MFP_05", "Incorect definita"),
                                 section_error("MFP_06", "Valoare MFP_TIPVER incorecta !"),
                                 section_error("MFP_06", "Incorect definita"),
                             }));
  EXPECT_EQ(sections(), (std::vector<std::string>{"MFP_07"}));
  EXPECT_EQ(state("MOD").num(), 1);
  EXPECT_EQ(state("MFP_LINK").text(), "https://sapte.example");
  EXPECT_EQ(state("MFP_TIMP").num(), 7);
}

TEST_F(PartnerSettings, ReadingEndsAtAMissingOrEmptySection) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"[MFP_01]\r\nMFP_TIMP=0\r\nMFP_TIPVER=\"\"\r\n[MFP_02]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"WEB_VORAN\"\r\n"
       "MFP_LINK=\"https://doi.example\"//\r\n",
       "an empty first section"},
      {"[MFP_02]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"WEB_VORAN\"\r\nMFP_LINK=\"https://doi.example\"//\r\n",
       "no first section"},
  };
  for (const Case& c : cases) {
    write_settings(c.text);
    seen().messages.clear();
    EXPECT_EQ(run_command("X_MFPS"), "R") << c.why;
    EXPECT_TRUE(seen().messages.empty()) << c.why;
    EXPECT_TRUE(sections().empty()) << c.why;
    EXPECT_EQ(state("MOD").num(), 0) << c.why;
  }
  write_settings(
      "[MFP_01]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"WEB_VORAN\"\r\nMFP_LINK=\"https://unu.example\"//\r\n"
      "[MFP_03]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"WEB_VORAN\"\r\nMFP_LINK=\"https://trei.example\"//\r\n");
  EXPECT_EQ(run_command("X_MFPS"), "R");
  EXPECT_EQ(sections(), (std::vector<std::string>{"MFP_01"}));
}

}  // namespace
}  // namespace payloads::testing
