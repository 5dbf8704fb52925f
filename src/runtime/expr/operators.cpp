/*
 * Applies operators to values: apply_binary and apply_unary look through references, then choose a
 * helper by the operator and the operand types. Types that an operator does not take go to
 * operand_error, and the error handler's answer then stands for the result. Numbers carry a layout
 * (width and decimals) beside their value, so arithmetic works out the places and decimals wanted
 * and leaves the final layout to computed_number. The runtime's settings supply the decimals of
 * division and power and the way texts compare.
 */
#include "runtime/expr/operators.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "runtime/expr/limits.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/compare.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

// The base sub-codes of argument errors, one an operator, as xBase numbers them.
constexpr int kSubCodeExactEqual = 1070;
constexpr int kSubCodeEqual = 1071;
constexpr int kSubCodeNotEqual = 1072;
constexpr int kSubCodeLess = 1073;
constexpr int kSubCodeLessEqual = 1074;
constexpr int kSubCodeGreater = 1075;
constexpr int kSubCodeGreaterEqual = 1076;
constexpr int kSubCodeNot = 1077;
constexpr int kSubCodeNegate = 1080;
constexpr int kSubCodeAdd = 1081;
constexpr int kSubCodeSubtract = 1082;
constexpr int kSubCodeMultiply = 1083;
constexpr int kSubCodeDivide = 1084;
constexpr int kSubCodeModulo = 1085;
constexpr int kSubCodePower = 1088;
constexpr int kSubCodeContains = 1109;
constexpr int kSubCodeModuloByZero = 1341;
constexpr int kSubCodeStringOverflow = 1209;

/// Columns of the decimal point, when a number shows decimals.
constexpr int kPointColumn = 1;
/// The widest layout a computed number gets; wider values show in asterisks anyway.
constexpr int kMaxNumberWidth = 255;
/// Day numbers beyond this are no calendar date.
constexpr double kMaxJulianDay = 1e8;

int sub_code_of(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return kSubCodeAdd;
    case BinaryOp::Subtract: return kSubCodeSubtract;
    case BinaryOp::Multiply: return kSubCodeMultiply;
    case BinaryOp::Divide: return kSubCodeDivide;
    case BinaryOp::Modulo: return kSubCodeModulo;
    case BinaryOp::Power: return kSubCodePower;
    case BinaryOp::Equal: return kSubCodeEqual;
    case BinaryOp::ExactEqual: return kSubCodeExactEqual;
    case BinaryOp::NotEqual: return kSubCodeNotEqual;
    case BinaryOp::Less: return kSubCodeLess;
    case BinaryOp::LessEqual: return kSubCodeLessEqual;
    case BinaryOp::Greater: return kSubCodeGreater;
    case BinaryOp::GreaterEqual: return kSubCodeGreaterEqual;
    case BinaryOp::Contains: return kSubCodeContains;
  }
  // Reached only by a value outside the enumeration.
  return 0;
}

Value operand_error(BinaryOp op, const Value& a, const Value& b) {
  ErrorInfo e = ErrorInfo::argument(operator_symbol(op), {a, b});
  e.sub_code = sub_code_of(op);
  return raise_error(std::move(e));
}

Value operand_error(UnaryOp op, const Value& a) {
  ErrorInfo e = ErrorInfo::argument(operator_symbol(op), {a});
  e.sub_code = op == UnaryOp::Not ? kSubCodeNot : kSubCodeNegate;
  return raise_error(std::move(e));
}

// The index is the power, so entry n is the smallest magnitude that needs n + 1 digits before the
// point.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
// Taken from the table's size, so the bounds below follow when the table changes.
constexpr int kLargestPower = static_cast<int>(std::size(kPowersOfTen)) - 1;

/// The columns that the value needs before the point, its sign included.
int digits_before_point(double value) {
  const double magnitude = std::fabs(value);
  // Starts at 1, since a value below 1 still shows a zero before the point. For 1234 the loop
  // passes 10, 100 and 1000 and stops at 4 digits; -1234 gives 5 with its sign.
  int digits = 1;
  while (digits <= kLargestPower && magnitude >= kPowersOfTen[digits]) ++digits;
  // Past the table the logarithm counts the digits: 3e25 has a log10 of about 25.5, which gives
  // 26. Infinity keeps the count the loop ended with, because its logarithm cannot be converted to
  // an int.
  if (digits > kLargestPower && std::isfinite(magnitude))
    digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  return digits + (value < 0 ? 1 : 0);
}

