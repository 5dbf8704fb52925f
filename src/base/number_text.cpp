#include "base/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace qkit {

namespace {

/// Room for any double written in fixed notation.
constexpr std::size_t kTextRoom = 400;
constexpr int kIntegerPlaces = 10;

std::string shortest_fixed(double n) {
  char buffer[kTextRoom];
  const auto [end, error] = std::to_chars(buffer, buffer + kTextRoom, n, std::chars_format::fixed);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

double parse(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

/// Adds one to the last digit of a digit string, carrying; "99" gives "100".
void increment_digits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

double round_half_away(double n, int decimals) {
  if (!std::isfinite(n) || n == 0) return n;
  const std::string text = shortest_fixed(std::fabs(n));
  const std::size_t point = text.find('.');
  const std::string integer = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  const std::string digits = integer + fraction;
  const long long kept = static_cast<long long>(integer.size()) + decimals;
  if (kept >= static_cast<long long>(digits.size())) return n;
  if (kept < 0) return 0;
  std::string rounded = digits.substr(0, static_cast<std::size_t>(kept));
  std::size_t integer_places = integer.size();
  if (digits[static_cast<std::size_t>(kept)] >= '5') {
    const std::size_t before = rounded.size();
    increment_digits(rounded);
    integer_places += rounded.size() - before;
  }
  std::string result;
  if (rounded.size() <= integer_places) {
    result = rounded + std::string(integer_places - rounded.size(), '0');
  } else {
    result = rounded.substr(0, integer_places) + "." + rounded.substr(integer_places);
  }
  if (result.empty() || result.front() == '.') result.insert(result.begin(), '0');
  const double magnitude = parse(result);
  return n < 0 ? -magnitude : magnitude;
}

std::string fixed_text(double n, int decimals) {
  double r = round_half_away(n, std::max(decimals, 0));
  if (r == 0) r = 0;  // no "-0"
  char buffer[kTextRoom];
  const auto [end, error] =
      std::to_chars(buffer, buffer + kTextRoom, r, std::chars_format::fixed, std::max(decimals, 0));
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string str_text(double n, int width, int decimals) {
  const std::string text = fixed_text(n, decimals);
  const std::size_t columns = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() > columns) return std::string(columns, '*');
  return std::string(columns - text.size(), ' ') + text;
}

std::string default_text(const xb::Value& number) { return fixed_text(number.num(), number.number_layout().decimals); }

xb::Value number_value(double n, int decimals) {
  const int places = std::max(decimals, 0);
  return xb::Value::number(n, kIntegerPlaces + (places > 0 ? places + 1 : 0), places);
}

}  // namespace qkit
