/*
 * Copies records by way of a hash: Q_GETREC reads the current record into one, Q_PUTREC appends a
 * record and fills it by field name, and Q_CLONEREC chains the two.
 */
#include "base/record_copy.hpp"

#include "base/retries.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {

namespace {

// Null when nothing is selected or the current area is not a DbfArea.
xb::DbfArea* current_table() { return dynamic_cast<xb::DbfArea*>(xb::rt().tables().current()); }

}  // namespace

xb::Value Q_GETREC() {
  xb::DbfArea* table = current_table();
  if (!table || table->record_count() == 0) return {};
  auto record = std::make_shared<xb::HashData>();
  const xb::Structure& fields = table->fields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    record->set(xb::Value(fields[i].name), table->get_field(static_cast<int>(i) + 1));
  return xb::Value(record);
}

bool Q_PUTREC(xb::Value record) {
  if (!current_table() || !record.is_hash() || record.hash_ptr()->pairs.empty()) return false;
  // The default plan waits and then asks the user, so this call can block; on false no field has
  // been written.
  if (!Q_ADDREC(std::nullopt)) return false;
  xb::DbfArea* table = current_table();
  for (const auto& [name, value] : record.hash_ptr()->pairs) {
    if (!name.is_text()) continue;
    if (const int position = table->field_position(name.text()); position > 0) table->put_field(position, value);
  }
  return true;
}

// The values are read before the append makes the new record current. An empty table yields NIL,
// which Q_PUTREC turns into false.
bool Q_CLONEREC() { return Q_PUTREC(Q_GETREC()); }

void register_record_copy(xb::FunctionTable& table) {
  table.add<Q_CLONEREC>("Q_CLONEREC");
  table.add<Q_GETREC>("Q_GETREC");
  table.add<Q_PUTREC>("Q_PUTREC");
}

XB_MODULE(register_record_copy);

}  // namespace qkit
