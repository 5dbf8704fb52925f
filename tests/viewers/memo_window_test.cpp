#include "viewers/memo_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/library/settings.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/screen/keys.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"
#include "viewers/box_drawing.hpp"
#include "viewers/file_edit.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

constexpr int kAltB = 304;
constexpr int kAltZ = 300;
constexpr int kCtrlP = 528;

class MemoWindowTest : public UiTest {
 protected:
  MemoWindowTest() { load_palettes(); }

  /// A memo window on rows 1 to 10, columns 0 to 39, titled.
  Window memo(const std::string& mode, const std::string& text, Value wrap = Value(), Value insert = Value(),
              Value page_length = Value()) {
    return Window(Q_NEWMEMO(std::string(), Value(1), Value(0), Value(10), Value(39), Value("Nota"), Value(),
                            Value::array({Value(text)}),
                            Value::array({Value(mode), Value(), wrap, insert, Value(), page_length})));
  }
  static std::string text_of(const Window& w) { return w.items().raw().items()[0].text(); }
  static Value run(const Window& w) { return Q_POPUPWINDOW(w, std::nullopt); }

  std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(MemoWindowTest, EditSavesWithCtrlWAndEscKeepsTheText) {
  console.type("new ").key(key::CtrlW);
  Window w = memo("E", "text");
  EXPECT_EQ(run(w).logical(), true);
  EXPECT_EQ(text_of(w), "new text");

  console.type("lost ").key(key::Esc);
  Window again = memo("E", "text");
  EXPECT_EQ(run(again).logical(), false);
  EXPECT_EQ(text_of(again), "text");

  console.type("first").key(key::Esc);
  Window fresh = memo("A", "old");
  run(fresh);
  EXPECT_EQ(text_of(fresh), "");
}

TEST_F(MemoWindowTest, ViewEndsWithFalseAndLeavesNoKey) {
  for (int exit : {key::CtrlW, key::Esc}) {
    console.key(key::Down).key(exit);
    Window w = memo("V", "one\r\ntwo");
    EXPECT_EQ(run(w).logical(), false);
    EXPECT_EQ(xb::screen().next_key(), 0);
    EXPECT_EQ(text_of(w), "one\r\ntwo");
  }
}

TEST_F(MemoWindowTest, TheKeyHelpOpensAgainOnThePageShownLast) {
  std::vector<std::string> shown;
  Q_SETGLOBALKEY(new_key(key::F12, "", xb::make_block([this, &shown](xb::Args) {
                           std::string screen;
                           for (int r = 0; r <= xb::screen().max_row(); ++r) screen += row(r) + "\n";
                           shown.push_back(screen);
                           return Value();
                         })));
  // The second page of the help menu is chosen; the next Shift-F1 opens on it.
  console.keys({key::ShiftF1, key::Down, key::Enter, key::Esc, key::ShiftF1, key::Enter, key::F12, key::Esc, key::Esc});
  Window w = memo("V", "text");
  run(w);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Taste de navigare"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[0].find("Taste de iesire"), std::string::npos) << shown[0];
  EXPECT_TRUE(console.script_used_up());
}

// With a mouse: the bottom row's buttons fit an 80-column screen, and clicks on them end the
// window as their keys would.
TEST_F(MemoWindowTest, TheBottomRowButtonsFitTheScreenAndAnswerClicks) {
  Q_MPRESENT(Value(true));
  std::string buttons;
  Q_SETGLOBALKEY(new_key(key::F5, "", xb::make_block([this, &buttons](xb::Args) {
                           buttons = row(xb::screen().max_row());
                           return Value();
                         })));
  // A key that clicks the button with the id wanted, wherever the window put it.
  std::string wanted;
  int clicks = 0;
  Q_SETGLOBALKEY(new_key(key::F11, "", xb::make_block([this, &wanted, &clicks](xb::Args) {
                           for (const Value& zone : active_window()->mouse_zones().raw().items()) {
                             const MouseZone z(zone.array_ptr());
                             if (!z.id().get().is_text() || z.id().get().text() != wanted) continue;
                             console.after(0.1).click(z.top(), z.left() + 1).after(1);
                             ++clicks;
                           }
                           return Value();
                         })));
  struct Case {
    std::string mode, button;
    bool result;
    std::string text;
    bool save_button;
  };
  const Case cases[] = {
      {"E", "W", true, "Xone\r\ntwo", true},  // "Salv" saves
      {"E", "x", false, "one\r\ntwo", true},  // "Esc" is no button at 80 columns: the close box
      {"V", "x", false, "one\r\ntwo", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + " " + c.button);
    wanted = c.button == "x" && c.mode == "E" ? "X" : c.button;
    clicks = 0;
    console.key(key::F5);
    if (c.mode == "E") console.type("X");
    console.key(key::F11);
    Window w = memo(c.mode, "one\r\ntwo");
    w.type() = w.type().get() + "X";
    EXPECT_EQ(run(w).logical(), c.result);
    EXPECT_EQ(clicks, 1);
    // The release of the click may stay behind the key that ended the window.
    for (int i = 0; i < 2 && !console.script_used_up(); ++i) xb::screen().inkey(1);
    EXPECT_TRUE(console.script_used_up());
    EXPECT_EQ(text_of(w), c.text);
    // 80 columns: the vertical arrows but not the horizontal ones of "Oriz:".
    EXPECT_NE(buttons.find("Vert:"), std::string::npos) << buttons;
    EXPECT_NE(buttons.find("Oriz:"), std::string::npos) << buttons;
    EXPECT_EQ(buttons.find("<-"), buttons.rfind("<-")) << buttons;
    EXPECT_EQ(buttons.find("Salv") != std::string::npos, c.save_button) << buttons;
    EXPECT_EQ(buttons.find("Esc") != std::string::npos, c.mode == "V") << buttons;
  }
}

TEST_F(MemoWindowTest, NulIsShownAsChr23AndStoredBack) {
  console.key(key::End).key(kAltZ).key(kAltB).key(key::CtrlW);
  Window w = memo("E", std::string("a\0b", 3));
  EXPECT_EQ(run(w).logical(), true);
  EXPECT_EQ(text_of(w), std::string("a\0b\0\x0F", 5));
}

TEST_F(MemoWindowTest, ATextSavedUntouchedComesBackAsItWas) {
  const std::string long_line(60, 'w');
  const std::string texts[] = {
      "",
      "one line",
      "a\r\n\r\n\r\nb\r\n",
      "  blanks before and after   \r\n   \r\n",
      "a paragraph that word wrap \x8D\nbroke in two\r\nnext",
      long_line + " " + long_line + "\r\n" + long_line,
      std::string("nul ") + '\0' +
          " and codes \x0F\x0E\x11\x15"
          "2 \x1B",
      "\x80\xB3\xC4\xDA box and national letters \xA0\xFF",
  };
  for (const std::string& text : texts) {
    console.key(key::CtrlPgDn).key(key::CtrlPgUp).key(key::CtrlW);
    Window w = memo("E", text);
    EXPECT_TRUE(run(w).logical());
    EXPECT_EQ(text_of(w), text) << ::testing::PrintToString(text);
  }
}

TEST_F(MemoWindowTest, LinuxTextsAreStoredWithCrLf) {
  console.key(key::CtrlPgDn).key(key::Enter).type("end").key(key::CtrlW);
  Window w = memo("E", "one\r\ntwo \x8D\nsoft");
  run(w);
  EXPECT_EQ(text_of(w), "one\r\ntwo \x8D\nsoft\r\nend");
}

TEST_F(MemoWindowTest, StatusShowsPageLineColumnAndWrap) {
  // F9 takes a copy of the title row while the window runs.
  std::string title_row;
  const auto with_snapshot = [&](Window w) {
    Q_SETFUNCKEY(w, new_key(key::F9, "", xb::make_block([&](xb::Args) {
                              title_row = row(2);
                              return Value();
                            })));
    return w;
  };
  std::string text;
  for (int i = 1; i <= 70; ++i) text += "line\r\n";
  for (int i = 1; i < 67; ++i) console.key(key::Down);
  console.key(key::Right).after(0.1).key(key::F9).key(key::Esc);
  run(with_snapshot(memo("E", text)));
  EXPECT_NE(title_row.find("Pag:2"), std::string::npos) << title_row;
  EXPECT_NE(title_row.find("Lin:1"), std::string::npos) << title_row;
  EXPECT_NE(title_row.find("Col:2"), std::string::npos) << title_row;
  EXPECT_NE(title_row.find("Glis"), std::string::npos) << title_row;

  // Without word wrap four blanks stand there; Ctrl-P shows "Glis".
  console.after(0.1).key(key::F9).key(key::Esc);
  run(with_snapshot(memo("E", "x", Value(false))));
  EXPECT_EQ(title_row.find("Glis"), std::string::npos) << title_row;
  EXPECT_NE(title_row.find("Col:1"), std::string::npos) << title_row;
  console.after(0.1).key(kCtrlP).after(0.1).key(key::F9).key(key::Esc);
  run(with_snapshot(memo("E", "x", Value(false))));
  EXPECT_NE(title_row.find("Glis"), std::string::npos) << title_row;
}

TEST_F(MemoWindowTest, ClearAsksFirst) {
  console.type("D").key(key::Enter);
  Window w = memo("D", "text");
  EXPECT_TRUE(run(w).is_nil());
  EXPECT_EQ(text_of(w), "");
  console.type("N").key(key::Enter);
  Window kept = memo("D", "text");
  run(kept);
  EXPECT_EQ(text_of(kept), "text");
}

TEST_F(MemoWindowTest, BoxTableLooksUpBothWays) {
  struct Case {
    std::string code;
    int character;
  };
  const Case cases[] = {{"  SS", 218}, {"SSSS", 197}, {"DSDS", 215}, {"S SD", 198}, {"S   ", 179}, {"   D", 205}};
  for (const Case& c : cases) EXPECT_EQ(SCHAR(Value(c.code), Value()).num(), c.character) << c.code;
  EXPECT_EQ(SCHAR(Value("S  D "), Value()).num(), 32);
  EXPECT_EQ(SCHAR(Value("SD  "), Value()).num(), 190);
  // A combination without an entry (single up, double down) is a blank.
  EXPECT_EQ(SCHAR(Value("S D "), Value()).num(), 32);
  EXPECT_EQ(SCHAR(Value(), Value(179)).text(), "S S ");
  EXPECT_EQ(SCHAR(Value(), Value(205)).text(), " D D");
  EXPECT_EQ(SCHAR(Value(), Value(65)).text(), "    ");
  const std::string area = std::string("\xB3\x07", 2) + std::string("A\x07", 2);
  EXPECT_EQ(SNEIGH({area}, 1, 1), "S");
  EXPECT_EQ(SNEIGH({area}, 1, 2), " ");
  EXPECT_EQ(SNEIGH({area}, 2, 3), " ");
}

TEST_F(MemoWindowTest, ArrowsDrawSingleLinesInOverwriteMode) {
  // F2, then Right, Right, Down, Down on a blank area; then Left.
  // One key at a time: the drawing follows an arrow when no other key is waiting.
  for (int k : {key::F2, key::Right, key::Right, key::Down, key::Down, key::Left, key::CtrlW})
    console.after(0.1).key(k);
  Window w = memo("E", "\r\n\r\n\r\n");
  run(w);
  const std::string text = text_of(w);
  EXPECT_EQ(text.substr(0, 3), "\xC4\xC4\xBF") << text;
  EXPECT_EQ(text.substr(5, 3), std::string("  \xB3")) << text;
  EXPECT_EQ(text.substr(10, 3), std::string("  \xD9")) << text;
}

TEST_F(MemoWindowTest, DrawingAcrossLinesJoinsThem) {
  struct Case {
    std::string line;       ///< each of three lines; the drawing runs on the middle one
    std::vector<int> keys;  ///< after Down to the middle line
    std::string drawn;      ///< the middle line afterwards
  };
  const std::string single_and_double = "\xB3 \xB3 \xBA ";
  const Case cases[] = {
      // Single lines: a T-piece at the start, crossings over a single and a double line.
      {single_and_double,
       {key::F2, key::Right, key::Right, key::Right, key::Right, key::Right},
       "\xC3\xC4\xC5\xC4\xD7"},
      // Double from a single vertical line.
      {"\xB3  ", {key::F3, key::Right}, "\xC6"},
  };
  for (const Case& c : cases) {
    console.after(0.1).key(key::Down);
    for (int k : c.keys) console.after(0.1).key(k);
    console.after(0.1).key(key::CtrlW);
    Window w = memo("E", c.line + "\r\n" + c.line + "\r\n" + c.line + "\r\n");
    run(w);
    const std::string text = text_of(w);
    const std::size_t middle = c.line.size() + 2;
    EXPECT_EQ(text.substr(middle, c.drawn.size()), c.drawn) << text;
    EXPECT_EQ(text.substr(0, c.line.size()), c.line) << "the other lines stay";
  }
}

TEST_F(MemoWindowTest, EditFileExpandsTabsAndKeepsAnUntouchedText) {
  const std::string path = folder.file("notes.txt");
  write_file(path, "a\tb\r\nsecond line\r\n");
  console.key(key::CtrlW);
  Q_EDITFILE({path}, Value("Note"), Value(), Value(), {""});
  EXPECT_EQ(read_file(path), "a   b\r\nsecond line\r\n");

  // Esc never writes; a missing file opens empty and a save creates it.
  write_file(path, "keep");
  console.type("x").key(key::Esc);
  Q_EDITFILE({path}, Value("Note"), Value(), Value(), {""});
  EXPECT_EQ(read_file(path), "keep");
  const std::string created = folder.file("new.txt");
  console.type("made").key(key::CtrlW);
  Q_EDITFILE({created}, Value("Note"), Value(), Value(), {""});
  EXPECT_EQ(read_file(created).substr(0, 4), "made");
}

TEST_F(MemoWindowTest, EditFileWritesAtMost60000Characters) {
  const std::string path = folder.file("long.txt");
  // 1200 lines of 48 characters and CR LF, the first one shorter by `shorter`; the edit adds
  // one character to it.
  const auto text = [](std::size_t shorter) {
    std::string t = std::string(48 - shorter, 'a') + "\r\n";
    for (int i = 1; i < 1200; ++i) t += std::string(48, 'a') + "\r\n";
    return t;
  };
  for (const std::size_t shorter : {1u, 0u}) {
    SCOPED_TRACE(shorter);
    const std::string loaded = text(shorter);
    std::string edited = loaded;
    edited.insert(48 - shorter, "x");
    const bool fits = edited.size() <= 60000;
    EXPECT_EQ(fits, shorter == 1);
    write_file(path, loaded);
    console.key(key::End).type("x").key(key::CtrlW);
    if (!fits) console.after(0.1).key(key::Esc);  // the message waits for a key
    Q_EDITFILE({path}, Value("Note"), Value(), Value(), {""});
    const std::string written = read_file(path);
    EXPECT_TRUE(written == (fits ? edited : loaded)) << written.size() << " characters written";
    EXPECT_TRUE(console.script_used_up());
  }
}

TEST_F(MemoWindowTest, EditFileRefusesAFileItCannotRead) {
  // A folder of that name exists but cannot be read as a text on either system.
  const std::string path = folder.file("locked.txt");
  std::filesystem::create_directory(path);
  console.key(key::CtrlW).key(key::Esc);
  Q_EDITFILE({path}, Value("Note"), Value(), Value(), {""});
  // The error sounded and its wait took Ctrl-W; no editor read the Esc behind it.
  EXPECT_FALSE(console.tones().empty());
  EXPECT_EQ(xb::screen().inkey(std::nullopt), key::Esc);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace qkit::testing
