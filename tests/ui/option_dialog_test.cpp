/*
 * Shows option dialogs, a text over a row of buttons, and checks which button is chosen and what
 * is left on the screen. The state array links caller and dialog: its first element gives the
 * starting button, counted from 1, and holds the last highlighted one when popup returns, while
 * the outcome says whether it was accepted. Keys, clicks and snapshot requests are queued before
 * popup, which reads them in order until the dialog ends.
 */
#include <gtest/gtest.h>

#include "ui/dialog_fixture.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

/// The first rows of a screen's text, up to `last`.
std::string rows_of(const std::string& text, int last) {
  // The first search starts at 0 and each later one just past the newline found before, so last =
  // 23 ends at the 24th newline, which is left out. The npos test must stop the loop, since npos +
  // 1 wraps to 0 and would search from the top again; a text with fewer rows is returned whole.
  std::size_t end = 0;
  for (int r = 0; r <= last && end != std::string::npos; ++r) end = text.find('\n', end + (r ? 1 : 0));
  return text.substr(0, end);
}

std::string at(int col, const std::string& text) { return std::string(static_cast<std::size_t>(col), ' ') + text; }

class OptionDialogTest : public DialogTest {
 protected:
  /// The updater's confirmation: one line over three buttons.
  Window confirmation(Value state, Value title = Value("Confirmare")) {
    return options({"Actualizati baza de date ?"}, {" Update ", " BD urmatoare ", " Abandon "}, state, title);
  }
  Window options(const std::vector<std::string>& lines, const std::vector<std::string>& buttons, Value state,
                 Value title = Value()) {
    // The nil values leave the position open. The state array is shared with the dialog, not
    // copied, so its change reaches the caller's Value.
    return Window(call("Q_NEWOPTIONS", {Value(""), Value(), Value(), Value(), Value(), title, Value(),
                                        Value::array({texts(lines), texts(buttons)}), state})
                      .array_ptr());
  }
};

TEST_F(OptionDialogTest, ShowsItsTextOverCentredButtonsAndStartsOnTheCallersButton) {
  fill_background();
  const std::string before = console.text();
  // 5 is beyond the three buttons and starts on the last, so Enter leaves 3.
  const Value state = Value::array({Value(5)});
  const Window w = confirmation(state);
  console.keys({kSnapshotKey, key::Enter});
  EXPECT_EQ(outcome(popup(w.value())), ".T.");
  EXPECT_EQ(first_of(state), 3);
  // Only the message line keeps the wait text of the closing.
  EXPECT_EQ(rows_of(console.text(), 23), rows_of(before, 23));

  ASSERT_EQ(snapshots.size(), 1u);
  const std::vector<std::string>& shown = snapshots[0];
  // The buttons need 8 + 14 + 9 columns and two gaps of 2, which is 35; a blank and a border at
  // both ends make 39, and (80 - 39) / 2 puts the left border on 20. The buttons then start on 22,
  // 32 and 48, the columns checked below.
  EXPECT_EQ(rows(shown, 8, 15), (std::vector<std::string>{
                                    "iiiiiiiiiiiiiiiiiiii+-------------------------------------+iiiiiiiiiiiiiiiiiiiii",
                                    "jjjjjjjjjjjjjjjjjjjj|             Confirmare              |jjjjjjjjjjjjjjjjjjjjj",
                                    "kkkkkkkkkkkkkkkkkkkk[-------------------------------------]kkkkkkkkkkkkkkkkkkkkk",
                                    "llllllllllllllllllll| Actualizati baza de date ?          |lllllllllllllllllllll",
                                    "mmmmmmmmmmmmmmmmmmmm|                                     |mmmmmmmmmmmmmmmmmmmmm",
                                    "nnnnnnnnnnnnnnnnnnnn|  Update    BD urmatoare    Abandon  |nnnnnnnnnnnnnnnnnnnnn",
                                    "oooooooooooooooooooo|                                     |ooooooooooooooooooooo",
                                    "pppppppppppppppppppp+-------------------------------------+ppppppppppppppppppppp",
                                }));
  const xb::CellBuffer& cells = snapshot_cells[0];
  EXPECT_EQ(cells.at(13, 48).attribute, kSelected);
  EXPECT_EQ(cells.at(13, 22).attribute, kNormal);
  EXPECT_EQ(cells.at(13, 32).attribute, kNormal);
  EXPECT_NE(shown[24].find("Shift F1-ajutor, ENTER-acceptare, ESC-abandon"), std::string::npos);
}

TEST_F(OptionDialogTest, ArrowsHomeAndEndMoveAmongTheButtonsRoundTheRow) {
  struct Case {
    std::vector<int> keys;
    int start;
    bool result;
    int chosen;
  };
  // Left from 1 wraps to 3 and Right from 3 to 1. After Right and Esc the state is 2 though the
  // outcome is .F., so a caller must look at the outcome before using the button. The 'x' is the
  // one refusal counted at the end.
  const Case cases[] = {
      {{key::Left, key::Enter}, 1, true, 3},           {{key::Right, key::Enter}, 3, true, 1},
      {{key::End, key::Left, key::Enter}, 1, true, 2}, {{key::Home, key::Enter}, 3, true, 1},
      {{key::Right, key::Esc}, 1, false, 2},           {{'x', key::Enter}, 2, true, 2},
  };
  for (const Case& c : cases) {
    const Value state = Value::array({Value(c.start)});
    for (int k : c.keys) console.key(k);
    EXPECT_EQ(outcome(popup(confirmation(state).value())), c.result ? ".T." : ".F.") << c.start;
    EXPECT_EQ(first_of(state), c.chosen) << c.start;
  }
  EXPECT_EQ(refusals(), 1);
}

