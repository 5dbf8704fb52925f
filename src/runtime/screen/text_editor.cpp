/*
 * Keeps a text as lines marked with a hard or soft end and turns keys into moves, selections and
 * edits on it, then draws the visible part into a screen rectangle. A key goes through perform,
 * which types it or hands it to groups of handlers, and the view is then scrolled to the cursor.
 * Edits change the lines, mark the text changed and, with word wrap on, rewrap the paragraph
 * through reflow, which also relocates the cursor. The line list is never empty, and the cursor's
 * line must stay inside it, as much of the code indexes without checking.
 */
#include "runtime/screen/text_editor.hpp"

#include <algorithm>

#include "runtime/library/settings.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/memo_lines.hpp"

namespace xb {

namespace {

constexpr char kBlank = ' ';
constexpr std::string_view kClipboardLineEnd = "\r\n";
constexpr std::string_view kSoftBreak = "\x8D\n";
// Codes from here to 255 are typed as text, apart from Ctrl-Backspace; lower codes can only be
// commands.
constexpr unsigned char kFirstCharacter = 32;

bool is_blank(char c) { return c == kBlank; }

/// The attribute of selected cells: the normal one with its colours swapped.
Attribute inverse(Attribute a) { return make_attribute(background_of(a), foreground_of(a)); }

// Gives a reference into the runtime's settings, so writing through it changes the mode for all
// editors of that runtime.
Value& insert_setting() { return rt().settings.others[static_cast<int>(SetNumber::Insert)]; }

}  // namespace

TextEditor::TextEditor(std::string_view text, EditorSetup setup) : setup_(setup) {
  // Width and height are at least 1 from here on. The clamps below need that, and the line length
  // may be taken from the width, so this comes first.
  setup_.area.bottom = std::max(setup_.area.bottom, setup_.area.top);
  setup_.area.right = std::max(setup_.area.right, setup_.area.left);
  line_length_ = setup_.line_length > 0 ? setup_.line_length : width();
  Line line;
  for (std::size_t pos = 0; pos < text.size();) {
    // Only chr(141) directly before LF is a soft break; alone it stays in the line as a character,
    // as does a CR without LF.
    const bool soft = text[pos] == kSoftReturn && pos + 1 < text.size() && text[pos + 1] == '\n';
    const bool crlf = text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
    if (soft || crlf || text[pos] == '\n') {
      line.soft = soft;
      lines_.push_back(std::move(line));
      line = Line();
      pos += soft || crlf ? 2 : 1;
    } else {
      line.text.push_back(text[pos++]);
    }
  }
  // The rest after the last break is always added, even when empty: "" gives one empty line, and
  // "a" LF gives "a" and an empty line.
  lines_.push_back(std::move(line));
  cursor_ = {std::clamp(setup_.text_row - 1, 0, last_line()), std::max(0, setup_.text_column)};
  top_ = std::max(0, cursor_.line - std::clamp(setup_.window_row, 0, height() - 1));
  // This offset lasts only when the cursor's column is at least the width, since scroll_into_view
  // goes back to column 0 otherwise. With width 20, column 30 and window column 5, the left column
  // is 25.
  left_ = std::max(0, cursor_.column - std::clamp(setup_.window_column, 0, width() - 1));
  scroll_into_view();
}

// A line length of 60 wraps at 59. The floor of 1 keeps a usable width when the line length is 1.
int TextEditor::wrap_width() const { return std::max(1, line_length_ - 1); }

bool TextEditor::insert_mode() const {
  const Value& v = insert_setting();
  // A setting that holds anything but a logical counts as overwrite mode.
  return v.is_logical() && v.logical();
}

void TextEditor::set_insert_mode(bool on) { insert_setting() = Value(on); }

// --- Keys.

bool TextEditor::perform(int key) {
  if (key >= kFirstCharacter && key <= 255 && key != key::CtrlBackspace) {
    // The character scrolls the view itself, so returning early is fine. The key counts as taken
    // even in a read-only editor, so it does not reach keyboard_hook.
    insert_character(static_cast<unsigned char>(key));
    return true;
  }
  // The groups are tried in this order and the first that takes the key ends the search.
  const bool taken = perform_move(key) || perform_selection(key) || perform_edit(key) || perform_mouse(key);
  if (taken) scroll_into_view();
  return taken;
}

bool TextEditor::perform_move(int key) {
  const int page = height();
  switch (key) {
    case key::Up: move_lines(-1); return true;
    case key::Down: move_lines(1); return true;
    case key::Left:
      if (cursor_.column > 0)
        move({cursor_.line, cursor_.column - 1});
      else if (cursor_.line > 0)
        move({cursor_.line - 1, static_cast<int>(lines_[cursor_.line - 1].text.size())});
      return true;
    // Right stays on its line and may go past the text, up to the line length; unlike Left it does
    // not cross to a neighbouring line.
    case key::Right: move({cursor_.line, std::min(cursor_.column + 1, line_length_)}); return true;
    case key::Home: move({cursor_.line, 0}); return true;
    case key::End: move({cursor_.line, current_length()}); return true;
    case key::CtrlLeft: word_left(); return true;
    case key::CtrlRight: word_right(); return true;
    case key::CtrlHome: move({top_, 0}); return true;
    case key::CtrlEnd: {
      const int bottom = std::min(last_line(), top_ + page - 1);
      move({bottom, static_cast<int>(lines_[bottom].text.size())});
      return true;
    }
    case key::PgUp:
      top_ = std::max(0, top_ - page);
      move_lines(-page);
      return true;
    case key::PgDn:
      // The top goes no further than a full last page: 100 lines with a page of 20 stop at top 80.
      // The inner maximum keeps the clamp's upper bound from falling below 0 for a short text.
      top_ = std::clamp(top_ + page, 0, std::max(0, last_line() - page + 1));
      move_lines(page);
      return true;
    case key::CtrlPgUp: move({0, 0}); return true;
    case key::CtrlPgDn: go_bottom_end(); return true;
    case key::CtrlEnter: move({std::min(cursor_.line + 1, last_line()), 0}); return true;
    case key::ShiftTab: tab_left(); return true;
    default: return false;
  }
}

bool TextEditor::perform_selection(int key) {
  switch (key) {
    case key::ShiftLeft: move({cursor_.line, std::max(0, cursor_.column - 1)}, Extend::Yes); return true;
    case key::ShiftRight: move({cursor_.line, std::min(cursor_.column + 1, line_length_)}, Extend::Yes); return true;
    case key::ShiftUp: move_lines(-1, Extend::Yes); return true;
    case key::ShiftDown: move_lines(1, Extend::Yes); return true;
    case key::ShiftHome: move({cursor_.line, 0}, Extend::Yes); return true;
    case key::ShiftEnd: move({cursor_.line, current_length()}, Extend::Yes); return true;
    case key::CtrlA:
      // Anchor and cursor are set directly, because a plain move would drop the anchor. In an
      // empty text both are equal, which counts as no selection.
      anchor_ = Place{0, 0};
      cursor_ = {last_line(), static_cast<int>(lines_.back().text.size())};
      return true;
    case key::CtrlC: copy(); return true;
    case key::CtrlX:
    case key::ShiftDel:
      // In a read-only editor the cut keys are taken without effect; they do not even copy.
      if (!setup_.editable) return true;
      // The copy must come first, since deleting drops the anchor that marks the text.
      copy();
      delete_selection();
      return true;
    case key::CtrlV:
    case key::ShiftIns:
      if (setup_.editable) paste();
      return true;
    default: return false;
  }
}

bool TextEditor::perform_edit(int key) {
  switch (key) {
    case key::Esc: exit_ = true; return true;
    case key::CtrlW:
    case key::AltW:
      exit_ = true;
      saved_ = true;
      return true;
    case key::Ins:
      set_insert_mode(!insert_mode());
      show_cursor();
      return true;
    // Tab is handled ahead of the read-only check because tab_right turns into a plain move by
    // itself when nothing may be inserted.
    case key::Tab: tab_right(); return true;
    default: break;
  }
  const bool edits = key == key::Enter || key == key::Del || key == key::Backspace || key == key::CtrlBackspace ||
                     key == key::CtrlY || key == key::CtrlT || key == key::CtrlB || key == key::CtrlN;
  if (!edits) return false;
  // Editing keys are still taken when the text is read-only, so they do not reach keyboard_hook;
  // Enter then only goes to the start of the next line.
  if (!setup_.editable) {
    if (key == key::Enter) move({std::min(cursor_.line + 1, last_line()), 0});
    return true;
  }
  switch (key) {
    case key::Enter: enter(); break;
    case key::Del:
      if (!delete_selection()) delete_right();
      break;
    case key::Backspace:
      if (!delete_selection()) delete_left();
      break;
    case key::CtrlBackspace: delete_word_left(); break;
    case key::CtrlY: delete_line(); break;
    case key::CtrlT: delete_word_right(); break;
    case key::CtrlB: {
      // The paragraph is wrapped at the wrap width and the cursor goes on to the next one.
      const std::string before = text(kClipboardLineEnd);
      const int last = reflow(cursor_.line);
      // reflow does not say whether it changed anything, so the whole text is compared. Soft and
      // hard breaks are written differently, so a moved break shows up, while rewrapping with the
      // same result leaves the changed flag alone.
      if (text(kClipboardLineEnd) != before) mark_changed();
      move({std::min(last + 1, last_line()), 0});
      break;
    }
    case key::CtrlN: insert_empty_line(); break;
  }
  return true;
}

bool TextEditor::perform_mouse(int key) {
  Screen& s = screen();
  switch (key) {
    case key::LeftUp: {
      const Rect& a = setup_.area;
      // A release outside the area is taken but leaves cursor and selection as they are.
      if (s.mouse_row() < a.top || s.mouse_row() > a.bottom || s.mouse_col() < a.left || s.mouse_col() > a.right)
        return true;
      move({std::min(top_ + s.mouse_row() - a.top, last_line()), left_ + s.mouse_col() - a.left});
      return true;
    }
    case key::WheelForward: move_lines(-1); return true;
    case key::WheelBackward: move_lines(1); return true;
    default: return false;
  }
}

void TextEditor::edit() {
  display();
  while (!exit_) {
    const int key = screen().inkey(0);
    // The hook can end the loop by setting the exit flag, which is tested before the next key is
    // read.
    if (!perform(key)) keyboard_hook(key);
    display();
  }
}

// --- Moves.

void TextEditor::move(Place to, Extend extend) {
  if (extend == Extend::Yes) {
    // The anchor is set from the old cursor at the first extending move only, so later ones grow
    // or shrink the same selection.
    if (!anchor_) anchor_ = cursor_;
  } else {
    anchor_.reset();
  }
  // Only the line is bounded by the text; the column may stand behind the line's end.
  cursor_ = {std::clamp(to.line, 0, last_line()), std::max(0, to.column)};
}

void TextEditor::move_lines(int count, Extend extend) {
  if (vertical_scroll_ && extend == Extend::No) {
    // The cursor then moves by as much as the window really could. At the last window position a
    // further Down gives a count of 0, and neither moves.
    const int top = std::clamp(top_ + count, 0, std::max(0, last_line() - height() + 1));
    count = top - top_;
    top_ = top;
  }
  move({cursor_.line + count, cursor_.column}, extend);
}

void TextEditor::set_cursor(Place place) {
  move(place);
  scroll_into_view();
}

void TextEditor::word_right() {
  int line = cursor_.line;
  int col = cursor_.column;
  // A pointer is used because it has to follow the search to later lines; the length helper reads
  // through it.
  const std::string* text = &lines_[line].text;
  const auto length = [&] { return static_cast<int>(text->size()); };
  while (col < length() && !is_blank((*text)[col])) ++col;
  for (;;) {
    while (col < length() && is_blank((*text)[col])) ++col;
    // Empty and blank lines are passed over. A line's start also begins a word, so from the end of
    // "ab" the search stops at column 0 of a following "cd".
    if (col < length() || line == last_line()) break;
    text = &lines_[++line].text;
    col = 0;
  }
  move({line, col});
}

void TextEditor::word_left() {
  int line = cursor_.line;
  // From the blank space behind a line the search starts at the end of its text.
  int col = std::min(cursor_.column, current_length());
  for (;;) {
    const std::string& text = lines_[line].text;
    while (col > 0 && is_blank(text[col - 1])) --col;
    // Once the blanks are skipped, a column above 0 means a word lies to the left: in "one two"
    // column 7 leads to 4. Otherwise the search goes on at the end of the line above.
    if (col > 0 || line == 0) {
      while (col > 0 && !is_blank(text[col - 1])) --col;
      break;
    }
    --line;
    col = static_cast<int>(lines_[line].text.size());
  }
  move({line, col});
}

void TextEditor::go_bottom_end() { move({last_line(), static_cast<int>(lines_.back().text.size())}); }

void TextEditor::tab_right() {
  const int tab = std::max(1, setup_.tab_size);
  // The next stop is strictly to the right: with a tab size of 3, columns 3 and 4 both give 6.
  const int stop = (cursor_.column / tab + 1) * tab;
  if (!setup_.editable || !insert_mode()) {
    move({cursor_.line, std::min(stop, line_length_)});
    return;
  }
  while (cursor_.column < stop && !exit_) {
    const Place before = cursor_;
    insert_character(kBlank);
    // The character may have been refused at the line limit, or wrapping may have taken the cursor
    // to another line. Either way the stop can no longer be reached on this line, and without the
    // check a refusal would loop forever.
    if (cursor_ == before || cursor_.line != before.line) break;
  }
}

void TextEditor::tab_left() {
  const int tab = std::max(1, setup_.tab_size);
  // Goes to the nearest stop on the left: with a tab size of 3, column 7 gives 6 and column 6
  // gives 3. The maximum matters at column 0 with a tab size of 1, where the sum gives -1.
  move({cursor_.line, std::max(0, (cursor_.column - 1) / tab * tab)});
}

// --- Editing.

void TextEditor::fill_to_cursor() {
  std::string& text = current().text;
  // Only grows the line; a cursor inside the text must not cut it off.
  if (static_cast<int>(text.size()) < cursor_.column) text.resize(static_cast<std::size_t>(cursor_.column), kBlank);
}

void TextEditor::insert_character(unsigned char c) {
  if (!setup_.editable) return;
  // Typing replaces the selection, which may move the cursor, so the limits and the position are
  // worked out afterwards.
  delete_selection();
  const bool inserting = insert_mode();
  if (!word_wrap_) {
    // Without word wrap nothing goes beyond the line's last column.
    if (cursor_.column >= line_length_) return;
    // Inserting inside a full line would push its last character over the limit; overwriting there
    // is still allowed.
    if (inserting && current_length() >= line_length_ && cursor_.column < current_length()) return;
  }
  fill_to_cursor();
  std::string& text = current().text;
  const auto at = static_cast<std::size_t>(cursor_.column);
  if (inserting || at >= text.size())
    text.insert(at, 1, static_cast<char>(c));
  else
    text[at] = static_cast<char>(c);
  ++cursor_.column;
  mark_changed();
  // Only a line that became too long is wrapped anew. With a line length of 10 the wrap width is
  // 9, so the tenth character triggers it, and the cursor must already stand behind the new
  // character to be carried along.
  if (word_wrap_ && current_length() > wrap_width()) reflow(cursor_.line);
  scroll_into_view();
}

void TextEditor::enter() {
  // In overwrite mode Enter splits nothing: it goes to the next line and adds one only at the end
  // of the text.
  if (!insert_mode()) {
    if (cursor_.line == last_line()) {
      lines_.back().soft = false;
      lines_.push_back(Line());
      mark_changed();
    }
    move({cursor_.line + 1, 0});
    return;
  }
  Line& line = current();
  const auto at = std::min(static_cast<std::size_t>(cursor_.column), line.text.size());
  // The second half takes over the old line end, so it still runs on into the lines it was joined
  // to, while the first half now ends hard.
  Line rest{line.text.substr(at), line.soft};
  line.text.erase(at);
  line.soft = false;
  // The insertion can move the lines in memory, so the reference to the current line must not be
  // used after it.
  lines_.insert(lines_.begin() + cursor_.line + 1, std::move(rest));
  move({cursor_.line + 1, 0});
  mark_changed();
  if (word_wrap_) reflow(cursor_.line);
}

void TextEditor::delete_right() {
  if (cursor_.column < current_length()) {
    current().text.erase(static_cast<std::size_t>(cursor_.column), 1);
  } else {
    if (cursor_.line == last_line()) return;
    // The next line is attached at the cursor and not at the text's end: "ab" with the cursor at
    // column 4 and "cd" below become "ab  cd".
    fill_to_cursor();
    Line next = std::move(lines_[cursor_.line + 1]);
    lines_.erase(lines_.begin() + cursor_.line + 1);
    current().text += next.text;
    current().soft = next.soft;
  }
  mark_changed();
  if (word_wrap_) reflow(cursor_.line);
}

void TextEditor::delete_left() {
  // Behind the line's end there is nothing to remove, so only the cursor steps back and the text
  // stays unchanged.
  if (cursor_.column > current_length()) {
    move({cursor_.line, cursor_.column - 1});
    return;
  }
  if (cursor_.column > 0) {
    move({cursor_.line, cursor_.column - 1});
    delete_right();
    return;
  }
  if (cursor_.line == 0) return;
  // A soft break is no character of its own: Backspace over it takes the character before.
  const bool soft = lines_[cursor_.line - 1].soft;
  move({cursor_.line - 1, static_cast<int>(lines_[cursor_.line - 1].text.size())});
  // With the soft line "one " above "two", Backspace at the start of "two" removes the blank, and
  // rewrapping gives "onetwo" where the width allows. After a hard break the cursor stays at the
  // line's end, so delete_right joins the lines.
  if (soft && cursor_.column > 0) move({cursor_.line, cursor_.column - 1});
  delete_right();
}

void TextEditor::delete_word_right() {
  const std::string& text = current().text;
  int end = cursor_.column;
  // At or behind the line's end there is no word to take, so the next line is joined as with Del.
  if (end >= current_length()) {
    delete_right();
    return;
  }
  while (end < current_length() && !is_blank(text[end])) ++end;
  while (end < current_length() && is_blank(text[end])) ++end;
  current().text.erase(static_cast<std::size_t>(cursor_.column), static_cast<std::size_t>(end - cursor_.column));
  mark_changed();
  if (word_wrap_) reflow(cursor_.line);
}

void TextEditor::delete_word_left() {
  const Place end = cursor_;
  word_left();
  // No word was left of the cursor on its own line, so the cursor is put back and the key acts as
  // Backspace.
  if (cursor_.line != end.line) {
    move(end);
    delete_left();
    return;
  }
  const int from = cursor_.column;
  // Blank space behind the text holds no characters: in "one two" with the cursor at column 9,
  // columns 4 to 7 are erased.
  const int to = std::min(end.column, current_length());
  if (to > from) {
    current().text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    mark_changed();
    if (word_wrap_) reflow(cursor_.line);
  }
}

void TextEditor::delete_line() {
  anchor_.reset();
  mark_changed();
  // The only line is emptied and not erased, which keeps the list from becoming empty.
  if (line_count() == 1) {
    lines_.front() = Line();
    cursor_.column = 0;
    return;
  }
  const bool soft = current().soft;
  lines_.erase(lines_.begin() + cursor_.line);
  // The line before went on into the deleted one; it now ends as that one did.
  if (cursor_.line > 0 && lines_[cursor_.line - 1].soft) lines_[cursor_.line - 1].soft = soft;
  if (cursor_.line > last_line()) {
    cursor_.line = last_line();
    lines_.back().soft = false;
  }
}

void TextEditor::insert_empty_line() {
  anchor_.reset();
  // Without this the new line would be joined to the paragraph above at the next wrap.
  if (cursor_.line > 0) lines_[cursor_.line - 1].soft = false;
  lines_.insert(lines_.begin() + cursor_.line, Line());
  cursor_.column = 0;
  mark_changed();
}

// --- Selection and clipboard.

std::pair<TextEditor::Place, TextEditor::Place> TextEditor::selection_range() const {
  // An anchor must be set, so callers test has_selection first. Places compare by line and then by
  // column, which orders the two ends whichever way the selection was made.
  Place from = std::min(*anchor_, cursor_);
  Place to = std::max(*anchor_, cursor_);
  // Columns in the blank space behind a line stand for its end.
  from.column = std::min(from.column, static_cast<int>(lines_[from.line].text.size()));
  // Both ends may fall together here: in a line "ab", anchor column 4 and cursor column 6 both
  // become 2, which leaves an empty range.
  to.column = std::min(to.column, static_cast<int>(lines_[to.line].text.size()));
  return {from, to};
}

bool TextEditor::selected(Place place) const {
  if (!has_selection()) return false;
  const auto [from, to] = selection_range();
  // The end is not included. On lines before the last selected one, the blank space behind the
  // text counts as selected too, so it is highlighted to the edge.
  return place >= from && place < to;
}

std::string TextEditor::selection() const {
  if (!has_selection()) return {};
  const auto [from, to] = selection_range();
  std::string out;
  for (int line = from.line; line <= to.line; ++line) {
    const std::string& text = lines_[line].text;
    const auto begin = static_cast<std::size_t>(line == from.line ? from.column : 0);
    const std::size_t end = line == to.line ? static_cast<std::size_t>(to.column) : text.size();
    out += text.substr(begin, end - begin);
    // Soft breaks add nothing, so a wrapped paragraph is copied as one long line.
    if (line != to.line && !lines_[line].soft) out += kClipboardLineEnd;
  }
  return out;
}

void TextEditor::copy() {
  if (!has_selection()) return;
  rt().state<EditorClipboard>().text = selection();
  // Where there is a system clipboard, other programs get the text too.
  screen().console().set_clipboard_text(rt().state<EditorClipboard>().text);
}

bool TextEditor::delete_selection() {
  if (!has_selection() || !setup_.editable) {
    // The anchor is dropped even when nothing is removed; the false result tells Del and Backspace
    // to delete a character instead.
    anchor_.reset();
    return false;
  }
  const auto [from, to] = selection_range();
  Line& first = lines_[from.line];
  Line& last = lines_[to.line];
  // What stands before and after the selection is joined: "abcd" and "efgh", selected from column
  // 2 to column 1 of the second line, become "abfgh".
  first.text = first.text.substr(0, static_cast<std::size_t>(from.column)) +
               last.text.substr(static_cast<std::size_t>(to.column));
  first.soft = last.soft;
  lines_.erase(lines_.begin() + from.line + 1, lines_.begin() + to.line + 1);
  anchor_.reset();
  // The cursor must be at the join before reflow, which reads it to find the character to follow.
  cursor_ = from;
  mark_changed();
  if (word_wrap_) reflow(cursor_.line);
  return true;
}

void TextEditor::paste() {
  delete_selection();
  // The system clipboard, where there is one, holds what was copied last, here or in
  // another program.
  Console& console = screen().console();
  insert_text(console.has_clipboard() ? console.clipboard_text() : rt().state<EditorClipboard>().text);
}

void TextEditor::insert_text(std::string_view text) {
  if (text.empty()) return;
  fill_to_cursor();
  Line& line = current();
  const auto at = static_cast<std::size_t>(cursor_.column);
  // The text behind the cursor is set aside with its line end and put back after the last inserted
  // line: pasting "x", CR LF, "y" between "ab" and "cd" gives "abx" and "ycd".
  Line tail{line.text.substr(at), line.soft};
  line.text.erase(at);
  const int start = cursor_.line;
  int row = start;
  for (std::size_t pos = 0; pos < text.size();) {
    const bool crlf = text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
    if (crlf || text[pos] == '\n') {
      lines_[row].soft = false;
      lines_.insert(lines_.begin() + ++row, Line());
      pos += crlf ? 2 : 1;
    } else {
      lines_[row].text.push_back(text[pos++]);
    }
  }
  // The cursor is set before the tail is added, so it ends up right behind the pasted text.
  cursor_ = {row, static_cast<int>(lines_[row].text.size())};
  lines_[row].text += tail.text;
  lines_[row].soft = tail.soft;
  mark_changed();
  if (word_wrap_) {
    // The paste may span several paragraphs. Each reflow returns the last line of the one it
    // wrapped and shifts the cursor's line, so the loop's limit follows when lines are added or
    // removed.
    for (int l = start; l <= cursor_.line;) l = reflow(l) + 1;
  }
}

// --- Word wrap.

std::pair<int, int> TextEditor::paragraph(int line) const {
  // A line's soft flag says that it runs on into the next, so the search upwards looks at the flag
  // of the line before.
  int first = line;
  while (first > 0 && lines_[first - 1].soft) --first;
  int last = line;
  while (last < last_line() && lines_[last].soft) ++last;
  return {first, last};
}

int TextEditor::reflow(int line) {
  const auto [first, last] = paragraph(std::clamp(line, 0, last_line()));
  std::string joined;
  // This value stays when the cursor is outside the paragraph.
  std::size_t cursor_offset = std::string::npos;
  for (int l = first; l <= last; ++l) {
    if (l == cursor_.line)
      cursor_offset = joined.size() + std::min(static_cast<std::size_t>(cursor_.column), lines_[l].text.size());
    joined += lines_[l].text;
  }
  const bool ends_soft = lines_[last].soft && last < last_line();
  std::vector<Line> pieces;
  std::vector<std::size_t> begins;
  LineReader reader(joined, {.width = wrap_width(), .tab = std::max(1, setup_.tab_size), .wrap = true});
  while (!reader.at_end()) {
    const MemoLine m = reader.next();
    begins.push_back(m.begin);
    pieces.push_back({joined.substr(m.begin, m.next - m.begin), true});
  }
  // An empty paragraph yields no pieces, yet it must keep one line: the list may not run empty,
  // and the cursor step reads the first entries.
  if (pieces.empty()) {
    pieces.push_back(Line());
    begins.push_back(0);
  }
  pieces.back().soft = ends_soft;
  lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
  lines_.insert(lines_.begin() + first, pieces.begin(), pieces.end());
  const int new_last = first + static_cast<int>(pieces.size()) - 1;
  if (cursor_.line > last) cursor_.line += new_last - last;
  if (cursor_offset != std::string::npos) {
    // The cursor goes with its character: into the first piece that holds the offset, or
    // to the end of the last.
    std::size_t k = 0;
    while (k + 1 < pieces.size() && cursor_offset >= begins[k] + pieces[k].text.size()) ++k;
    // With pieces "one " and "two", offset 4 gives the start of the second piece and offset 7 its
    // end.
    cursor_ = {first + static_cast<int>(k), static_cast<int>(cursor_offset - begins[k])};
  }
  return new_last;
}

// --- Text out.

std::string TextEditor::text(std::string_view line_end) const {
  std::string out;
  for (int l = 0; l < line_count(); ++l) {
    out += lines_[l].text;
    // Soft breaks are written in the form the constructor recognises, so they survive saving and
    // reopening; nothing follows the last line.
    if (l < last_line()) out += lines_[l].soft ? kSoftBreak : line_end;
  }
  return out;
}

std::string TextEditor::text() const { return text(os::native_line_end); }

// --- The screen.

void TextEditor::scroll_into_view() {
  cursor_.line = std::clamp(cursor_.line, 0, last_line());
  if (cursor_.line < top_) top_ = cursor_.line;
  if (cursor_.line >= top_ + height()) top_ = cursor_.line - height() + 1;
  // The text stays at the left edge while the cursor fits.
  if (cursor_.column < left_ || cursor_.column < width()) left_ = cursor_.column < width() ? 0 : cursor_.column;
  // Past the right edge the cursor ends up in the last column: with width 20, column 25 gives left
  // column 6.
  if (cursor_.column >= left_ + width()) left_ = cursor_.column - width() + 1;
}

void TextEditor::draw_line(int row) {
  Screen& s = screen();
  const Attribute normal = s.current_colour();
  const int line = top_ + row;
  const int screen_row = setup_.area.top + row;
  // The row starts out as blanks over the full width, so short lines and rows below the text cover
  // what was shown before.
  std::string cells(static_cast<std::size_t>(width()), kBlank);
  if (line < line_count()) {
    const std::string& text = lines_[line].text;
    for (int c = 0; c < width() && left_ + c < static_cast<int>(text.size()); ++c) cells[c] = text[left_ + c];
  }
  if (!has_selection() || line >= line_count()) {
    s.write(screen_row, setup_.area.left, cells, normal);
    return;
  }
  // With a selection each cell is written on its own, as the colours can change within the row.
  for (int c = 0; c < width(); ++c) {
    const Attribute a = selected({line, left_ + c}) ? inverse(normal) : normal;
    s.write(screen_row, setup_.area.left + c, std::string_view(&cells[c], 1), a);
  }
}

void TextEditor::display() {
  Screen& s = screen();
  s.hold();
  // The rows are drawn from the current top and left, which are not adjusted here; perform and
  // set_cursor scroll beforehand.
  for (int row = 0; row < height(); ++row) draw_line(row);
  show_cursor();
  s.release();
}

void TextEditor::show_cursor() {
  Screen& s = screen();
  s.set_cursor_shape(insert_mode() ? CursorShape::Insert : CursorShape::Normal);
  s.set_pos(screen_row(), screen_column());
}

}  // namespace xb
