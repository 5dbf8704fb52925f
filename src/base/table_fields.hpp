// Fields of an open table by name, as the framework's readers of catalogue, applications,
// company and state tables take them: a field the table lacks reads as nothing and is not
// written, so that a database of an older layout is read as far as it goes.
#pragma once

#include <string>
#include <string_view>

#include "runtime/tables/dbf_area.hpp"

namespace qkit {

/// The table open in work area `number`, or null.
xb::DbfArea* table_in_area(int number);
/// The table open in the selected work area, or null.
xb::DbfArea* selected_table();

/// The field's value on the current record; NIL when the table has no such field.
xb::Value field_value(xb::DbfArea& table, std::string_view name);
/// A text field trimmed at both ends; "" for a missing field or another type.
std::string field_text(xb::DbfArea& table, std::string_view name);
/// Stores into the field when the table has it.
void put_field(xb::DbfArea& table, std::string_view name, const xb::Value& value);
/// The width of the field, 0 when the table has none of that name.
int field_width(xb::DbfArea& table, std::string_view name);

}  // namespace qkit
