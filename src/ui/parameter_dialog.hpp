// The one-field input dialog: a get window that asks for one value.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Asks for `value` (by reference; a value that is not a text, number, date or logical is
/// asked for as 20 blanks) in a get window of palette "GET": `title` above, `field_title`
/// before the field, `help` and `valid` expression texts for F1 and VALID, the field's
/// `picture`; empty corners centre the window. The value comes back whatever the answer;
/// the result tells whether the form was accepted.
bool Q_GETPARAM(xb::Out<xb::Value> value, xb::Value title, xb::Value field_title, xb::Value help, xb::Value valid,
                xb::Value picture, xb::Value top, xb::Value left);

void register_parameter_dialog(xb::FunctionTable& table);

}  // namespace qkit
