#include "viewers/text_view.hpp"

#include <gtest/gtest.h>

#include "runtime/os/platform.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/screen/keys.hpp"
#include "script/gcmd_fixture.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"
#include "viewers/view_file.hpp"

namespace qkit {
namespace {

using xb::Value;
namespace key = xb::key;

// The viewer over a 25 by 80 screen: a frame from row 1 to row 23 with a title, so that the
// text starts on row 4 and has 19 rows.
constexpr int kFirstTextRow = 4;
constexpr int kTextRows = 19;
/// The key that the tests use to look at the screen while the viewer runs.
constexpr int kLook = key::F2;

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "Linia %03d\r\n", i);
    text += line;
  }
  return text;
}

class TextViewTest : public testing::UiTest {
 protected:
  TextViewTest() {
    load_palettes();
    Q_SETGLOBALKEY(new_key(kLook, "", xb::make_block([this](xb::Args) {
                             looks.push_back(look_at());
                             if (on_look) on_look();
                             return Value(true);
                           })));
  }

  struct Look {
    std::vector<std::string> text;  ///< the text rows, without the frame
    std::string title_row;
    xb::Cursor cursor;
  };

  Look look_at() const {
    Look shown;
    for (int r = kFirstTextRow; r < kFirstTextRow + kTextRows; ++r) {
      std::string row_text = row(r);
      shown.text.push_back(row_text.size() > 2 ? row_text.substr(1, row_text.size() - 2) : "");
    }
    shown.title_row = row(2);
    shown.cursor = console.cursor();
    return shown;
  }
  static std::string first_word(const std::string& row_text) {
    const auto end = row_text.find("   ");
    return row_text.substr(0, end);
  }

  bool view(const std::string& file, const std::string& mode = "") {
    return Q_VIEWFILE(xb::TextOrEmpty{folder.file(file)}, Value("Jurnal"), 120, 60, xb::TextOrEmpty{mode});
  }

  std::vector<Look> looks;
  std::function<void()> on_look;
};

