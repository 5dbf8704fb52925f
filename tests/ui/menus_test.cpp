/*
 * Tests pulldown menus and menu bars through what they draw, what they return and the row they
 * leave in a shared state array. The helpers build menus with the Q_NEW functions; the tests queue
 * keys or clicks first, then call popup, which consumes them until the menu closes. Bars are
 * created and destroyed without being run, to check their frame and the navigation help page made
 * from their items.
 */
#include <gtest/gtest.h>

#include "ui/dialog_fixture.hpp"
#include "ui/keys.hpp"
#include "ui/window.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

// Puts text at a column by leading blanks, so at(2, "x") is two blanks and "x". Expected rows
// carry no trailing blanks.
std::string at(int col, const std::string& text) { return std::string(static_cast<std::size_t>(col), ' ') + text; }

class MenusTest : public DialogTest {
 protected:
  // The last argument is the item's shortcut key.
  static Value item(const std::string& label, Value action = Value(), Value extra = Value()) {
    return call("Q_NEWPCMD", {Value(label), std::move(action), Value(), std::move(extra)});
  }
  // The state array holds the current row. The menu writes the choice into the same array, so the
  // caller keeps it and reads it after the run. Corners left nil are worked out by the menu.
  static Window pulldown(std::vector<Value> items, Value state, Value top = Value(), Value left = Value(),
                         Value right = Value(), Value title = Value()) {
    return Window(call("Q_NEWPULLDOWN",
                       {Value(""), top, left, Value(), right, title, Value(), Value::array(std::move(items)), state})
                      .array_ptr());
  }
  /// A pulldown that ends on Enter with true, as its callers make them.
  static Window chooser(std::vector<Value> items, Value state) {
    Window w = pulldown(std::move(items), state);
    Q_SETEXITKEY(w, new_key(key::Enter, "", returns(true)));
    return w;
  }
  static Window bar(std::vector<Value> items, Value left, Value title = Value()) {
    return Window(call("Q_NEWMENUBAR", {Value(""), Value(), left, Value(), Value(), title, Value(),
                                        Value::array(std::move(items)), Value::array({Value(1), Value(0)})})
                      .array_ptr());
  }
  static std::vector<std::string> lines_of(const Value& page) {
    std::vector<std::string> lines;
    for (const Value& v : Window(page.array_ptr()).items().raw().array_ptr()->items) lines.push_back(v.text());
    return lines;
  }
};

TEST_F(MenusTest, ArrowsPassOverSeparatorsHomeAndEndDoNotAndTheFirstShortcutConfirms) {
  // Dashes with blanks around them and a run of \xC4 both count as separators, here rows 3 and 5.
  const std::vector<Value> items = {item("Unu"), item("Doi", Value(), Value('d')), item(" ---- "), item("Trei"),
                                    item("\xC4\xC4\xC4")};
  struct Case {
    std::vector<int> keys;
    int start;
    int chosen;
  };
  // Arrows wrap and skip separators: Down twice from 1 goes to 2 and then over 3 to 4, Up from 1
  // wraps over 5 to 4, and Down from 4 wraps over 5 to 1. End stops on row 5 although it is a
  // separator, and Enter accepts it. The shortcut 'd' needs no Enter.
  const Case cases[] = {
      {{key::Down, key::Down, key::Enter}, 1, 4},
      {{key::Up, key::Enter}, 1, 4},
      {{key::Down, key::Enter}, 4, 1},
      {{key::End, key::Enter}, 1, 5},
      {{key::Home, key::Enter}, 4, 1},
      {{'d'}, 4, 2},
  };
  for (const Case& c : cases) {
    const Value state = Value::array({Value(c.start)});
    for (int k : c.keys) console.key(k);
    EXPECT_EQ(outcome(popup(chooser(items, state).value())), ".T.") << c.chosen;
    EXPECT_EQ(first_of(state), c.chosen);
  }
  EXPECT_EQ(refusals(), 0);
}

