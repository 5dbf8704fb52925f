/*
 * Gives scripts a view of a memo text as numbered lines of a chosen width, and converts its line
 * ends. The line functions turn their optional arguments into a layout through one helper, so
 * equal arguments break the text at the same places in MLCOUNT, MEMOLINE and MLPOS. The splitting
 * itself is done by the memo-line code of the values folder.
 */
#include "runtime/library/memo_lines.hpp"

#include <algorithm>

#include "runtime/values/memo_lines.hpp"

namespace xb {

namespace {

constexpr int kMaxLineWidth = 254;        ///< the widest line unless long lines are asked for
constexpr int kMaxLongLineWidth = 65535;  ///< the widest line at all

// Only the upper limit of the width is set here: 300 becomes 254, but stays 300 with long_lines.
// The rest is left to normalised().
LineLayout layout_of(Opt<int> width, Opt<int> tab, Opt<bool> wrap, Opt<bool> long_lines) {
  LineLayout layout;
  layout.width = std::min(width.value_or(LineLayout::kDefaultWidth),
                          long_lines.value_or(false) ? kMaxLongLineWidth : kMaxLineWidth);
  layout.tab = tab.value_or(LineLayout::kDefaultTab);
  layout.wrap = wrap.value_or(true);
  return layout.normalised();
}

std::size_t line_number(Opt<int> line) { return static_cast<std::size_t>(std::max(1, line.value_or(1))); }

}  // namespace

std::string MEMOLINE(TextOrEmpty text, Opt<int> width, Opt<int> line, Opt<int> tab, Opt<bool> wrap,
                     Opt<bool> long_lines) {
  const LineLayout layout = layout_of(width, tab, wrap, long_lines);
  LineReader reader(*text, layout, line_offset(*text, layout, line_number(line)));
  // Separates a line that does not exist, which gives "", from an empty line, which gives a full
  // width of blanks.
  if (reader.at_end()) return {};
  std::string result = reader.next().text;
  result.resize(static_cast<std::size_t>(layout.width), ' ');
  return result;
}

long long MLCOUNT(TextOrEmpty text, Opt<int> width, Opt<int> tab, Opt<bool> wrap, Opt<bool> long_lines) {
  return static_cast<long long>(count_lines(*text, layout_of(width, tab, wrap, long_lines)));
}

long long MLPOS(TextOrEmpty text, Opt<int> width, Opt<int> line, Opt<int> tab, Opt<bool> wrap, Opt<bool> long_lines) {
  // line_offset counts from 0 and scripts count from 1, so the first line is at position 1.
  return static_cast<long long>(line_offset(*text, layout_of(width, tab, wrap, long_lines), line_number(line))) + 1;
}

std::string HARDCR(TextOrEmpty text) { return hard_returns(*text); }

std::string MEMOTRAN(TextOrEmpty text, Opt<std::string> hard, Opt<std::string> soft) {
  return translate_returns(*text, hard.value_or(";"), soft.value_or(" "));
}

void register_memo_lines(FunctionTable& table) {
  constexpr FunctionTraits pure{.pure = true};
  table.add<MEMOLINE>("MEMOLINE", pure);
  table.add<MLCOUNT>("MLCOUNT", pure);
  table.add<MLPOS>("MLPOS", pure);
  table.add<HARDCR>("HARDCR", pure);
  table.add<MEMOTRAN>("MEMOTRAN", pure);
}

}  // namespace xb