TEST_F(TextViewTest, PagesAndJumpsThroughTheFile) {
  folder.write("jurnal.txt", numbered_lines(100));
  console.key(kLook).key(key::PgDn).key(kLook).key(key::CtrlPgDn).key(kLook).key(key::CtrlPgUp).key(kLook);
  console.keys({key::Down, key::Down, kLook, key::Up, kLook, key::Esc});
  EXPECT_FALSE(view("jurnal.txt"));
  ASSERT_EQ(looks.size(), 6u);
  EXPECT_EQ(first_word(looks[0].text[0]), "Linia 001");
  EXPECT_EQ(first_word(looks[0].text[18]), "Linia 019");
  // A page down puts the old last line on top.
  EXPECT_EQ(first_word(looks[1].text[0]), "Linia 019");
  // The end: the last line with one empty row below it, the cursor on it.
  EXPECT_EQ(first_word(looks[2].text[0]), "Linia 083");
  EXPECT_EQ(first_word(looks[2].text[17]), "Linia 100");
  EXPECT_EQ(looks[2].text[18].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(looks[2].cursor.row, kFirstTextRow + 17);
  // Line 100 on pages of 60 lines: page 2, line 40.
  EXPECT_NE(looks[2].title_row.find("Pag:2"), std::string::npos) << looks[2].title_row;
  EXPECT_NE(looks[2].title_row.find("Lin:40"), std::string::npos) << looks[2].title_row;
  EXPECT_EQ(first_word(looks[3].text[0]), "Linia 001");
  // Down and Up move the text while the window is full.
  EXPECT_EQ(first_word(looks[4].text[0]), "Linia 003");
  EXPECT_EQ(first_word(looks[5].text[0]), "Linia 002");
}

TEST_F(TextViewTest, EnterEndsWithTrueAndAnEmptyFileRefusesMoves) {
  folder.write("gol.txt", "");
  console.keys({key::Down, key::PgDn, key::Enter});
  EXPECT_TRUE(view("gol.txt"));
  EXPECT_EQ(console.tones().size(), 2u);
}

TEST_F(TextViewTest, ALongLineIsCutAtTheMaximumWidthAndEndFindsItsEnd) {
  const std::string long_line = std::string(100, 'a') + std::string(100, 'b') + std::string(100, 'c');
  folder.write("lung.txt", long_line + "\r\nurmatoarea\r\n");
  // Right until refused: the text slides, then the cursor walks to column 120.
  for (int i = 0; i < 130; ++i) console.key(key::Right);
  console.key(kLook).key(key::Home).key(key::End).key(kLook).key(key::Esc);
  view("lung.txt");
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[0].text[0].substr(0, 78), long_line.substr(42, 78));
  EXPECT_NE(looks[0].title_row.find("Col:120"), std::string::npos) << looks[0].title_row;
  // The next line is shorter than the part slid out of view.
  EXPECT_EQ(looks[0].text[1].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(looks[1].text[0].substr(0, 77), long_line.substr(43, 77));
  EXPECT_NE(looks[1].title_row.find("Col:120"), std::string::npos) << looks[1].title_row;
}

TEST_F(TextViewTest, AChangedFileIsOpenedAgainFromItsFirstLine) {
  if (xb::os::is_windows) GTEST_SKIP() << "Windows lets nobody replace a file that the viewer holds open";
  folder.write("jurnal.txt", numbered_lines(50));
  const std::filesystem::path path = folder.path() / "jurnal.txt";
  on_look = [&] {
    if (looks.size() != 1) return;
    // Another station writes a new file in the old one's place, with another time.
    folder.write("nou.txt", "Alt continut\r\n" + numbered_lines(3));
    std::filesystem::rename(folder.path() / "nou.txt", path);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  };
  console.key(key::PgDn).key(kLook).key(key::Down).key('x').key(kLook).key(key::Esc);
  view("jurnal.txt");
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(first_word(looks[0].text[0]), "Linia 019");
  EXPECT_EQ(first_word(looks[1].text[0]), "Alt continut");
  EXPECT_EQ(first_word(looks[1].text[3]), "Linia 003");
}

TEST_F(TextViewTest, FreezingKeepsTheRowsAndColumnsAboveAndLeftOfTheCursor) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "L" + std::to_string(100 + i) + " abcdefghij\r\n";
  folder.write("tabel.txt", text);
  // The cursor to row 3, column 5, then freeze and scroll down twice.
  console.keys({key::CtrlDown, key::CtrlDown, key::CtrlRight, key::CtrlRight, key::CtrlRight, key::CtrlRight});
  console.keys({key::CtrlHome, key::PgDn, kLook, key::CtrlPgUp, kLook, key::CtrlHome, kLook, key::Esc});
  view("tabel.txt");
  ASSERT_EQ(looks.size(), 3u);
  // Two frozen rows stay on top; the scrolled rows keep the first four columns.
  EXPECT_EQ(first_word(looks[0].text[0]), "L101 abcdefghij");
  EXPECT_EQ(first_word(looks[0].text[1]), "L102 abcdefghij");
  EXPECT_EQ(first_word(looks[0].text[2]), "L119 abcdefghij");
  EXPECT_EQ(first_word(looks[1].text[2]), "L103 abcdefghij");
  EXPECT_EQ(looks[1].cursor.row, kFirstTextRow + 2);
  EXPECT_EQ(looks[1].cursor.col, 1 + 4);
  EXPECT_EQ(first_word(looks[2].text[0]), "L101 abcdefghij");
  EXPECT_EQ(first_word(looks[2].text[2]), "L103 abcdefghij");
}

