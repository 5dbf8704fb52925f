/*
 * Drives the file window with scripted keys and mouse events over small, large and bulk tables,
 * then checks the screen, the current record and the state handed back to the caller. A test
 * queues its whole script on the fake console first, and the modal run then consumes it. Most runs
 * end with Enter, whose block settles the window and keeps the screen rows and current code for
 * the checks. Costs are checked by counting filter calls and records loaded, not by time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "browse/browse_fixture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

using xb::make_block;

// Row kTop is the frame, kTop + 1 the headings, and list row 1 is at kTop + 3, so list row r
// stands on screen row kTop + 2 + r.
constexpr int kTop = 2;
constexpr int kLeft = 5;
constexpr int kBottom = 15;  // with a filter row: 8 list rows, the first on screen row 5

// Scripts passed to run must end with Enter for seen and chosen to be filled; a run ended by Esc
// leaves them as they were.
class FileWindowTest : public BrowseTest {
 protected:
  /// The three columns: code (indexed, order 1), name and amount, each with a prefix filter.
  std::vector<Value> goods_columns(bool filters = true) {
    // Both columns share one filter block, so filter_tests adds up the calls for code and name
    // together.
    const Value f = filters ? prefix_filter() : Value();
    return {field_column("Cod   ", "CODE", f, Value(1)), field_column("Denumire            ", "NAME", f),
            field_column("Suma      ", "AMOUNT", Value(), Value(), "", "9999999.99")};
  }
  /// Runs the window modally with Enter as an exit key that notes the screen's list rows and
  /// the current code; gives the run's result.
  Value run(Window w) {
    // The block returns true, which ends the modal run with true. It is set again at each run, so
    // one window can be run several times.
    Q_SETEXITKEY(w, new_key(key::Enter, "", make_block([this, w](xb::Args) {
                              // Moves may still be queued when Enter arrives; without this the
                              // screen and the current record could be those before the moves.
                              QF_STABILIZE(w, Value(false));
                              // Only the last Enter's screen is kept, also when a test runs the
                              // window more than once.
                              seen.clear();
                              for (int r = 0; r < console.rows(); ++r) seen.push_back(sketch(r));
                              chosen = current_code();
                              return Value(true);
                            })));
    return call("Q_POPUPWINDOW", {w.value()});
  }
  /// The list rows as the Enter key saw them.
  std::string list_row(int row) const { return seen[static_cast<std::size_t>(kTop + 2 + row)]; }
  std::vector<std::string> seen;
  std::string chosen;
};

TEST_F(FileWindowTest, ColumnsTakeTheirHeadingsAndHiddenOnesNoRoom) {
  open_numbered_goods(3);
  const Value block = make_block([](xb::Args) { return Value("x"); });
  const auto column = [&](const std::string& heading, const std::string& flags) {
    return call("Q_NEWFCOLUMN", {Value(heading), block, Value(), Value(flags)});
  };
  // The hidden column comes first to show that it shifts nothing: "abc" also starts at offset 0.
  // Each visible column adds its heading's width and one separator, so the next ones start at 3 +
  // 1 = 4 and 4 + 30 + 1 = 35.
  Window w =
      file_window(kTop, 0, kBottom,
                  {column("hidden", "N"), column("abc", ""), column(std::string(30, 'b'), ""), column("12345678", "")});
  call("Q_CREATEWINDOW", {w.value()});
  const List<FColumn> columns(w.items().raw().array_ptr());
  EXPECT_EQ(columns[1].offset().get(), 0);
  EXPECT_EQ(columns[2].offset().get(), 0);
  EXPECT_EQ(columns[3].offset().get(), 4);
  EXPECT_EQ(columns[4].offset().get(), 35);
  // One frame column, the offset 35 and the width 8 put the right frame at column 44.
  EXPECT_EQ(w.rect().right, 44);
  // Without filters there is no filter row, so the list has 15 - 2 - 3 = 10 rows instead of 8.
  EXPECT_EQ(FileWindow(w).state().rows().get(), kBottom - kTop - 3);
  EXPECT_EQ(FileWindow(w).state().seek_column().get(), -1);
  EXPECT_EQ(sketch(kTop + 1), "|abc|" + std::string(30, 'b') + "|12345678|");
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FileWindowTest, RowsShowValuesThroughPicturesAndMarkDeletedRecords) {
  open_goods({{"A1", "SURUB", 12.5}, {"B2", "CLESTE", 3, true}});
  Window w = file_window(kTop, kLeft, kBottom, goods_columns());
  call("Q_CREATEWINDOW", {w.value()});
  EXPECT_EQ(sketch(kTop + 1).substr(kLeft), "|Cod   |Denumire            |Suma      |");
  EXPECT_EQ(sketch(kTop + 3).substr(kLeft), "|A1     SURUB                     12.50|");
  // The deletion mark takes the separator place after each column but the last, so it never covers
  // a value. The picture turns 3 into 3.00, aligned right in ten places.
  EXPECT_EQ(sketch(kTop + 4).substr(kLeft), "|B2    *CLESTE              *      3.00|");
  EXPECT_EQ(attribute_at(kTop + 3, kLeft + 1), kSelected);
  EXPECT_EQ(attribute_at(kTop + 4, kLeft + 1), kNormal);
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FileWindowTest, ColumnsBeyondTheScreenEdgeAreClipped) {
  open_numbered_goods(2);
  constexpr int kNearTheEdge = 45;
  // The amount runs past the edge, and a fourth column lies wholly beyond it.
  std::vector<Value> columns = goods_columns(false);
  columns.push_back(field_column("Dincolo", "CODE"));
  Window w = file_window(kTop, kNearTheEdge, kBottom, columns);
  call("Q_CREATEWINDOW", {w.value()});
  EXPECT_EQ(w.rect().right, 79);
  // From column 45 the amount would cover columns 74 to 83. The frame takes column 79, so only 74
  // to 78 remain: five of its ten places.
  EXPECT_EQ(sketch(kTop + 1).substr(kNearTheEdge), "|Cod   |Denumire            |Suma |");
  // The five visible places of the amount are blank because 1.00 is aligned right and its digits
  // are cut off. The 14 blanks before them are 13 of padding in the name and one separator.
  EXPECT_EQ(sketch(kTop + 3).substr(kNearTheEdge),
            "|000001 N000001" + std::string(14, ' ') + std::string(5, ' ') + "|");
  EXPECT_EQ(sketch(kTop + 4).substr(kNearTheEdge, 8), "|000002 ");
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FileWindowTest, KeysQueueMovesThatTheStabilizerCarriesOut) {
  open_numbered_goods(20);
  struct Case {
    std::vector<int> keys;
    std::string code;
    int row;
  };
  // With eight list rows, PgDn moves seven records and keeps the cursor's row: 1, 8, then 15. A
  // third one would pass record 20, so the cursor stops there, on row 20 - 15 + 1 = 6. End puts
  // the last record on row 7, leaving row 8 blank.
  const std::vector<Case> cases{
      {{key::Down, key::Down, key::Down}, "000004", 4},
      {{key::End}, "000020", 7},
      {{key::End, key::Up}, "000019", 6},
      {{key::PgDn}, "000008", 1},
      {{key::PgDn, key::PgDn, key::PgDn}, "000020", 6},
      {{key::End, key::Home}, "000001", 1},
  };
  for (const Case& c : cases) {
    // The table stays open between cases, and each case leaves the record pointer where its keys
    // ended.
    call("DBGOTOP");
    // The pause before each key gives the window time to carry out one move before the next is
    // queued.
    for (int k : c.keys) console.after(1).key(k);
    console.after(1).key(key::Enter);
    // A new state for each case, so the row read back was written by this run.
    const Value state = area_state();
    Window w = file_window(kTop, kLeft, kBottom, goods_columns(), Value(), state);
    EXPECT_TRUE(run(w).logical());
    EXPECT_EQ(chosen, c.code);
    EXPECT_EQ(FileCallerState(state.array_ptr()).row().get(), c.row) << c.code;
  }
}

TEST_F(FileWindowTest, DownPastTheLastRecordRestsItAboveTheBottomThenRefuses) {
  open_numbered_goods(10);
  // Nine presses reach record 10 from record 1; the other three have nowhere to go and must sound
  // a tone.
  for (int i = 0; i < 12; ++i) console.key(key::Down);
  console.key(key::Enter);
  Window w = file_window(kTop, kLeft, kBottom, goods_columns());
  run(w);
  EXPECT_EQ(chosen, "000010");
  EXPECT_EQ(list_row(7).substr(kLeft, 8), "|000010 ");
  EXPECT_EQ(list_row(8).substr(kLeft, 8), "|       ");
  EXPECT_FALSE(console.tones().empty());
}

TEST_F(FileWindowTest, TypedFilterTextsNarrowTheListAndBackspaceWidensIt) {
  open_goods({{"301", "ALBASTRU", 1}, {"302", "ROSU", 2}, {"3021", "ALB", 3}, {"401", "GALBUI", 4}});
  // Code column: "30" types at index speed; then the name column: "AL".
  console.type("30").key(key::CtrlRight).type("al").key(key::Enter);
  Window w = file_window(kTop, kLeft, kBottom, goods_columns());
  run(w);
  // "30" passes 301, 302 and 3021; "AL" then drops 302 (ROSU), while 401 is already outside the
  // code range.
  EXPECT_EQ(list_row(1).substr(kLeft + 1, 4), "301 ");
  EXPECT_EQ(list_row(2).substr(kLeft + 1, 4), "3021");
  EXPECT_EQ(list_row(3).substr(kLeft + 1, 4), "    ");
  // The filter row is the one above the bottom frame. Text typed as "al" is kept in upper case.
  EXPECT_EQ(seen[kBottom - 1].substr(kLeft, 29), "|30    |AL                  |");
  const List<FColumn> columns(w.items().raw().array_ptr());
  EXPECT_EQ(columns[2].filter_text().get(), "AL");
  // The code column has an index order and a filter text, so its text becomes the seek key; the
  // name text is only tested record by record.
  EXPECT_EQ(FileWindow(w).state().seek_column().get(), 1);

  // The same window runs again, so its filter texts and current column are still there. Ctrl-Y
  // empties the name filter, and 302 comes back.
  console.key(key::CtrlY).key(key::Enter);
  run(w);
  EXPECT_EQ(list_row(1).substr(kLeft + 1, 4), "301 ");
  EXPECT_EQ(list_row(2).substr(kLeft + 1, 4), "302 ");
  EXPECT_EQ(list_row(3).substr(kLeft + 1, 4), "3021");
  EXPECT_EQ(list_row(4).substr(kLeft + 1, 4), "    ");
  // Two Backspaces remove "30" from the code filter, so the "4" typed next stands alone and finds
  // 401.
  console.key(key::CtrlLeft).key(key::Backspace).key(key::Backspace).type("4").key(key::Enter);
  run(w);
  EXPECT_EQ(list_row(1).substr(kLeft + 1, 4), "401 ");
  EXPECT_EQ(list_row(2).substr(kLeft + 1, 4), "    ");
}

TEST_F(FileWindowTest, AnIndexedFilterTakesNoMoreCharactersThanTheValueHas) {
  open_numbered_goods(3);
  console.type("000001").after(1).type("1").after(1).key(key::Enter);
  Window w = file_window(kTop, kLeft, kBottom, goods_columns());
  run(w);
  // The code has six characters: the seventh is refused with the one tone expected, and the text
  // stays as it was.
  EXPECT_EQ(List<FColumn>(w.items().raw().array_ptr())[1].filter_text().get(), "000001");
  EXPECT_EQ(console.tones().size(), 1u);
}

TEST_F(FileWindowTest, WithASeekTextTheRecordsReadForAScreenDoNotGrowWithTheTable) {
  std::vector<int> tests;
  std::vector<std::uint64_t> reads;
  // In all three sizes "00025" matches the same ten codes, 000250 to 000259, so the work for one
  // screen should be the same.
  for (int size : {300, 3000, 30000}) {
    open_numbered_goods(size);
    filter_tests = 0;
    // Filling and indexing the table also loads records, so only the difference from this point
    // counts.
    const std::uint64_t loaded_before = records_loaded();
    console.type("00025").key(key::End).key(key::Enter);
    Window w = file_window(kTop, kLeft, kBottom, goods_columns());
    run(w);
    EXPECT_EQ(chosen, "000259");
    tests.push_back(filter_tests);
    reads.push_back(records_loaded() - loaded_before);
    // The next size creates GOODS again, so the current one is closed first.
    call("DBCLOSEAREA");
  }
  EXPECT_EQ(tests[0], tests[2]);
  EXPECT_EQ(reads[0], reads[1]);
  EXPECT_EQ(reads[1], reads[2]);
  // Equal counts could still be equally high; these limits also keep the work small.
  EXPECT_LT(tests[2], 200);
  EXPECT_LT(reads[2], 400u);
}

TEST_F(FileWindowTest, TheKeyAboveARangeEndingInTheHighestByteLiesAboveTheWholeRange) {
  struct Case {
    std::string text, above;
  };
  // The last byte is raised by one. A byte 255 cannot be raised, so it is dropped and the byte
  // before it is raised: "A" with two such bytes gives "B". An empty text stays empty.
  const std::vector<Case> cases{{"30", "31"}, {"3\xFF", "4"}, {"A\xFF\xFF", "B"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(call("Q_NEXTSTR", {Value(c.text)}).text(), c.above) << c.text;

  // With the seek text "3" + byte 255, the last record of the range is found, not one below it.
  const std::string high = "3\xFF";
  // The records stand on both sides of the range: 3 with byte 254 just below it and 4 just above,
  // so a step too far either way gives a wrong code.
  open_goods({{"2", "A", 1}, {"3\xFE", "B", 2}, {high + "1", "C", 3}, {high + "2", "D", 4}, {"4", "E", 5}});
  std::vector<Value> columns = goods_columns();
  // The text is set before the window is created, so creation itself has to find the seek column,
  // with no key typed.
  FColumn(columns[0].array_ptr()).filter_text() = high;
  Window w = file_window(kTop, kLeft, kBottom, columns);
  call("Q_CREATEWINDOW", {w.value()});
  EXPECT_EQ(FileWindow(w).state().seek_column().get(), 1);
  // CODE is padded with blanks to six characters; they are cut off before comparing.
  const auto code = [] {
    const std::string padded = current_code();
    return padded.substr(0, padded.find_last_not_of(' ') + 1);
  };
  // The key above the range is "4"; the last record of the range is the one just before it.
  call("QF_GOBOTTOM", {w.value()});
  EXPECT_EQ(code(), high + "2");
  call("QF_GOTOP", {w.value()});
  EXPECT_EQ(code(), high + "1");
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FileWindowTest, AKeyPressedDuringAFilterScanBreaksItOff) {
  open_numbered_goods(2000);
  // The name filter "Z" passes no record: the redraw would test every one of them. The Esc
  // typed after the Z breaks the scan off at once.
  console.key(key::CtrlRight).type("Z").key(key::Esc);
  Window w = file_window(kTop, kLeft, kBottom, goods_columns());
  // Counting starts just before the run, which ends on Esc and so does not need the Enter block.
  filter_tests = 0;
  EXPECT_FALSE(call("Q_POPUPWINDOW", {w.value()}).logical());
  // A full scan would make at least 2000 calls, so fewer than 50 proves the key was noticed early.
  EXPECT_LT(filter_tests, 50);
}

TEST_F(FileWindowTest, AKeyBreaksOffAFilterScanOverAMillionRecords) {
  constexpr int kMillion = 1000000;
  // This table has no index and its columns name no order, so no seek can shorten the scan; only
  // the key can.
  open_bulk_codes(kMillion);
  const Value f = prefix_filter();
  const std::vector<Value> columns{field_column("Cod   ", "CODE", f), field_column("Nume    ", "NAME", f)};
  // No name begins with Z: without the break the redraw would test every record.
  console.key(key::CtrlRight).type("Z").key(key::Esc);
  Window w = file_window(kTop, kLeft, kBottom, columns);
  filter_tests = 0;
  // Taken after opening, so records read by the open do not count.
  const std::uint64_t loaded_before = records_loaded();
  EXPECT_FALSE(call("Q_POPUPWINDOW", {w.value()}).logical());
  EXPECT_LT(filter_tests, 100);
  EXPECT_LT(records_loaded() - loaded_before, 100u);
  // Confirms that the table really holds a million records, so the low counts do not come from a
  // short table.
  EXPECT_EQ(call("LASTREC").num(), kMillion);
}

TEST_F(FileWindowTest, NoPassingRecordLeavesAnEmptyWindow) {
  open_numbered_goods(5);
  // All names begin with N, so "Q" passes none. End then has no record to go to and must not bring
  // one back.
  console.key(key::CtrlRight).type("Q").key(key::End).key(key::Enter);
  const Value state = area_state();
  Window w = file_window(kTop, kLeft, kBottom, goods_columns(), Value(), state);
  run(w);
  // Row 0 tells the caller that no record was chosen.
  EXPECT_EQ(FileCallerState(state.array_ptr()).row().get(), 0);
  EXPECT_EQ(list_row(1).substr(kLeft, 8), "|       ");
}

TEST_F(FileWindowTest, SumsOfANumericColumnByTheSign) {
  open_goods({{"1", "A", 10}, {"2", "B", -4}, {"3", "C", 0}, {"4", "D", 2.5}});
  std::vector<std::string> shown;
  // A global key, so that the screen can be kept while the totals stand over the file window. The
  // block refers to this test's locals, so it must not run after the test.
  call("Q_SETGLOBALKEY", {new_key(key::F9, "", make_block([&](xb::Args) {
                                    for (int r = 0; r < console.rows(); ++r) shown.push_back(row(r));
                                    return Value();
                                  }))
                              .value()});
  // Two moves to the right reach the amount, the third column; the totals are taken for the
  // current column.
  console.keys({key::CtrlRight, key::CtrlRight, xb::key::CtrlT}).after(1).key(key::F9).key('x').key(key::Esc);
  Window w = file_window(kTop, kLeft, kBottom, goods_columns());
  call("Q_POPUPWINDOW", {w.value()});
  ASSERT_FALSE(shown.empty());
  const int up = std::max(kBottom - 11, 4);
  // The window spans columns 5 to 44, so this gives 5 + 19 - 31 = -7, which is raised to 2; the
  // row above gives 15 - 11 = 4.
  const int left = std::max(w.rect().left + (w.rect().right - w.rect().left) / 2 - 31, 2);
  EXPECT_EQ(shown[static_cast<std::size_t>(up + 3)].substr(static_cast<std::size_t>(left + 2), 6), "TOTAL:");
  // The sum is 10 - 4 + 0 + 2.5 = 8.50 over 4 records. The zero counts as a record, so the average
  // is 2.125, shown as 2.13.
  const std::string totals = std::string(11, ' ') + "8.50" + std::string(4, ' ') + std::string(6, ' ') + "4" + " " +
                             std::string(11, ' ') + "2.13";
  EXPECT_EQ(shown[static_cast<std::size_t>(up + 3)].substr(static_cast<std::size_t>(left + 19), totals.size()), totals);
}

TEST_F(FileWindowTest, TheMouseMovesThroughTheListAndItsButtons) {
  call("Q_MPRESENT", {Value(true)});
  open_numbered_goods(20);
  // The bottom-row buttons stand where every run of the window paints them.
  std::map<std::string, std::pair<int, int>> buttons;
  {
    Window probe = file_window(kTop, kLeft, kBottom, goods_columns());
    call("Q_CREATEWINDOW", {probe.value()});
    const List<MouseZone> zones(probe.mouse_zones().raw().array_ptr());
    // Zones whose id is not a text are passed over; the rest can be looked up by their id.
    for (std::size_t i = 1; i <= zones.size(); ++i)
      if (zones[i].id().raw().is_text()) buttons[zones[i].id().raw().text()] = {zones[i].top(), zones[i].left()};
    call("Q_DESTROYWINDOW", {probe.value()});
  }
  // Looking up a missing id in the map would add it at position 0, 0 and click there, so the test
  // stops here instead.
  ASSERT_EQ(buttons.count("S"), 1u);
  // The pause keeps two presses of one button apart; two clicks without it make the double click
  // tested below.
  const auto press = [&](const std::string& id) { console.click(buttons[id].first, buttons[id].second).after(1); };
  const auto on_row = [&](int r) { return kTop + 2 + r; };
  struct Case {
    std::string name;
    std::function<void()> script;
    std::string code;
    int row;
  };
  // The buttons must end where the matching keys do: last on row 7, page down on record 8. The
  // wheel goes 1, 2, 3 and back to 2.
  const std::vector<Case> cases{
      {"a click on a row", [&] { console.click(on_row(3), kLeft + 3).after(1); }, "000003", 3},
      {"last", [&] { press("Z"); }, "000020", 7},
      {"first after last", [&] { press("Z"), press("A"); }, "000001", 1},
      {"page down", [&] { press("D"); }, "000008", 1},
      {"line up after last", [&] { press("Z"), press("u"); }, "000019", 6},
      {"two lines down", [&] { press("d"), press("d"); }, "000003", 3},
      {"the wheel",
       [&] {
         for (xb::MouseAction a :
              {xb::MouseAction::WheelBackward, xb::MouseAction::WheelBackward, xb::MouseAction::WheelForward})
           console.mouse(a, xb::MouseButton::None, on_row(1), kLeft + 3).after(1);
       },
       "000002", 2},
  };
  for (const Case& c : cases) {
    call("DBGOTOP");
    // The script only queues events; they are played when the window runs below. The "S" press
    // after it ends the run with true.
    c.script();
    press("S");
    const Value state = area_state();
    Window w = file_window(kTop, kLeft, kBottom, goods_columns(), Value(), state);
    EXPECT_TRUE(call("Q_POPUPWINDOW", {w.value()}).logical()) << c.name;
    EXPECT_EQ(current_code(), c.code) << c.name;
    EXPECT_EQ(FileCallerState(state.array_ptr()).row().get(), c.row) << c.name;
  }

  // A double click on a row is Enter there; the Esc button ends with false.
  call("DBGOTOP");
  // The first click makes row 4 current and the second acts as Enter, which fills chosen.
  console.click(on_row(4), kLeft + 3).click(on_row(4), kLeft + 3).after(1);
  EXPECT_TRUE(run(file_window(kTop, kLeft, kBottom, goods_columns())).logical());
  EXPECT_EQ(chosen, "000004");
  press("x");
  EXPECT_FALSE(call("Q_POPUPWINDOW", {file_window(kTop, kLeft, kBottom, goods_columns()).value()}).logical());
}

TEST_F(FileWindowTest, DraggingBelowTheListScrollsItAndARightClickOpensTheMenu) {
  call("Q_MPRESENT", {Value(true)});
  open_numbered_goods(30);
  constexpr int kLastListRow = kTop + 2 + 8;
  // The button goes down on the last list row and moves one row below it. The list scrolls during
  // the pause while the button is still held there.
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, kLastListRow, kLeft + 3)
      .after(0.5)
      .mouse(xb::MouseAction::Move, xb::MouseButton::Left, kLastListRow + 1, kLeft + 3)
      .after(0.5)
      .mouse(xb::MouseAction::Release, xb::MouseButton::Left, kLastListRow + 1, kLeft + 3)
      .after(1)
      .mouse(xb::MouseAction::Press, xb::MouseButton::Right, kLastListRow, kLeft + 3)
      .mouse(xb::MouseAction::Release, xb::MouseButton::Right, kLastListRow, kLeft + 3)
      .after(1)
      .key(key::Enter);
  const Value state = area_state();
  Window w = file_window(kTop, kLeft, kBottom, goods_columns(), Value(), state);
  int menus = 0;
  // The right click has to run this F10 block, so the counter shows whether the click reached it
  // and that it did so once.
  Q_SETFUNCKEY(w, new_key(key::F10, "", make_block([&menus](xb::Args) {
                            ++menus;
                            return Value();
                          })));
  run(w);
  // The list went on down while the mouse was held below it; the cursor stayed on the last row.
  EXPECT_GT(chosen, "000008");
  EXPECT_EQ(FileCallerState(state.array_ptr()).row().get(), 8);
  EXPECT_EQ(menus, 1);
}

TEST_F(FileWindowTest, AClickOnAFilterCellLandsOnItsColumnPastHiddenAndLockedOnes) {
  call("Q_MPRESENT", {Value(true)});
  open_numbered_goods(5);
  const Value f = prefix_filter();
  // Columns: hidden, code, locked, name.
  Window w = file_window(kTop, kLeft, kBottom,
                         {field_column("Ascunsa", "NAME", f, Value(), "N"), field_column("Cod   ", "CODE", f, Value(1)),
                          field_column("Fix", "CODE", f, Value(), "L"), field_column("Denumire  ", "NAME", f)});
  // The list refers to the window's own columns, so the F1 block set through it is the one the
  // window runs.
  const List<FColumn> columns(w.items().raw().array_ptr());
  int f1_calls = 0;
  columns[2].f1_block().raw() = make_block([&f1_calls](xb::Args) {
    ++f1_calls;
    return Value();
  });
  // One place for the frame and one more to land inside the cell: code at 5 + 0 + 2 = 7, name at 5
  // + 11 + 2 = 18.
  const auto cell = [&](std::size_t column) { return kLeft + columns[column].offset().get() + 2; };
  constexpr int kFilterRow = kBottom - 1;
  // Offsets are worked out when the window is created, so it is created once to read them and
  // destroyed before the real run.
  call("Q_CREATEWINDOW", {w.value()});
  const int name_cell = cell(4);
  const int code_cell = cell(2);
  call("Q_DESTROYWINDOW", {w.value()});
  // A click on the name's cell, then "n" typed there; a right click on the code's cell makes
  // it current and runs its F1; one more on the same cell runs F1 again.
  console.click(kFilterRow, name_cell).after(1).type("n").after(1);
  // The first right click both changes the column and runs its F1; the second finds the column
  // already current and runs F1 only. That makes two calls.
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Right, kFilterRow, code_cell)
      .mouse(xb::MouseAction::Release, xb::MouseButton::Right, kFilterRow, code_cell)
      .after(1)
      .mouse(xb::MouseAction::Press, xb::MouseButton::Right, kFilterRow, code_cell)
      .mouse(xb::MouseAction::Release, xb::MouseButton::Right, kFilterRow, code_cell)
      .after(1)
      .key(key::Enter);
  // The run starts on column 2, since column 1 is hidden.
  const Value state = area_state(2);
  w.caller_state().raw() = state;
  run(w);
  EXPECT_EQ(columns[4].filter_text().get(), "N");
  EXPECT_EQ(FileCallerState(state.array_ptr()).column().get(), 2);
  EXPECT_EQ(f1_calls, 2);
}

TEST_F(FileWindowTest, TheHelpAndF1ButtonsOpenTheirPages) {
  call("Q_MPRESENT", {Value(true)});
  open_numbered_goods(3);
  std::map<std::string, std::pair<int, int>> buttons;
  Window w = file_window(kTop, kLeft, kBottom, goods_columns());
  int f1_calls = 0;
  // The block goes on the first column, where the window starts.
  List<FColumn>(w.items().raw().array_ptr())[1].f1_block().raw() = make_block([&f1_calls](xb::Args) {
    ++f1_calls;
    return Value();
  });
  call("Q_CREATEWINDOW", {w.value()});
  const List<MouseZone> zones(w.mouse_zones().raw().array_ptr());
  for (std::size_t i = 1; i <= zones.size(); ++i)
    if (zones[i].id().raw().is_text()) buttons[zones[i].id().raw().text()] = {zones[i].top(), zones[i].left()};
  call("Q_DESTROYWINDOW", {w.value()});
  std::string help;
  // A global key also works while a help page covers the window, and the Esc after it closes that
  // page.
  call("Q_SETGLOBALKEY", {new_key(key::F9, "", make_block([&](xb::Args) {
                                    for (int r = 0; r < console.rows(); ++r) help += row(r) + "\n";
                                    return Value();
                                  }))
                              .value()});
  console.click(buttons["h"].first, buttons["h"].second).after(1);
  console.click(buttons["?"].first, buttons["?"].second).after(1).key(key::F9).key(key::Esc).after(1);
  // Queued last, so it reaches the file window itself and ends the run with false.
  console.click(buttons["x"].first, buttons["x"].second);
  EXPECT_FALSE(call("Q_POPUPWINDOW", {w.value()}).logical());
  EXPECT_EQ(f1_calls, 1);
  EXPECT_NE(help.find("Taste de navigare si selectare in fisier"), std::string::npos);
}

}  // namespace
}  // namespace qkit::testing
