/*
 * Checks how memo texts are split into lines. One table of texts, layouts and expected lines
 * drives MLCOUNT, MEMOLINE and MLPOS together, so the three must agree on every line break. Other
 * tests cover defaults, widths above 254 columns and the conversion of line ends, and one walks a
 * text directly with LineReader.
 */
#include "runtime/library/memo_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/values/memo_lines.hpp"

namespace xb {
namespace {

struct Layout {
  int width;
  int tab;
  bool wrap;
};

struct Case {
  std::string text;
  Layout layout;
  std::vector<std::string> lines;  ///< unpadded
};

// Words of four letters with single blanks between them: n words take 5n - 1 columns, so 20 give
// 99 and 60 give 299.
std::string words(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += i ? " word" : "word";
  return s;
}

const std::vector<Case>& cases() {
  // A wrapped line keeps its trailing blank if it fits: "aaaa bbbb " fills exactly 10. A blank
  // just after a full line is dropped. The pair 0x8D and line feed is a soft return, which
  // vanishes so that the text flows on, while a lone carriage return is ordinary text. Tabs go to
  // the next stop: with size 4, "abcde" is filled to column 8. A tab size of 0 behaves as 4.
  static const std::vector<Case> all = {
      {"", {10, 4, true}, {}},
      {"abc", {10, 4, true}, {"abc"}},
      {"aaaa bbbb cccc", {10, 4, true}, {"aaaa bbbb ", "cccc"}},
      {"aaaa bbbbbbb", {10, 4, true}, {"aaaa ", "bbbbbbb"}},
      {"aaaa bbbbbbb", {10, 4, false}, {"aaaa bbbbb", "bb"}},
      {"abcdefghijklmn", {5, 4, true}, {"abcde", "fghij", "klmn"}},
      {"aaaaaaaaaa bb", {10, 4, true}, {"aaaaaaaaaa", "bb"}},
      {"aaaaaaaaaa \r\nbb", {10, 4, true}, {"aaaaaaaaaa", "bb"}},
      {"ab\r\ncd\r\n\r\nef\r\n", {10, 4, true}, {"ab", "cd", "", "ef"}},
      {"ab\ncd", {10, 4, true}, {"ab", "cd"}},
      {"lone\rcr", {10, 4, true}, {"lone\rcr"}},
      {"aaaa \x8D\nbbbb", {20, 4, true}, {"aaaa bbbb"}},
      {"aaaa \x8D\nbbbb \x8D\ncccc", {10, 4, true}, {"aaaa bbbb ", "cccc"}},
      {"a\tb", {10, 4, true}, {"a   b"}},
      {"abcde\tf", {10, 4, true}, {"abcde   f"}},
      {"abcdefgh\tij", {10, 4, true}, {"abcdefgh  ", "ij"}},
      {"\tx", {10, 0, true}, {"    x"}},
      {"ab cd", {0, 4, true}, {"ab cd"}},  // width 0: the default 79
  };
  return all;
}

// The argument order shared by MEMOLINE and MLPOS. MLCOUNT takes no line number, so its call is
// written out separately.
std::vector<Value> args(std::string text, const Layout& l, int line) {
  return {Value(std::move(text)), Value(l.width), Value(line), Value(l.tab), Value(l.wrap)};
}

TEST(MemoLines, CountLinesAndPositionsAgree) {
  Runtime runtime;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.text);
    const Layout& l = c.layout;
    const int width = l.width < 1 ? LineLayout::kDefaultWidth : l.width;
    EXPECT_EQ(call_function("MLCOUNT", {Value(c.text), Value(l.width), Value(l.tab), Value(l.wrap)}).num(),
              static_cast<double>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const int n = static_cast<int>(i + 1);
      std::string padded = c.lines[i];
      // MEMOLINE fills each line with blanks to the full width, while the table holds the lines
      // without them.
      padded.resize(static_cast<std::size_t>(width), ' ');
      EXPECT_EQ(call_function("MEMOLINE", args(c.text, l, n)).text(), padded) << "line " << n;
      // The walk of the script reader: the line at MLPOS is the first line of the rest.
      const auto pos = static_cast<std::size_t>(call_function("MLPOS", args(c.text, l, n)).num());
      // Positions count from 1. A 0 would make pos - 1 wrap to a huge offset and substr throw, so
      // the test stops here first.
      ASSERT_GE(pos, 1u);
      EXPECT_EQ(call_function("MEMOLINE", args(c.text.substr(pos - 1), l, 1)).text(), padded) << "line " << n;
    }
    // One line past the last, MEMOLINE gives an empty text without padding and MLPOS gives the
    // position just after the text.
    const int past = static_cast<int>(c.lines.size()) + 1;
    EXPECT_EQ(call_function("MEMOLINE", args(c.text, l, past)).text(), "");
    EXPECT_EQ(call_function("MLPOS", args(c.text, l, past)).num(), static_cast<double>(c.text.size() + 1));
  }
}

