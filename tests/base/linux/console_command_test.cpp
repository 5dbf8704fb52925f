/*
 * Runs real shell commands through Q_DOS on a test console and checks the screen during and after
 * them. The fixture registers key_after_look as Q_INKEY; it records the top and bottom rows in
 * seen_at_key and answers with a key, so a wait neither blocks nor goes unnoticed. An empty
 * seen_at_key therefore means that no key was awaited.
 */
#include "base/console_command.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ui_fixture.hpp"

namespace qkit {
namespace {

using testing::UiTest;
using xb::Value;

/// What the screen showed while the command's end was waited for: the top and bottom rows.
std::vector<std::string> seen_at_key;
// Points to the current fixture's console, since a native function gets only script arguments and
// can't reach the fixture.
xb::TestConsole* watched = nullptr;

Value key_after_look(xb::Args) {
  seen_at_key = {watched->row_text(0), watched->row_text(watched->rows() - 1)};
  return Value(13);
}

class ConsoleCommandTest : public UiTest {
 protected:
  ConsoleCommandTest() {
    seen_at_key.clear();
    watched = &console;
    runtime.functions.add_native("Q_INKEY", &key_after_look);
    runtime.variables.declare_public("Q_APPLIDNT", Value::array({Value("VORAN"), Value("qGOODT"), Value("V 4.3")}));
    runtime.variables.declare_public("Q_MESANYKEY", Value("Tastati orice pentru continuare"));
    fill_background();
    // Row 7, column 3 and a hidden cursor are the state the first test expects back.
    call("SETPOS", {Value(7), Value(3)});
    call("SETCURSOR", {Value(0)});
  }
};

TEST_F(ConsoleCommandTest, RunsTheCommandAndPutsTheScreenBackWithoutWaiting) {
  const std::string before = console.text();
  EXPECT_EQ(call("Q_DOS", {Value("echo ran > out.txt")}).num(), 0);
  EXPECT_EQ(folder.read("out.txt"), "ran\n");
  EXPECT_TRUE(seen_at_key.empty());
  EXPECT_EQ(console.text(), before);
  EXPECT_EQ(call("ROW").num(), 7);
  EXPECT_EQ(call("COL").num(), 3);
  EXPECT_EQ(call("SETCURSOR").num(), 0);
}

TEST_F(ConsoleCommandTest, OnAClearedScreenTheCommandIsEchoedAndAKeyAwaited) {
  const std::string before = console.text();
  const std::string colours = call("SETCOLOR").text();
  call("Q_DOS", {Value("true"), Value(true), Value(true)});
  ASSERT_EQ(seen_at_key.size(), 2u);
  EXPECT_EQ(seen_at_key[0], "qGOODT - " + call("Q_ABSPATH", {Value("")}).text() + ">true");
  EXPECT_EQ(seen_at_key[1], "Tastati orice pentru continuare...");
  EXPECT_EQ(console.text(), before);
  EXPECT_EQ(call("SETCOLOR").text(), colours);
}

TEST_F(ConsoleCommandTest, ToldNotToClearItLeavesTheScreenAsTheCommandLeftIt) {
  call("Q_DOS", {Value("true"), Value(false), Value(true)});
  EXPECT_TRUE(seen_at_key.empty());
  // Without clearing, the echo starts at the cursor, hence column 3 of row 7.
  EXPECT_EQ(console.row_text(7).find("qGOODT - "), 3u);
}

}  // namespace
}  // namespace qkit
