/*
 * Plays keys into the demo recorder and checks what it holds in memory and what it leaves on disk.
 * A test usually writes DEMO.DBF, starts the application, which opens the recorder, and then runs
 * Q_DEMOSCREEN with 'E' to edit, 'C' to close or 'O' to open again. Keys and answers are queued
 * before the script that reads them. Edited screens live in a swap table in TMP and reach DEMO.DBF
 * only on saving, so the tests look at the recorder's state, the swap files and the stored table
 * separately.
 */
#include "tools/demo_recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/company_fixture.hpp"
#include "base/quit.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "script/script_interpreter.hpp"
#include "script/script_state.hpp"
#include "ui/keys.hpp"

namespace qkit {
namespace {

using testing::CatalogueRow;
using testing::CompanyTest;
using testing::Ended;
using testing::FieldShape;
using testing::Row;
using xb::Value;

// The number of cells on a screen; a saved screen has two bytes for each, the character and then
// its colour.
constexpr int kCells = demo::kScreenRows * demo::kScreenCols;
constexpr char kPlain = '\x07';
/// The colour of the text window's frame.
constexpr char kFrameColour = '\x0B';

/// A whole screen of one character, as the screen driver saves it.
std::string screen_of(char c) {
  std::string screen;
  // The braces make a string of exactly these two characters; with parentheses, c would be taken
  // as a repeat count.
  for (int i = 0; i < kCells; ++i) screen += std::string{c, kPlain};
  return screen;
}

/// The characters of a row of a saved screen.
std::string row_of(const std::string& screen, int row) {
  // Steps over the colour bytes: column 3 of row 18 is at 18 * kRowBytes + 6. With at(), a screen
  // that is too short throws instead of being read past its end.
  std::string text;
  for (int col = 0; col < demo::kScreenCols; ++col)
    text += screen.at(static_cast<std::size_t>(row) * demo::kRowBytes + 2 * static_cast<std::size_t>(col));
  return text;
}

// The order matters: the tests read SCR as field 4, and the recorder is expected to refuse a table
// whose fields are in another order.
const std::vector<FieldShape> kDemoFields{{"C_ROW", "N", 2}, {"C_COL", "N", 2}, {"C_TYPE", "N", 1}, {"SCR", "M", 10}};

// The cursor place 3, 4 is checked again after a save and a reopening.
Row screen_row(char c) {
  return {{"C_ROW", Value(3)}, {"C_COL", Value(4)}, {"C_TYPE", Value(1)}, {"SCR", Value(screen_of(c))}};
}

// Prepares a company whose catalogue names the DEMO table but does not create the table, so that a
// test can choose its records and fields before begin().
class DemoRecorderTest : public CompanyTest {
 protected:
  DemoRecorderTest() {
    make_company();
    // The keys typed ahead are the dialogs', not a request to break the script off.
    script_state().escape_enabled = false;
    std::vector<CatalogueRow> catalogue = standard_catalogue();
    catalogue.push_back({"demo", "DEMO", "", "Ecrane demonstrative"});
    write_catalogue(catalogue);
  }
  // Runs before the base class is torn down, so the tables are closed while their folder still
  // exists; an open file can keep a folder from being removed on some systems.
  ~DemoRecorderTest() override { runtime.tables().close_all(); }

  void make_demo(const std::vector<Row>& rows, const std::vector<FieldShape>& fields = kDemoFields) {
    make_table("DEMO", fields, rows);
  }

  /// Runs the editor over the keys typed.
  void edit(std::initializer_list<int> keys) {
    // Keys a test queued earlier are read before these. The lists end with Esc, which leaves the
    // editor.
    console.keys(keys);
    run("Q_DEMOSCREEN(NIL, 'E')");
  }

  void run(const std::string& line) {
    Value code;
    EXPECT_TRUE(PRG_EXEC({line + "\r\n"}, xb::Out<std::string>(&code))) << line;
  }

