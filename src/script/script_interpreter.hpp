// Running script texts: PRG_EXEC and the ways a script stops.
//
// A run is self-contained: it starts with an empty include stack and clear loop flags and
// gives the caller's back when it returns, normally or by a break, so runs nest. Every run
// declares the scratch variables V0 to V9 private. A break ends the run: its value goes to
// X_BRRETCOD and its first letter gives the caller a return code.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Runs a script text; true when it ran to its end. `code` receives "R" (ran to the end or
/// stopped quietly), "C" (interrupted with Esc), "A" (abandoned) or "" (any other break).
bool PRG_EXEC(xb::TextOrEmpty text, xb::Out<std::string> code);

/// Stops the running script with a break of `code` ("R" when NIL); an option holding "C"
/// also closes every table.
[[noreturn]] void ABANDON(xb::Value option, xb::Value code);

/// Compiles and evaluates an expression text.
xb::Value Q_MB(xb::TextOrEmpty expression);

/// What "#DECLARE" lines stand for: nothing.
void PDECLARE(xb::Args args);

void register_script_interpreter(xb::FunctionTable& table);

}  // namespace qkit
