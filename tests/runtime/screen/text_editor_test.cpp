/*
 * Feeds key codes to a text editor and checks the text it gives back, its cursor, its flags and
 * the rows it paints on a test console. Tests usually open a text, press keys or type, then
 * compare the whole text with its line breaks spelled out. Two breaks occur in it: CR LF ends a
 * line for good, while 0x8D LF marks a soft break that word wrap may move. The console shows
 * nothing new until the editor is displayed, so that call comes before rows or colours are read.
 * The insert setting and the clipboard belong to the runtime, so they outlive a single editor.
 */
#include "runtime/screen/text_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/library/settings.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen_fixture.hpp"

namespace xb {
namespace {

constexpr std::string_view kCrLf = "\r\n";

class TextEditorTest : public ScreenTest {
 protected:
  // The setting is looked up while typing, not fixed when the editor opens: a test may switch it
  // under an open editor and the next character obeys it.
  void set_insert(bool on) { runtime.settings.others[static_cast<int>(SetNumber::Insert)] = Value(on); }

  /// An editor over the text in rows 1 to 5, columns 0 to `width` - 1.
  TextEditor& open(std::string_view text, int width = 10, bool wrap = true) {
    // The previous editor is destroyed here, so a reference from an earlier call must not be used
    // again.
    editor_ = std::make_unique<TextEditor>(text, EditorSetup{.area = {1, 0, 5, width - 1}});
    editor_->set_word_wrap(wrap);
    return *editor_;
  }
  void keys(std::initializer_list<int> codes) {
    for (int code : codes) editor_->perform(code);
  }
  void type(std::string_view text) {
    // Going through unsigned char keeps bytes from 0x80 up positive; where char is signed they
    // would reach the editor as negative key codes.
    for (unsigned char c : text) editor_->perform(c);
  }
  std::string text() const { return editor_->text(kCrLf); }