/// Whether the value fits in that many places before the point (a sign included).
bool fits(double value, int places) {
  // A quick test that sets one place aside for a sign even when there is none. So 150 in three
  // places is refused (150 is not below 100), and digits_before_point then finds that three are
  // enough.
  return places > kLargestPower || std::fabs(value) < kPowersOfTen[std::max(places - 1, 0)];
}

Value text_too_long(BinaryOp op) {
  ErrorInfo e = ErrorInfo::argument(operator_symbol(op));
  e.code = ErrorCode::StringOverflow;
  e.sub_code = kSubCodeStringOverflow;
  e.description = "String overflow";
  return raise_error(std::move(e));
}

/// "a" - "b": the left text's trailing blanks go to the end of the result.
Value subtract_texts(const Value& a, const Value& b) {
  const std::string_view left = trim_right(a.text());
  std::string result;
  result.reserve(a.text().size() + b.text().size());
  result.append(left);
  result.append(b.text());
  // "ab" with two trailing blanks minus "cd" gives "abcd" followed by two blanks: the result is as
  // long as both operands together.
  result.append(a.text().size() - left.size(), ' ');
  return Value(std::move(result));
}

Value concatenate(BinaryOp op, const Value& a, const Value& b) {
  // Checked before anything is allocated. The sum holds for "-" too, which moves blanks but
  // removes none.
  if (a.text().size() + b.text().size() > kMaxTextLength) return text_too_long(op);
  if (op == BinaryOp::Subtract) return subtract_texts(a, b);
  std::string result;
  result.reserve(a.text().size() + b.text().size());
  result.append(a.text());
  result.append(b.text());
  return Value(std::move(result));
}

// `date` and `days` have been picked out of the operands, since "+" takes the date on either side;
// a and b are passed along only for the error, in the order written.
Value shift_date(BinaryOp op, Date date, double days, const Value& a, const Value& b) {
  // The fraction of a day is cut toward zero: adding 1.9 moves one day forward, subtracting 1.9
  // one day back.
  const double shifted = static_cast<double>(date.julian()) + (op == BinaryOp::Add ? 1 : -1) * std::trunc(days);
  // The test comes before the cast, because converting NaN, an infinity or a value outside 32 bits
  // to an integer is undefined.
  if (!std::isfinite(shifted) || shifted < 0 || shifted > kMaxJulianDay) return operand_error(op, a, b);
  return Value(Date::from_julian(static_cast<std::int32_t>(shifted)));
}

Value zero_division(BinaryOp op, const Value& a, const Value& b) {
  ErrorInfo e = ErrorInfo::zero_division(operator_symbol(op), {a, b});
  // Only the modulo replaces the sub-code; a division keeps the one that ErrorInfo::zero_division
  // gives.
  if (op == BinaryOp::Modulo) e.sub_code = kSubCodeModuloByZero;
  return raise_error(std::move(e));
}

/// Whether a double holds a whole number exactly. The range is tested first, so the
/// conversion to an integer is defined; it is also much quicker than std::trunc.
bool exactly_whole(double value) {
  constexpr double kExactWhole = 9007199254740992.0;  // 2^53
  // NaN and the infinities fail the first comparison, so they never reach the conversion.
  return std::fabs(value) < kExactWhole && static_cast<double>(static_cast<std::int64_t>(value)) == value;
}

/// The remainder with the sign of the dividend, as fmod gives it; whole numbers that a
/// double holds exactly (the usual case in scripts) take the much quicker integer way.
double remainder(double x, double y) {
  // Fractions and very large values take this way: 5.5 and 2 give 1.5.
  if (!exactly_whole(x) || !exactly_whole(y)) return std::fmod(x, y);
  // y must not be zero, as an integer division by zero is undefined; arithmetic() tests that
  // before it calls. The integer remainder follows the dividend's sign just as fmod does: -7 and 3
  // give -1.
  const auto r = static_cast<double>(static_cast<std::int64_t>(x) % static_cast<std::int64_t>(y));
  return r == 0 ? std::copysign(0.0, x) : r;  // fmod keeps the sign of a zero
}

