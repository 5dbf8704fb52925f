/*
 * Implements the arithmetic functions and the conversions between numbers and text. A Number
 * carries its value together with a width and a count of decimals, so each numeric result also
 * needs a layout: some functions derive it from their arguments, others from the current settings.
 * STR and STRZERO choose their columns through one helper and differ only in how they treat the
 * blanks and the sign.
 */
#include "runtime/library/numbers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/library/text_length.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/number_text.hpp"

namespace xb {

namespace {

/// The places before the point in a number's layout.
int integer_places(const Number& n) { return n.width - (n.decimals > 0 ? n.decimals + 1 : 0); }

/// A result of the floating-point functions, which show SET DECIMALS places.
Number with_set_decimals(double value) { return computed_number(value, rt().settings.decimals); }

/// Numbers compare with numbers, dates with dates; any other pair is an argument error.
bool comparable(const Value& a, const Value& b) {
  return (a.is_number() && b.is_number()) || (a.is_date() && b.is_date());
}

// Call only after comparable has accepted the pair: the type of a alone decides how both are read.
bool less(const Value& a, const Value& b) { return a.is_number() ? a.num() < b.num() : a.date() < b.date(); }

/// The width and decimals that STR and STRZERO use.
struct StrLayout {
  int width;
  int decimals;
};

StrLayout str_layout(const Number& n, Opt<double> width, Opt<double> decimals, std::string_view operation) {
  // A width below 1 counts as not given. Decimals without a width still change the layout, which
  // is then computed afresh for the clamped number of places.
  if (!width || *width < 1) {
    if (!decimals) return {n.width, n.decimals};
    const Number layout =
        computed_number(n.value, static_cast<int>(std::clamp(*decimals, 0.0, double(kMaxLayoutDecimals))));
    return {layout.width, layout.decimals};
  }
  const auto columns = static_cast<int>(text_length(*width, operation));
  // Places are truncated and never exceed the columns: width 6 with decimals 2.7 gives {6, 2}, and
  // negative decimals give 0.
  const int places = decimals && *decimals > 0 ? static_cast<int>(std::min(std::trunc(*decimals), double(columns))) : 0;
  return {columns, places};
}

}  // namespace

Number ABS(Number n) {
  // Only the value changes; width and decimals stay as they came.
  n.value = std::fabs(n.value);
  return n;
}

Number EXP(double n) { return with_set_decimals(std::exp(n)); }

Number INT(Number n) {
  // The point and the decimals leave the width: a number of width 10 with 2 decimals gives width
  // 7. At least one column remains.
  return Number{std::trunc(n.value), static_cast<std::int16_t>(std::max(integer_places(n), 1)), 0};
}

Number LOG(double n) { return with_set_decimals(n > 0 ? std::log(n) : -std::numeric_limits<double>::infinity()); }

Value MAX(Value a, Value b) {
  if (!comparable(a, b)) fail(ErrorInfo::argument("MAX", {a, b}));
  return less(a, b) ? b : a;
}

Value MIN(Value a, Value b) {
  if (!comparable(a, b)) fail(ErrorInfo::argument("MIN", {a, b}));
  // The operands are swapped compared with MAX so that equal values give a here too.
  return less(b, a) ? b : a;
}

Value MOD(Number a, Number b) {
  if (b.value == 0) return raise_error(ErrorInfo::zero_division("%", {Value(a), Value(b)}));
  double remainder = std::fmod(a.value, b.value);
  // fmod takes the sign of the dividend, so a remainder whose sign differs from the divisor's is
  // moved by one divisor: for MOD(1, -3), 1 becomes -2. A zero remainder is left alone.
  if (remainder != 0 && (remainder < 0) != (b.value < 0)) remainder += b.value;
  return Value(computed_number(remainder, std::max(a.decimals, b.decimals)));
}

// The value itself is rounded, not just its display, so later arithmetic uses the rounded number.
Number ROUND(Number n, int decimals) { return computed_number(round_decimal(n.value, decimals), decimals); }

Number SQRT(double n) { return with_set_decimals(n > 0 ? std::sqrt(n) : 0); }

std::string STR(Number n, Opt<double> width, Opt<double> decimals) {
  const StrLayout layout = str_layout(n, width, decimals, "STR");
  return number_text(n.value, layout.width, layout.decimals);
}

std::string STRZERO(Number n, Opt<double> width, Opt<double> decimals) {
  const StrLayout layout = str_layout(n, width, decimals, "STRZERO");
  std::string text = number_text(n.value, layout.width, layout.decimals);
  // Asterisks mean the number did not fit, and they must not be mixed with zeros.
  if (text.empty() || text[0] == '*') return text;
  const std::size_t sign = text.find('-');
  // The sign is blanked first so that the zero fill runs through its place: "  -5" becomes "   5",
  // then "0005", and the sign goes back in front as "-005".
  if (sign != std::string::npos) text[sign] = ' ';
  for (char& c : text) {
    if (c != ' ') break;
    c = '0';
  }
  if (sign != std::string::npos) text[0] = '-';
  return text;
}

Number VAL(std::string text) { return parse_number(text); }

void register_numbers(FunctionTable& table) {
  constexpr FunctionTraits pure{.pure = true};
  table.add<ABS>("ABS", pure);
  table.add<EXP>("EXP", pure);
  table.add<INT>("INT", pure);
  table.add<LOG>("LOG", pure);
  table.add<MAX>("MAX", pure);
  table.add<MIN>("MIN", pure);
  table.add<MOD>("MOD", pure);
  table.add<ROUND>("ROUND", pure);
  table.add<SQRT>("SQRT", pure);
  table.add<STR>("STR", pure);
  table.add<STRZERO>("STRZERO", pure);
  table.add<VAL>("VAL", pure);
}

}  // namespace xb
