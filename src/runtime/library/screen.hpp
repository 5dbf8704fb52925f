// The screen functions: cursor, colours, output to the screen and to the device, saved
// areas, boxes, the keyboard and the mouse. Rows and columns count from 0 at the top left;
// everything drawn is clipped to the screen.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

int ROW();
int COL();
int MAXROW();
int MAXCOL();
void SETPOS(int row, int col);
bool SETMODE(int rows, int cols);
/// Sets the cursor shape (0 hidden, 1 normal, 2 insert, 3 block, 4 upper half) and gives
/// the one before; another number changes nothing.
int SETCURSOR(Opt<int> shape);

/// Sets the colour list (standard, enhanced, border, background, unselected; an empty entry
/// keeps its colour, an empty list the defaults) and gives the one before.
std::string SETCOLOR(Opt<std::string> list);
/// Chooses which colour of the list plain output uses; gives the one before.
int COLORSELECT(int which);

/// Writes the value at the cursor on the screen, in the colour given for this call (the
/// standard colour of that list) or the current one.
void DISPOUT(Value value, Opt<std::string> colour);
/// DISPOUT, or the printer when the device is the printer.
void DEVOUT(Value value, Opt<std::string> colour);
/// Moves the cursor, or the printer head when the device is the printer.
void DEVPOS(int row, int col);
/// Console output: a line end, then the values separated by blanks.
void QOUT(Args args);
/// Console output: the values separated by blanks.
void QQOUT(Args args);
/// The printer head's row and column.
int PROW();
int PCOL();
/// Sets the printer head's row and column without output.
void SETPRC(int row, int col);

/// The cells of the rectangle (the whole screen by default), two bytes a cell.
std::string SAVESCREEN(Opt<int> top, Opt<int> left, Opt<int> bottom, Opt<int> right);
void RESTSCREEN(Opt<int> top, Opt<int> left, Opt<int> bottom, Opt<int> right, TextOrEmpty saved);
/// A box on the rectangle's edge: frame 1 single lines, 2 double lines, or a text of eight
/// characters (a ninth fills the inside; a shorter text is finished with its last one).
/// The cursor goes inside the top-left corner.
void DISPBOX(int top, int left, int bottom, int right, Value frame, Opt<std::string> colour);
/// Holds the display until as many DISPEND.
void DISPBEGIN();
void DISPEND();
int DISPCOUNT();
/// Moves the rectangle's content up by `rows` and left by `cols` (down and right when
/// negative); both 0 clear it.
void SCROLL(Opt<int> top, Opt<int> left, Opt<int> bottom, Opt<int> right, Opt<int> rows, Opt<int> cols);

/// The next key or mouse event the mask lets through: no wait without `seconds`, without
/// limit for 0, else up to that many seconds; 0 when the time ran out.
int INKEY(Opt<double> seconds, Opt<int> mask);
/// The next key waiting, left waiting; 0 when none.
int NEXTKEY(Opt<int> mask);
int LASTKEY();
/// Replaces the keys waiting by a text (a key a byte), a key code, or a list of them;
/// nothing clears them.
void __KEYBOARD(Value keys);
/// SETKEY(nKey [, bAction [, bCondition]]): the action set for the key; given an action
/// (NIL removes it), sets it and gives the one before.
Value SETKEY(Args args);
/// The name of the input field being read; given a name, sets it and gives the one before.
std::string READVAR(Opt<std::string> name);
/// A tone of `hertz` for `ticks` of 1/18.2 second (1 by default).
void TONE(double hertz, Opt<double> ticks);

bool MPRESENT();
int MROW();
int MCOL();
bool MLEFTDOWN();
bool MRIGHTDOWN();

void register_screen(FunctionTable& table);

}  // namespace xb
