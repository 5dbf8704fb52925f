// The multi-line text editor: a text in a screen rectangle, edited one key at a time.
//
//   TextEditor editor(text, {.area = {2, 1, 20, 78}, .line_length = 60});
//   editor.display();
//   while (!editor.exit()) editor.perform(screen().inkey(0));
//   if (editor.saved()) text = editor.text();
//
// The text is held as lines; a line ends in a hard break (the user's Enter, CR LF or LF in
// the text given) or in a soft break (where word wrap broke a paragraph, chr(141) LF in the
// text). A paragraph is a run of lines joined by soft breaks. Lines are taken as they come:
// only a paragraph that is edited, or reformed with Ctrl-B, is wrapped anew, so a text that
// is opened and saved untouched comes back with its breaks where they were. A line holds
// at most `line_length` characters; word wrap keeps it to line_length - 1, so that the
// cursor after the last character still stands inside the line. The cursor may stand
// beyond the end of its line; typing there fills the gap with blanks.
//
// A selection runs from an anchor to the cursor (Shift with the moves, Ctrl-A); copy, cut
// and paste go through the runtime's clipboard, shared by all editors. The insert flag is
// the runtime's insert setting and shows as the cursor shape.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/screen/cell_buffer.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/values/value.hpp"

namespace xb {

namespace key {
// The editor's own keys; the Shift keys of the selection are in keys.hpp.
inline constexpr int AltW = 273;
inline constexpr int CtrlB = 514;
inline constexpr int CtrlX = 536;
}  // namespace key

/// The editor's text clipboard: one per runtime, shared by every editor. Where the console
/// reaches the system's clipboard (Windows), copies go there as well and pastes come from
/// there, so that text passes to and from other programs.
struct EditorClipboard {
  std::string text;  ///< lines joined by CR LF
};

struct EditorSetup {
  Rect area;              ///< the screen rectangle, corners included
  bool editable = true;   ///< false: moves only
  int line_length = 0;    ///< 0 or less: the rectangle's width
  int tab_size = 3;       ///< columns between tab stops for the Tab key
  int text_row = 1;       ///< the cursor's first line, from 1
  int text_column = 0;    ///< its column in the text, from 0
  int window_row = 0;     ///< the screen row of the cursor, from the area's top
  int window_column = 0;  ///< the screen column of the cursor, from the area's left
};

class TextEditor {
 public:
  /// A position in the text: line from 0, column from 0.
  struct Place {
    int line = 0;
    int column = 0;
    auto operator<=>(const Place&) const = default;
  };

  TextEditor(std::string_view text, EditorSetup setup);
  virtual ~TextEditor() = default;
  TextEditor(const TextEditor&) = delete;
  TextEditor& operator=(const TextEditor&) = delete;

  // --- Keys.
  /// Performs one key; false when the key means nothing to the editor.
  bool perform(int key);
  /// Types one character at the cursor (insert or overwrite), wrapping as set.
  void insert_character(unsigned char c);
  /// The plain key loop: keys from the keyboard until an exit key; keys the editor does
  /// not know go to keyboard_hook.
  virtual void edit();
  /// Called by edit for a key that perform did not take.
  virtual void keyboard_hook(int /*key*/) {}

  // --- Moves that callers ask for by name.
  void word_right();
  void word_left();
  /// The last line and its end.
  void go_bottom_end();

  // --- The text.
  /// Soft breaks as chr(141) LF, hard breaks as `line_end`.
  std::string text(std::string_view line_end) const;
  /// With the system's line end.
  std::string text() const;
  int line_count() const { return static_cast<int>(lines_.size()); }
  const std::string& line_text(int line) const { return lines_[line].text; }
  bool line_soft(int line) const { return lines_[line].soft; }
  /// The selected text, lines joined by CR LF; empty without a selection.
  std::string selection() const;
  bool has_selection() const { return anchor_ && *anchor_ != cursor_; }

  // --- The cursor.
  Place cursor() const { return cursor_; }
  /// Moves the cursor (kept within the text's lines) and scrolls it into view.
  void set_cursor(Place place);
  int screen_row() const { return setup_.area.top + cursor_.line - top_; }
  int screen_column() const { return setup_.area.left + cursor_.column - left_; }
  /// The first line and column shown.
  int top_line() const { return top_; }
  int left_column() const { return left_; }

  // --- Flags.
  bool exit() const { return exit_; }
  void set_exit(bool on) { exit_ = on; }
  bool saved() const { return saved_; }
  void set_saved(bool on) { saved_ = on; }
  bool changed() const { return changed_; }
  bool editable() const { return setup_.editable; }
  void set_editable(bool on) { setup_.editable = on; }
  bool word_wrap() const { return word_wrap_; }
  void set_word_wrap(bool on) { word_wrap_ = on; }
  /// Vertical scrolling: Up and Down move the text under a cursor that keeps its row.
  bool vertical_scroll() const { return vertical_scroll_; }
  void set_vertical_scroll(bool on) { vertical_scroll_ = on; }
  bool insert_mode() const;
  void set_insert_mode(bool on);
  int line_length() const { return line_length_; }
  int tab_size() const { return setup_.tab_size; }
  const Rect& area() const { return setup_.area; }

  // --- The screen.
  /// Draws the lines in view and places the cursor.
  void display();
  /// Shows the insert flag (the cursor shape) and places the cursor.
  void show_cursor();

 private:
  struct Line {
    std::string text;
    bool soft = false;  ///< ends in a soft break; the last line ends in nothing
  };
  enum class Extend { No, Yes };

  int width() const { return setup_.area.right - setup_.area.left + 1; }
  int height() const { return setup_.area.bottom - setup_.area.top + 1; }
  int last_line() const { return line_count() - 1; }
  /// The longest line word wrap leaves.
  int wrap_width() const;
  Line& current() { return lines_[cursor_.line]; }
  int current_length() const { return static_cast<int>(lines_[cursor_.line].text.size()); }

  bool perform_move(int key);
  bool perform_selection(int key);
  bool perform_edit(int key);
  bool perform_mouse(int key);
  void move(Place to, Extend extend = Extend::No);
  void move_lines(int count, Extend extend = Extend::No);

  void enter();
  void delete_right();
  void delete_left();
  void delete_word_right();
  void delete_word_left();
  void delete_line();
  void insert_empty_line();
  void tab_right();
  void tab_left();
  /// Removes the selected text; false when nothing was selected.
  bool delete_selection();
  void copy();
  void paste();
  /// Puts text at the cursor; CR LF or LF in it become hard breaks.
  void insert_text(std::string_view text);

  /// Pads the current line with blanks up to the cursor.
  void fill_to_cursor();
  void mark_changed() { changed_ = true; }
  /// Wraps the paragraph of `line` anew at the wrap width, keeping the cursor on its
  /// character; gives the paragraph's new last line.
  int reflow(int line);
  /// The paragraph of `line`: its first and last lines.
  std::pair<int, int> paragraph(int line) const;
  void scroll_into_view();
  void draw_line(int row);
  bool selected(Place place) const;
  std::pair<Place, Place> selection_range() const;

  EditorSetup setup_;
  int line_length_;
  std::vector<Line> lines_;
  Place cursor_;
  std::optional<Place> anchor_;
  int top_ = 0;
  int left_ = 0;
  bool exit_ = false;
  bool saved_ = false;
  bool changed_ = false;
  bool word_wrap_ = true;
  bool vertical_scroll_ = false;
};

}  // namespace xb