  std::unique_ptr<TextEditor> editor_;
};

TEST_F(TextEditorTest, TextsComeBackWithTheirBreaks) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A lone line feed counts as a hard break and comes back as CR LF, but a lone carriage return is
  // ordinary text. The nul case passes its length of 10, since a string built from the bare
  // literal would end at the nul.
  const std::vector<Case> cases = {
      {"", ""},
      {"one line", "one line"},
      {"two\r\nlines\r\n", "two\r\nlines\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
      {"a lone\nline feed", "a lone\r\nline feed"},
      {"soft \x8D\nbreak\r\nhard", "soft \x8D\nbreak\r\nhard"},
      {"a lone\rcarriage return", "a lone\rcarriage return"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
  };
  for (const Case& c : cases) {
    TextEditor editor(c.in, EditorSetup{.area = {0, 0, 4, 19}});
    EXPECT_EQ(editor.text(kCrLf), c.out) << c.in;
  }
  // A long line is not wrapped until it is edited.
  TextEditor editor("a line much longer than the window", EditorSetup{.area = {0, 0, 4, 9}});
  EXPECT_EQ(editor.line_count(), 1);
}

TEST_F(TextEditorTest, TypingWrapsWordsWithSoftBreaks) {
  set_insert(true);
  open("");
  type("hello world and more");
  // The blank before a soft break stays in the text, so the words are still apart once the break
  // goes. `world and` fills nine columns and its blank the tenth, which leaves no room for `more`.
  EXPECT_EQ(text(), "hello \x8D\nworld and \x8D\nmore");
  EXPECT_EQ(editor_->cursor(), (TextEditor::Place{2, 4}));
  editor_->display();
  EXPECT_EQ(console.row_text(1), "hello");
  EXPECT_EQ(console.row_text(2), "world and");
  EXPECT_EQ(console.row_text(3), "more");
  EXPECT_EQ(console.cursor().row, 3);
  EXPECT_EQ(console.cursor().col, 4);

  // Inserting in the first line pushes the words on; deleting pulls them back.
  keys({key::CtrlPgUp});
  // The longer first line still fits, `oh hello ` being nine characters, so both breaks stay where
  // they were.
  type("oh ");
  EXPECT_EQ(text(), "oh hello \x8D\nworld and \x8D\nmore");
  keys({key::CtrlPgUp, key::Del, key::Del, key::Del});
  EXPECT_EQ(text(), "hello \x8D\nworld and \x8D\nmore");

  // A word longer than the line is cut.
  open("");
  type("abcdefghijkl");
  // Nine letters fit at width 10, and no blank stands before the 0x8D because the cut falls inside
  // a word.
  EXPECT_EQ(text(), "abcdefghi\x8D\njkl");
}

TEST_F(TextEditorTest, ReformJoinsAndWrapsTheParagraph) {
  open("one \x8D\ntwo three four five\r\nnext");
  EXPECT_FALSE(editor_->changed());
  keys({key::CtrlB});
  EXPECT_EQ(text(), "one two \x8D\nthree \x8D\nfour five\r\nnext");
  EXPECT_EQ(editor_->cursor(), (TextEditor::Place{3, 0}));
  EXPECT_TRUE(editor_->changed());
  // A paragraph already in shape stays as it is.
  open("short\r\nnext");
  keys({key::CtrlB});
  EXPECT_FALSE(editor_->changed());
}

TEST_F(TextEditorTest, SelectionCopyCutAndPaste) {
  set_insert(true);
  open("abc def\r\nghi", 20);
  keys({key::ShiftRight, key::ShiftRight, key::ShiftRight, key::CtrlC, key::End, key::CtrlV});
  EXPECT_EQ(text(), "abc defabc\r\nghi");

  // Across a line end the clipboard holds CR LF, and pasting makes a hard break.
  keys({key::CtrlPgUp, key::Right, key::Right, key::ShiftDown, key::CtrlX});
  EXPECT_EQ(text(), "abi");
  EXPECT_EQ(runtime.state<EditorClipboard>().text, "c defabc\r\ngh");
  keys({key::ShiftIns});
  EXPECT_EQ(text(), "abc defabc\r\nghi");

  // Typing replaces the selection; Ctrl-A takes everything.
  keys({key::Home, key::ShiftEnd});
  type("X");
  EXPECT_EQ(text(), "abc defabc\r\nX");
  keys({key::CtrlA, key::ShiftDel});
  EXPECT_EQ(text(), "");

  // The selection is shown in the inverse colours.
  open("select me", 20);
  keys({key::ShiftRight, key::ShiftRight});
  editor_->display();
  // Columns 0 and 1 are selected and column 2 is not; comparing cells with each other keeps the
  // test independent of the actual colours.
  EXPECT_NE(attribute_at(1, 0), attribute_at(1, 2));
  EXPECT_EQ(attribute_at(1, 1), attribute_at(1, 0));
}

TEST_F(TextEditorTest, WithASystemClipboardCopiesAndPastesGoThroughIt) {
  set_insert(true);
  console.clipboard("from another program\r\nline 2");
  open("abc", 40);
  keys({key::End, key::CtrlV});
  EXPECT_EQ(text(), "abcfrom another program\r\nline 2");

  keys({key::CtrlPgUp, key::ShiftRight, key::ShiftRight, key::CtrlC});
  EXPECT_EQ(console.clipboard_text(), "ab") << "a copy reaches the other programs";
  // The copy above took `ab`, so a paste that fell back on an older copy would show up as extra
  // text.
  console.clipboard("");
  keys({key::End, key::ShiftIns});
  EXPECT_EQ(text(), "abcfrom another program\r\nline 2") << "an emptied clipboard pastes nothing";
}

TEST_F(TextEditorTest, WithoutWrapNothingGoesPastTheLineLength) {
  set_insert(true);
  open("", 5, false);
  type("abcdefg");
  // The sixth and seventh letters are dropped, and the cursor rests at column 5, just behind the
  // last one.
  EXPECT_EQ(text(), "abcde");
  EXPECT_EQ(editor_->cursor().column, 5);
  keys({key::Home});
  type("z");
  // Inserting into a full line is refused instead of pushing the `e` off its end. The cursor stays
  // at column 0 too, which is why `xy` below overwrites `ab`.
  EXPECT_EQ(text(), "abcde");

  // Overwrite mode types over the line; beyond its end the gap is filled with blanks.
  set_insert(false);
  type("xy");
  EXPECT_EQ(text(), "xycde");
  open("", 10, false);
  keys({key::Right, key::Right, key::Right});
  type("x");
  EXPECT_EQ(text(), "   x");
}

TEST_F(TextEditorTest, LineAndWordKeys) {
  set_insert(true);
  struct Case {
    std::string in;
    std::vector<int> keys;
    std::string out;
  };
  // Ctrl-Y on the last line also takes the break before it, so no empty line is left behind.
  // Ctrl-T removes the word together with the blank after it, while Ctrl-Backspace leaves the
  // blank before the word.
  const std::vector<Case> cases = {
      {"ab\r\ncd", {key::Down, key::Backspace}, "abcd"},
      {"ab\r\ncd", {key::End, key::Del}, "abcd"},
      {"ab\r\ncd", {key::Right, key::Enter}, "a\r\nb\r\ncd"},
      {"ab\r\ncd\r\nef", {key::Down, key::CtrlY}, "ab\r\nef"},
      {"ab\r\ncd", {key::Down, key::CtrlY}, "ab"},
      {"one two three", {key::CtrlRight, key::CtrlT}, "one three"},
      {"one two three", {key::End, key::CtrlBackspace}, "one two "},
      {"ab\r\ncd", {key::Down, key::CtrlN}, "ab\r\n\r\ncd"},
      {"ab", {key::Tab}, "   ab"},
      // Backspace over a soft break takes the character before it.
      {"hello \x8D\nworld", {key::Down, key::Backspace}, "helloworld"},
  };
  for (const Case& c : cases) {
    open(c.in, 20);
    for (int k : c.keys) editor_->perform(k);
    EXPECT_EQ(text(), c.out) << c.in;
  }
  // Read-only: the keys move, the text stays.
  TextEditor viewer("ab\r\ncd", EditorSetup{.area = {0, 0, 4, 9}, .editable = false});
  for (int k : {key::Del, key::CtrlY, int{'x'}, key::Enter, key::CtrlV}) viewer.perform(k);
  EXPECT_EQ(viewer.text(kCrLf), "ab\r\ncd");
  EXPECT_FALSE(viewer.changed());
  EXPECT_EQ(viewer.cursor().line, 1);
}

TEST_F(TextEditorTest, ExitKeysAndScrolling) {
  open("x");
  keys({key::Esc});
  EXPECT_TRUE(editor_->exit());
  EXPECT_FALSE(editor_->saved());
  open("x");
  keys({key::CtrlW});
  EXPECT_TRUE(editor_->saved());

  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += "line " + std::to_string(i) + "\r\n";
  open(lines);
  keys({key::PgDn});
  editor_->display();
  EXPECT_EQ(console.row_text(1), "line 6");
  keys({key::CtrlPgDn});
  EXPECT_EQ(editor_->cursor().line, 12);
  editor_->display();
  EXPECT_EQ(console.row_text(5), "");
  EXPECT_EQ(console.row_text(4), "line 12");

  // A start position inside the text: line 3, column 2, shown on the window's second row.
  TextEditor positioned(
      lines, EditorSetup{.area = {1, 0, 5, 9}, .text_row = 3, .text_column = 2, .window_row = 1, .window_column = 2});
  positioned.display();
  EXPECT_EQ(console.row_text(1), "line 2");
  // The text row counts from 1 but the window row from 0: window row 1 below the area's top row 1
  // gives console row 2.
  EXPECT_EQ(console.cursor().row, 2);
  EXPECT_EQ(console.cursor().col, 2);

  // A click moves the cursor to the cell.
  open(lines);
  screen().set_event_mask(event_mask::All);
  console.click(3, 4);
  // The click leaves more than one event waiting; the first is dropped here and the second goes to
  // the editor.
  screen().inkey(0);
  keys({screen().inkey(0)});
  EXPECT_EQ(editor_->cursor(), (TextEditor::Place{2, 4}));
}

}  // namespace
}  // namespace xb
