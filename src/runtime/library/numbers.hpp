// The standard functions of numbers. Results carry the layout xBase gives them: ABS and
// INT keep the argument's, ROUND and VAL their decimals, the others SET DECIMALS.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

Number ABS(Number n);
Number EXP(double n);
/// The integer part (toward zero), keeping the integer places of `n`.
Number INT(Number n);
/// The natural logarithm; minus infinity (shown as asterisks) for 0 and below.
Number LOG(double n);
/// The larger of two numbers or two dates (the first when equal).
Value MAX(Value a, Value b);
Value MIN(Value a, Value b);
/// The remainder with the sign of the divisor: MOD(-1, 3) is 2.
Value MOD(Number a, Number b);
/// Half away from zero on the decimal value; negative decimals round to tens, hundreds...
Number ROUND(Number n, int decimals);
/// 0 for a negative number.
Number SQRT(double n);
/// The number in `width` columns (its own by default) with `decimals` places (0 when only a
/// width is given); asterisks when it does not fit.
std::string STR(Number n, Opt<double> width, Opt<double> decimals);
/// STR with zeros for the leading blanks and the sign first: STRZERO(-5, 4) is "-005".
std::string STRZERO(Number n, Opt<double> width, Opt<double> decimals);
Number VAL(std::string text);

void register_numbers(FunctionTable& table);

}  // namespace xb
