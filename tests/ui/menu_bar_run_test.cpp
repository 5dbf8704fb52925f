#include <gtest/gtest.h>

#include "ui/dialog_fixture.hpp"
#include "ui/keys.hpp"
#include "ui/window.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

std::string at(int col, const std::string& text) { return std::string(static_cast<std::size_t>(col), ' ') + text; }

// A bar made with nLeft 0 stands on rows 1 to 3, its labels on row 2; a pulldown opened
// under it has its top frame on row 5 and its first item on row 6.
constexpr int kLabelRow = 2;
constexpr int kPulldownTop = 5;
constexpr int kFirstItemRow = 6;

class MenuBarRunTest : public DialogTest {
 protected:
  static Value pcmd(const std::string& label, Value action = Value()) {
    return call("Q_NEWPCMD", {Value(label), std::move(action)});
  }
  static Value bcmd(const std::string& label, Value action, Value entry = Value()) {
    return call("Q_NEWBCMD", {Value(label), std::move(action), Value(), std::move(entry)});
  }
  static Value menu(const std::vector<std::string>& labels) {
    std::vector<Value> items;
    for (const std::string& l : labels) items.push_back(pcmd(l));
    return Value::array(std::move(items));
  }
  /// A bar that ends on Enter with true, as its callers make them, or, without `enter_ends`,
  /// one whose Enter runs the current item's action.
  Window bar(std::vector<Value> items, Value left = Value(0), bool enter_ends = true) {
    Window w(call("Q_NEWMENUBAR",
                  {Value(""), Value(), left, Value(), Value(), Value(), Value(), Value::array(std::move(items)), state})
                 .array_ptr());
    if (enter_ends) Q_SETEXITKEY(w, new_key(key::Enter, "", returns(true)));
    return w;
  }
  /// An action that notes its name and gives `result`.
  Value noting(const std::string& name, Value result = Value()) {
    return xb::make_block([this, name, result](xb::Args) {
      ran.push_back(name);
      return result;
    });
  }
  int item() const { return static_cast<int>(state.array_ptr()->items[0].num()); }
  int sub_item() const { return static_cast<int>(state.array_ptr()->items[1].num()); }

  Value state = Value::array({Value(1), Value(0)});
  std::vector<std::string> ran;
};

TEST_F(MenuBarRunTest, PulldownsFollowTheArrowsAndEnterChoosesInThem) {
  Window w = bar({bcmd("Fisier", menu({"Deschide", "Inchide"})), bcmd("Editare", menu({"Copiaza", "Taie", "Lipeste"})),
                  bcmd("Iesire", noting("iesire"))});
  console.keys({kSnapshotKey, key::Right, kSnapshotKey, key::Down, key::Down, key::Enter});
  EXPECT_EQ(outcome(popup(w.value())), ".T.");
  EXPECT_EQ(item(), 2);
  EXPECT_EQ(sub_item(), 3);
  ASSERT_EQ(snapshots.size(), 2u);
  // The first item's pulldown is open at once, under its label.
  EXPECT_EQ(rows(snapshots[0], kPulldownTop, kPulldownTop + 3),
            (std::vector<std::string>{"+----------+", "| Deschide |", "| Inchide  |", "+----------+"}));
  EXPECT_EQ(snapshot_cells[0].at(kLabelRow, 1).attribute, kSelected);
  // Right closed it and opened the neighbour's under "Editare" (column 8).
  EXPECT_EQ(snapshots[1][kPulldownTop], at(7, "+---------+"));
  EXPECT_EQ(snapshots[1][kFirstItemRow], at(7, "| Copiaza |"));
  EXPECT_EQ(snapshots[1][kFirstItemRow + 3].substr(0, 7), "       ");
  EXPECT_EQ(snapshot_cells[1].at(kLabelRow, 8).attribute, kSelected);
  EXPECT_EQ(snapshot_cells[1].at(kLabelRow, 1).attribute, kNormal);
  EXPECT_TRUE(ran.empty());
}

TEST_F(MenuBarRunTest, EscInAFollowingPulldownEndsTheBarAndLeftWrapsToTheLastItem) {
  const std::vector<Value> items{bcmd("Fisier", menu({"Deschide"})), bcmd("Iesire", noting("iesire", Value(false)))};
  console.keys({key::Esc});
  EXPECT_EQ(outcome(popup(bar(items).value())), ".F.");
  EXPECT_EQ(item(), 1);

  // Left from the first item reaches the command; where Enter does not end the bar it runs
  // the command's action, whose false closes the bar.
  console.keys({key::Left, key::Enter});
  EXPECT_EQ(outcome(popup(bar(items, Value(0), false).value())), ".F.");
  EXPECT_EQ(item(), 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"iesire"}));
}

TEST_F(MenuBarRunTest, APulldownNearTheRightEdgeEndsAtTheLastColumn) {
  Window w = bar({bcmd("Fisier", menu({"Unu"})), bcmd("Lung", menu({"O optiune foarte lunga"}))}, Value(60));
  console.keys({key::Right, kSnapshotKey, key::Esc});
  popup(w.value());
  ASSERT_EQ(snapshots.size(), 1u);
  // 22 characters and the frame with a blank on each side: 26 columns, ending on column 79.
  EXPECT_EQ(snapshots[0][kFirstItemRow], at(54, "| O optiune foarte lunga |"));
}

