// The Windows console driver "WIN".
//
// The program draws on a screen buffer of its own, made active while it runs, so that the
// console's earlier text comes back at the end, followed by the program's last output.
// Cell attributes are the console's own attribute bits; characters are written as the
// Unicode form of their code page 437 glyphs, whatever the console's code page. Input is
// read as console input records: Ctrl-C arrives as a key, not as a break. Text copied and
// pasted goes through the Windows clipboard, in the glyphs of the terminal code page; a
// command that the program runs is shown the console's own buffer, in its own modes.
#pragma once

#include <memory>

#include "runtime/screen/console.hpp"

namespace xb::os {

/// The console, or nothing when standard input or output is no console.
std::unique_ptr<Console> open_win32_console();

}  // namespace xb::os
