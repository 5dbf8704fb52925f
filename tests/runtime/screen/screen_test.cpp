/*
 * Drives the screen, console output and printer functions by name and compares what reaches a test
 * console or a captured printer string. Drawing goes into the screen's cells, and the console gets
 * the changed ones unless DISPBEGIN holds them back. Other tests cover colour strings, saved
 * areas, the cursor, output without a terminal, and the last output handed over when the console
 * closes. The printer tests switch the device over, after which DEVPOS and DEVOUT produce printer
 * bytes in place of cells.
 */
#include <gtest/gtest.h>

#include "runtime/screen/device.hpp"
#include "screen_fixture.hpp"

namespace xb {
namespace {

using DrawingTest = ScreenTest;

TEST_F(DrawingTest, DrawsBoxesAndTextClippedToTheScreen) {
  // Output goes to this smaller console from here on, so the text is read from small and not from
  // the fixture's console.
  auto& small = use_test_console(6, 20);
  call("DISPBOX", {1, 2, 4, 10, 1});
  call("SETPOS", {2, 4});
  call("DEVOUT", {"Hi"});
  call("DEVPOS", {3, 17});
  call("DEVOUT", {"cut here"});          // runs off the right edge
  call("DISPBOX", {4, 15, 9, 25, "*"});  // runs off the bottom and the right
  call("DEVPOS", {-3, -5});              // kept on the screen
  EXPECT_EQ(small.text(),
            "\n"
            "  \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\n"
            "  \xB3 Hi    \xB3\n"
            "  \xB3       \xB3      cut\n"
            "  \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9    *****\n"
            "               *");
  EXPECT_EQ(number("ROW"), 0);
  EXPECT_EQ(number("COL"), 0);
  EXPECT_EQ(number("MAXROW"), 5);
  EXPECT_EQ(number("MAXCOL"), 19);
}

TEST_F(DrawingTest, SetModeResizesTheScreenWhereTheConsoleCan) {
  call("DEVPOS", {3, 4});
  call("DEVOUT", {"kept"});
  EXPECT_FALSE(call("SETMODE", {30, 100}).logical()) << "this console keeps its size";
  EXPECT_TRUE(call("SETMODE", {25, 80}).logical());
  EXPECT_EQ(number("MAXROW"), 24);
  EXPECT_EQ(console.row_text(3), "    kept") << "the same mode leaves the screen as it is";

  console.resizable();
  // Even a console that can change its size refuses a mode with no rows.
  EXPECT_FALSE(call("SETMODE", {0, 100}).logical());
  ASSERT_TRUE(call("SETMODE", {30, 100}).logical());
  EXPECT_EQ(number("MAXROW"), 29);
  EXPECT_EQ(number("MAXCOL"), 99);
  EXPECT_EQ(console.shown().rows(), 30);
  EXPECT_EQ(console.text(), "") << "a new mode starts clear";
  EXPECT_EQ(number("ROW"), 0);
  // Row 29 and column 96 exist only in the new mode, so this shows that the cells have grown along
  // with the reported size.
  call("DEVPOS", {29, 96});
  call("DEVOUT", {"end"});
  EXPECT_EQ(console.row_text(29), std::string(96, ' ') + "end");
}

TEST_F(DrawingTest, ShowsControlBytesAsCellsLikeAnyOther) {
  call("DEVPOS", {0, 0});
  // The length is given because the text contains a zero byte, at which a plain literal would end.
  call("DEVOUT", {std::string("a\x00\x1b\r\n\x07z", 7)});
  EXPECT_EQ(console.row_text(0), std::string("a\x00\x1b\r\n\x07z", 7));
  EXPECT_EQ(number("COL"), 7);
  // The byte 7 in the text is drawn as a cell and must not sound the bell.
  EXPECT_TRUE(console.tones().empty());
}

TEST_F(DrawingTest, ScrollsAndClearsAreas) {
  // The comma joins both calls into the one statement of the loop; a semicolon there would leave
  // the DEVOUT outside it. The rows become abc, bbc, cbc and dbc.
  for (int row = 0; row < 4; ++row) call("DEVPOS", {row, 0}), call("DEVOUT", {std::string(1, 'a' + row) + "bc"});
  // Only columns 0 and 1 move up one row, so every c in column 2 stays and the last row keeps
  // nothing but that.
  call("SCROLL", {0, 0, 3, 1, 1});
  EXPECT_EQ(console.text(), "bbc\ncbc\ndbc\n  c");
  // A negative count moves the area down: two blank rows come in at the top and the lower two are
  // lost.
  call("SCROLL", {0, 0, 3, 2, -2});
  EXPECT_EQ(console.text(), "\n\nbbc\ncbc");
  // With no rows to scroll, the last argument shifts row 2 one column to the left, and "bbc"
  // becomes "bc".
  call("SCROLL", {2, 0, 2, 2, 0, 1});
  EXPECT_EQ(console.text(), "\n\nbc\ncbc");
  call("SCROLL");
  EXPECT_EQ(console.text(), "");
}

// The attribute has the foreground in its low four bits and the background in the high four: W+/B
// is 15 on 1, so 0x1F. A star adds 8 to the background, which makes W/B* 0x97.
struct ColourCase {
  const char* text;
  int attribute;  // -1: an empty entry
};

const ColourCase colour_cases[] = {
    {"W/N", 0x07},  {"W+/B", 0x1F}, {"n/w", 0x70},  {"GR+/N", 0x0E}, {"BG/R", 0x43}, {"RB/G", 0x25},
    {"W/B*", 0x97}, {"N/W+", 0x78}, {"15/1", 0x1F}, {"7/4", 0x47},   {"I", 0x70},    {"U/N", 0x01},
    {"X/B", 0x11},  {"G", 0x02},    {"/R", 0x40},   {"  ", -1},      {"", -1},       {"w+*/r", 0xCF},
};

TEST_F(DrawingTest, ColourStringsGiveAttributes) {
  for (const auto& c : colour_cases) {
    const auto attribute = parse_colour(c.text);
    if (c.attribute < 0) {
      EXPECT_FALSE(attribute) << c.text;
    } else {
      ASSERT_TRUE(attribute) << c.text;
      EXPECT_EQ(*attribute, c.attribute) << c.text;
      // The text written back may be spelled differently from the one given, as with "15/1" or
      // "n/w", so the attributes are compared and not the strings.
      EXPECT_EQ(parse_colour(colour_text(*attribute)), attribute) << c.text;
    }
  }
}

TEST_F(DrawingTest, SetColorKeepsWhatTheListLeavesEmptyAndColoursTheOutput) {
  // SETCOLOR returns the list that was in force before. The third and fourth entries are empty
  // here and so remain N/N.
  EXPECT_EQ(call("SETCOLOR", {"W/B,N/W,,,W+/B"}).text(), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(call("SETCOLOR").text(), "W/B,N/W,N/N,N/N,W+/B");
  call("SETCOLOR", {",GR+/R"});
  EXPECT_EQ(call("SETCOLOR").text(), "W/B,GR+/R,N/N,N/N,W+/B");
  call("DEVPOS", {1, 1});
  call("DEVOUT", {"a"});
  // The colour argument counts for this output alone, and its first pair is used: R+ is 12 and W*
  // is 15, together 0xFC.
  call("DEVOUT", {"b", "R+/W*,N/W"});
  EXPECT_EQ(attribute_at(1, 1), 0x17);
  EXPECT_EQ(attribute_at(1, 2), 0xFC);
  // Entries are counted from 0, so 4 selects the fifth, W+/B.
  call("COLORSELECT", {4});
  call("DISPOUT", {"c"});
  EXPECT_EQ(attribute_at(1, 3), 0x1F);
  call("SETCOLOR", {""});
  EXPECT_EQ(call("SETCOLOR").text(), "W/N,N/W,N/N,N/N,N/W");
}

TEST_F(DrawingTest, SavedAreasComeBackAsTheyWere) {
  call("SETCOLOR", {"GR+/B"});
  call("DISPBOX", {2, 3, 6, 30, 2});
  call("DEVPOS", {4, 5});
  call("DEVOUT", {"Saved text"});
  const std::string before = console.text();
  const CellBuffer cells = console.shown();
  const Value saved = call("SAVESCREEN", {2, 3, 6, 30});
  // Rows 2 to 6 and columns 3 to 30 make 5 x 28 = 140 cells.
  EXPECT_EQ(saved.text().size(), 5u * 28 * saved_cell_size);
  // A cell is saved as its character followed by its attribute: the box corner 0xC9, then 0x1E for
  // GR+ (14) on B (1).
  EXPECT_EQ(saved.text().substr(0, 2), "\xC9\x1E");

  call("SETCOLOR", {""});
  call("SCROLL");
  EXPECT_EQ(console.text(), "");
  call("RESTSCREEN", {2, 3, 6, 30, saved});
  EXPECT_EQ(console.text(), before);
  // The text alone would not reveal lost colours, so the cells are compared as well.
  EXPECT_TRUE(console.shown() == cells);

  // The whole screen by default; an area over the edge keeps its size and comes back clipped.
  const Value whole = call("SAVESCREEN");
  EXPECT_EQ(whole.text().size(), 25u * 80 * saved_cell_size);
  const Value over = call("SAVESCREEN", {20, 70, 29, 89});
  // The area reaches past row 24 and column 79 and is still saved at its full 10 x 20. Restoring
  // with the same corners therefore finds each cell in its place.
  EXPECT_EQ(over.text().size(), 10u * 20 * saved_cell_size);
  call("SCROLL");
  call("RESTSCREEN", {0, 0, 24, 79, whole});
  EXPECT_TRUE(console.shown() == cells);
  call("RESTSCREEN", {20, 70, 29, 89, over});
  EXPECT_TRUE(console.shown() == cells);
  // A text too short for the area fills what it can.
  call("RESTSCREEN", {0, 0, 0, 79,
                      "A\x07"
                      "B\x07"});
  EXPECT_EQ(console.row_text(0), "AB");
}

TEST_F(DrawingTest, SendsOnlyTheCellsThatChangedAndHoldsTheDisplayWhenAsked) {
  call("DEVPOS", {3, 3});
  call("DEVOUT", {"abc"});
  EXPECT_EQ(console.cells_sent(), 3);
  call("DEVPOS", {3, 3});
  call("DEVOUT", {"abd"});
  // The count is for the latest output, not a running total: "abd" over "abc" differs in one cell.
  EXPECT_EQ(console.cells_sent(), 1);

  const int presents = console.presents();
  call("DISPBEGIN");
  call("DISPBEGIN");
  call("DEVOUT", {"held"});
  call("DISPEND");
  // The holds are nested, so the first DISPEND leaves one open and nothing is shown yet.
  EXPECT_EQ(number("DISPCOUNT"), 1);
  EXPECT_EQ(console.presents(), presents);
  EXPECT_EQ(console.row_text(3), "   abd");
  call("DISPEND");
  EXPECT_EQ(console.row_text(3), "   abdheld");
  // The held changes arrive together, in a single update.
  EXPECT_EQ(console.presents(), presents + 1);
}

TEST_F(DrawingTest, CursorShapeAndPositionReachTheConsole) {
  // SETCURSOR returns the shape set before, so the calls give 1, then 0, then 2.
  EXPECT_EQ(number("SETCURSOR", {0}), 1);
  EXPECT_EQ(number("SETCURSOR", {2}), 0);
  EXPECT_EQ(number("SETCURSOR"), 2);
  EXPECT_EQ(number("SETCURSOR", {9}), 2);  // not a shape: nothing changes
  call("SETPOS", {7, 12});
  EXPECT_EQ(console.cursor().row, 7);
  EXPECT_EQ(console.cursor().col, 12);
  EXPECT_EQ(console.cursor().shape, CursorShape::Insert);
}

using ConsoleOutputTest = ScreenTest;

TEST_F(ConsoleOutputTest, QoutWritesLinesAndScrollsAtTheBottom) {
  auto& small = use_test_console(3, 10);
  // QQOUT writes where the cursor is, with a blank between its values, while QOUT starts a new
  // line first.
  call("QQOUT", {"one", true});
  // Ten columns hold "line two i", and the remaining "s long" wraps on to the next row.
  call("QOUT", {"line two is long"});
  EXPECT_EQ(small.text(), "one .T.\nline two i\ns long");
  // The cursor is on the last row, so the new line pushes "one .T." off the top.
  call("QOUT", {Value()});
  EXPECT_EQ(small.text(), "line two i\ns long\nNIL");
  EXPECT_EQ(number("ROW"), 2);
}

TEST_F(ConsoleOutputTest, WithoutATerminalOutputGoesToStandardOutput) {
  auto& pipe = use_test_console(25, 80, false);
  call("QOUT", {"Baze de date parcurse:", Value::number(3, 10, 0)});
  call("QQOUT", {Date::from_ymd(2026, 3, 9), 2});
  // The width of 10 puts nine blanks before the 3, and the separator adds a tenth. The date
  // follows with nothing between, because QQOUT begins no new line.
  EXPECT_EQ(pipe.output(), "\nBaze de date parcurse:          309/03/2026          2");
  EXPECT_EQ(number("MAXROW"), 24);
  EXPECT_EQ(number("MAXCOL"), 79);
}

// Watches what a console is given when it closes.
struct ClosingWatch : TestConsole {
  // The list is not owned. It is written to when the console closes, so it has to outlive the
  // runtime.
  std::vector<std::string>* closings;
  void close(std::string_view text) override { closings->emplace_back(text); }
};

// Installs the watching console on the current screen, so a Runtime must already exist.
void watch_closing(std::vector<std::string>& closings) {
  auto watch = std::make_unique<ClosingWatch>();
  // The pointer is set before the move below, after which watch is empty and the screen owns the
  // console.
  watch->closings = &closings;
  screen().use_console(std::move(watch));
}

TEST(ConsoleOutputEnd, TheLastOutputIsHandedToTheConsoleAtTheEnd) {
  // Declared outside the block because the console closes when the Runtime is destroyed at the end
  // of it, and writes to this list then.
  std::vector<std::string> closings;
  {
    Runtime runtime;
    watch_closing(closings);
    call_function("QOUT", {"EROARE: Fisier absent..."});
    call_function("QOUT", {"Called from MAIN(12)"});
  }
  // Both lines arrive in one call, and the line break that QOUT puts before its first line is not
  // part of the text.
  EXPECT_EQ(closings, (std::vector<std::string>{"EROARE: Fisier absent...\nCalled from MAIN(12)"}));
}

TEST(ConsoleOutputEnd, ClosingEarlyGivesTheTerminalBackOnce) {
  std::vector<std::string> closings;
  {
    Runtime runtime;
    watch_closing(closings);
    call_function("QOUT", {"Bye"});
    screen().close();  // before a fatal error's report goes to the error stream
    EXPECT_EQ(closings.size(), 1u);
  }
  // The end of the runtime has passed by now and has added no second closing.
  EXPECT_EQ(closings, (std::vector<std::string>{"Bye"}));
}

using DeviceTest = ScreenTest;

TEST_F(DeviceTest, PrinterRowAndColumnAreLogicalAndMovesSendOnlyWhatGetsThere) {
  // Sets the logical position; the moves below are reckoned from row 5, column 10.
  call("SETPRC", {5, 10});
  EXPECT_EQ(number("PROW"), 5);
  EXPECT_EQ(number("PCOL"), 10);

  std::string printed;
  // The function refers to the local string, so nothing may print once the test body has ended.
  device().printer_output = [&](std::string_view bytes) { printed += bytes; };
  device().set_to_printer(true);
  call("DEVPOS", {6, 2});
  // From row 5 to row 6 takes one line break, which also returns to column 0, and then two blanks
  // reach column 2.
  EXPECT_EQ(printed, "\r\n  ");
  call("DEVOUT", {"ab"});
  call("DEVPOS", {6, 1});
  // After "ab" the column is 4, and a printer cannot step left, so a carriage return and one blank
  // lead to column 1.
  EXPECT_EQ(printed, "\r\n  ab\r ");
  call("DEVPOS", {1, 0});
  // Row 1 lies above row 6, so a form feed starts a new page at row 0 and one line break goes down
  // to row 1.
  EXPECT_EQ(printed, "\r\n  ab\r \f\r\n");
  EXPECT_EQ(number("PROW"), 1);
  EXPECT_EQ(number("PCOL"), 0);
  EXPECT_EQ(console.text(), "");  // nothing reached the screen
}

TEST_F(DeviceTest, PrintingWithoutAPrintTargetIsAPrinterError) {
  // The device is switched to the printer while no printer_output has been set.
  device().set_to_printer(true);
  try {
    call("DEVOUT", {"x"});
    // Reached only when the call throws nothing, so that a missing error fails the test.
    FAIL() << "no error";
  } catch (const UnhandledError& e) {
    EXPECT_EQ(e.info.code, ErrorCode::Print);
    EXPECT_TRUE(e.info.can_retry);
  }
}

}  // namespace
}  // namespace xb
