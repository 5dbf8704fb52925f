// The key bytes of values, as an index stores and orders them.
#include <charconv>
#include <cmath>
#include <ranges>
#include <string>

#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/table_errors.hpp"

namespace xb {

namespace {

/// A negative number's digit d (and its sign, as 0) becomes this byte less d, so that
/// negative keys order below positive ones and larger magnitudes first.
constexpr int kNegativeDigitBase = 0x2C;
constexpr int kKeyTypeSubCode = 1020;
constexpr int kMostDigits = 32;  // more than a double holds; enough for any shortest form

struct Decimal {
  std::string integer;   ///< at least one digit
  std::string fraction;  ///< exactly the decimals asked for
};

/// Adds one unit in the last place of the digits; true when it carries out of them all.
bool increment(std::string& digits) {
  for (char& digit : std::views::reverse(digits)) {
    if (digit != '9') {
      ++digit;
      return false;
    }
    digit = '0';
  }
  return true;
}

/// The magnitude of a finite number rounded to `decimals` places, half away from zero on
/// its shortest decimal form (1.005 rounds to 1.01, as it is written).
Decimal round_decimal(double magnitude, int decimals) {
  char buffer[kMostDigits + 16];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e_at = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e_at))
    if (c != '.') digits += c;
  int exponent = 0;
  std::from_chars(text.data() + e_at + 1 + (text[e_at + 1] == '+'), text.data() + text.size(), exponent);
  // digits = d0 d1 d2 ... with the point after d0 shifted by the exponent.
  const int integer_digits = exponent + 1;
  Decimal d;
  if (integer_digits > 0) {
    const auto n = static_cast<std::size_t>(integer_digits);
    d.integer = digits.substr(0, n);
    if (d.integer.size() < n) d.integer.append(n - d.integer.size(), '0');
    d.fraction = digits.size() > n ? digits.substr(n) : "";
  } else {
    d.integer = "0";
    d.fraction = std::string(static_cast<std::size_t>(-integer_digits), '0') + digits;
  }
  const auto places = static_cast<std::size_t>(decimals);
  const bool round_up = d.fraction.size() > places && d.fraction[places] >= '5';
  d.fraction.resize(places, '0');
  if (round_up && increment(d.fraction) && increment(d.integer)) d.integer.insert(0, "1");
  return d;
}

/// STR(value, width, decimals): right-aligned, asterisks when it does not fit.
std::string number_text(double value, int width, int decimals) {
  const auto columns = static_cast<std::size_t>(width);
  if (!std::isfinite(value)) return std::string(columns, '*');
  const Decimal d = round_decimal(std::fabs(value), decimals);
  const bool zero =
      d.integer.find_first_not_of('0') == std::string::npos && d.fraction.find_first_not_of('0') == std::string::npos;
  std::string text = (value < 0 && !zero ? "-" : "") + d.integer;
  if (decimals > 0) text += "." + d.fraction;
  if (text.size() > columns) return std::string(columns, '*');
  return std::string(columns - text.size(), ' ') + text;
}

std::string fitted(std::string text, int key_size) {
  text.resize(static_cast<std::size_t>(key_size), ' ');
  return text;
}

std::string number_key(double value, int key_size, int key_decimals) {
  std::string key = number_text(value, key_size, key_decimals);
  const bool negative = key.find('-') != std::string::npos;
  for (char& c : key) {
    if (c == ' ') c = '0';
    if (!negative) continue;
    if (c == '-') c = static_cast<char>(kNegativeDigitBase);
    if (c >= '0' && c <= '9') c = static_cast<char>(kNegativeDigitBase - (c - '0'));
  }
  return key;
}

}  // namespace

std::string encode_key(const Value& value, int key_size, int key_decimals) {
  const Value& v = value.deref();
  switch (v.type()) {
    case Type::Text: return fitted(v.text(), key_size);
    case Type::Date: return fitted(v.date().dtos(), key_size);
    case Type::Logical: return fitted(v.logical() ? "T" : "F", key_size);
    case Type::Number: return number_key(v.num(), key_size, key_decimals);
    default: break;
  }
  ErrorInfo e = corruption("", "");
  e.code = ErrorCode::DataType;
  e.sub_code = kKeyTypeSubCode;
  e.description = "Data type error: a key must be a text, date, number or logical";
  e.operation = "index key";
  e.args = {v};
  fail(e);
}

}  // namespace xb
