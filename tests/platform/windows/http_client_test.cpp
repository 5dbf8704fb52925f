// The HTTP client against the servers of tests/system/wine_network.sh, which names them in
// the environment; without them the tests are skipped. The script runs the certificate test
// twice: before the system trusts the test authority, and with RV_TEST_AUTHORITY_TRUSTED=1
// after it has made it a trusted root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit {
namespace {

using xb::Value;

constexpr int kTimeout = 20000;
const std::string kUpdateText = "//Inceput update:V 8.7B9\r\n//Sfarsit update:V 8.7B9\r\n";

// An unset variable and an empty one both give "", which SetUp treats as no servers; a null
// pointer must not reach std::string.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Binary mode matters on Windows, where text mode turns CR LF into LF and stops at byte 0x1A.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (environment("RV_TEST_HTTPS").empty()) GTEST_SKIP() << "needs the servers of tests/system/wine_network.sh";
  }

  /// A client for the address in the variable h; answers what Open() answered.
  bool open(const std::string& url) {
    // The client lives in the public variable h, so later evaluate calls in a test work on the one
    // opened last.
    runtime.variables.declare_public("h", xb::call_function("HTTPCLIENT", {Value(url), Value(kTimeout)}));
    return xb::evaluate("h:Open()").logical();
  }

  xb::Runtime runtime;
  xb::test::TempFolder folder;
};

TEST_F(HttpClientTest, ACertificateOpensOnlyWhenItsAuthorityIsTrustedForTheHost) {
  const bool trusted = environment("RV_TEST_AUTHORITY_TRUSTED") == "1";
  // The same address must fail before the authority is trusted and open afterwards, so the
  // expected result is the flag itself.
  ASSERT_EQ(open(environment("RV_TEST_HTTPS") + "/update.txt"), trusted);
  if (trusted) {
    EXPECT_EQ(xb::evaluate("h:STATUS").num(), 200);
    EXPECT_TRUE(xb::evaluate("h:ReadToFile('" + folder.file("UPDATE.TXT") + "')").logical());
    xb::evaluate("h:Close()");
    EXPECT_EQ(folder.read("UPDATE.TXT"), kUpdateText);
  }
  // Checked in both runs, but only with the authority trusted does the host name alone decide the
  // refusal.
  EXPECT_FALSE(open(environment("RV_TEST_OTHER_HOST") + "/update.txt")) << "a certificate for another host";
}

TEST_F(HttpClientTest, PlainHttpReadsTheWholeBody) {
  ASSERT_TRUE(open(environment("RV_TEST_HTTP") + "/update.txt"));
  EXPECT_EQ(xb::evaluate("h:Read()").text(), kUpdateText);

  // 1000 rounds of all 256 byte values make 256000 bytes, so trouble with zero bytes, line ends or
  // sheer length would show up as a difference from the served file.
  std::string large;
  for (int i = 0; i < 1000; ++i)
    for (int b = 0; b < 256; ++b) large += static_cast<char>(b);
  ASSERT_TRUE(open(environment("RV_TEST_HTTP") + "/large.bin"));
  EXPECT_TRUE(xb::evaluate("h:ReadToFile('" + folder.file("LARGE.BIN") + "')").logical());
  EXPECT_EQ(file_bytes(folder.file("LARGE.BIN")), large);
}

TEST_F(HttpClientTest, RedirectionsAndErrorAnswersDoNotOpenAndGiveNoFile) {
  const struct {
    std::string path;
    int status;
  } cases[] = {{"/moved", 302}, {"/missing.txt", 404}};
  for (const auto& c : cases) {
    EXPECT_FALSE(open(environment("RV_TEST_HTTP") + c.path)) << c.path;
    // The status stays readable although Open() answered false; the body does not.
    EXPECT_EQ(xb::evaluate("h:STATUS").num(), c.status) << c.path;
    EXPECT_TRUE(xb::evaluate("h:Read()").is_nil()) << c.path;
    EXPECT_FALSE(xb::evaluate("h:ReadToFile('" + folder.file("GOT.TXT") + "')").logical()) << c.path;
    EXPECT_EQ(folder.read("GOT.TXT"), "<missing>") << c.path;
  }
}

TEST_F(HttpClientTest, AddressesThatCannotBeReachedDoNotOpen) {
  for (const std::string url : {"http://127.0.0.1:1/x", "ftp://127.0.0.1/x", "", "127.0.0.1/x"}) {
    EXPECT_FALSE(open(url)) << url;
    // 0 means that no HTTP answer came, unlike the 302 or 404 of a server that replied.
    EXPECT_EQ(xb::evaluate("h:STATUS").num(), 0) << url;
  }
}

}  // namespace
}  // namespace qkit