TEST_F(OptionDialogTest, KeysTypedBeforeTheDialogIsShownAreDropped) {
  // Had this Esc been kept, the outcome would be .F.; once it is dropped, Right and Enter choose
  // button 2.
  xb::screen().put_keys({key::Esc});
  console.keys({key::Right, key::Enter});
  const Value state = Value::array({Value(1)});
  EXPECT_EQ(outcome(popup(confirmation(state).value())), ".T.");
  EXPECT_EQ(first_of(state), 2);
}

TEST_F(OptionDialogTest, TheWidestOfTitleTextAndButtonsSetsTheWidthUpToTheScreen) {
  const Window titled = confirmation(Value::array({Value(1)}), Value(std::string(60, 'T')));
  console.key(key::Esc);
  popup(titled.value());
  // 60 title columns plus a blank and a border on both sides give 64, more than the text or the
  // buttons need.
  EXPECT_EQ(titled.right().get().value() - titled.left().get().value() + 1, 64);
  EXPECT_EQ(titled.left().get(), 7);

  const Window wide = options({std::string(100, 'L')}, {" Da "}, Value::array({Value(1)}));
  console.key(key::Esc);
  popup(wide.value());
  EXPECT_EQ(wide.left().get(), 0);
  EXPECT_EQ(wide.right().get(), 79);
}

TEST_F(OptionDialogTest, WithTheMouseOnAMoveHighlightsAndAClickChoosesAtOnce) {
  call("Q_MPRESENT", {Value(true)});
  const Value state = Value::array({Value(1)});
  // Column 35 lies in the second button, 32 to 45, so the move replaces the starting button 1 and
  // Enter accepts 2.
  move_mouse(13, 35);
  console.keys({kSnapshotKey, key::Enter});
  EXPECT_EQ(outcome(popup(confirmation(state).value())), ".T.");
  EXPECT_EQ(first_of(state), 2);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0][24], at(31, " Help   Fx   Esc"));
  EXPECT_EQ(snapshots[0][8].substr(55, 3), " X ");

  const Window clicked = confirmation(state);
  // No Enter is queued: the click within 48 to 56 both selects the third button and ends the
  // dialog.
  click(13, 50);
  EXPECT_EQ(outcome(popup(clicked.value())), ".T.");
  EXPECT_EQ(first_of(state), 3);
  EXPECT_EQ(clicked.mouse_mark().get(), "E");

  struct Way {
    int row, col;
  };
  // 8,56 is the close box, on columns 55 to 57 of the top border, and 24,44 the Esc button on the
  // bottom line; both give .F. as the Esc key does.
  for (const Way way : {Way{8, 56}, Way{24, 44}}) {
    click(way.row, way.col);
    EXPECT_EQ(outcome(popup(confirmation(state).value())), ".F.") << way.row;
  }
}

TEST_F(OptionDialogTest, ShiftF1OpensTheOptionHelpOnTheRowChosenLast) {
  // Down and Enter open the help of the second row. After the second Shift-F1 the first Esc closes
  // the menu and the last one the dialog, hence the .F. outcome.
  console.keys({key::ShiftF1, kSnapshotKey, key::Down, key::Enter, kSnapshotKey, key::Esc});
  console.keys({key::ShiftF1, kSnapshotKey, key::Esc, key::Esc});
  const Value state = Value::array({Value(1)});
  EXPECT_EQ(outcome(popup(confirmation(state).value())), ".F.");
  ASSERT_EQ(snapshots.size(), 3u);

  const std::vector<std::string>& menu = snapshots[0];
  const auto holds = [](const std::vector<std::string>& screen, const std::string& text) {
    for (const std::string& r : screen)
      if (r.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(holds(menu, "Ajutor"));
  EXPECT_TRUE(holds(menu, " Taste de iesire"));
  EXPECT_TRUE(holds(menu, " Taste de navigare"));
  EXPECT_TRUE(holds(menu, " Taste functionale"));

  const std::vector<std::string>& page = snapshots[1];
  EXPECT_EQ(rows(page, 6, 17), (std::vector<std::string>{
                                   at(20, "+--------------------------------------+"),
                                   at(20, "|          Taste de navigare           |"),
                                   at(20, "[--------------------------------------]"),
                                   at(20, "|                                      |"),
                                   at(20, "| <          - Cu o optiune la stinga  |"),
                                   at(20, "| >          - Cu o optiune la dreapta |"),
                                   at(20, "| Home       - Prima optiune           |"),
                                   at(20, "| End        - Ultima optiune          |"),
                                   at(20, "|                                      |"),
                                   at(20, "| Enter      - Acceptare optiune       |"),
                                   at(20, "|                                      |"),
                                   at(20, "+--------------------------------------+"),
                               }));

  // The second help opens on the navigation row.
  const xb::CellBuffer& again = snapshot_cells[2];
  int highlighted = -1;
  for (int r = 0; r < again.rows(); ++r)
    if (snapshots[2][static_cast<std::size_t>(r)].find(" Taste de navigare") != std::string::npos) highlighted = r;
  ASSERT_GE(highlighted, 0);
  // Text and cells share their indices, one character to a cell, so the place found in the text is
  // the cell to check.
  const int col = static_cast<int>(snapshots[2][static_cast<std::size_t>(highlighted)].find(" Taste de navigare"));
  EXPECT_EQ(again.at(highlighted, col).attribute, kSelected);
}

}  // namespace
}  // namespace qkit::testing
