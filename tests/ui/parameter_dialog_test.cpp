/*
 * Asks for values through Q_GETPARAM as a script would, and checks the answer, the layout of the
 * window and the messages that wrong arguments end the program with. The call returns only when
 * its form is left, so a test that opens the form scripts its keys first. What shows only while
 * the window is up is noted by keys in that same script, one for the screen and F11 for the
 * corners, and compared after the call.
 */
#include "ui/parameter_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/end_capture.hpp"
#include "ui/dialog_fixture.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

/// The key that notes the corners of the window being read.
constexpr int kCornersKey = key::F11;

class ParameterDialogTest : public DialogTest {
 protected:
  ParameterDialogTest() {
    runtime.variables.declare_public("Q_MESESC", Value("Shift F1-ajutor, Esc-abandon"));
    runtime.variables.declare_public("Q_MESF1ESC", Value("Shift F1-ajutor, F1-lista de valori, Esc-abandon"));
    // The block runs while the dialog waits for a key, when the dialog is the active window. With
    // no window active it notes nothing.
    Q_SETGLOBALKEY(new_key(kCornersKey, "", xb::make_block([this](xb::Args) {
                             if (const std::optional<Window> w = active_window()) corners.push_back(w->rect());
                             return Value();
                           })));
  }

  /// Q_GETPARAM as a script calls it, the value by reference.
  bool ask(Value& value, std::vector<Value> rest = {}) {
    // The call works on a copy held by the cell, and the copy is written back whether the answer
    // was yes or no, so the caller sees just what Esc left.
    xb::Cell cell;
    std::vector<Value> args = {reference(cell, value)};
    args.insert(args.end(), rest.begin(), rest.end());
    const bool accepted = call("Q_GETPARAM", args).logical();
    value = *cell;
    return accepted;
  }

  std::vector<xb::Rect> corners;
};

TEST_F(ParameterDialogTest, TheTypedValueComesBackAndEscKeepsTheOldOne) {
  Value amount = Value::number(12, 6, 0);
  console.type("345").key(key::Enter);
  EXPECT_TRUE(ask(amount, {Value("Plata"), Value("Suma")}));
  EXPECT_EQ(amount.num(), 345);

  console.type("9").key(key::Esc);
  EXPECT_FALSE(ask(amount, {Value("Plata"), Value("Suma")}));
  EXPECT_EQ(amount.num(), 345) << "Esc undoes what was typed";

  Value nothing;
  console.type("abc").key(key::Enter);
  EXPECT_TRUE(ask(nothing));
  EXPECT_EQ(nothing.text(), "abc" + std::string(17, ' ')) << "another type is asked for as 20 blanks";
}

TEST_F(ParameterDialogTest, TheLabelStandsBeforeTheFieldUnderTheTitle) {
  Value name("ION       ");
  console.key(kSnapshotKey).key(key::Enter);
  ask(name, {Value("Partener"), Value("Numele persoanei de contact"), Value(), Value(), Value("@!")});
  // Asserted first, since an empty list has no element 0 to read below.
  ASSERT_EQ(snapshots.size(), 1u);
  // Label: the field title cut at 20, then ":"; the field from column 23 of the client area.
  // The window: 7 rows, 10 + 23 + 3 columns, centred.
  const int width = 10 + 23 + 3, top = (24 - 7) / 2, left = (79 - width) / 2;
  const std::string shown = snapshots[0][top + 4];  // frame, title and its line, then row 1
  // With left at 21 the label fills screen columns 23 to 43, its 20 characters ending in a blank
  // before the colon, and the value begins at column 45.
  EXPECT_EQ(shown.substr(left + 2, 21), "Numele persoanei de :");
  EXPECT_EQ(shown.substr(left + 1 + 23, 10), "ION       ");
  EXPECT_NE(snapshots[0][top + 1].find("Partener"), std::string::npos);
}