TEST_F(TextViewTest, AltVRunsTheViewScriptWithTheViewedFileInAPrivateX1) {
  runtime.variables.declare_public("Q_APPLCODE", Value("t"));
  runtime.variables.declare_public("seen", Value(false));
  // The first RUND belongs to another application; the second one is this one's.
  testing::make_command_table(
      folder, {{"RUND", "Alta", "seen := 'alta'", true, "M"}, {"RUND", "Vizualizare", "seen := X_1", true, "t"}});
  folder.write("vazut.txt", numbered_lines(3));
  // The script's Esc poll would take the Esc meant for the viewer.
  xb::call_function("GCMD_ESC", {Value(false)});
  console.keys({key::AltV, key::Esc});
  EXPECT_FALSE(view("vazut.txt", "V"));
  EXPECT_EQ(runtime.variables.find("seen")->text(), folder.file("vazut.txt"));
  EXPECT_FALSE(runtime.variables.find("X_1"));
  EXPECT_TRUE(console.tones().empty());
}

TEST_F(TextViewTest, WithoutAViewScriptForThisApplicationAltVIsRefused) {
  runtime.variables.declare_public("Q_APPLCODE", Value("t"));
  runtime.variables.declare_public("seen", Value(false));
  testing::make_command_table(folder,
                              {{"RUND", "Alta", "seen := .T.", true, "MX"}, {"RUND", "Inchisa", "seen := .T.", false}});
  folder.write("vazut.txt", numbered_lines(3));
  console.keys({key::AltV, key::Esc});
  view("vazut.txt", "V");
  EXPECT_FALSE(runtime.variables.find("seen")->logical());
  EXPECT_EQ(console.tones().size(), 1u);
}

/// Numbered lines with some of them replaced.
std::string lines_with(int count, const std::vector<std::pair<int, std::string>>& replaced) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "Linia %03d", i);
    std::string shown = line;
    for (const auto& [number, replacement] : replaced)
      if (number == i) shown = replacement;
    text += shown + "\r\n";
  }
  return text;
}

TEST_F(TextViewTest, CtrlQFindsTheTextOnALaterPageMarksItAndFindsTheNextOne) {
  folder.write("jurnal.txt", lines_with(100, {{50, "Linia 050 xAbx"}, {80, "Linia 080 ab"}}));
  std::vector<xb::Attribute> found_cells;
  on_look = [&] {
    if (looks.size() != 2) return;
    for (int c = 11; c <= 14; ++c) found_cells.push_back(attribute_at(kFirstTextRow, c));
  };
  const int kWarningHertz = 300;
  console.key(key::CtrlQ).type("ab").key(key::Enter).key(kLook);
  console.key(key::CtrlQ).key(key::Enter).key(kLook);
  // A blank text finds nothing: the warning waits for a key, and the view stays.
  console.key(key::CtrlQ).key(key::CtrlY).key(key::Enter).key('z').key(kLook).key(key::Esc);
  view("jurnal.txt");
  ASSERT_EQ(looks.size(), 3u);
  // Line 50 came to the cursor row, its "Ab" marked, the cursor just after it.
  EXPECT_EQ(looks[0].text[0].substr(0, 14), "Linia 050 xAbx");
  EXPECT_EQ(looks[0].cursor.row, kFirstTextRow);
  EXPECT_EQ(looks[0].cursor.col, 1 + 13);
  EXPECT_NE(looks[0].title_row.find("Lin:50"), std::string::npos) << looks[0].title_row;
  // A second search goes on after the cursor, past the screen again.
  EXPECT_EQ(looks[1].text[0].substr(0, 12), "Linia 080 ab");
  EXPECT_EQ(first_word(looks[1].text[1]), "Linia 081");
  EXPECT_EQ(looks[1].cursor.col, 1 + 12);
  EXPECT_EQ(found_cells,
            (std::vector<xb::Attribute>{testing::kSelected, testing::kSelected, testing::kNormal, testing::kNormal}));
  EXPECT_EQ(looks[2].text[0].substr(0, 12), "Linia 080 ab");
  int warnings = 0;
  for (const auto& [hertz, seconds] : console.tones())
    if (hertz == kWarningHertz) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(TextViewTest, AMatchOnTheScreenMovesOnlyTheCursorAndTheMarkGoesWithTheNextKey) {
  folder.write("scurt.txt", lines_with(10, {{4, "Linia 004 cauta"}}));
  std::vector<xb::Attribute> marked;
  on_look = [&] { marked.push_back(attribute_at(kFirstTextRow + 3, 11)); };
  // The operations popup offers the search first.
  Q_MPRESENT(Value(true));
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Right, 10, 10);
  console.key(key::Enter).type("CAUTA").key(key::Enter).key(kLook).key(key::Down).key(kLook).key(key::Esc);
  view("scurt.txt");
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(first_word(looks[0].text[0]), "Linia 001");
  EXPECT_EQ(looks[0].cursor.row, kFirstTextRow + 3);
  EXPECT_EQ(looks[0].cursor.col, 1 + 15);
  EXPECT_EQ(marked, (std::vector<xb::Attribute>{testing::kSelected, testing::kNormal}));
}

