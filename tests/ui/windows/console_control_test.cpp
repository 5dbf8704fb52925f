// The console window's functions where the program has no console window (standard output
// is no console): they return as usual, and the size is the screen's own. What they do in a
// real console window is tested by tests/system/wine_console.sh.
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>

#include "ui/ui_fixture.hpp"

namespace qkit::testing {
namespace {

using ConsoleControlTest = UiTest;

TEST_F(ConsoleControlTest, WithoutAConsoleWindowTheScreenGivesTheSize) {
  if (_isatty(_fileno(stdout))) GTEST_SKIP() << "run with standard output in a console window";
  xb::use_test_console(30, 100);
  const Value size = call("Q_READCONSOLESIZE");
  ASSERT_TRUE(size.is_array());
  ASSERT_EQ(size.items().size(), 2u);
  EXPECT_EQ(size.items()[0].num(), 100) << "columns first";
  EXPECT_EQ(size.items()[1].num(), 30);
}

TEST_F(ConsoleControlTest, TheOtherOperationsReturnAsUsual) {
  EXPECT_TRUE(call("SETCONSOLETITLE", {Value("qGOODT - C:\\DATE")}).is_nil());
  EXPECT_TRUE(call("DELCLOSEMENU").is_nil());
  const Value font = call("GETCONSOLEFONT");
  ASSERT_TRUE(font.is_array());
  ASSERT_EQ(font.items().size(), 5u) << "a font description, also when the console cannot tell";
  EXPECT_TRUE(font.items()[1].is_array());
  EXPECT_TRUE(call("SETCONSOLEFONT", {font}).is_nil());
  EXPECT_TRUE(call("SETCONSOLEFONT", {Value("no description")}).is_nil());
}

}  // namespace
}  // namespace qkit::testing
