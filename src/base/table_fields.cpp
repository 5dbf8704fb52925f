/*
 * Finds open tables by work area and reads or writes their fields by name. Each field function
 * first looks up the field's position, counted from 1, and takes 0 to mean that the table has no
 * such field.
 */
#include "base/table_fields.hpp"

#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

// The cast gives null for an area of another kind as well as for none, so callers must test the
// result.
xb::DbfArea* table_in_area(int number) { return dynamic_cast<xb::DbfArea*>(xb::rt().tables().area(number)); }

xb::DbfArea* selected_table() { return dynamic_cast<xb::DbfArea*>(xb::rt().tables().current()); }

xb::Value field_value(xb::DbfArea& table, std::string_view name) {
  const int position = table.field_position(name);
  return position == 0 ? xb::Value() : table.get_field(position);
}

std::string field_text(xb::DbfArea& table, std::string_view name) {
  const xb::Value value = field_value(table, name);
  return value.is_text() ? std::string(xb::trim(value.text())) : std::string();
}

void put_field(xb::DbfArea& table, std::string_view name, const xb::Value& value) {
  if (const int position = table.field_position(name); position != 0) table.put_field(position, value);
}

int field_width(xb::DbfArea& table, std::string_view name) {
  const int position = table.field_position(name);
  // Positions count from 1 but the field list is indexed from 0.
  return position == 0 ? 0 : table.fields()[static_cast<std::size_t>(position - 1)].width;
}

}  // namespace qkit
