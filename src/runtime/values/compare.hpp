// Comparison of values, as the operators and the sorting functions see it.
#pragma once

#include <optional>

#include "runtime/values/value.hpp"

namespace xb {

/// The order of two values of one kind (texts by the selected code page's ordering, dates,
/// numbers, logicals with .F. first): negative, 0 or positive. Gives nullopt for values that
/// do not compare (different kinds, arrays...). With `exact` off, texts compare over the
/// right one's length only, so that "abc" = "ab" (and "" = anything) holds; with it on, whole
/// texts compare and trailing blanks do not count ("abc  " = "abc").
std::optional<int> compare(const Value& left, const Value& right, bool exact);

/// "==": whole texts, same numbers and dates, and arrays, hashes, blocks and objects by
/// identity.
bool exactly_equal(const Value& left, const Value& right);

}  // namespace xb
