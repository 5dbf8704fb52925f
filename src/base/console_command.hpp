// An operating-system command line run in the program's own console, with the screen
// saved around it.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Runs the command through the system's command interpreter in this console and waits for
/// its end. `clear`: on a cleared "W/N" screen, then a key is waited for after it; `echo`: a
/// prompt line with the product, the current folder and the command first. The screen is
/// put back unless `clear` is false; the cursor always. Always 0.
int Q_DOS(xb::TextOrEmpty command, xb::Opt<bool> clear, xb::OrEmpty<bool> echo);

void register_console_command(xb::FunctionTable& table);

}  // namespace qkit