TEST_F(MenuBarRunTest, EntryBlocksRunOnArrivalAndPulldownsOpenOnlyOnEnter) {
  Window w = bar({bcmd("Fisier", menu({"Deschide", "Inchide"}), noting("intrare fisier")),
                  bcmd("Editare", menu({"Copiaza"}), noting("intrare editare")),
                  bcmd("Iesire", noting("iesire"), noting("intrare iesire"))});
  const Value note_key = xb::make_block([this](xb::Args) {
    ran.push_back("tasta");
    return Value();
  });
  Q_SETFUNCKEY(w, new_key(key::F2, "", note_key));
  // Right, then a key: the entry block of "Editare" runs before the key is handled.
  // Right comes at once, so the first item's entry block never runs. Esc in the pulldown
  // goes back to the bar, and the next Enter opens it again.
  console.keys({key::Right}).after(1).keys({key::F2, kSnapshotKey, key::Left, key::Enter, kSnapshotKey, key::Esc});
  console.keys({key::Enter, key::Down, key::Enter});
  EXPECT_EQ(outcome(popup(w.value())), ".T.");
  EXPECT_EQ(item(), 1);
  EXPECT_EQ(sub_item(), 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"intrare editare", "tasta", "intrare fisier"}));
  ASSERT_EQ(snapshots.size(), 2u);
  // Nothing opened until Enter; the hint names the menu.
  EXPECT_EQ(snapshots[0][kPulldownTop], "");
  EXPECT_NE(snapshots[0][24].find("Shift F1-ajutor, ENTER-meniu, ESC-revenire"), std::string::npos);
  EXPECT_EQ(snapshots[1][kFirstItemRow], "| Deschide |");
}

TEST_F(MenuBarRunTest, HomeAndEndMoveAlongTheBarAndAnActionRunsOnEnter) {
  Window w = bar({bcmd("Unu", noting("unu")), bcmd("Doi", noting("doi")), bcmd("Trei", noting("trei", Value(false)))},
                 Value(0), false);
  console.keys({key::End, key::Home, key::Enter, key::Right, key::Enter, key::End, key::Enter});
  EXPECT_EQ(outcome(popup(w.value())), ".F.");
  EXPECT_EQ(ran, (std::vector<std::string>{"unu", "doi", "trei"}));
  EXPECT_EQ(item(), 3);
}

TEST_F(MenuBarRunTest, APolledClickHighlightsAndOpensAtOnceAndAClickInThePulldownChooses) {
  call("Q_MPRESENT", {Value(true)});
  Window w = bar({bcmd("Fisier", menu({"Deschide", "Inchide"}), noting("intrare")),
                  bcmd("Editare", menu({"Copiaza", "Taie"}), noting("intrare"))});
  // Let the first entry block run, then click on "Editare"; in its pulldown (column 7 on),
  // click on "Taie".
  console.after(1);
  click(kLabelRow, 9);
  console.key(kSnapshotKey);
  click(kFirstItemRow + 1, 10);
  EXPECT_EQ(outcome(popup(w.value())), ".T.");
  EXPECT_EQ(item(), 2);
  EXPECT_EQ(sub_item(), 2);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshot_cells[0].at(kLabelRow, 8).attribute, kSelected);
  EXPECT_EQ(snapshots[0][kFirstItemRow], at(7, "| Copiaza |"));
}

TEST_F(MenuBarRunTest, AFollowingPulldownGivesWayToAClickOnAnotherItem) {
  call("Q_MPRESENT", {Value(true)});
  Window w = bar({bcmd("Fisier", menu({"Deschide"})), bcmd("Editare", menu({"Copiaza", "Taie"}))});
  click(kLabelRow, 9);
  console.key(kSnapshotKey).key(key::Down).key(key::Enter);
  EXPECT_EQ(outcome(popup(w.value())), ".T.");
  EXPECT_EQ(item(), 2);
  EXPECT_EQ(sub_item(), 2);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0][kFirstItemRow], at(7, "| Copiaza |"));
  EXPECT_EQ(refusals(), 0);
}

TEST_F(MenuBarRunTest, ABarWithoutItemsTakesKeysUntilEsc) {
  console.keys({key::Enter, key::Right, key::Home, key::Esc});
  EXPECT_EQ(outcome(popup(bar({}, Value(0), false).value())), ".F.");
}

TEST_F(MenuBarRunTest, TheBarIsThePrivateParentOfTheActions) {
  Value seen;
  Window w = bar({bcmd("Unu", xb::make_block([&seen](xb::Args) {
                         seen = call("TYPE", {Value("PARANTW")});
                         return Value(false);
                       }))},
                 Value(0), false);
  console.key(key::Enter);
  popup(w.value());
  EXPECT_EQ(seen.text(), "A");
  EXPECT_EQ(call("TYPE", {Value("PARANTW")}).text(), "U");
}

}  // namespace
}  // namespace qkit::testing
