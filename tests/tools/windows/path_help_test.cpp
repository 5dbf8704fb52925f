#include <gtest/gtest.h>

#include "runtime/screen/screen.hpp"
#include "tools/import_dialog.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit {
namespace {

using xb::Value;

class PathHelpTest : public testing::UiTest {
 protected:
  PathHelpTest() { load_palettes(); }
};

TEST_F(PathHelpTest, ANetworkPathWithoutAShareIsRefused) {
  // A server alone: the refusal signal, no picker, nothing typed.
  EXPECT_TRUE(X_GPATHHELP({"\\\\SERVER"}));
  ASSERT_FALSE(console.tones().empty());
  EXPECT_EQ(console.tones().back().first, 150);
  EXPECT_EQ(xb::screen().next_key(), 0);
}

}  // namespace
}  // namespace qkit