TEST_F(MenusTest, WithoutEnterAsExitKeyTheItemsActionRunsAndThePulldownStaysOpen) {
  std::vector<std::string> ran;
  const auto action = [&ran](std::string name) {
    return xb::make_block([&ran, name](xb::Args) {
      ran.push_back(name);
      return Value();
    });
  };
  const Value state = Value::array({Value(1)});
  const Window w = pulldown({item("Unu", action("unu"), Value('u')), item("Doi", action("doi"), Value('d'))}, state);
  // 'd' moves to "Doi" and runs it, 'u' is refused, and Enter runs "Doi" again, which is still the
  // current row. Esc then ends the menu with false.
  console.keys({'d', 'u', key::Enter, key::Esc});
  EXPECT_EQ(outcome(popup(w.value())), ".F.");
  // The shortcut chose "Doi" and confirmed it; the second shortcut was an ordinary key.
  EXPECT_EQ(ran, (std::vector<std::string>{"doi", "doi"}));
  EXPECT_EQ(refusals(), 1);

  const Window empty = pulldown({}, Value::array({Value(1)}));
  // No key is queued for this run: a pulldown without items refuses once and returns false by
  // itself.
  EXPECT_EQ(outcome(popup(empty.value())), ".F.");
  EXPECT_EQ(refusals(), 2);
}

TEST_F(MenusTest, APulldownStandsWhereItsCornersSayAndShowsItsItemsInAFrame) {
  const Value state = Value::array({Value(2)});
  const Window w =
      pulldown({item("Unu"), item("Doi"), item("Trei")}, state, Value(3), Value(), Value(50), Value("Lista"));
  console.keys({kSnapshotKey, key::Esc});
  popup(w.value());
  // The longest text, "Lista", has 5 characters; with two frame columns and two blanks the box is
  // 9 wide, so a right edge of 50 puts the left edge at 42. The title and its line take rows 4 and
  // 5, which moves the first item to row 6.
  EXPECT_EQ(rows(snapshots[0], 3, 9), (std::vector<std::string>{
                                          at(42, "+-------+"),
                                          at(42, "| Lista |"),
                                          at(42, "[-------]"),
                                          at(42, "| Unu   |"),
                                          at(42, "| Doi   |"),
                                          at(42, "| Trei  |"),
                                          at(42, "+-------+"),
                                      }));
  // The state asks for row 2, "Doi", drawn on screen row 7 with its label from column 44.
  EXPECT_EQ(snapshot_cells[0].at(7, 44).attribute, kSelected);
  EXPECT_EQ(snapshot_cells[0].at(6, 44).attribute, kNormal);
  EXPECT_NE(snapshots[0][24].find("Shift F1-ajutor, ENTER-acceptare, ESC-revenire"), std::string::npos);

  const Window given_left = pulldown({item("Unu")}, state, Value(3), Value(10), Value(70));
  console.key(key::Esc);
  popup(given_left.value());
  // With both corners given, the left one holds and the right is recomputed: "Unu" needs 7
  // columns, so it ends on 16, not 70.
  EXPECT_EQ(given_left.right().get(), 10 + 7 - 1);
}

TEST_F(MenusTest, AClickOnAnItemChoosesItAndAMoveOnlyHighlightsIt) {
  call("Q_MPRESENT", {Value(true)});
  const Value state = Value::array({Value(1)});
  const std::vector<Value> items = {item("Unu"), item("Doi"), item("----"), item("Trei")};
  Window w = chooser(items, state);
  // Rows 10 to 13 hold the items, from column 37.
  move_mouse(12, 40);
  move_mouse(11, 40);
  console.key(kSnapshotKey);
  click(13, 40);
  EXPECT_EQ(outcome(popup(w.value())), ".T.");
  EXPECT_EQ(first_of(state), 4);
  EXPECT_EQ(w.mouse_mark().get(), "E");
  EXPECT_EQ(snapshot_cells[0].at(11, 39).attribute, kSelected);
  // With a mouse present the bottom row shows buttons in place of the key hint.
  EXPECT_EQ(snapshots[0][24], at(31, " Help   Fx   Esc"));
}

TEST_F(MenusTest, ABarPartsItsLabelsWithLinesThatMeetTheFrame) {
  const std::vector<Value> items = {item("Fisier"), item("Editare"), item("Ajutor")};
  const Window framed = bar(items, Value(0));
  call("Q_CREATEWINDOW", {framed.value()});
  // The labels take 6, 7 and 6 columns and are parted by single lines, so with the frame the bar
  // is 23 wide and "Editare" starts on column 8. The T and ^ marks stand exactly above and below
  // those lines.
  EXPECT_EQ(drawn(1), "+------T-------T------+");
  EXPECT_EQ(drawn(2), "|Fisier|Editare|Ajutor|");
  EXPECT_EQ(drawn(3), "+------^-------^------+");
  EXPECT_EQ(attribute_at(2, 1), kSelected);
  EXPECT_EQ(attribute_at(2, 8), kNormal);
  call("Q_DESTROYWINDOW", {framed.value()});

  const Window titled = bar(items, Value(), Value("Meniu"));
  call("Q_CREATEWINDOW", {titled.value()});
  // Without a left column the bar is centred: (80 - 23) / 2 gives 28. The title adds two rows, so
  // the joints above the labels move from the top frame to the line under the title.
  EXPECT_EQ(drawn(1), at(28, "+---------------------+"));
  EXPECT_EQ(drawn(3), at(28, "[------T-------T------]"));
  EXPECT_EQ(drawn(4), at(28, "|Fisier|Editare|Ajutor|"));
  EXPECT_EQ(drawn(5), at(28, "+------^-------^------+"));
  call("Q_DESTROYWINDOW", {titled.value()});
}

