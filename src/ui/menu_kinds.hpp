// What the pulldown, the button window and the menu bar share: their items, where the
// items stand, the drawing of one item and the pulldown's run loop.
#pragma once

#include "ui/menus.hpp"

namespace qkit {

/// The kind data of a pulldown or button window: {label column, first item row, the menu
/// bar that opened it or NIL}.
struct MenuPlace {
  int column = 0;
  int first_row = 0;
  Value bar;
};
MenuPlace place_of(const Window& w);

List<CommandItem> items_of(const Window& w);
/// State element 1 within the items (0 when there are none).
int current_item(const Window& w);
/// Item `number` of a pulldown in the role's colour: a blank and the label across the
/// window's inside.
void draw_item(const Window& w, int number, ColourRole role);

/// How a list lays out its rows: the top when none is given, and whether it is one row.
struct ListRows {
  int (*centred_top)(int height);
  bool one_row;
};
/// The layout of a pulldown (and of a button window, one row high).
void lay_out_list(Window w, const ListRows& rows);
/// The run loop of pulldowns and button windows.
Value pulldown_loop(Window w);

/// The Esc and Shift-F1 keys of a menu.
void give_menu_keys(Window& w);
/// The Shift-F1 action of a menu: its menu help.
Value make_menu_help_action();

}  // namespace qkit