Value arithmetic(BinaryOp op, const Number& x, const Number& y, const Value& a, const Value& b) {
  // The result starts from the wider operand on each side of the point. 12.50 (two places, two
  // decimals) plus 100 (three places) gets three places and two decimals, a width of 3 + 1 + 2 =
  // 6.
  const int places = std::max(integer_places(x), integer_places(y));
  const int decimals = std::max(x.decimals, y.decimals);
  switch (op) {
    case BinaryOp::Add: return computed_number(x.value + y.value, places, decimals);
    case BinaryOp::Subtract: return computed_number(x.value - y.value, places, decimals);
    // The decimals add up, as in multiplication by hand: 1.5 * 0.25 = 0.375 needs 1 + 2 = 3.
    case BinaryOp::Multiply: return computed_number(x.value * y.value, places, x.decimals + y.decimals);
    case BinaryOp::Divide:
      // A negative zero compares equal to 0 and is caught as well.
      if (y.value == 0) return zero_division(op, a, b);
      // The operands' decimals play no part here: with the setting at 2, 1 / 4 is laid out as
      // 0.25.
      return computed_number(x.value / y.value, places, rt().settings.decimals);
    case BinaryOp::Modulo:
      if (y.value == 0) return zero_division(op, a, b);
      return computed_number(remainder(x.value, y.value), places, decimals);
    case BinaryOp::Power: return computed_number(std::pow(x.value, y.value), places, rt().settings.decimals);
    default: return operand_error(op, a, b);
  }
}

Value add_or_subtract(BinaryOp op, const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return arithmetic(op, a.number_layout(), b.number_layout(), a, b);
  if (a.is_text() && b.is_text()) return concatenate(op, a, b);
  if (a.is_date() && b.is_number()) return shift_date(op, a.date(), b.num(), a, b);
  // A number plus a date is a date, but a number minus a date falls through to the argument error.
  if (op == BinaryOp::Add && a.is_number() && b.is_date()) return shift_date(op, b.date(), a.num(), a, b);
  // The days between the two dates, negative when the first is the earlier. The widening comes
  // first, so the subtraction is done in long long.
  if (op == BinaryOp::Subtract && a.is_date() && b.is_date())
    return Value(static_cast<long long>(a.date().julian()) - b.date().julian());
  return operand_error(op, a, b);
}

/// "=" between any two values: NIL equals only NIL; texts by the exact setting.
Value equal(BinaryOp op, const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return a.num() == b.num();
  // NIL against another type is simply unequal; it must be caught here, before compare() can find
  // the types unfit and an error is raised.
  if (a.is_nil() || b.is_nil()) return a.is_nil() == b.is_nil();
  const auto order = compare(a, b, rt().settings.exact);
  // No order means that the two cannot be compared. `op` is the caller's operator, so not_equal
  // gets its error under "<>" and not under "=".
  if (!order) return operand_error(op, a, b);
  return *order == 0;
}

Value exact_equal(const Value& a, const Value& b) {
  // Has to come before the type test, which would turn NIL == 5 into an error instead of false.
  if (a.is_nil() || b.is_nil()) return a.is_nil() == b.is_nil();
  if (a.type() != b.type()) return operand_error(BinaryOp::ExactEqual, a, b);
  return exactly_equal(a, b);
}

Value not_equal(const Value& a, const Value& b) {
  const Value same = equal(BinaryOp::NotEqual, a, b);
  // A result that is not logical can only be the error handler's answer, which is passed on as it
  // is.
  return same.is_logical() ? Value(!same.logical()) : same;
}

Value order(BinaryOp op, const Value& a, const Value& b) {
  // Two numbers are ordered without compare(): 3 against 5 gives 0 - 1 = -1, so "<" and "<=" hold.
  const auto order = a.is_number() && b.is_number() ? std::optional<int>((a.num() > b.num()) - (a.num() < b.num()))
                                                    : compare(a, b, rt().settings.exact);
  if (!order) return operand_error(op, a, b);
  switch (op) {
    case BinaryOp::Less: return *order < 0;
    case BinaryOp::LessEqual: return *order <= 0;
    case BinaryOp::Greater: return *order > 0;
    // GreaterEqual is what remains, since apply_binary sends only the four ordering operators
    // here.
    default: return *order >= 0;
  }
}