TEST_F(MenusTest, TheNavigationPageFollowsTheKindOfMenu) {
  const Value entry = xb::make_block([](xb::Args) { return Value(); });
  // An array as the action makes a pulldown, a block makes a command. The fourth argument is the
  // entry block, which changes how the pulldown is reached.
  const Value with_pulldown = call("Q_NEWBCMD", {Value("Fisier"), Value::array({item("Unu")}), Value(), Value()});
  const Value command = call("Q_NEWBCMD", {Value("Iesire"), xb::make_block([](xb::Args) { return Value(); })});
  const Value polled = call("Q_NEWBCMD", {Value("Cauta"), Value::array({item("Unu")}), Value(), entry});
  const std::string rl = "\x1A , \x1B      - comanda dreapta, stinga";
  const std::string ud = "\x18 , \x19      - optiune sus, jos";
  struct Case {
    std::vector<Value> items;
    Value in_menu;
    std::vector<std::string> lines;
  };
  // One item with an entry block is enough to turn the page to "Enter - meniu" and drop the up and
  // down line, because its pulldown waits for Enter. Without one, the arrows of bar and pulldown
  // work together and both lines appear. A true second argument gives the shorter page, without
  // Home and End.
  const Case cases[] = {
      {{with_pulldown, polled}, Value(), {rl, "Home, End  - prima, ultima comanda", "Enter      - meniu"}},
      {{with_pulldown},
       Value(),
       {rl, ud, "Home, End  - prima, ultima optiune", "Enter      - acceptare comanda+optiune"}},
      {{command}, Value(), {rl, "Home, End  - prima, ultima comanda", "Enter      - acceptare comanda"}},
      {{with_pulldown}, Value(true), {rl, "Enter      - meniu"}},
      {{command}, Value(true), {rl, "Enter      - acceptare comanda"}},
  };
  for (const Case& c : cases) {
    const Window b = bar(c.items, Value(0));
    call("Q_CREATEWINDOW", {b.value()});
    const Value page = call("WINHLPMENU", {b.value(), c.in_menu});
    EXPECT_EQ(lines_of(page), c.lines);
    EXPECT_EQ(Window(page.array_ptr()).title().raw().text(),
              c.in_menu.is_nil() ? "Taste de navigare si selectare" : "Taste de navigare si selectare in meniu");
    call("Q_DESTROYWINDOW", {b.value()});
  }
  const Value page = call("WINHLPMENU", {pulldown({item("Unu")}, Value::array({Value(1)})).value()});
  EXPECT_EQ(lines_of(page),
            (std::vector<std::string>{ud, "Home, End  - prima, ultima optiune", "Enter      - acceptare optiune"}));
  // The page itself does not carry the Shift F1 key that the menus have.
  EXPECT_FALSE(call("Q_ISFUNCKEY", {page, Value(key::ShiftF1)}).logical());
}

TEST_F(MenusTest, ShiftF1InAPulldownOffersItsKeysAndNavigation) {
  const Value state = Value::array({Value(1)});
  // The snapshot falls between opening the help menu and the first Esc, which closes it; the
  // second Esc closes the pulldown below.
  console.keys({key::ShiftF1, kSnapshotKey, key::Esc, key::Esc});
  popup(chooser({item("Unu"), item("Doi")}, state).value());
  ASSERT_EQ(snapshots.size(), 1u);
  std::string menu;
  for (const std::string& r : snapshots[0]) menu += r + "\n";
  EXPECT_NE(menu.find("| Taste de iesire"), std::string::npos);
  EXPECT_NE(menu.find("| Taste de navigare si selectare"), std::string::npos);
  EXPECT_NE(menu.find("| Taste functionale"), std::string::npos);
}

}  // namespace
}  // namespace qkit::testing
