// The Linux program has no clipboard paste in its forms.
#include <gtest/gtest.h>

#include <string>

#include "ui/dialog_fixture.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

class FormPasteTest : public DialogTest {};

TEST_F(FormPasteTest, CtrlVIsNoPasteAndTheButtonsOfferNone) {
  Q_MPRESENT(Value(true));
  xb::Cell cell;
  console.type("ab").key(key::CtrlV).key(kSnapshotKey).key(key::Enter);
  EXPECT_TRUE(call("Q_GETPARAM", {reference(cell, Value("      "))}).logical());
  // The value keeps its six-character width: two typed letters and four blanks.
  EXPECT_EQ(cell->text(), "ab    ");
  EXPECT_TRUE(console.tones().empty()) << "Ctrl-V is ignored, not refused";
  ASSERT_EQ(snapshots.size(), 1u);
  const std::string buttons = snapshots[0].back();
  // Finding "Enter" first proves that the button row was drawn, so the absence of "Lipire" means
  // something. The snapshot is taken before Enter closes the form.
  EXPECT_NE(buttons.find("Enter"), std::string::npos) << buttons;
  EXPECT_EQ(buttons.find("Lipire"), std::string::npos) << buttons;
}

}  // namespace
}  // namespace qkit::testing