TEST_F(ParameterDialogTest, TheWindowFitsItsTitleLabelAndPicture) {
  struct Case {
    Value title;
    Value field_title;
    Value picture;
    Value top, left;
    // The corners are inclusive: 9 to 13 is 5 rows, so top is (24 - 5) / 2 = 9, and 14 to 63 is 50
    // columns, so left is (79 - 50) / 2 = 14.
    xb::Rect rect;
  };
  // Centred on the 25 by 80 console: top (24 - height) / 2, left (79 - width) / 2; 0 is
  // an empty corner too.
  const Case cases[] = {
      {Value(), Value(), Value(), Value(), Value(), {9, 14, 13, 63}},
      {Value("Titlu"), Value(), Value(), Value(), Value(), {8, 14, 14, 63}},
      {Value(), Value("Cod"), Value(), Value(), Value(), {9, 10, 13, 68}},
      // A picture's field gets its frame and margins without a label too.
      {Value(), Value(), Value("@!"), Value(), Value(), {9, 27, 13, 50}},
      {Value(std::string(60, 'T')), Value(), Value("@!"), Value(3), Value(0), {3, 7, 9, 70}},
  };
  for (const Case& c : cases) {
    Value value(std::string(20, ' '));
    console.key(kCornersKey).key(key::Esc);
    ask(value, {c.title, c.field_title, Value(), Value(), c.picture, c.top, c.left});
    ASSERT_FALSE(corners.empty());
    // The list is not emptied between cases, so the newest entry is the one to compare.
    const xb::Rect got = corners.back();
    EXPECT_EQ(got.top, c.rect.top) << c.picture.is_text() << c.title.is_text();
    EXPECT_EQ(got.left, c.rect.left) << c.picture.is_text() << c.title.is_text();
    EXPECT_EQ(got.bottom, c.rect.bottom) << c.picture.is_text() << c.title.is_text();
    EXPECT_EQ(got.right, c.rect.right) << c.picture.is_text() << c.title.is_text();
  }
}

TEST_F(ParameterDialogTest, ValidAndHelpAreExpressionTexts) {
  // Public, so that the help expression, which arrives as a text, can assign to it by name.
  runtime.variables.declare_public("X_HELPED", Value(false));
  Value count = Value::number(0, 3, 0);
  // 5 fails the test and Enter stays; F1 runs the help; 20 passes.
  console.type("5").key(key::Enter).key(key::F1).key(key::CtrlY).type("20").key(key::Enter);
  // SPARAM in the text stands for the value being entered: 5 > 10 refuses Enter, 20 > 10 lets it
  // through.
  EXPECT_TRUE(ask(count, {Value(), Value(), Value("X_HELPED := .T."), Value("SPARAM > 10")}));
  EXPECT_EQ(count.num(), 20);
  EXPECT_TRUE(runtime.variables.find("X_HELPED")->logical());
}

TEST_F(ParameterDialogTest, WrongArgumentsEndTheProgram) {
  struct Case {
    std::vector<Value> args;
    std::string message;
  };
  // The value comes first in each list, so the wrong argument is the second to the fifth. The help
  // argument is a text as it should be, but its expression breaks off after the plus.
  const Case cases[] = {
      {{Value(), Value(1)}, "parametru titlu, functia: q_GParam()"},
      {{Value(), Value(), Value(1)}, "parametru titlu cimp, functia: q_GParam()"},
      {{Value(), Value(), Value(), Value("1 +")}, "parametru formula ajutor, functia: q_GParam()"},
      {{Value(), Value(), Value(), Value(), Value(0.5)}, "parametru formula validare, functia: q_GParam()"},
  };
  for (const Case& c : cases) {
    const Ended ended = run_to_end([&] { call("Q_GETPARAM", c.args); });
    EXPECT_EQ(ended.exit_code, 1) << c.message;
    EXPECT_EQ(ended.message, "EROARE: " + c.message);
  }
}

}  // namespace
}  // namespace qkit::testing
