/*
 * Tests the list window: its layout, how it repairs the caller's state, and how keys and mouse
 * move the cursor. The caller passes an array of item, row and count, and the window writes the
 * cursor back into it, so a test can read the outcome from its own `s` after the run. Item is the
 * position in the list and row the position on the page, both counted from 1, with 0 when there is
 * none. Input is queued before Q_POPUPWINDOW, which returns when a key or click ends the window. A
 * refused move sounds a tone, and the tests count those.
 */
#include "browse/list_window.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "browse/browse_fixture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

constexpr int kTop = 2;
constexpr int kLeft = 5;
constexpr int kBottom = 15;  // framed, with headings: 10 list rows from screen row 5
// The top border takes row 2, the headings row 3 and the separator row 4; the bottom border is on
// row 15, which leaves rows 5 to 14.
constexpr int kFirstRow = 5;

class ListWindowTest : public BrowseTest {
 protected:
  /// Items named Item01, Item02, ...
  void make_items(int count) {
    items.clear();
    char name[16];
    for (int i = 1; i <= count; ++i) {
      std::snprintf(name, sizeof name, "Item%02d", i);
      items.emplace_back(name);
    }
  }
  // The block gets a 1-based item number and returns that name, or "?" when the number is out of
  // range, so a wrong index shows on screen instead of reading past the vector. It captures the
  // fixture, so the items may be filled or changed after the column is made. A text heading sets
  // the width by its length, here 8; a number sets the width without a heading.
  Value name_column(Value heading = Value("Nume    ")) {
    return call("Q_NEWLCOLUMN", {std::move(heading), xb::make_block([this](xb::Args args) {
                                   const auto i = static_cast<std::size_t>(args[0].deref().num());
                                   return Value(i >= 1 && i <= items.size() ? items[i - 1] : std::string("?"));
                                 }),
                                 Value()});
  }
  Value number_column() {
    return call("Q_NEWLCOLUMN",
                {Value("Nr."), xb::make_block([](xb::Args args) { return args[0].deref(); }), Value("999")});
  }
  // A nil left edge centres the window. `state` is handed over as the caller's array, so a test
  // that keeps its own Value sees the moves the run makes.
  Window list_window(std::vector<Value> columns, Value state, Value title = Value(), Value left = Value(kLeft)) {
    return Window(call("Q_NEWLISTWINDOW", {Value(""), Value(kTop), std::move(left), Value(kBottom), Value(), title,
                                           Value(), Value::array(std::move(columns)), std::move(state)})
                      .array_ptr());
  }
  static Value state(int item, int row, int count) { return Value::array({Value(item), Value(row), Value(count)}); }
  // The first two elements of the array, for comparing both positions in one check.
  static std::pair<int, int> item_and_row(const Value& s) {
    const ListCallerState c(s.array_ptr());
    return {c.item(), c.row()};
  }
  std::vector<std::string> items;
};

