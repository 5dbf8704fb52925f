#include "base/keyboard_and_blocks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/expr/compiler.hpp"
#include "runtime/values/error.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit {
namespace {

using testing::UiTest;
using xb::Value;

/// The rows that the block saw while it ran: the window's top row and the bottom row.
std::vector<std::string> seen;
xb::TestConsole* watched = nullptr;

Value look_at_screen(xb::Args) {
  seen = {watched->row_text(5), watched->row_text(watched->rows() - 1)};
  return Value(42);
}

class WaitBlockTest : public UiTest {
 protected:
  WaitBlockTest() {
    seen.clear();
    watched = &console;
    runtime.functions.add_native("LOOK_AT_SCREEN", &look_at_screen);
    load_palettes();
    fill_background();
  }

  /// The screen above the bottom row, where the hint stays as a message does.
  std::string above_bottom_row() const { return console.text().substr(0, console.text().rfind('\n')); }
};

TEST_F(WaitBlockTest, TheBlockRunsInTheWindowUnderTheWaitHint) {
  const std::string before = above_bottom_row();
  const Window w = new_window("", 5, 10, 9, 40, Value("Calcul"));
  EXPECT_EQ(call("Q_WAITBLOCK", {w.value(), Value(xb::compile_block("{|| LOOK_AT_SCREEN()}"))}).num(), 42);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(10, 1), "\xDA");  // the window's frame stood over the background
  EXPECT_NE(seen[1].find("Asteptati !"), std::string::npos);
  EXPECT_EQ(above_bottom_row(), before);
}

TEST_F(WaitBlockTest, ABreakInTheBlockClosesTheWindow) {
  const std::string before = above_bottom_row();
  const Window w = new_window("", 5, 10, 9, 40, Value("Calcul"));
  EXPECT_THROW(call("Q_WAITBLOCK", {w.value(), Value(xb::compile_block("{|| LOOK_AT_SCREEN(), BREAK(1)}"))}),
               xb::Break);
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(above_bottom_row(), before);
}

}  // namespace
}  // namespace qkit
