// The redisplay of a whole form: its SAY items written again and its fields given their
// computed values and shown, as a dialog does after it changed what its form shows.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Writes each SAY item of the form list at its place in the active window, and shows each
/// field again, first with the value of its compute block when it has one. Not re-entered
/// from a block it runs. Always true.
bool X_REFRESH(xb::Value form);

void register_form_refresh(xb::FunctionTable& table);

}  // namespace qkit
