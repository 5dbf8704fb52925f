// How pick lists and F1 helps answer the field or filter that asked: they put keys into the
// keyboard buffer, Ctrl-Y (which clears the field), the value, and in a get window Enter.
#pragma once

#include <string>
#include <string_view>

namespace qkit {

/// Replaces the keys waiting by Ctrl-Y and the bytes of `value`, followed by Enter when
/// `confirm` is set.
void type_answer(std::string_view value, bool confirm);
/// Replaces the keys waiting by the bytes of `value`.
void type_value(std::string_view value);

}  // namespace qkit
