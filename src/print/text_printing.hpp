// Printing a plain text into an open print job, page by page: a text file of any size read
// in blocks of lines (Q_PRINTTEXT), or a text in memory wrapped to a width (Q_PRINTMEMO).
// Each page gets the job's page header, the first one also the report titles; pages before
// the job's first page go to the null device, printing stops after its last page, and Esc
// interrupts it. A stop leaves the job open: its caller closes it.
//
// A line longer than the read width is printed in pieces of that width, so nothing of it is
// lost. Several texts printed into one job go on with its page numbers, each on a new page.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The source is "FILE:" and a file name, or "HANDLE:" and the number of an open file
/// handle, whose position is put back afterwards. The read width is 1 to 2048 (else 254).
void Q_PRINTTEXT(xb::Value job, xb::Value source, xb::Value tab_size, xb::Value no_footer, xb::Value read_width);
/// The text word-wrapped at the width (254 when missing); trailing empty lines are left out.
void Q_PRINTMEMO(xb::Value job, xb::Value text, xb::Value tab_size, xb::Value no_footer, xb::Value width);
/// The page header at the current print position: the page title at the left, the list
/// code, the job date and the page number at the right. True when the title is empty and
/// nothing was printed.
bool PRINT_HEADER(xb::ArrayPtr job);

void register_text_printing(xb::FunctionTable& table);

}  // namespace qkit
