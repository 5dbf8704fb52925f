// What the start-up of the Linux program does in place of the Windows console steps.
#include <gtest/gtest.h>

#include "base/company_fixture.hpp"

namespace qkit {
namespace {

using testing::CompanyTest;
using xb::Value;

class LinuxStartupTest : public CompanyTest {
 public:
  LinuxStartupTest() { make_company(); }
};

TEST_F(LinuxStartupTest, LinesWrittenAfterTheStartUpEndWithCrLf) {
  runtime.settings.eol = "\n";
  begin();
  call("SET", {Value(24), Value(folder.file("OUT.TXT"))});
  call("SET", {Value(23), Value(true)});
  call("QOUT", {Value("a")});
  call("QOUT", {Value("b")});
  call("SET", {Value(24), Value("")});
  EXPECT_EQ(folder.read("OUT.TXT"), "\r\na\r\nb");
}

}  // namespace
}  // namespace qkit