TEST(MemoLines, DefaultsAndPositions) {
  Runtime runtime;
  EXPECT_EQ(call_function("MEMOLINE", {Value("ab")}).text(), "ab" + std::string(77, ' '));
  EXPECT_EQ(call_function("MLCOUNT", {Value(words(20))}).num(), 2);  // 99 columns at 79
  EXPECT_EQ(call_function("MLPOS", {Value("ab\r\ncd\r\nef"), Value(10), Value(3)}).num(), 9);
  EXPECT_EQ(call_function("MLPOS", {Value("aaaa bbbb cccc"), Value(10), Value(2)}).num(), 11);
  EXPECT_EQ(call_function("MEMOLINE", {Value(5), Value(10)}).text(), "");  // not a text: empty
}

TEST(MemoLines, ScriptLinesOf254Columns) {
  Runtime runtime;
  const std::string line = words(60);  // 299 columns
  ASSERT_GT(line.size(), 254u);
  // 51 words take exactly 254 columns, so the first line ends there and the blank after it is
  // dropped. The other nine words make the second line and "next" the third.
  const std::vector<Value> count = {Value(line + "\r\nnext"), Value(254), Value(4), Value(true)};
  EXPECT_EQ(call_function("MLCOUNT", count).num(), 3);
  // Above 254 columns only with long lines.
  EXPECT_EQ(call_function("MLCOUNT", {Value(line), Value(400)}).num(), 2);
  // The fifth argument allows long lines, so all 299 columns fit in one. Without it the same width
  // of 400 still gives two.
  EXPECT_EQ(call_function("MLCOUNT", {Value(line), Value(400), Value(4), Value(true), Value(true)}).num(), 1);
  EXPECT_EQ(call_function("MLPOS", {Value(line), Value(400), Value(2), Value(4), Value(true), Value(true)}).num(),
            static_cast<double>(line.size() + 1));

  // The reader walks the whole text once, each line from where the last one ended.
  const std::string two = line + "\r\n" + line;
  LineReader reader(two, {254, 4, true});
  std::vector<std::size_t> begins;
  while (!reader.at_end()) {
    const MemoLine l = reader.next();
    EXPECT_LE(l.text.size(), 254u);
    // Every line must end with a word, not with the blank at the break.
    EXPECT_EQ(l.text.back(), 'd');
    begins.push_back(l.begin);
  }
  // The second line starts at 255, after 254 columns and the dropped blank. The second copy starts
  // after the first and its two-byte line end, at 301, and breaks again 255 further on, at 556.
  EXPECT_EQ(begins, (std::vector<std::size_t>{0, 255, line.size() + 2, line.size() + 2 + 255}));
}

TEST(MemoLines, HardAndSoftReturns) {
  Runtime runtime;
  // Holds a hard return, a soft return, a lone line feed and a lone 0x8D. HARDCR changes only the
  // soft return. MEMOTRAN replaces the hard return and the lone line feed with its first mark and
  // the soft return with its second. The lone 0x8D stays in both.
  const std::string text = "a\r\nb\x8D\nc\nd\x8Dx";
  EXPECT_EQ(call_function("HARDCR", {Value(text)}).text(), "a\r\nb\r\nc\nd\x8Dx");
  EXPECT_EQ(call_function("MEMOTRAN", {Value(text)}).text(), "a;b c;d\x8Dx");
  EXPECT_EQ(call_function("MEMOTRAN", {Value(text), Value("|"), Value("")}).text(), "a|bc|d\x8Dx");
  EXPECT_EQ(call_function("HARDCR", {Value()}).text(), "");
}

}  // namespace
}  // namespace xb
