// The recorder's help page: the keys of the editor, one page while the text window is hidden
// and another while it is shown, drawn as boxes of double lines.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen/screen.hpp"
#include "tools/demo_recorder.hpp"
#include "ui/window_manager.hpp"

namespace qkit::demo {

namespace {

// The page fills rows 2 to 23 and columns 4 to 75, counted from 0, inside the frame that show_help
// draws.
constexpr int kPageLines = 22;
constexpr int kPageWidth = 72;
constexpr int kFirstRow = 2;
constexpr int kFirstCol = 4;
constexpr std::string_view kHelpColour = "n/w";
/// Two boxes side by side: each this wide, with this gap between them.
constexpr std::size_t kHalfWidth = 35;
// Two half boxes and the gap make 35 + 2 + 35 = 72 columns, exactly kPageWidth; change these
// together.
constexpr std::size_t kGap = 2;
// Columns reserved for the key names, so that the descriptions of a box line up.
constexpr std::size_t kKeyWidth = 14;

constexpr std::string_view kTitle = "q S L I D R E C  V 2.50  H E L P";
constexpr std::string_view kCredit = "inregistrarea ecranelor demonstrative";
constexpr std::string_view kContinue = "Apasati orice tasta pentru continuare...";

// The double-line frame of code page 437, with the single-line rule across it.
constexpr char kTopLeft = '\xC9', kDouble = '\xCD', kTopRight = '\xBB', kSide = '\xBA';
constexpr char kRuleLeft = '\xC7', kSingle = '\xC4', kRuleRight = '\xB6';
constexpr char kBottomLeft = '\xC8', kBottomRight = '\xBC';

// One row of a box: the keys on the left and what they do on the right.
struct KeyLine {
  std::string_view keys;
  std::string_view does;
};

/// A box: its title, its key lines, and optionally a rule with a second title and lines.
struct Box {
  std::string_view title;
  std::vector<KeyLine> lines;
  // Left empty, it drops the rule and the second group of lines together.
  std::string_view second_title = {};
  std::vector<KeyLine> second_lines = {};
};

// Texts of the screen code page: 0x19 and 0x18 are the arrows down and up, 0x8C is the
// letter i with a circumflex.
const Box kNavigation{"NAVIGARE",
                      {{"Spatiu, Enter, Page Down, \x19", "ecranul urmator"},
                       {"Page Up, \x18", "ecranul precedent"},
                       {"Home, Ctrl-Home", "primul ecran"},
                       {"End,  Ctrl-End", "ultimul ecran"}}};
// The escape \x8C ends at the letter n because n is not a hexadecimal digit. A text where a digit
// or a letter from a to f follows must split the literal after the escape, or that character is
// read as part of the number.
const Box kBuffer{"BUFFER",
                  {{"Ctrl-Insert", "copiere ecran \x8Cn buffer"},
                   {"Ctrl-Delete", "mutare ecran \x8Cn buffer"},
                   {"Alt-Insert", "copiere ecr. din buffer"}}};
const Box kControl{"CONTROL PROGRAM",
                   {{"Alt-T", "afis.fereastra text"},
                    {"Alt-F", "citire fereastra"},
                    {"Alt-W", "salvare modificari"},
                    {"Esc", "iesire din SLIDREC"}}};
const Box kTextNavigation{"NAVIGARE SI CONTROL",
                          {{"Page Down", "ecranul urmator"},
                           {"Page Up", "ecranul precedent"},
                           {"Ctrl-Home", "primul ecran"},
                           {"Ctrl-End", "ultimul ecran"},
                           {"Alt-W", "salvare modificari"},
                           {"Esc", "iesire din SLIDREC"}}};
// The one box with two groups. It is 14 lines high: two borders, the rule, five lines above it and
// six below.
const Box kTextWindowBox{"FEREASTRA TEXT",
                         {{"Alt-T", "dezactivare"},
                          {"Alt-L", "lipire pe ecran"},
                          {"Alt-F", "citire de pe ecran"},
                          {"Alt-Sageata", "redimensionare"},
                          {"Ctrl-Sageata", "deplasare"}},
                         "TASTE DE EDITARE",
                         {{"Sageti, Tab", "deplasare cursor"},
                          {"Home/End", "\x8Cnceput/sf\x8Crsit r\x8Cnd"},
                          {"Insert", "inserare/supraimp."},
                          {"Delete", "sterge caracter"},
                          {"Backspace", "sterge car.preced."},
                          {"Ctrl-Y", "sterge r\x8Cnd curent"}}};
const Box kTextBuffer{"BUFFER",
                      {{"Ctrl-Insert", "copiere \x8Cn buffer"},
                       {"Ctrl-Delete", "mutare \x8Cn buffer"},
                       {"Alt-Insert", "copiere din buffer"}}};

// resize works both ways: shorter text is filled up and longer text is cut, so the result is
// exactly `width` characters. The frames rely on this to keep their right side straight.
std::string padded(std::string text, std::size_t width, char with = ' ') {
  text.resize(width, with);
  return text;
}

std::string centred(std::string_view text, std::size_t width) {
  // An odd remainder goes to the right: the 37 characters of kCredit in 72 columns get 17 blanks
  // before and 18 after. Text wider than the line starts at its left edge and is cut by padded.
  const std::size_t left = text.size() < width ? (width - text.size()) / 2 : 0;
  return padded(std::string(left, ' ') + std::string(text), width);
}

/// A frame line across the box with a title in it.
std::string titled_line(char left, char line, char right, std::string_view title, std::size_t width) {
  // The inner part is width - 2, which leaves room for the two corners. For "BUFFER" in 35 columns
  // that is two line characters, the title between blanks, and 23 more line characters.
  return std::string(1, left) + padded(std::string(2, line) + " " + std::string(title) + " ", width - 2, line) +
         std::string(1, right);
}

std::string key_row(const KeyLine& k, std::size_t width) {
  // Within the sides stand one blank, 14 columns of keys and the description. A half box leaves 35
  // - 2 - 1 - 14 = 18 columns for the description, the full-width box 55.
  return std::string(1, kSide) + padded(" " + padded(std::string(k.keys), kKeyWidth) + std::string(k.does), width - 2) +
         std::string(1, kSide);
}

// The lines returned are all `width` characters long, which lets side_by_side join boxes without
// measuring them.
std::vector<std::string> box_lines(const Box& box, std::size_t width) {
  std::vector<std::string> lines{titled_line(kTopLeft, kDouble, kTopRight, box.title, width)};
  for (const KeyLine& k : box.lines) lines.push_back(key_row(k, width));
  if (!box.second_title.empty()) {
    lines.push_back(titled_line(kRuleLeft, kSingle, kRuleRight, box.second_title, width));
    for (const KeyLine& k : box.second_lines) lines.push_back(key_row(k, width));
  }
  lines.push_back(std::string(1, kBottomLeft) + std::string(width - 2, kDouble) + std::string(1, kBottomRight));
  return lines;
}

/// Two columns of boxes side by side.
std::vector<std::string> side_by_side(const std::vector<std::string>& left, const std::vector<std::string>& right) {
  std::vector<std::string> lines;
  // The shorter column runs out first; blanks stand in for its missing lines on the left, so the
  // right column still starts at position 37.
  for (std::size_t n = 0; n < std::max(left.size(), right.size()); ++n)
    lines.push_back(padded(n < left.size() ? left[n] : std::string(), kHalfWidth + kGap) +
                    (n < right.size() ? right[n] : std::string()));
  return lines;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// Returns exactly kPageLines lines: four of heading, the boxes, blank filling and the closing
// prompt.
std::vector<std::string> page_lines(bool text_window_shown) {
  std::vector<std::string> lines{centred(kTitle, kPageWidth), centred(kCredit, kPageWidth), ""};
  if (text_window_shown) {
    lines.push_back("   modul editare text");
    // The right column stacks two boxes of 8 and 5 lines, 13 in all, beside the 14 lines of the
    // text window box.
    std::vector<std::string> right = box_lines(kTextNavigation, kHalfWidth);
    append(right, box_lines(kTextBuffer, kHalfWidth));
    append(lines, side_by_side(box_lines(kTextWindowBox, kHalfWidth), right));
  } else {
    lines.push_back("   modul qDEMO");
    append(lines, box_lines(kNavigation, 2 * kHalfWidth + kGap));
    append(lines, side_by_side(box_lines(kBuffer, kHalfWidth), box_lines(kControl, kHalfWidth)));
  }
  // Empty lines push the prompt to the last row. The boxes must leave room for this, since resize
  // would cut lines beyond 21; the taller page now uses 18.
  lines.resize(kPageLines - 1);
  lines.push_back(centred(kContinue, kPageWidth));
  return lines;
}

}  // namespace

// The caller does not redraw after help, so the screen, colours and cursor must all be put back
// here.
void show_help() {
  xb::Screen& screen = xb::screen();
  // Taken before the first drawing; the page covers the whole screen.
  const std::string saved = screen.save(screen.whole());
  const xb::Cursor cursor{screen.row(), screen.col(), screen.cursor_shape()};
  const std::string colours = screen.set_colours(kHelpColour);
  screen.fill(screen.whole(), screen.current_colour());
  screen.box({0, 0, kScreenRows - 1, kScreenCols - 1}, kSingleBox, screen.current_colour());
  screen.set_cursor_shape(xb::CursorShape::Hidden);
  int row = kFirstRow;
  // Padding to the full width gives the empty lines a page-wide blank as well.
  for (const std::string& line : page_lines(recorder().text.shown))
    screen.write(row++, kFirstCol, padded(line, kPageWidth), screen.current_colour());
  // Waits for a key and drops it, so the key that closes the help does not also act in the editor.
  screen.inkey(0);
  screen.set_colours(colours);
  screen.restore(screen.whole(), saved);
  screen.set_pos(cursor.row, cursor.col);
  screen.set_cursor_shape(cursor.shape);
}

}  // namespace qkit::demo
