// Numbers as decimal text: rounding half away from zero on the shortest decimal form of a
// number (1.005 rounds to 1.01), and the fixed-width text that STR writes.
#pragma once

#include <string>

#include "runtime/values/value.hpp"

namespace qkit {

/// n rounded half away from zero at `decimals` places (negative: left of the point).
double round_half_away(double n, int decimals);

/// n rounded at `decimals` and written with exactly that many places, without padding.
std::string fixed_text(double n, int decimals);

/// n in `width` columns with `decimals` places, right-aligned; asterisks when it does not fit.
std::string str_text(double n, int width, int decimals);

/// A number's default text form: its value with the decimals of its layout, unpadded.
std::string default_text(const xb::Value& number);

/// A number value with the layout of a computed result of that many decimals.
xb::Value number_value(double n, int decimals);

}  // namespace qkit
