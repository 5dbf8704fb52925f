/*
 * Converts between absolute screen positions and positions counted from the active window's client
 * origin: reading subtracts the origin, placing adds it. These conversions fetch the window
 * through require_active_window() on each call, so the result follows whichever window is active
 * then. The last function enters the primitives in the function table under their own names.
 */
#include "ui/screen_primitives.hpp"

#include "runtime/library/screen.hpp"
#include "runtime/library/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr int kUnicodeCellBytes = 4;

xb::Screen& scr() { return xb::screen(); }

/// The last client row or column: the frame takes one more.
int last_client(int edge, int origin, const Window& w) { return edge - origin - (w.framed() ? 1 : 0); }

}  // namespace

bool Q_SCRISUNICODE() { return xb::unicode_cells; }

int saved_cell_bytes() { return Q_SCRISUNICODE() ? kUnicodeCellBytes : xb::saved_cell_size; }

int Q_SETCURSOR(xb::Opt<int> shape) { return xb::SETCURSOR(shape); }

// Negative while the cursor stands above the client origin, for example on the frame's top row.
int Q_ROW() { return scr().row() - require_active_window().client_row(); }

int Q_COL() { return scr().col() - require_active_window().client_column(); }

void Q_SETPOS(xb::Opt<int> row, xb::Opt<int> col) {
  const Window w = require_active_window();
  // An omitted coordinate keeps the cursor's absolute position. With the client origin at (5, 10),
  // row 2 and no column moves to screen row 7 in the same column.
  scr().set_pos(row ? w.client_row() + *row : scr().row(), col ? w.client_column() + *col : scr().col());
}

int Q_MAXROW() {
  const Window w = require_active_window();
  // With bottom 20, client row 6 and a frame this gives 20 - 6 - 1 = 13, so client rows run from 0
  // to 13.
  return last_client(w.rect().bottom, w.client_row(), w);
}

int Q_MAXCOL() {
  const Window w = require_active_window();
  return last_client(w.rect().right, w.client_column(), w);
}

int Q_SCREENROW(int row) { return require_active_window().client_row() + row; }

int Q_SCREENCOL(int col) { return require_active_window().client_column() + col; }

void Q_SCREENOUT(xb::Value value, xb::Opt<std::string> picture) {
  // Must stay alive until DEVOUT has written; its destructor then puts the former device back.
  const ScreenDevice device;
  if (picture) value = xb::Value(xb::TRANSFORM(value, {*picture}));
  xb::DEVOUT(value, std::nullopt);
}

void register_screen_primitives(xb::FunctionTable& table) {
  table.add<Q_SCRISUNICODE>("Q_SCRISUNICODE");
  table.add<Q_SETCURSOR>("Q_SETCURSOR");
  table.add<Q_ROW>("Q_ROW");
  table.add<Q_COL>("Q_COL");
  table.add<Q_SETPOS>("Q_SETPOS");
  table.add<Q_MAXROW>("Q_MAXROW");
  table.add<Q_MAXCOL>("Q_MAXCOL");
  table.add<Q_SCREENROW>("Q_SCREENROW");
  table.add<Q_SCREENCOL>("Q_SCREENCOL");
  table.add<Q_SCREENOUT>("Q_SCREENOUT");
}

XB_MODULE(register_screen_primitives);

}  // namespace qkit
