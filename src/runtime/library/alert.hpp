// ALERT: the runtime's alert box, for messages before the framework's windows exist.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace xb {

/// Shows the message (";" breaks lines) in a framed box in the middle of the screen with the
/// options as buttons, and waits for a choice: the arrows move, Enter or an option's first
/// letter chooses. Gives the option's number, 0 for Esc (or input that has ended).
int ALERT(TextOrEmpty message, Opt<ArrayPtr> options, Opt<std::string> colour);

void register_alert(FunctionTable& table);

}  // namespace xb
