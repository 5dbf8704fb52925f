// The partner-verification settings on Linux, where Internet Explorer does not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payloads/partner_settings_fixture.hpp"

namespace payloads::testing {
namespace {

TEST_F(PartnerSettings, TheInternetExplorerMethodIsSkippedSilently) {
  write_settings(
      "[MFP_01]\r\nMFP_TIMP=5\r\nMFP_TIPVER=\"BROWSER_IE\"\r\nMFP_VIZIBIL=.T.\r\n"
      "[MFP_02]\r\nMFP_TIMP=9\r\nMFP_TIPVER=\"WEB_VORAN\"\r\nMFP_LINK=\"https://doi.example\"//\r\n");
  EXPECT_EQ(run_command("X_MFPS"), "R");
  EXPECT_TRUE(seen().messages.empty());
  EXPECT_EQ(sections(), (std::vector<std::string>{"MFP_02"}));
  EXPECT_EQ(state("MFP_TIMP").num(), 9);
  EXPECT_EQ(state("MFP_LINK").text(), "https://doi.example");
}

}  // namespace
}  // namespace payloads::testing
