// The small screen primitives of the window manager: the cursor shape, cursor coordinates
// relative to the active window's client origin, and writing on the screen while output
// goes to the printer.
#pragma once

#include "runtime/expr/binder.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Whether saved screen areas hold Unicode cells (4 bytes a cell instead of 2).
bool Q_SCRISUNICODE();
/// The number of bytes a saved cell takes.
int saved_cell_bytes();
int Q_SETCURSOR(xb::Opt<int> shape);
int Q_ROW();
int Q_COL();
void Q_SETPOS(xb::Opt<int> row, xb::Opt<int> col);
int Q_MAXROW();
int Q_MAXCOL();
int Q_SCREENROW(int row);
int Q_SCREENCOL(int col);
void Q_SCREENOUT(xb::Value value, xb::Opt<std::string> picture);

void register_screen_primitives(xb::FunctionTable& table);

}  // namespace qkit
