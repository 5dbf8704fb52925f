/*
 * Runs a modal message box on the runtime's screen. ALERT splits the message and gathers the
 * option texts, lay_out places both in one Layout, and a loop then draws the box and reads a key
 * until there is an answer. The cells under the box are saved before the first draw and put back
 * at the end, so both steps must use the same rectangle. Option texts and button columns belong
 * together by index.
 */
#include "runtime/library/alert.hpp"

#include <algorithm>
#include <vector>

#include "runtime/screen/colour.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/code_page.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

constexpr const char* kSingleBox = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
constexpr const char* kDefaultColour = "W+/R";
constexpr const char* kDefaultOption = "Ok";
constexpr int kButtonGap = 2;
constexpr int kMargin = 2;  ///< blanks between the frame and the text

// The result is never empty: an empty message gives one empty line, and "A;;B" gives three lines
// with a blank one between.
std::vector<std::string> message_lines(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = message.find(';'); at != std::string::npos; at = message.find(';', start)) {
    lines.push_back(message.substr(start, at - start));
    start = at + 1;
  }
  lines.push_back(message.substr(start));
  return lines;
}

// Elements that are not text are skipped, and ALERT numbers only those kept: {1, "Yes", "No"}
// makes "Yes" option 1. At least one text comes back, which ALERT's modulo by the count relies on.
std::vector<std::string> option_texts(const Opt<ArrayPtr>& options) {
  std::vector<std::string> texts;
  if (options && *options)
    for (const Value& v : (*options)->items)
      if (v.deref().is_text()) texts.push_back(v.deref().text());
  if (texts.empty()) texts.emplace_back(kDefaultOption);
  return texts;
}

/// The box, placed in the middle of the screen.
struct Layout {
  Rect box;
  int buttons_row = 0;
  std::vector<int> button_columns;
};

Layout lay_out(Screen& s, const std::vector<std::string>& lines, const std::vector<std::string>& options) {
  int text_width = 0;
  for (const std::string& line : lines) text_width = std::max(text_width, static_cast<int>(line.size()));
  // Starts one gap below zero because the loop adds a gap after the last button too: "Yes" and
  // "No" take -2 + 7 + 6 = 11 columns.
  int buttons_width = -kButtonGap;
  for (const std::string& option : options) buttons_width += static_cast<int>(option.size()) + 2 + kButtonGap;
  // Leaves two columns for the frame. A longer line does not widen the box any further; draw cuts
  // it to this width.
  const int inner = std::min(std::max(text_width, buttons_width) + 2 * kMargin, s.cols() - 2);
  // Adds two frame rows, a blank row and the button row. One line on a screen of 25 rows gives
  // height 5, top 10, bottom 14 and the buttons on row 13.
  const int height = static_cast<int>(lines.size()) + 4;
  Layout layout;
  layout.box.top = std::max(0, (s.rows() - height) / 2);
  layout.box.left = std::max(0, (s.cols() - inner - 2) / 2);
  layout.box.bottom = layout.box.top + height - 1;
  layout.box.right = layout.box.left + inner + 1;
  layout.buttons_row = layout.box.bottom - 1;
  int column = layout.box.left + 1 + std::max(0, (inner - buttons_width) / 2);
  for (const std::string& option : options) {
    layout.button_columns.push_back(column);
    column += static_cast<int>(option.size()) + 2 + kButtonGap;
  }
  return layout;
}

void draw(Screen& s, const Layout& layout, const std::vector<std::string>& lines,
          const std::vector<std::string>& options, int chosen, Attribute normal) {
  s.box(layout.box, kSingleBox, normal);
  const int inner = layout.box.right - layout.box.left - 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int column = layout.box.left + 1 + std::max(0, (inner - static_cast<int>(line.size())) / 2);
    s.write(layout.box.top + 1 + static_cast<int>(i), column, line.substr(0, static_cast<std::size_t>(inner)), normal);
  }
  // The chosen button swaps the two colours; the mask drops the foreground's high bit before it
  // serves as a background.
  const Attribute selected = make_attribute(background_of(normal), foreground_of(normal) & 0x07);
  for (std::size_t i = 0; i < options.size(); ++i)
    s.write(layout.buttons_row, layout.button_columns[i], " " + options[i] + " ",
            static_cast<int>(i) == chosen ? selected : normal);
  s.refresh();
}

/// The option whose first letter is the typed key, or -1.
int option_of_letter(const std::vector<std::string>& options, int code) {
  // Must come before the casts below, which would fold a code above 255 onto some letter.
  if (code < 32 || code > 255) return -1;
  const CodePage& page = host_code_page();
  const auto typed = page.upper[static_cast<std::uint8_t>(code)];
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Both sides go through the upper-case table, so case does not matter. When options share a
    // first letter, the earlier one wins.
    const std::string_view text = trim(options[i]);
    if (!text.empty() && page.upper[static_cast<std::uint8_t>(text[0])] == typed) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int ALERT(TextOrEmpty message, Opt<ArrayPtr> options, Opt<std::string> colour) {
  Screen& s = screen();
  const std::vector<std::string> lines = message_lines(*message);
  const std::vector<std::string> texts = option_texts(options);
  // A colour that does not parse falls back to the default. The fallback is parsed and
  // dereferenced on every call, so kDefaultColour must stay a valid colour.
  const Attribute normal = parse_colour(colour.value_or(kDefaultColour)).value_or(*parse_colour(kDefaultColour));
  const Layout layout = lay_out(s, lines, texts);
  const Rect saved_area{layout.box.top, layout.box.left, layout.box.bottom, layout.box.right};
  const std::string under = s.save(saved_area);
  const auto count = static_cast<int>(texts.size());
  int chosen = 0;
  // Below zero means no answer yet, since 0 is already the answer for Esc.
  int answer = -1;
  while (answer < 0) {
    draw(s, layout, lines, texts, chosen, normal);
    const int code = s.inkey(0.0);
    // Moving left adds count - 1 rather than taking 1 away, so the modulo never sees a negative
    // number: with 3 buttons, Left on the first gives (0 + 2) % 3 = 2, the last.
    if (code == key::Esc)
      answer = 0;
    else if (code == key::Enter)
      answer = chosen + 1;
    else if (code == key::Left || code == key::ShiftTab)
      chosen = (chosen + count - 1) % count;
    else if (code == key::Right || code == key::Tab)
      chosen = (chosen + 1) % count;
    else if (const int letter = option_of_letter(texts, code); letter >= 0)
      answer = letter + 1;
  }
  s.restore(saved_area, under);
  s.refresh();
  return answer;
}

void register_alert(FunctionTable& table) { table.add<ALERT>("ALERT"); }

}  // namespace xb
