// Numbers as text: the default text form, STR, rounding and VAL.
//
// Amounts are rounded on their decimal value, not on the binary one: a double is first
// written in its shortest decimal form (the digits that read back as the same double), the
// noise of binary arithmetic beyond its 15 significant digits is dropped, and that text is
// rounded half away from zero. So ROUND(1.005, 2) is 1.01, as the person who typed 1.005
// expects, and so is the tax of 2.50 at 19%: 2.5 * 1.19 is 2.9749999999999996 in binary,
// 2.98 here.
#pragma once

#include <string>
#include <string_view>

#include "runtime/values/value.hpp"

namespace xb {

/// The most decimals a number's layout keeps; more would show only the double's noise.
inline constexpr int kMaxLayoutDecimals = 15;
/// The integer places that a computed number shows at least, as a literal does.
inline constexpr int kDefaultIntegerPlaces = 10;

/// The value rounded half away from zero at `decimals` places of its shortest decimal form;
/// negative decimals round to tens, hundreds... Infinities and NaN come back unchanged.
double round_decimal(double value, int decimals);

/// The value written with exactly `decimals` places (at least 0), rounded as round_decimal
/// does, without padding: "-12.50". A value that rounds to zero has no sign.
/// Empty for an infinity or NaN.
std::string fixed_text(double value, int decimals);

/// STR: the value right-aligned in `width` columns with `decimals` places; `width`
/// asterisks when it does not fit (or is not finite).
std::string number_text(double value, int width, int decimals);

/// The default text form of a number: its own width and decimals.
std::string number_text(const Number& number);

/// The layout of a computed result with `decimals` places: the integer places of a literal,
/// more when the value needs them, and the decimals capped at kMaxLayoutDecimals.
Number computed_number(double value, int decimals);

/// VAL: reads leading blanks, a sign, digits, a point and digits, and stops at anything
/// else. The result's decimals are those written; a text without a number gives 0.
Number parse_number(std::string_view text);

}  // namespace xb
