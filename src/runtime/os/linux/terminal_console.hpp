// The terminal driver "TRM": a terminal described by terminfo, in raw mode.
//
// The program's screen lives on the terminal's alternate screen; the cells are sent as
// the UTF-8 form of their code page 437 glyphs when the locale is UTF-8, else as the
// terminal's line-drawing set and ASCII look-alikes. Raw mode passes Ctrl-C, Ctrl-Q and
// Ctrl-S through as keys (no signals, no flow control). The terminal is restored on every
// way out: closing, exit(), and the signals that end a program (the handler restores,
// then the signal takes its course).
#pragma once

#include <memory>

#include "runtime/screen/console.hpp"

namespace xb::os {

/// The terminal console, or nothing when standard input or output is no terminal or
/// terminfo does not know it.
std::unique_ptr<Console> open_terminal_console();

}  // namespace xb::os
