// Drawing single and double line boxes with the arrow keys in a memo window.
//
// A line character is named by its box code: four letters for its arms up, left, down and
// right, each " " (none), "S" (single) or "D" (double). After an arrow key the cell the
// cursor left takes the character whose arm towards the cursor is the drawing mode's and
// whose other arms continue the lines of its neighbours on screen. The drawing is done with
// keys: the cursor goes back, the character is typed and the cursor goes on, all stuffed
// for the editor to perform.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// The arms of a box code, in their order.
enum class Arm { Up = 1, Left = 2, Down = 3, Right = 4 };

/// With a box code: its character code (32 when the table has none). With only a
/// character code: the box code of its first entry (four blanks when none).
Value SCHAR(Value box_code, Value character);
/// One letter of the box code of a cell in a saved screen area (cells numbered from 1).
std::string SNEIGH(xb::TextOrEmpty area, int cell, int arm);
/// Draws at the cell the cursor of the active memo window has just left.
void DRAW(Window w);

void register_box_drawing(xb::FunctionTable& table);

}  // namespace qkit
