// The Linux program refuses the services that only the Windows program has.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/ui_fixture.hpp"

namespace qkit {
namespace {

using testing::UiTest;
using xb::Value;

class WindowsServicesTest : public UiTest {};

TEST_F(WindowsServicesTest, EachServiceShowsTheMessageOnceAndAnswersFalse) {
  xb::Cell object;
  const std::vector<std::pair<std::string, std::vector<Value>>> calls = {
      {"Q_CREATEOBJECT", {Value("Excel.Application"), reference(object, Value("old"))}},
      {"Q_OLEEXEC", {Value("o:Quit()"), Value("try")}},
      {"Q_OLEEXEC", {Value(3), Value()}},  // not even a script: refused all the same
      {"Q_TRIMITEREMAIL",
       {Value("u"), Value("p"), Value("smtp.x"), Value("a@x"), Value("b@x"), Value(""), Value(""), Value(""),
        Value("s"), Value("b")}},
  };
  for (const auto& [name, args] : calls) {
    console.type("zz");
    const std::size_t tones_before = console.tones().size();
    EXPECT_FALSE(call(name, args).logical()) << name;
    EXPECT_EQ(console.tones().size() - tones_before, 2u) << name;  // one error signal
    EXPECT_EQ(call("INKEY").num(), 'z') << name;                   // one key waited for, the other left
  }
  EXPECT_TRUE(object->is_nil());
}

}  // namespace
}  // namespace qkit
