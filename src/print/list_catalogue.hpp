// The list catalogue: table lst holds one row a stored list, keyed by its list code (the
// list file's name in the lists folder). A print job to disk adds or rewrites the row of its
// code when it opens and again when it closes (INLIST).
//
// Stations share the table. A row is read without a lock through the row buffer, the
// private variables LST_<field>, and read again while its update counter changed under the
// copy; it is written only under its record lock. Two stations adding one code at once get
// one row: the second append stays empty.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The lst field names, in the order of the row buffer.
inline constexpr std::string_view kListCodeField = "LISTCODE";
/// The update counter counts rewrites modulo this.
inline constexpr int kUpdateCounterModulus = 1000;

/// The row buffer set to empty values (declared as privates when none is visible).
void LST_INIT();
/// The row buffer filled from the current row of lst.
void LST_READ();
/// The row buffer written into the current row of lst.
void LST_WRITE();
/// Looks the code up in lst (compared whole, padded to the field); gives the row's code and
/// update counter through the references, or blanks and 0 when it is not there.
bool VF_LST3(xb::TextOrEmpty code, xb::Out<xb::Value> found_code, xb::Out<xb::Value> updates);
/// Adds or rewrites the catalogue row of the job's stored list.
void INLIST(xb::ArrayPtr job);

void register_list_catalogue(xb::FunctionTable& table);

}  // namespace qkit
