// The pop-up calculator: one window and one accumulator for the whole run of the program.
// Opened over a numeric field, a numeric file-window column or an editor, Enter closes it
// and types the accumulator there.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// Opens the calculator (a given accumulator replaces the stored one) and gives the
/// accumulator when it closes, NIL when it was never set. A call while it is open is
/// refused and gives NIL.
Value Q_CALCULATOR(Value accumulator);
/// A calculator window: the kind letter "c" added to the type, bottom and right computed
/// from top and left, the caller state {accumulator, operation, entry}.
xb::ArrayPtr Q_NEWCALCULATOR(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                             Value palette, Value items, Value state);

void register_calculator(xb::FunctionTable& table);

}  // namespace qkit
