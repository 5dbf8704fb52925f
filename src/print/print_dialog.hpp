// The print dialog: a form over the print object x_oPrint in which the user chooses the
// printer type and the paper type, the font, the line density, the page range, the summary
// list, the system's printer and the destination (printer, screen or disk). Its check on
// confirmation fits the page to the paper: the loosest character density at which the line
// fits the paper's width, the page length and how pages end on the sheet, the free columns
// spread over the margins, and the printer type's control sequences copied into the object.
//
// Printer and paper types of one usage group (USED "U0" to "U9") go together: with only one
// of them given, or none, the dialog pairs them. The dialog stays on the screen while the
// job prints, its page fields showing the progress; its state lives until the next dialog.
#pragma once

#include <optional>
#include <string>

#include "print/print_object.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The print object of the running list (the private x_oPrint), when there is one.
std::optional<PrintJob> print_object();

/// The dialog's get window, or NIL when the printer or paper types cannot be opened.
xb::Value X_PRINTWINDOW();
/// The whole form's check; true completes x_oPrint for the job.
bool X_VALPRINT();
/// After a printer type is set: the line density, the font name and the system's printer.
bool X_VALPRTS();
bool X_VALDEST(xb::TextOrEmpty destination);
bool X_VALPRNTR(xb::TextOrEmpty name);
bool X_VALPG();
bool X_HLPDEST(xb::TextOrEmpty destination);
bool X_HLPPRNTR();
bool X_HLPFONT();
/// Stored hexadecimal text ("1B,45,") to its bytes; "00," alone is no sequence.
std::string X_CVSECV(xb::TextOrEmpty hex);
/// A name with its first letter made small, unless it is written in capitals.
std::string X_FIRSTLOWER(xb::TextOrEmpty text);
/// The system's printers: a blank first row, then {name padded to 50, default flag} each.
xb::Value X_GETPRTNRLIST();

/// Opens the printer and paper types, each filtered to the types offered (USED holds "U");
/// `state` tells close_printer_tables what to close or put back.
bool open_printer_tables(xb::Value& state);
void close_printer_tables(const xb::Value& state);

/// Shows the page length, page width and first page of the dialog again.
void redisplay_page_fields();
/// The destination chosen in the last dialog.
std::string dialog_destination();

void register_print_dialog(xb::FunctionTable& table);

}  // namespace qkit
