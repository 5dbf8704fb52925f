// Lists of named pairs: arrays whose elements are {name, value} arrays with a text name, as
// scripts keep company data, parameter sets and sections read from a settings file.
#pragma once

#include <string_view>

#include "runtime/values/value.hpp"

namespace xb {

/// Whether v is a named pair: an array of at least two elements whose first is a text.
bool is_named_pair(const Value& v);
/// Whether v is a pair of exactly two texts.
bool is_text_pair(const Value& v);
/// The value of the first named pair of `list` called `name` (compared exactly); nullptr
/// when there is none or `list` is not an array.
const Value* pair_value(const Value& list, std::string_view name);
/// The value of the first named pair of `list` whose name begins with `prefix`.
const Value* pair_value_by_prefix(const Value& list, std::string_view prefix);

}  // namespace xb
