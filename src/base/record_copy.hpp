// Copying a record of the current table: as a hash of field name and value, and back into a
// new record appended with the waits for other stations.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The current record as {field name: value}; NIL when no table is open or it is empty.
xb::Value Q_GETREC();
/// Appends a record (Q_ADDREC) and fills the fields that the hash names; other keys are
/// ignored. False when no table is open, the hash is empty or missing, or the append fails.
bool Q_PUTREC(xb::Value record);
/// Appends a copy of the current record.
bool Q_CLONEREC();

void register_record_copy(xb::FunctionTable& table);

}  // namespace qkit
