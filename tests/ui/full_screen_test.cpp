/*
 * Checks the full-width window that Q_NEWSCREEN builds, by comparing the console's rows with what
 * the window should draw and leave alone. The tests fill the screen with a letter per row, create
 * the window, read the rows back and destroy it to see the old text return. The last two tests
 * cover running it: by itself it ends the program, under a dialog it serves as the background.
 */
#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "ui/dialog_fixture.hpp"
#include "ui/window.hpp"

namespace qkit::testing {
namespace {

class FullScreenTest : public DialogTest {
 protected:
  // Passes 9 as both left and right column, which the window does not keep: its rect still runs
  // from column 0 to 79.
  static Window screen_window(Value title, Value top = Value(), Value bottom = Value()) {
    return Window(call("Q_NEWSCREEN", {Value(""), top, Value(9), bottom, Value(9), title, Value("BACKGROUND"),
                                       Value::array({Value("\xB0")})})
                      .array_ptr());
  }
};

TEST_F(FullScreenTest, FillsAllButTheMessageLineWithATitleAndALineAboveTheMessageLine) {
  fill_background();
  const std::string before = console.text();
  const Window w = screen_window(Value("Actualizare"));
  EXPECT_EQ(w.type().get(), "s");
  EXPECT_EQ(w.rect().left, 0);
  EXPECT_EQ(w.rect().right, 79);
  call("Q_CREATEWINDOW", {w.value()});
  // The title field is 40 columns wide from column 20: "Actualizare" has 11 letters, so 14 blanks
  // go before it and 15 after.
  EXPECT_EQ(drawn(0), std::string(20, 'a') + "              Actualizare               " + std::string(20, 'a'));
  EXPECT_EQ(attribute_at(0, 20), kTitle);
  for (int r : {1, 12, 22}) EXPECT_EQ(drawn(r), std::string(80, '#')) << r;
  EXPECT_EQ(drawn(23), "+" + std::string(78, '-') + "+");
  EXPECT_EQ(drawn(24), std::string(80, 'y'));
  call("Q_DESTROYWINDOW", {w.value()});
  EXPECT_EQ(console.text(), before);
}

TEST_F(FullScreenTest, TheTitleIsCutToItsFortyColumnsAndAnotherBottomGetsNoLine) {
  fill_background();
  const Window w = screen_window(Value(std::string(50, 'T')), Value(5), Value(10));
  call("Q_CREATEWINDOW", {w.value()});
  // The title stays on row 0 although the window starts on row 5, so destroying the window must
  // also restore a row outside its own rectangle.
  EXPECT_EQ(drawn(0), std::string(20, 'a') + std::string(40, 'T') + std::string(20, 'a'));
  EXPECT_EQ(drawn(4), std::string(80, 'e'));
  EXPECT_EQ(drawn(10), std::string(80, '#'));
  EXPECT_EQ(drawn(11), std::string(80, 'l'));
  call("Q_DESTROYWINDOW", {w.value()});
  EXPECT_EQ(drawn(0), std::string(80, 'a'));
}

TEST_F(FullScreenTest, AWindowFromRowZeroShowsItsTitleOverTheFill) {
  fill_background();
  const std::string before = console.text();
  const Window w = screen_window(Value("Actualizare"), Value(0));
  call("Q_CREATEWINDOW", {w.value()});
  EXPECT_EQ(drawn(0), std::string(20, '#') + "              Actualizare               " + std::string(20, '#'));
  EXPECT_EQ(attribute_at(0, 20), kTitle);
  call("Q_DESTROYWINDOW", {w.value()});
  EXPECT_EQ(console.text(), before);
}

TEST_F(FullScreenTest, ActivatingItOrRunningItAgainEndsTheProgram) {
  for (const char* how : {"Q_ACTWINDOW", "Q_EXECWINDOW"}) {
    const Window w = screen_window(Value());
    call("Q_CREATEWINDOW", {w.value()});
    const Ended ended = run_to_end([&] { call(how, {w.value()}); });
    EXPECT_EQ(ended.exit_code, 2) << how;
    EXPECT_EQ(ended.message, "EROARE: Fereastra de tip ECRAN nu poate fi activata !") << how;
  }
}

TEST_F(FullScreenTest, ADialogRunsOverItAsItsBackground) {
  const Window back = screen_window(Value());
  const Value options =
      call("Q_NEWOPTIONS", {Value(""), Value(), Value(), Value(), Value(), Value(), Value(),
                            Value::array({texts({"Text"}), texts({" Da ", " Nu "})}), Value::array({Value(2)})});
  console.keys({kSnapshotKey, xb::key::Enter});
  EXPECT_EQ(outcome(call("Q_POPUPWINDOW", {options, back.value()})), ".T.");
  // The snapshot is taken while the dialog is open, so it proves that the popup call drew the
  // screen itself; no Q_CREATEWINDOW came before.
  EXPECT_EQ(snapshots[0][1], std::string(80, '#'));
  EXPECT_NE(snapshots[0][10].find("Text"), std::string::npos);
  EXPECT_EQ(drawn(1), "");
}

}  // namespace
}  // namespace qkit::testing
