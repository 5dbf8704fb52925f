#include "runtime/values/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace xb {

namespace {

/// Room for the longest fixed-notation form of a double (the smallest denormal has 324
/// decimals).
constexpr std::size_t kFixedBufferSize = 512;
/// The decimal digits from which rounding goes up.
constexpr char kRoundUpDigit = '5';
/// The significant decimal digits that a double holds; digits beyond are the noise of binary
/// arithmetic (2.5 * 1.19 is 2.9749999999999996).
constexpr std::size_t kSignificantDigits = 15;

/// A magnitude as decimal digits; the first `point` of them are the integer part.
struct Decimal {
  std::string digits;
  std::size_t point = 0;
};

void round_at(Decimal& d, int decimals);

/// Drops the noise beyond the significant digits, in the fraction only: integer digits
/// are never changed.
void drop_noise(Decimal& d) {
  const std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos || first + kSignificantDigits < d.point) return;
  round_at(d, static_cast<int>(first + kSignificantDigits) - static_cast<int>(d.point));
}

/// The decimal value that a double stands for: its shortest form that reads back as the
/// same double, without the noise beyond its significant digits.
Decimal decimal_of(double magnitude) {
  char buffer[kFixedBufferSize];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t dot = text.find('.');
  Decimal d;
  d.digits = std::string(text.substr(0, dot));
  d.point = d.digits.size();
  if (dot != std::string_view::npos) d.digits += text.substr(dot + 1);
  drop_noise(d);
  return d;
}

/// Adds one unit in the last kept digit, carrying leftwards.
void increment(Decimal& d) {
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i == 0) {
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
  } else {
    ++d.digits[i - 1];
  }
}

/// Keeps `decimals` places (negative: stops before the units, tens...), half away from zero.
void round_at(Decimal& d, int decimals) {
  const long long keep = static_cast<long long>(d.point) + decimals;
  if (keep >= static_cast<long long>(d.digits.size())) return;
  if (keep < 0) {
    d.digits = "0";
    d.point = 1;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= kRoundUpDigit;
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) increment(d);
  if (d.digits.size() < d.point) d.digits.append(d.point - d.digits.size(), '0');
}

bool is_zero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

/// The integer digits without leading zeros, "0" when there are none.
std::string integer_part(const Decimal& d) {
  const std::string_view integer(d.digits.data(), d.point);
  const std::size_t first = integer.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(integer.substr(first));
}

Decimal rounded_decimal(double value, int decimals) {
  Decimal d = decimal_of(std::fabs(value));
  round_at(d, decimals);
  return d;
}

}  // namespace

double round_decimal(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const Decimal d = rounded_decimal(value, decimals);
  if (is_zero(d)) return 0;
  const std::string text = integer_part(d) + "." + d.digits.substr(d.point) + "0";
  double magnitude = 0;
  std::from_chars(text.data(), text.data() + text.size(), magnitude);
  return value < 0 ? -magnitude : magnitude;
}

std::string fixed_text(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  const int places = std::max(decimals, 0);
  const Decimal d = rounded_decimal(value, places);
  std::string text = is_zero(d) || value >= 0 ? "" : "-";
  text += integer_part(d);
  if (places > 0) {
    std::string fraction = d.digits.substr(d.point);
    fraction.resize(static_cast<std::size_t>(places), '0');
    text += "." + fraction;
  }
  return text;
}

std::string number_text(double value, int width, int decimals) {
  if (width <= 0) return {};
  const auto columns = static_cast<std::size_t>(width);
  // Even the shortest text of that many decimals ("0." and the places) would not fit.
  if (!std::isfinite(value) || (decimals > 0 && static_cast<long long>(decimals) + 2 > width))
    return std::string(columns, '*');
  const std::string text = fixed_text(value, decimals);
  if (text.size() > columns) return std::string(columns, '*');
  return std::string(columns - text.size(), ' ') + text;
}

std::string number_text(const Number& number) { return number_text(number.value, number.width, number.decimals); }

Number computed_number(double value, int decimals) {
  const int places = std::clamp(decimals, 0, kMaxLayoutDecimals);
  std::size_t integer_places = kDefaultIntegerPlaces;
  if (std::isfinite(value)) {
    const std::string text = fixed_text(value, places);
    integer_places = std::max(integer_places, text.find('.') == std::string::npos ? text.size() : text.find('.'));
  }
  const std::size_t width = integer_places + (places > 0 ? static_cast<std::size_t>(places) + 1 : 0);
  return Number{value, static_cast<std::int16_t>(width), static_cast<std::int16_t>(places)};
}

Number parse_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const auto digits_from = [&](std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end;
  };
  const std::size_t integer_end = digits_from(i);
  std::string written(text.substr(i, integer_end - i));
  int decimals = 0;
  if (integer_end < text.size() && text[integer_end] == '.') {
    const std::size_t fraction_end = digits_from(integer_end + 1);
    decimals = static_cast<int>(std::min<std::size_t>(fraction_end - integer_end - 1, kMaxLayoutDecimals));
    written += "." + std::string(text.substr(integer_end + 1, fraction_end - integer_end - 1));
  }
  double magnitude = 0;
  if (written.find_first_of("0123456789") != std::string::npos) {
    const std::string number = "0" + written;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    // Out of range: a huge integer part overflows, a long run of leading zero decimals vanishes.
    const bool has_integer = text.substr(i, integer_end - i).find_first_not_of('0') != std::string_view::npos;
    if (result.ec == std::errc::result_out_of_range)
      magnitude = has_integer ? std::numeric_limits<double>::infinity() : 0;
  }
  return computed_number(negative ? -magnitude : magnitude, decimals);
}

}  // namespace xb