TEST_F(ListWindowTest, HeadingsSeparatorsAndRowsWithTheCursorSelected) {
  make_items(3);
  const Value s = state(2, 2, 3);
  Window w = list_window({name_column(), number_column()}, s);
  call("Q_CREATEWINDOW", {w.value()});
  // The left border and 8 name columns put the divider at kLeft + 9; three number columns and the
  // right border end at kLeft + 13.
  EXPECT_EQ(w.rect().right, kLeft + 9 + 4);
  EXPECT_EQ(ListWindow(w).rows(), 10);
  // 0xC2 and 0xC1 are the code page 437 line characters that join the column divider to the top
  // border and to the heading separator. In the item rows the divider is a blank.
  EXPECT_EQ(sketch(kTop).substr(kLeft), "+--------\xC2---+");
  EXPECT_EQ(sketch(kTop + 1).substr(kLeft), "|Nume    |Nr.|");
  EXPECT_EQ(sketch(kTop + 2).substr(kLeft), "[--------\xC1---]");
  EXPECT_EQ(sketch(kFirstRow).substr(kLeft), "|Item01     1|");
  EXPECT_EQ(sketch(kFirstRow + 1).substr(kLeft), "|Item02     2|");
  // The fourth list row lies past the three items and must stay blank, without asking the column
  // for item 4.
  EXPECT_EQ(sketch(kFirstRow + 3).substr(kLeft), "|            |");
  EXPECT_EQ(attribute_at(kFirstRow + 1, kLeft + 1), kSelected);
  EXPECT_EQ(attribute_at(kFirstRow, kLeft + 1), kNormal);
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(ListWindowTest, WidthsInPlaceOfHeadingsAndACentredWindow) {
  make_items(2);
  Window w = list_window({name_column(Value(10))}, state(1, 1, 2), Value(), Value());
  call("Q_CREATEWINDOW", {w.value()});
  // The inner width is 10, so the right edge is left + 11: (79 - 11) / 2 = 34, and the window
  // spans columns 34 to 45.
  EXPECT_EQ(w.rect().left, (79 - 11) / 2);
  EXPECT_EQ(w.rect().right, w.rect().left + 11);
  // Without a text heading, both the heading row and its separator are left out, so the list fills
  // the frame: 15 - 2 - 1 = 12 rows, starting just under the top border.
  EXPECT_EQ(ListWindow(w).rows(), kBottom - kTop - 1);
  EXPECT_EQ(sketch(kTop + 1).substr(static_cast<std::size_t>(w.rect().left)), "|Item01    |");
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(ListWindowTest, CallerStatesAreMadeConsistent) {
  struct Case {
    Value given;
    int item, row, count;
  };
  // A non-numeric count becomes 0, which forces item and row to 0. With 5 items a missing item
  // becomes 1, while a missing row stays 0. Row 9 for item 4 is cut to 4, since item 4 cannot
  // stand lower than the fourth row when the list starts at item 1.
  const std::vector<Case> cases{
      {Value(), 0, 0, 0},
      {Value::array({Value(), Value(), Value(5)}), 1, 0, 5},
      {Value::array({Value(4), Value(9), Value(5)}), 4, 4, 5},
      {Value::array({Value(-2), Value(1), Value("x")}), 0, 0, 0},
  };
  make_items(5);
  for (const Case& c : cases) {
    Window w = list_window({name_column()}, c.given);
    call("Q_CREATEWINDOW", {w.value()});
    const ListCallerState caller(w.caller_state().raw().array_ptr());
    EXPECT_EQ(caller.item().get(), c.item);
    EXPECT_EQ(caller.row().get(), c.row);
    EXPECT_EQ(caller.count().get(), c.count);
    call("Q_DESTROYWINDOW", {w.value()});
  }
}

TEST_F(ListWindowTest, MovesOverAListLongerThanThePage) {
  struct Case {
    std::vector<int> keys;
    int item, row;
    std::size_t signals;
  };
  // With 10 rows, PgDn makes the page's last item the first of the next: 1, 10, 19. A third PgDn
  // finds no full page, so the page stays at 19 and the cursor goes to item 25, on row 25 - 19 + 1
  // = 7. End puts the last item on row 9, leaving the bottom row blank. Moves that cannot change
  // anything leave the cursor alone and sound one tone each, as with Up, Home and PgUp on item 1.
  const std::vector<Case> cases{
      {{key::Down, key::Down, key::Down}, 4, 4, 0},
      {{key::PgDn}, 10, 1, 0},
      {{key::PgDn, key::End}, 25, 9, 0},
      {{key::End}, 25, 9, 0},
      {{key::End, key::Down}, 25, 9, 1},
      {{key::PgDn, key::PgUp}, 1, 1, 0},
      {{key::PgDn, key::Down, key::PgUp}, 1, 1, 0},
      {{key::PgDn, key::PgDn, key::PgUp}, 10, 1, 0},
      {{key::End, key::Home}, 1, 1, 0},
      {{key::Up, key::Home, key::PgUp}, 1, 1, 3},
      {{key::PgDn, key::PgDn, key::PgDn}, 25, 7, 0},
      {{key::PgDn, key::PgDn, key::PgDn, key::PgDn}, 25, 7, 1},
  };
  make_items(25);
  for (const Case& c : cases) {
    // The console keeps its tones across the cases, so each case counts from where the last one
    // stopped.
    const std::size_t before = console.tones().size();
    for (int k : c.keys) console.key(k);
    console.key(key::Enter);
    const Value s = state(1, 1, 25);
    EXPECT_TRUE(call("Q_POPUPWINDOW", {list_window({name_column()}, s).value()}).logical());
    EXPECT_EQ(item_and_row(s), std::make_pair(c.item, c.row)) << c.keys.size() << " keys ending " << c.keys.back();
    EXPECT_EQ(console.tones().size() - before, c.signals) << c.keys.back();
  }
}

TEST_F(ListWindowTest, DownOnTheLastItemOnTheBottomRowLiftsItOnceThenRefuses) {
  make_items(10);
  // Nine Downs reach item 10 on row 10. The tenth has no further item but still scrolls the page
  // by one, which moves item 10 to row 9 without a tone.
  for (int i = 0; i < 9; ++i) console.key(key::Down);
  console.key(key::Down).key(key::Enter);
  const Value s = state(1, 1, 10);
  Window w = list_window({name_column()}, s);
  call("Q_POPUPWINDOW", {w.value()});
  EXPECT_EQ(item_and_row(s), std::make_pair(10, 9));
  EXPECT_TRUE(console.tones().empty());

  // The second run goes on from the stored (10, 9). The item is already lifted, so this Down is
  // refused with a tone.
  console.key(key::Down).key(key::Enter);
  call("Q_POPUPWINDOW", {w.value()});
  EXPECT_EQ(item_and_row(s), std::make_pair(10, 9));
  EXPECT_EQ(console.tones().size(), 1u);
}

TEST_F(ListWindowTest, AnEmptyListRefusesMovesAndEnterStillAccepts) {
  // Down and End are refused with a tone apiece. Enter still returns true, so a caller cannot take
  // true to mean that an item was chosen: item is 0 here.
  console.keys({key::Down, key::End, key::Enter});
  const Value s = Value::array({Value(), Value(), Value(0)});
  EXPECT_TRUE(call("Q_POPUPWINDOW", {list_window({name_column()}, s).value()}).logical());
  EXPECT_EQ(item_and_row(s), std::make_pair(0, 0));
  EXPECT_EQ(console.tones().size(), 2u);
}

TEST_F(ListWindowTest, ExitKeysEndWithTheirActionsResult) {
  make_items(3);
  Window w = list_window({name_column()}, state(1, 1, 3));
  console.key(key::Esc);
  EXPECT_FALSE(call("Q_POPUPWINDOW", {w.value()}).logical());
  // Exit keys can be added between two runs of one window. What the key's block returns becomes
  // the result of Q_POPUPWINDOW, of whatever type it is.
  Q_SETEXITKEY(w, new_key(key::F2, "", xb::make_block([](xb::Args) { return Value("chosen"); })));
  Q_SETEXITKEY(w, new_key(key::F3, "", Value()));
  console.key(key::Down).key(key::F2);
  EXPECT_EQ(call("Q_POPUPWINDOW", {w.value()}).text(), "chosen");
}

TEST_F(ListWindowTest, TheMouseMovesTheCursorAndTheWheelIsRefused) {
  call("Q_MPRESENT", {Value(true)});
  make_items(6);
  const Value s = state(1, 1, 6);
  Window w = list_window({name_column()}, s);
  // The click lands on the fifth list row and moves the cursor to item 5. The wheel step changes
  // nothing and accounts for the one tone.
  console.click(kFirstRow + 4, kLeft + 2)
      .after(1)
      .mouse(xb::MouseAction::WheelBackward, xb::MouseButton::None, kFirstRow, kLeft + 2)
      .after(1)
      .key(key::Enter);
  call("Q_POPUPWINDOW", {w.value()});
  EXPECT_EQ(item_and_row(s), std::make_pair(5, 5));
  EXPECT_EQ(console.tones().size(), 1u);
  // A click on the bottom-row button ">|" goes to the last item, one on "Esc" ends with false.
  const auto button = [&w](std::string_view id) {
    const List<MouseZone> zones(w.mouse_zones().raw().array_ptr());
    for (std::size_t i = 1; i <= zones.size(); ++i)
      if (zones[i].id().raw().is_text() && zones[i].id().raw().text() == id) return zones[i];
    return MouseZone();
  };
  // The zones are still there after the first run, so the positions can be read now and clicked in
  // the next one. All 6 items fit on the page, so the last one is reached on row 6.
  const MouseZone last = button("Z");
  const MouseZone escape = button("x");
  console.click(last.top(), last.left()).after(1).click(escape.top(), escape.left());
  EXPECT_FALSE(call("Q_POPUPWINDOW", {w.value()}).logical());
  EXPECT_EQ(item_and_row(s), std::make_pair(6, 6));
}

TEST_F(ListWindowTest, ADoubleClickOrTheEnterButtonAcceptsAndADragBelowScrolls) {
  call("Q_MPRESENT", {Value(true)});
  make_items(30);
  const Value s = state(1, 1, 30);
  console.click(kFirstRow + 2, kLeft + 2).click(kFirstRow + 2, kLeft + 2);
  EXPECT_TRUE(call("Q_POPUPWINDOW", {list_window({name_column()}, s).value()}).logical());
  EXPECT_EQ(item_and_row(s), std::make_pair(3, 3));

  // Held below the last row, the mouse goes on moving the cursor down, the list scrolling.
  constexpr int kBelow = kBottom + 1;
  // The press on row 14 takes item 10, on the bottom list row. The pointer then stays below the
  // window for half a second with the button down, and the cursor keeps moving until the release.
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, kBottom - 1, kLeft + 2)
      .after(0.5)
      .mouse(xb::MouseAction::Move, xb::MouseButton::Left, kBelow, kLeft + 2)
      .after(0.5)
      .mouse(xb::MouseAction::Release, xb::MouseButton::Left, kBelow, kLeft + 2)
      .after(1);
  Window w = list_window({name_column()}, s);
  call("Q_CREATEWINDOW", {w.value()});
  const List<MouseZone> zones(w.mouse_zones().raw().array_ptr());
  MouseZone enter;
  for (std::size_t i = 1; i <= zones.size(); ++i)
    if (zones[i].id().raw().is_text() && zones[i].id().raw().text() == "S") enter = zones[i];
  call("Q_DESTROYWINDOW", {w.value()});
  // Queued behind the drag, so the run finishes the scrolling before this click accepts and ends
  // it.
  console.click(enter.top(), enter.left());
  EXPECT_TRUE(call("Q_POPUPWINDOW", {w.value()}).logical());
  // How far the list scrolls depends on the repeat rate during the hold, so only a lower bound is
  // checked. The cursor itself stays on the bottom row, 10.
  EXPECT_GT(item_and_row(s).first, 10);
  EXPECT_EQ(item_and_row(s).second, 10);
}

TEST_F(ListWindowTest, TheHintNamesTheKeysTheWindowHas) {
  make_items(1);
  Window w = list_window({name_column()}, state(1, 1, 1));
  Q_SETEXITKEY(w, new_key(key::Enter, "", returns(true)));
  call("Q_CREATEWINDOW", {w.value()});
  // Creating the window draws no hint; the bottom row is filled on activation, with Enter named
  // because an exit key was set for it.
  EXPECT_EQ(bottom_row(), "");
  call("Q_ACTWINDOW", {w.value()});
  EXPECT_NE(bottom_row().find("Shift F1-ajutor, ENTER-acceptare, ESC-revenire"), std::string::npos);
  call("Q_DEACTWINDOW");
  call("Q_DESTROYWINDOW", {w.value()});
}

}  // namespace
}  // namespace qkit::testing
