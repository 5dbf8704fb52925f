// The array functions and EMPTY.
//
// Positions are 1-based. A start before 1 counts as 1; a count reaching past the end stops
// at the end. Functions that run a block read the array afresh at every step, so a block
// that changes the array's length cannot make them read past its end.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace xb {

/// The most elements that ARRAY, ASIZE and ACLONE make.
inline constexpr long long kMaxArrayElements = 1LL << 22;

/// Appends the value and gives it back.
Value AADD(ArrayPtr array, Value value);
/// A copy of the array and of every array within it; NIL for anything else.
Value ACLONE(Value array);
/// Copies elements of `source` from `start` into `target` from `target_start`; gives `target`.
ArrayPtr ACOPY(ArrayPtr source, ArrayPtr target, Opt<int> start, Opt<int> count, Opt<int> target_start);
/// Removes the element at `position`; the others move down and the last becomes NIL.
ArrayPtr ADEL(ArrayPtr array, int position);
/// Calls the block with each element and its position.
ArrayPtr AEVAL(ArrayPtr array, BlockPtr block, Opt<int> start, Opt<int> count);
ArrayPtr AFILL(ArrayPtr array, Value value, Opt<int> start, Opt<int> count);
/// Inserts a NIL at `position`; the last element falls off.
ArrayPtr AINS(ArrayPtr array, int position);
/// An array of NILs of the first dimension, each element an array of the next, and so on.
Value ARRAY(Args args);
/// The position of the first element equal to the value ("=" with the exactness setting),
/// or for which the block answers .T.; 0 when none.
long long ASCAN(ArrayPtr array, Value wanted, Opt<int> start, Opt<int> count);
/// Lengthens with NILs or shortens the array.
Value ASIZE(ArrayPtr array, double length);
/// Sorts in place, ascending, or by the block (.T. when its first argument goes first).
ArrayPtr ASORT(ArrayPtr array, Opt<int> start, Opt<int> count, Opt<BlockPtr> order);
/// The last element, NIL for an empty array.
Value ATAIL(ArrayPtr array);
/// NIL, .F., 0, an empty date, a text of blanks, tabs and line ends, an empty array or hash.
bool EMPTY(Value value);

void register_arrays(FunctionTable& table);

}  // namespace xb