TEST_F(TextViewTest, DraggingPastTheBottomScrollsAStepEachPoll) {
  folder.write("jurnal.txt", numbered_lines(100));
  Q_MPRESENT(Value(true));
  // A press on the text, then the mouse on the bottom frame for 0.2 s with the button held:
  // the move and the polls every 0.05 s each scroll one line.
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, kFirstTextRow + 2, 10).after(0.5);
  console.mouse(xb::MouseAction::Move, xb::MouseButton::Left, kFirstTextRow + kTextRows, 10);
  console.after(0.2).mouse(xb::MouseAction::Release, xb::MouseButton::Left, kFirstTextRow + kTextRows, 10);
  console.after(0.5).key(kLook).key(key::Esc);
  view("jurnal.txt");
  ASSERT_EQ(looks.size(), 1u);
  const int first = std::stoi(first_word(looks[0].text[0]).substr(6));
  EXPECT_GE(first, 4);
  EXPECT_LE(first, 7);
}

TEST_F(TextViewTest, DraggingInsideTheTextTakesTheCursorAlong) {
  folder.write("jurnal.txt", numbered_lines(100));
  Q_MPRESENT(Value(true));
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, kFirstTextRow + 2, 10).after(0.5);
  console.mouse(xb::MouseAction::Move, xb::MouseButton::Left, kFirstTextRow + 7, 20);
  console.mouse(xb::MouseAction::Release, xb::MouseButton::Left, kFirstTextRow + 7, 20);
  console.after(0.5).key(kLook).key(key::Esc);
  view("jurnal.txt");
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(first_word(looks[0].text[0]), "Linia 001");
  EXPECT_EQ(looks[0].cursor.row, kFirstTextRow + 7);
  EXPECT_EQ(looks[0].cursor.col, 20);
}

TEST_F(TextViewTest, AnExitKeyThatActivatedTheWindowIsReadAgainWithoutRunningItsAction) {
  folder.write("jurnal.txt", numbered_lines(10));
  Q_MPRESENT(Value(true));
  int ran = 0;
  Window w(Q_NEWTEXTWINDOW(xb::TextOrEmpty{"O"}, Value(1), Value(0), Value(23), Value(79), Value("Jurnal"),
                           Value("FILE"), Value("file:" + folder.file("jurnal.txt")), Value::array()));
  Q_SETEXITKEY(w, new_key(key::F3, "", xb::make_block([&ran](xb::Args) {
                            ++ran;
                            return Value(true);
                          })));
  Q_BEGWINDOW(w, std::nullopt);
  // The window was brought up by a click on its text while F3 was its last key.
  console.mouse(xb::MouseAction::Move, xb::MouseButton::None, kFirstTextRow + 1, 10).key(key::Esc);
  ASSERT_EQ(Q_INKEY(0.0, std::nullopt), key::MouseMove);
  w.mouse_mark() = "A";
  w.last_key() = key::F3;
  EXPECT_FALSE(RUNFVIEW(w).logical());
  EXPECT_EQ(ran, 0);
  Q_ENDWINDOW(w, std::nullopt);
}

}  // namespace
}  // namespace qkit
