/*
 * Splits a memo text into display lines by moving one byte offset through it. LineReader::read
 * does the measuring; next and skip differ only in whether it collects the text, and both then
 * step over soft returns, so the stored offset rests on a line's first shown byte or at the end of
 * the text. count_lines and line_offset drive a reader with skip, while hard_returns and
 * translate_returns scan the bytes themselves and know no width.
 */
#include "runtime/values/memo_lines.hpp"

#include <algorithm>

namespace xb {

namespace {

constexpr std::size_t kNoBreak = std::string_view::npos;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

/// The length of the line end at `pos`: 2 for CR LF, 1 for a lone LF, else 0.
std::size_t hard_return_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 0;
}

bool soft_return_at(std::string_view text, std::size_t pos) {
  return pos + 1 < text.size() && text[pos] == kSoftReturn && text[pos + 1] == '\n';
}

std::size_t past_soft_returns(std::string_view text, std::size_t pos) {
  while (soft_return_at(text, pos)) pos += 2;
  return pos;
}

}  // namespace

LineLayout LineLayout::normalised() const {
  LineLayout l = *this;
  if (l.width < 1) l.width = kDefaultWidth;
  if (l.tab < 1) l.tab = kDefaultTab;
  // Width 3 with the default tab of 4 gives a tab of 2. At width 1 the tab stays 1, because read
  // takes a remainder by it.
  if (l.tab >= l.width) l.tab = std::max(1, l.width - 1);
  return l;
}

LineReader::LineReader(std::string_view text, LineLayout layout, std::size_t start)
    : text_(text), layout_(layout.normalised()), position_(std::min(start, text.size())) {
  // Leading soft returns go first, so a text of nothing else is at its end at once and counts 0
  // lines.
  skip_soft_returns();
}

void LineReader::skip_soft_returns() { position_ = past_soft_returns(text_, position_); }

MemoLine LineReader::next() {
  MemoLine line;
  line.begin = position_;
  position_ = read(&line.text);
  skip_soft_returns();
  line.next = position_;
  return line;
}

void LineReader::skip() {
  position_ = read(nullptr);
  skip_soft_returns();
}

// Reads one line from position_ and gives the offset after it; `out` receives its text.
std::size_t LineReader::read(std::string* out) {
  const int width = layout_.width;
  int column = 0;
  int break_column = 0;  // the line's length up to its last blank
  std::size_t break_pos = kNoBreak;
  std::size_t pos = position_;
  while (pos < text_.size()) {
    if (soft_return_at(text_, pos)) {
      pos += 2;
      continue;
    }
    // Tested before the width, so a line that fills the width exactly and then ends gives no empty
    // line after it.
    if (const std::size_t end = hard_return_at(text_, pos)) return pos + end;
    const char c = text_[pos];
    if (column >= width) {
      if (is_blank(c)) {
        // The blank is the break; a line end right behind it ends this same line.
        const std::size_t after = past_soft_returns(text_, pos + 1);
        // At width 5, "hello", a blank, CR LF and "world" return offset 8, where "world" begins.
        return after + hard_return_at(text_, after);
      }
      if (layout_.wrap && break_pos != kNoBreak) {
        // Cut by columns, not bytes, since tabs were expanded. At width 10, "one two three" has
        // collected "one two th" when it meets the "r"; it is cut back to 8 columns and the next
        // line starts at "three".
        if (out) out->resize(static_cast<std::size_t>(break_column));
        return break_pos;
      }
      return pos;
    }
    // A tab never runs past the right edge: with tab size 4 at column 6 of 7 it takes 1 column
    // instead of 2.
    const int columns = c == '\t' ? std::min(layout_.tab - column % layout_.tab, width - column) : 1;
    if (out) {
      if (c == '\t')
        out->append(static_cast<std::size_t>(columns), ' ');
      else
        out->push_back(c);
    }
    column += columns;
    ++pos;
    if (is_blank(c)) {
      break_column = column;
      break_pos = pos;
    }
  }
  return pos;
}

std::size_t count_lines(std::string_view text, LineLayout layout) {
  LineReader reader(text, layout);
  std::size_t count = 0;
  // Ends because each skip consumes at least one byte while text is left.
  for (; !reader.at_end(); ++count) reader.skip();
  return count;
}

std::size_t line_offset(std::string_view text, LineLayout layout, std::size_t line) {
  LineReader reader(text, layout);
  for (std::size_t i = 1; i < line; ++i) {
    if (reader.at_end()) return text.size();
    reader.skip();
  }
  return reader.position();
}

std::string hard_returns(std::string_view text) {
  std::string out(text);
  // Only the first byte changes and the LF behind it stays, so the length is kept and the text can
  // be edited in place.
  for (std::size_t pos = 0; pos < out.size(); ++pos)
    if (soft_return_at(out, pos)) out[pos] = '\r';
  return out;
}

std::string translate_returns(std::string_view text, std::string_view hard, std::string_view soft) {
  std::string out;
  out.reserve(text.size());
  // The replacements go to a separate string and are not scanned again, so they may hold line ends
  // themselves. A CR without LF is copied as it is.
  for (std::size_t pos = 0; pos < text.size();) {
    if (soft_return_at(text, pos)) {
      out += soft;
      pos += 2;
    } else if (const std::size_t end = hard_return_at(text, pos); end) {
      out += hard;
      pos += end;
    } else {
      out.push_back(text[pos++]);
    }
  }
  return out;
}

}  // namespace xb
