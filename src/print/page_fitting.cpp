#include "print/page_fitting.hpp"

#include <cmath>
#include <vector>

namespace qkit {

namespace {

constexpr int kLinesAtSixLpi = 6;
constexpr int kPerMille = 1000;
/// A left margin above this many columns gives columns to the right one.
constexpr int kWideLeftMargin = 14;

/// The factor that makes the margins take the free columns too, rounded half up; 0 when
/// there are no margins to grow.
int growth(int free_columns, const Margins& m) {
  const int sum = m.left + m.right;
  if (sum == 0) return 0;
  return static_cast<int>(std::floor(static_cast<double>(free_columns + sum) / sum + 0.5));
}

}  // namespace

int available_width(int paper_width, const CharDensity& density) { return paper_width * density.per_mille / kPerMille; }

int paper_lines(int paper_length, int lpi) { return paper_length * lpi / kLinesAtSixLpi; }

xb::Value eject_mode_for(int sheet_lines, int page_length) {
  if (page_length == kEndlessPaper) return xb::Value(kEndlessEjectLines);
  if (sheet_lines == kEndlessPaper) return xb::Value(false);
  if (page_length <= 0 || sheet_lines - page_length < page_length) return xb::Value(true);
  // Several pages on one sheet: line feeds between them, a form feed after the last.
  const int pages = sheet_lines / page_length;
  std::vector<xb::Value> ends(static_cast<std::size_t>(pages - 1), xb::Value(false));
  ends.emplace_back(true);
  return xb::Value::array(std::move(ends));
}

Margins spread_margins(Margins m, int available, int page_width, int line_width) {
  int free_columns = available - page_width;
  if (free_columns >= 1 && m.left == 0) ++m.left, --free_columns;
  if (free_columns >= 1 && m.right == 0) ++m.right, --free_columns;
  m.left *= growth(free_columns, m);
  m.right *= growth(free_columns, m);
  const int rest = available - (m.left + line_width + m.right);
  if (rest > 0) {
    m.left += rest;
  } else if (rest < 0) {
    (m.right >= -rest ? m.right : m.left) += rest;
  }
  while (m.left > kWideLeftMargin && 2 * m.right < m.left) --m.left, ++m.right;
  return m;
}

}  // namespace qkit
