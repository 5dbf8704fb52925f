/*
 * Rounds, divides, shares out and formats numbers for scripts. The numeric functions lean on
 * round_decimal and mostly return through computed, so that a result carries its number of
 * decimals along with its value. An omitted decimals argument counts as 0, except in Q_DIV, where
 * it leaves the quotient unrounded. The last two functions work on text instead: one counts up a
 * document number, the other formats with point and comma exchanged.
 */
#include "base/rounding.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/runtime.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr int kStr0Width = 15;
constexpr int kQuantityCheckDecimals = 4;

double unit_at(int decimals) { return std::pow(10.0, -decimals); }

std::string exchange_point_and_comma(std::string text) {
  // Both signs are exchanged in one pass; two replacements in a row would turn them all into the
  // same sign.
  for (char& c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
  return text;
}

/// A result with the layout of a computed number of that many decimals.
xb::Value computed(double n, int decimals) { return xb::Value(xb::computed_number(n, decimals)); }

}  // namespace

std::string str_zero(double n, int width, int decimals) {
  std::string text = xb::number_text(n, width, decimals);
  // The blanks that pad the number to its width become zeros: 7 at width 2 gives "07".
  std::replace(text.begin(), text.end(), ' ', '0');
  return text;
}

xb::Value DROUND(double n, xb::Opt<int> decimals) {
  const int d = decimals.value_or(0);
  double r = xb::round_decimal(n, d);
  // Rounds toward zero: where the nearest value lies beyond n, one unit of the last decimal brings
  // it back. For 2.7 without decimals, 3 becomes 2; for -2.7, -3 becomes -2.
  if (n < 0 && r < n) r += unit_at(d);
  if (n > 0 && r > n) r -= unit_at(d);
  // Rounded again, since adding or taking off the unit can leave a binary residue.
  return computed(xb::round_decimal(r, d), d);
}

xb::Value UROUND(double n, xb::Opt<int> decimals) {
  const int d = decimals.value_or(0);
  double r = xb::round_decimal(n, d);
  // The mirror of DROUND, away from zero: 2.3 rounds to 2 and is raised to 3, while an exact 2
  // stays.
  if (n < 0 && r > n) r -= unit_at(d);
  if (n > 0 && r < n) r += unit_at(d);
  return computed(xb::round_decimal(r, d), d);
}

xb::Value OROUND(double n) {
  // Amounts that vanish at four decimals give 0; larger ones give at least 1, so 0.3 becomes 1 and
  // 2.4 becomes 2.
  if (xb::round_decimal(n, kQuantityCheckDecimals) <= 0) return computed(0, 0);
  return computed(std::max(1.0, xb::round_decimal(n, 0)), 0);
}

xb::Value Q_DIV(double a, double b, xb::Opt<int> decimals) {
  // The divisor is rounded before the zero test: with 2 decimals, 0.004 counts as zero and the
  // result is 0.
  const double divisor = decimals ? xb::round_decimal(b, *decimals) : b;
  if (divisor == 0) return computed(0, decimals.value_or(0));
  const double quotient = a / divisor;
  if (!decimals) return xb::Value(quotient);
  return computed(xb::round_decimal(quotient, *decimals), *decimals);
}

std::string STR0(double n, xb::Opt<int> width, xb::Opt<int> decimals) {
  return str_zero(n, width.value_or(kStr0Width), decimals.value_or(0));
}

xb::Value Q_REPARTN(xb::Opt<double> total, xb::ArrayPtr weights, double factor, xb::Opt<int> decimals) {
  const int d = decimals.value_or(0);
  std::vector<double> shares;
  // A weight that is not a number counts as 0 but keeps its place, so shares and weights stay
  // aligned.
  for (const xb::Value& weight : weights->items)
    shares.push_back(xb::round_decimal((weight.is_number() ? weight.num() : 0) * factor, d));
  // Rounded shares may miss the total, so the share largest in absolute value, the first among
  // equals, takes the difference. Three shares of 33.33 against 100 leave 0.01, giving 33.34,
  // 33.33, 33.33.
  if (total && !shares.empty()) {
    double difference = *total;
    for (double share : shares) difference = xb::round_decimal(difference - share, d);
    const auto largest =
        std::max_element(shares.begin(), shares.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    *largest = xb::round_decimal(*largest + difference, d);
  }
  std::vector<xb::Value> items;
  for (double share : shares) items.push_back(computed(share, d));
  return xb::Value::array(std::move(items));
}

xb::Value Q_INCNRDOC(xb::Value number) {
  if (!number.is_text()) return number;
  const std::string& text = number.text();
  // Finds the last run of digits, leaving the text around it untouched: "FA099/B" becomes
  // "FA100/B".
  std::size_t counter_end = text.size();
  while (counter_end > 0 && !xb::is_ascii_digit(text[counter_end - 1])) --counter_end;
  if (counter_end == 0) return number;
  std::size_t counter_start = counter_end;
  while (counter_start > 0 && xb::is_ascii_digit(text[counter_start - 1])) --counter_start;
  std::string counter = text.substr(counter_start, counter_end - counter_start);
  // Counting up within the width: 99 becomes 00.
  for (std::size_t i = counter.size(); i-- > 0;) {
    if (counter[i] != '9') {
      ++counter[i];
      break;
    }
    counter[i] = '0';
  }
  return xb::Value(text.substr(0, counter_start) + counter + text.substr(counter_end));
}

xb::Value Q_TRANSFORM(xb::Value value, xb::TextOrEmpty picture) {
  std::string p = *picture;
  // Only the template is exchanged; a function part before it ("@Z ...") stays.
  const std::size_t blank = p.starts_with('@') ? p.find(' ') : std::string::npos;
  if (!p.starts_with('@')) {
    p = exchange_point_and_comma(p);
  } else if (blank != std::string::npos) {
    p = p.substr(0, blank) + exchange_point_and_comma(p.substr(blank));
  }
  // The runtime gets its own notation and the result is turned back: picture "9.999,99" goes in as
  // "9,999.99", and "1,234.50" comes out as "1.234,50".
  const xb::Value formatted = xb::call_function("TRANSFORM", {std::move(value), xb::Value(p)});
  return formatted.is_text() ? xb::Value(exchange_point_and_comma(formatted.text())) : formatted;
}

void register_rounding(xb::FunctionTable& table) {
  table.add<DROUND>("DROUND");
  table.add<UROUND>("UROUND");
  table.add<OROUND>("OROUND");
  table.add<Q_DIV>("Q_DIV");
  table.add<STR0>("STR0");
  table.add<Q_REPARTN>("Q_REPARTN");
  table.add<Q_INCNRDOC>("Q_INCNRDOC");
  table.add<Q_TRANSFORM>("Q_TRANSFORM");
}

XB_MODULE(register_rounding);

}  // namespace qkit
