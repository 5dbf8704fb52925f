// The printer types (table prts) and the paper types (table paps): look-ups by code and
// their F1 pick lists. A printer type holds the control sequences of one kind of printer,
// as hexadecimal text; a paper type the size of a sheet. Both tables are only read.
//
// A look-up takes the current row when its code is the one asked for, else the first row in
// natural order, within the table's filter, whose code begins with it; it stays on the row
// found. The two look-ups are twins, except that the paper type gives no name.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The aliases of the two tables.
inline constexpr std::string_view kPrinterTypes = "prts";
inline constexpr std::string_view kPaperTypes = "paps";

bool VF_PRTS(xb::TextOrEmpty code, xb::Out<xb::Value> name, xb::Out<xb::Value> update_counter);
bool VF_PAPS(xb::TextOrEmpty code, xb::Out<xb::Value> name, xb::Out<xb::Value> update_counter);
bool HLP_PRTS(xb::Value top, xb::Value left, xb::Value bottom, xb::Value enter);
bool HLP_PAPS(xb::Value top, xb::Value left, xb::Value bottom, xb::Value enter);

void register_printer_tables(xb::FunctionTable& table);

}  // namespace qkit
