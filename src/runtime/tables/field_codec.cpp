/*
 * Translates between typed values and the fixed-width text columns of a record. decode_field and
 * encode_field choose by the field's type letter, and numbers go through decode_number one way and
 * format_number the other. Decoding is lenient, turning unreadable numbers into 0, while encoding
 * reports a wrong kind or a number too wide as an error code. Memo columns hold a block number and
 * have their own pair of functions.
 */
#include "runtime/tables/field_codec.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/values/text.hpp"

namespace xb {

namespace {

/// A scaled value this close to a half is taken as the half its decimal text shows.
constexpr double kHalfTolerance = 1e-7;
constexpr int kMaxDecimals = 15;

bool is_true_letter(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

Value decode_number(const FieldInfo& field, std::string_view bytes) {
  const std::string_view digits = trim(bytes);
  double value = 0;
  if (!digits.empty()) {
    // Tolerate a leading '+' and a comma as written by some programs; garbage reads as 0.
    std::string text(digits);
    for (char& c : text)
      if (c == ',') c = '.';
    const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
    // from_chars accepts no leading '+', hence the skip above. It stops at the first character
    // that does not fit, so "12x" reads as 12.
    const auto result = std::from_chars(begin, text.c_str() + text.size(), value);
    if (result.ec != std::errc()) value = 0;
  }
  return Value::number(value, field.width, field.decimals);
}

// 2.675 at two decimals scales to about 267.49999999999994, which plain rounding would take down
// to 267. The fraction is within the tolerance of a half, so the result is 268, and -2.5 likewise
// gives -3.
double round_half_away(double scaled) {
  const double whole = std::trunc(scaled);
  const double fraction = std::fabs(scaled - whole);
  if (std::fabs(fraction - 0.5) < kHalfTolerance) return whole + (scaled < 0 ? -1 : 1);
  return std::round(scaled);
}

}  // namespace

std::optional<std::string> format_number(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  decimals = std::min(decimals, kMaxDecimals);
  const double scale = std::pow(10.0, decimals);
  double rounded = round_half_away(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.00"
  // Room for the whole width, which a header may set as high as 255, and the end mark; a
  // longer text comes back cut off and is refused by its length.
  std::string text(static_cast<std::size_t>(std::max(width, 0)) + 1, '\0');
  const int length = std::snprintf(text.data(), text.size(), "%*.*f", width, decimals, rounded);
  // snprintf returns the length the full text would have had, even when it cut it off. 1234.5 with
  // width 5 and 2 decimals needs 7 characters and is refused.
  if (length < 0 || length > width) return std::nullopt;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

Value decode_field(const FieldInfo& field, std::string_view bytes) {
  switch (field.type) {
    case 'N':
    case 'F': return decode_number(field, bytes);
    case 'D': return Date::from_dtos(bytes);
    // Any letter other than T or Y, in either case, reads as false, and so does a blank.
    case 'L': return !bytes.empty() && is_true_letter(bytes[0]);
    default: return std::string(bytes);
  }
}

EncodedField encode_field(const FieldInfo& field, const Value& given) {
  const Value& value = given.deref();
  const auto width = static_cast<std::size_t>(field.width);
  switch (field.type) {
    case 'N':
    case 'F': {
      if (!value.is_number()) return {{}, ErrorCode::DataType};
      auto text = format_number(value.num(), field.width, field.decimals);
      if (!text) return {{}, ErrorCode::DataWidth};
      return {*text};
    }
    case 'D':
      if (!value.is_date()) return {{}, ErrorCode::DataType};
      return {value.date().dtos()};
    case 'L':
      if (!value.is_logical()) return {{}, ErrorCode::DataType};
      return {value.logical() ? "T" : "F"};
    default: {
      if (!value.is_text()) return {{}, ErrorCode::DataType};
      std::string text = value.text().substr(0, width);
      text.resize(width, ' ');
      return {std::move(text)};
    }
  }
}

std::optional<std::uint32_t> memo_block(std::string_view bytes) {
  const std::string_view digits = trim(bytes);
  if (digits.empty()) return 0u;
  std::uint32_t block = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), block);
  // The whole trimmed column has to be digits: "12x" or a number beyond 32 bits gives nullopt,
  // unlike a numeric field, which keeps the leading 12.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
  return block;
}

std::string memo_column(std::uint32_t block, int width) {
  const auto size = static_cast<std::size_t>(width);
  // Block 0 stands for no memo and is written as blanks, which memo_block reads back as 0.
  if (block == 0) return std::string(size, ' ');
  std::string digits = std::to_string(block);
  if (digits.size() >= size) return digits.substr(digits.size() - size);
  return std::string(size - digits.size(), ' ') + digits;
}

}  // namespace xb
