// Keys put into the keyboard buffer, a block run in a loop, and the kind of a program file.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Hands a text (a key a byte) or a key code to the keyboard buffer, replacing the keys
/// still pending.
void Q_KEYBOARD(xb::Value keys);
/// Evaluates `body` while `condition` answers true; the last value of `body`, NIL when it
/// never ran.
xb::Value Q_LOOPBLOCK(xb::BlockPtr body, xb::BlockPtr condition);
/// "W" Windows program, "D" DOS program, "L" Linux program, "U" anything else, from the
/// first 120 bytes of the file.
std::string Q_PROGTYPE(xb::TextOrEmpty file);
/// The kind of a program from its first bytes (exactly 120 of them, or fewer for a short file).
std::string program_kind(std::string_view header);

void register_keyboard_and_blocks(xb::FunctionTable& table);

}  // namespace qkit
