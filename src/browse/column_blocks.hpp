// Blocks that the columns of file windows over tables are made of.
#pragma once

#include <string>

#include "runtime/values/value.hpp"

namespace qkit {

/// The value block of a column: the named field of the selected work area, NIL without it.
xb::Value field_block(std::string field);
/// The filter {|value, text| value begins with text}.
xb::Value prefix_filter();

}  // namespace qkit