  /// The first character of each screen stored in DEMO.DBF, read after the recorder closed.
  std::string stored_screens() {
    // Gives one letter for each record, in record order, so three screens of A, B and C read
    // "ABC". Character 0 of the field is the first cell's character, not its colour.
    std::string firsts;
    call("DBUSEAREA", {Value(true), Value(), Value(folder.file("DEMO.DBF")), Value("check")});
    for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) firsts += call("FIELDGET", {Value(4)}).text().at(0);
    call("DBCLOSEAREA");
    return firsts;
  }

  /// The files of the folder whose names begin with `prefix`, sorted.
  static std::vector<std::string> files_named(const std::filesystem::path& where, const std::string& prefix) {
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(where)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  /// The swap tables and their memo files in the temporary folder.
  std::vector<std::string> swap_files() const { return files_named(folder.path() / "TMP", "D"); }

  static demo::Recorder& recorder() { return demo::recorder(); }
};

TEST_F(DemoRecorderTest, ScreensMovedThroughTheBufferAreSavedInTheNewOrderAndOpenedAgain) {
  make_demo({screen_row('A'), screen_row('B'), screen_row('C')});
  begin();
  ASSERT_EQ(recorder().screens.size(), 3u);
  EXPECT_EQ(recorder().position, 3u) << "the last screen is current";
  // A copy, because the recorder is closed by the time the message below needs the name.
  const std::string swap = recorder().swap_file;
  EXPECT_EQ(swap_files().size(), 2u) << "the swap table and its memo file";

  // A to the buffer, then in after C: B C A. Space and Enter step on while the text window
  // is hidden.
  edit({key::Home, key::CtrlDel, key::Space, key::Enter, key::AltIns, xb::key::alt('w'), key::Esc});
  // Taking A out left two screens, and putting it in again makes three, with A current. Alt-W has
  // saved them, so closing asks nothing and no answer is queued for it.
  EXPECT_EQ(recorder().screens.size(), 3u);
  EXPECT_FALSE(recorder().unsaved);
  EXPECT_EQ(row_of(recorder().current.screen, 0), std::string(80, 'A'));

  run("Q_DEMOSCREEN(NIL, 'C')");
  EXPECT_FALSE(recorder().demo_file);
  EXPECT_EQ(stored_screens(), "BCA");
  EXPECT_EQ(files_named(folder.path(), "DEMO"), (std::vector<std::string>{"DEMO.DBF", "DEMO.DBT"}))
      << "the new table was renamed over the old one, with its memo file";
  EXPECT_TRUE(swap_files().empty()) << swap;

  run("Q_DEMOSCREEN(NIL, 'O')");
  // Opening makes the last screen current, so Ctrl-Home is needed to reach the first, which is now
  // B.
  edit({key::CtrlHome, key::Esc});
  EXPECT_EQ(row_of(recorder().current.screen, 0), std::string(80, 'B'));
  EXPECT_EQ(recorder().current.row, 3);
  EXPECT_EQ(recorder().current.col, 4);
}

TEST_F(DemoRecorderTest, ATextWindowPastedLivesInTheSwapTableUntilItIsSaved) {
  make_demo({screen_row('A')});
  begin();
  // Shown, the text window takes the blank as a character.
  edit({key::AltT, 'S', 'a', 'l', key::Space, 'u', 't', key::Home, key::Del, xb::key::alt('l'), key::Esc});
  ASSERT_EQ(recorder().screens.size(), 1u);
  // The changed screen is now read from the swap area; the record in the demo table is still the
  // old one.
  EXPECT_EQ(recorder().screens[0].area, recorder().swap_area);
  EXPECT_TRUE(recorder().unsaved);
  // The window's frame is at row 17 and column 3, so its first text row is 18. The eight
  // characters are the left border and seven cells of text: "Salut" typed with a blank before the
  // u, less the S that Home and Del removed.
  const std::string pasted = row_of(recorder().current.screen, 18);
  EXPECT_EQ(pasted.substr(3, 8),
            "\xB3"
            "al ut  ");
  EXPECT_EQ(row_of(recorder().current.screen, 17).substr(3, 2), "\xDA\xC4");
  // A row outside the window keeps the screen's own characters.
  EXPECT_EQ(row_of(recorder().current.screen, 5), std::string(80, 'A'));

  // Read back from the screen, the window holds the pasted text.
  edit({key::AltT, xb::key::alt('f'), key::Enter, key::Esc});
  EXPECT_TRUE(recorder().text.shown);
  // The blanks that fill the row up to the border are not taken into the line.
  EXPECT_EQ(recorder().text.lines[0], "al ut");
  EXPECT_EQ(recorder().text.top, 17);
  EXPECT_EQ(recorder().text.right, 76);

  // Closing asks whether to save; the stored record changes only then.
  console.type("d").key(key::Enter);
  run("Q_DEMOSCREEN(NIL, 'C')");
  call("DBUSEAREA", {Value(true), Value(), Value(folder.file("DEMO.DBF")), Value("check")});
  // Column 3 is the border, so the text begins at column 4.
  EXPECT_EQ(row_of(call("FIELDGET", {Value(4)}).text(), 18).substr(4, 5), "al ut");
  call("DBCLOSEAREA");
}

TEST_F(DemoRecorderTest, TheTextWindowEditsMovesAndSizes) {
  make_demo({screen_row('A')});
  begin();
  struct Case {
    const char* what;
    std::vector<int> keys;  ///< typed after Alt-T shows the window
    std::string line1, line2;
    int row, col;
    int top, bottom, left, right;
  };
  const auto repeat = [](int key, int times) { return std::vector<int>(static_cast<std::size_t>(times), key); };
  const auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // A new window spans rows 17 to 22 and columns 3 to 76, with the cursor at 18, 4. In the first
  // case "ab" ends at column 6, Tab goes to 7 and "c" leaves the cursor at 8. Shift-Tab from
  // column 8 goes back to 7, so x replaces d. Shrinking stops at bottom 19 and right 5, where one
  // inner cell is left. Moving stops at the screen's edges: 30 steps up give top 0, and 10 steps
  // right move only 3, to right 79, with the cursor carried along to 1, 7.
  const Case cases[] = {
      {"tab to the next stop", {'a', 'b', key::Tab, 'c'}, "ab c", "", 18, 8, 17, 22, 3, 76},
      {"shift-tab back", {'a', 'b', 'c', 'd', key::ShiftTab, 'x'}, "abcx", "", 18, 8, 17, 22, 3, 76},
      {"shift-tab to the start", {'a', 'b', key::ShiftTab, 'x'}, "xb", "", 18, 5, 17, 22, 3, 76},
      {"insert mode", {key::Ins, 'x', 'y', key::Home, 'a'}, "axy", "", 18, 5, 17, 22, 3, 76},
      {"overwrite mode", {'x', 'y', key::Home, 'a'}, "ay", "", 18, 5, 17, 22, 3, 76},
      {"enter splits in insert mode",
       {key::Ins, 'a', 'b', 'c', 'd', key::Left, key::Left, key::Enter},
       "ab",
       "cd",
       19,
       4,
       17,
       22,
       3,
       76},
      {"ctrl-y takes the line out",
       {'a', 'b', key::Enter, 'c', 'd', key::Up, key::CtrlY},
       "cd",
       "",
       18,
       4,
       17,
       22,
       3,
       76},
      {"del past the end joins",
       {'a', 'b', key::Enter, 'c', 'd', key::Up, key::End, key::Del},
       "abcd",
       "",
       18,
       6,
       17,
       22,
       3,
       76},
      {"backspace", {'a', 'b', 'c', key::Backspace}, "ab", "", 18, 6, 17, 22, 3, 76},
      {"left from a line start", {'a', 'b', key::Enter, key::Left}, "ab", "", 18, 6, 17, 22, 3, 76},
      {"never smaller than one cell", join(repeat(key::AltUp, 10), repeat(key::AltLeft, 80)), "", "", 18, 4, 17, 19, 3,
       5},
      {"moved up to the edge", join(repeat(key::CtrlUp, 30), repeat(key::CtrlRight, 10)), "", "", 1, 7, 0, 5, 6, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder keeps its text window from one edit to the next, so each case starts from a new
    // one.
    recorder().text = demo::TextWindow{};
    console.key(key::AltT);
    for (int k : c.keys) console.key(k);
    edit({key::Esc});
    const demo::TextWindow& t = recorder().text;
    EXPECT_EQ(t.lines[0], c.line1);
    EXPECT_EQ(t.lines[1], c.line2);
    EXPECT_EQ(t.row, c.row);
    EXPECT_EQ(t.col, c.col);
    // Comparing the four sides as one list shows them all when one of them differs.
    EXPECT_EQ(std::vector<int>({t.top, t.bottom, t.left, t.right}),
              std::vector<int>({c.top, c.bottom, c.left, c.right}));
  }
}

TEST_F(DemoRecorderTest, ReadingTheTextWindowFromTheScreenGoesFromBoxToBox) {
  std::string screen = screen_of(' ');
  const auto put = [&](int row, int col, char c, char colour = kPlain) {
    const std::size_t at = static_cast<std::size_t>(row) * demo::kRowBytes + 2 * static_cast<std::size_t>(col);
    screen.at(at) = c;
    screen.at(at + 1) = colour;
  };
  // A frame from (top, left) to (bottom, right) in the text window's colour, with `text` on
  // its first inner row.
  const auto box = [&](int top, int left, int bottom, int right, const std::string& text) {
    // Frame cells carry the frame colour while the text inside has the plain one, so the box looks
    // like a text window drawn by the recorder.
    const auto frame = [&](int row, int col, char c) { put(row, col, c, kFrameColour); };
    for (int col = left + 1; col < right; ++col) {
      frame(top, col, '\xC4');
      frame(bottom, col, '\xC4');
    }
    for (int row = top + 1; row < bottom; ++row) {
      frame(row, left, '\xB3');
      frame(row, right, '\xB3');
    }
    // The corners come last and have characters of their own; the loops above leave them out.
    frame(top, left, '\xDA');
    frame(top, right, '\xBF');
    frame(bottom, right, '\xD9');
    frame(bottom, left, '\xC0');
    for (std::size_t i = 0; i < text.size(); ++i) put(top + 1, left + 1 + static_cast<int>(i), text[i]);
  };
  // The boxes share no row or column, so a wrong side in the result shows which box it was taken
  // from.
  box(2, 10, 4, 20, "one");
  box(8, 30, 11, 45, "two");
  make_demo({{{"C_ROW", Value(3)}, {"C_COL", Value(4)}, {"C_TYPE", Value(1)}, {"SCR", Value(screen)}}});
  begin();
  struct Case {
    const char* what;
    std::vector<int> keys;  ///< typed after Alt-F
    std::string line;
    int top, left, bottom, right;
  };
  // Alt-F begins at the upper box and Tab goes on to the next; with two boxes, a second Tab comes
  // round to the first.
  const Case cases[] = {
      {"the first box", {key::Enter}, "one", 2, 10, 4, 20},
      {"tab to the next box", {key::Tab, key::Enter}, "two", 8, 30, 11, 45},
      {"round to the top", {key::Tab, key::Tab, key::Enter}, "one", 2, 10, 4, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder().text = demo::TextWindow{};
    console.key(xb::key::alt('f'));
    for (int k : c.keys) console.key(k);
    edit({key::Esc});
    const demo::TextWindow& t = recorder().text;
    EXPECT_TRUE(t.shown);
    EXPECT_EQ(t.lines[0], c.line);
    EXPECT_EQ(t.lines[1], "");
    EXPECT_EQ(std::vector<int>({t.top, t.left, t.bottom, t.right}),
              std::vector<int>({c.top, c.left, c.bottom, c.right}));
    // The cursor goes to the first inner cell, 3, 11 for the first box.
    EXPECT_EQ(std::vector<int>({t.row, t.col}), std::vector<int>({c.top + 1, c.left + 1}));
  }

  // Esc after going to another box gives the window back as it was.
  const demo::TextWindow fresh;
  recorder().text = fresh;
  recorder().text.lines[0] = "kept";
  // The first Esc gives up the search and the second leaves the editor.
  edit({xb::key::alt('f'), key::Tab, key::Esc, key::Esc});
  const demo::TextWindow& t = recorder().text;
  EXPECT_FALSE(t.shown);
  EXPECT_EQ(t.lines[0], "kept");
  EXPECT_EQ(std::vector<int>({t.top, t.left, t.bottom, t.right}),
            std::vector<int>({fresh.top, fresh.left, fresh.bottom, fresh.right}));
}

TEST_F(DemoRecorderTest, AnEmptyTableTakesTheFirstScreenAndTheLastScreenCanBeTakenOut) {
  make_demo({});
  // The block passed as the second argument supplies a screen full of F, which becomes the first
  // screen of the empty table. Nothing has stored it yet, so it counts as unsaved.
  call("Q_BEGIN",
       {Value(base()), Value(xb::make_block([](xb::Args) { return Value(screen_of('F')); })), Value(false), Value()});
  ASSERT_EQ(recorder().screens.size(), 1u);
  EXPECT_TRUE(recorder().unsaved);
  edit({key::CtrlDel, key::Esc});
  EXPECT_TRUE(recorder().screens.empty());
  // Positions count from 1, so 0 stands for no current screen.
  EXPECT_EQ(recorder().position, 0u);
  EXPECT_EQ(recorder().current.shape, 0) << "the empty screen hides the cursor";
  // The screen taken out is still in the buffer.
  EXPECT_EQ(row_of(recorder().buffer.screen, 0), std::string(80, 'F'));
}

TEST_F(DemoRecorderTest, OpeningAgainClosesTheEarlierRecorderAndRemovesItsSwapTable) {
  make_demo({screen_row('A')});
  begin();
  // Copied, since opening again replaces the recorder's own name.
  const std::string first = recorder().swap_file;
  clock->advance(1);
  run("Q_DEMOSCREEN(NIL, 'O')");
  EXPECT_NE(recorder().swap_file, first);
  const std::vector<std::string> swaps = swap_files();
  ASSERT_EQ(swaps.size(), 2u);
  // Cutting four characters takes off the extension, so the table and its memo file are both
  // matched by their base name. The recorder's name is put in upper case first, and find allows
  // for a folder before it.
  for (const std::string& name : swaps)
    EXPECT_NE(xb::ascii_upper(recorder().swap_file).find(name.substr(0, name.size() - 4)), std::string::npos)
        << "only the new swap table is left: " << name;
}

TEST_F(DemoRecorderTest, TheEndOfTheProgramAsksAboutUnsavedScreensAndRemovesTheSwapTable) {
  make_demo({screen_row('A'), screen_row('B')});
  begin();
  // B, the last screen, is current and is taken out, which leaves a change to ask about.
  edit({key::CtrlDel, key::Esc});
  ASSERT_TRUE(recorder().unsaved);
  // The answer no is queued before Q_END puts the question.
  console.type("n").key(key::Enter);
  const Ended ended = testing::run_to_end([] { Q_END(Level::Normal); });
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_TRUE(console.script_used_up()) << "the question took the answer";
  EXPECT_FALSE(recorder().demo_file);
  EXPECT_TRUE(swap_files().empty());
  EXPECT_EQ(stored_screens(), "AB") << "declined, the stored screens stay as they were";
}

TEST_F(DemoRecorderTest, AFailureEndsTheProgramAtLevelOne) {
  // The same four fields with the same types and lengths, only SCR and C_TYPE changed round, so it
  // is the order alone that is refused.
  make_demo({}, {{"C_ROW", "N", 2}, {"C_COL", "N", 2}, {"SCR", "M", 10}, {"C_TYPE", "N", 1}});
  const Ended ended = begin_to_end();
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.message, "EROARE: ATENTIE! Structura fisierului demo este necorespunzatoare !");
}

TEST_F(DemoRecorderTest, WithoutADemoTableNothingHappens) {
  // Writes the catalogue again without the row for the demo table that the constructor added.
  write_catalogue(standard_catalogue());
  begin();
  EXPECT_FALSE(recorder().demo_file);
  // The key serves as a probe: had the editor run, it would have taken the x before INKEY.
  console.key('x');
  run("Q_DEMOSCREEN(NIL, 'E')");
  EXPECT_EQ(call("INKEY", {Value(0)}).num(), 'x') << "the editor did not read the key";
}

}  // namespace
}  // namespace qkit
