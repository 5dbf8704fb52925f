// The print job: the print object's constructor, opening and closing a job, the job
// status, the null device and the column layout.
//
// A caller builds the object (Q_NEWPRINT), lets the print dialog complete it, opens the job
// (Q_BEGPRINT); when it opened, prints through Q_PDEVOUT and the page primitives and closes
// it (Q_ENDPRINT), also when its work broke off. A disk list goes to <lists folder><code>.LST
// and is catalogued; a printer device is the name that Q_PDEVICE gives.
#pragma once

#include <string>

#include "print/print_object.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Trims, then makes every character that is not a letter, a digit or one of "$%'_@{}!#()&"
/// an underscore.
std::string list_code_filter(std::string_view code);

xb::Value Q_NEWPRINT(xb::Value destination, xb::Value code, xb::Value name, xb::Value page_title, xb::Value titles,
                     xb::Value page_callback, xb::Value columns, xb::Value groups, xb::Value page_length,
                     xb::Value top_row, xb::Value bottom_reserve, xb::Value margin_odd, xb::Value margin_even,
                     xb::Value eject_mode, xb::Value skip, xb::Value while_block, xb::Value before, xb::Value after);
bool Q_BEGPRINT(xb::ArrayPtr job);
void Q_ENDPRINT(xb::ArrayPtr job);
/// The previous status; a number sets it.
int Q_PRNSTATUS(xb::Value status);
std::string Q_NULPRN();
/// Column widths and print columns from the current page's left margin, and the total width.
void Q_PRINTWCB(xb::ArrayPtr job);

void register_print_job(xb::FunctionTable& table);

}  // namespace qkit