/// "a $ b": a occurs in b; the empty text occurs nowhere.
Value contains(const Value& a, const Value& b) {
  if (!a.is_text() || !b.is_text()) return operand_error(BinaryOp::Contains, a, b);
  // Needs its own test, because find() would report an empty text at position 0.
  if (a.text().empty()) return false;
  return b.text().find(a.text()) != std::string::npos;
}

}  // namespace

// A width of 8 with 2 decimals leaves 8 - (2 + 1) = 5 places. Without decimals there is no point,
// and the whole width counts.
int integer_places(const Number& n) { return n.width - (n.decimals > 0 ? n.decimals + kPointColumn : 0); }

Value computed_number(double value, int places, int decimals) {
  // Decimals and places are each held to 127, half the maximum rounded down, so with the point the
  // width is at most 127 + 1 + 127 = 255.
  decimals = std::clamp(decimals, 0, kMaxNumberWidth / 2);
  // `places` is a minimum, and the layout widens only when the value needs it: with two places
  // asked for, 105 gets three, while 5 keeps the two.
  if (!fits(value, places)) places = std::max(places, digits_before_point(value));
  places = std::clamp(places, 1, kMaxNumberWidth / 2);
  return Value::number(value, places + (decimals > 0 ? decimals + kPointColumn : 0), decimals);
}

std::string_view operator_symbol(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Subtract: return "-";
    case BinaryOp::Multiply: return "*";
    case BinaryOp::Divide: return "/";
    case BinaryOp::Modulo: return "%";
    case BinaryOp::Power: return "**";
    case BinaryOp::Equal: return "=";
    case BinaryOp::ExactEqual: return "==";
    case BinaryOp::NotEqual: return "<>";
    case BinaryOp::Less: return "<";
    case BinaryOp::LessEqual: return "<=";
    case BinaryOp::Greater: return ">";
    case BinaryOp::GreaterEqual: return ">=";
    case BinaryOp::Contains: return "$";
  }
  return "?";
}

std::string_view operator_symbol(UnaryOp op) {
  switch (op) {
    case UnaryOp::Negate: return "-";
    case UnaryOp::Plus: return "+";
    case UnaryOp::Not: return ".NOT.";
  }
  return "?";
}

Value apply_binary(BinaryOp op, const Value& left, const Value& right) {
  // The helpers test types with is_number() and the like, so references are resolved here, once
  // for all of them.
  const Value& a = left.deref();
  const Value& b = right.deref();
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Subtract: return add_or_subtract(op, a, b);
    case BinaryOp::Multiply:
    case BinaryOp::Divide:
    case BinaryOp::Modulo:
    case BinaryOp::Power:
      // Both types are settled before number_layout() is asked for; these operators take nothing
      // but numbers.
      if (!a.is_number() || !b.is_number()) return operand_error(op, a, b);
      return arithmetic(op, a.number_layout(), b.number_layout(), a, b);
    case BinaryOp::Equal: return equal(op, a, b);
    case BinaryOp::ExactEqual: return exact_equal(a, b);
    case BinaryOp::NotEqual: return not_equal(a, b);
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual: return order(op, a, b);
    case BinaryOp::Contains: return contains(a, b);
  }
  return operand_error(op, a, b);
}

Value apply_unary(UnaryOp op, const Value& operand) {
  const Value& a = operand.deref();
  switch (op) {
    case UnaryOp::Negate:
      if (!a.is_number()) return operand_error(op, a);
      // The operand's width and decimals carry over unchanged, without a pass through
      // computed_number.
      return Value(Number{-a.num(), a.number_layout().width, a.number_layout().decimals});
    case UnaryOp::Plus:
      if (!a.is_number()) return operand_error(op, a);
      // Leaves the number as it is; the operator's only effect is to insist on one.
      return a;
    case UnaryOp::Not:
      if (!a.is_logical()) return operand_error(op, a);
      return !a.logical();
  }
  return operand_error(op, a);
}

bool logical_operand(std::string_view op, const Value& operand) {
  const Value& v = operand.deref();
  if (v.is_logical()) return v.logical();
  const Value substitute = raise_error(ErrorInfo::argument(op, {v}));
  // An answer from the error handler that is not logical counts as false, so LogicalNode has a
  // plain bool to decide on: as a left operand it ends .AND. and makes .OR. go on to its right
  // side.
  return substitute.is_logical() && substitute.logical();
}

}  // namespace xb
