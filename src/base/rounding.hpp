// Rounding for financial documents, guarded division, zero-filled number texts, the split
// of a total into shares whose sum is exact, the next document number and the picture
// formatter with the Romanian decimal comma.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// STR of n with every blank made "0" ("00-5" for -5 in four columns).
std::string str_zero(double n, int width, int decimals);

/// n rounded toward zero at `decimals` places.
xb::Value DROUND(double n, xb::Opt<int> decimals);
/// n rounded away from zero at `decimals` places.
xb::Value UROUND(double n, xb::Opt<int> decimals);
/// A quantity in whole units, never less than one unless there is none.
xb::Value OROUND(double n);
/// a / b, 0 for a zero divisor; with `decimals`, b is rounded first and the quotient after.
xb::Value Q_DIV(double a, double b, xb::Opt<int> decimals);
std::string STR0(double n, xb::Opt<int> width, xb::Opt<int> decimals);
/// Each weight × factor rounded; with a total, the rounding difference goes to the largest
/// share.
xb::Value Q_REPARTN(xb::Opt<double> total, xb::ArrayPtr weights, double factor, xb::Opt<int> decimals);
/// The document number with its last run of digits counted up in the same width.
xb::Value Q_INCNRDOC(xb::Value number);
/// TRANSFORM with "." and "," exchanged, so that pictures and results read the Romanian way.
xb::Value Q_TRANSFORM(xb::Value value, xb::TextOrEmpty picture);

void register_rounding(xb::FunctionTable& table);

}  // namespace qkit
