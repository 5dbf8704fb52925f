// The framework's dialogs, each a window kind on the window record:
//
//   Q_NEWOPTIONS   the question box: lines of text over a row of buttons (type letter o)
//   Q_NEWMESSAGE   a few lines that wait for Enter or Esc, and the page of every help (m)
//   Q_MESSAGES     help pages shown one at a time with PgDn and PgUp
//   Q_PMESSAGES    the Shift-F1 help menu: the database's documentation, then the pages
//   Q_NEWSCREEN    the background that dialogs stand on, only created and destroyed (s)
//
// Callers run them with Q_POPUPWINDOW or between Q_BEGWINDOW and Q_ENDWINDOW and read the
// chosen button from element 1 of their state array.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

xb::ArrayPtr Q_NEWOPTIONS(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                          Value palette, Value options, Value state);

xb::ArrayPtr Q_NEWMESSAGE(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                          Value palette, Value lines);
/// Shows the pages from `start` (kept there afterwards); gives the page shown last, 0 when
/// there is none.
int Q_MESSAGES(xb::ArrayPtr pages, xb::Out<Value> start);
int show_pages(const xb::ArrayPtr& pages, const Value& start);

/// The help menu over the pages, opening on `row` (kept there afterwards); gives the row
/// to open on next time.
int Q_PMESSAGES(xb::ArrayPtr pages, xb::Out<Value> row);
int help_menu(const xb::ArrayPtr& pages, int row);

xb::ArrayPtr Q_NEWSCREEN(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                         Value palette, Value items);

void register_option_dialog(xb::FunctionTable& table);
void register_message_window(xb::FunctionTable& table);
void register_help_menu(xb::FunctionTable& table);
void register_full_screen(xb::FunctionTable& table);

}  // namespace qkit
