/*
 * Checks the field list of a table, lays its fields out in a record and converts it to and from
 * script arrays. structure_from_array tests only the shape of its input and leaves offsets at 0,
 * so its result needs normalise_structure before widths, names or offsets can be relied on. That
 * function edits the list in place, and record_length and find_field then read it.
 */
#include "runtime/tables/structure.hpp"

#include <cctype>

#include "runtime/values/text.hpp"

namespace xb {

namespace {

constexpr int kDateWidth = 8;
constexpr int kLogicalWidth = 1;
constexpr int kMemoWidth = 10;
/// Widths of text fields reach 65535: the decimals byte holds the high byte.
constexpr int kMaxTextWidth = 65535;
constexpr int kMaxNumberWidth = 20;
constexpr int kMaxFields = 2046;
constexpr std::size_t kStructureColumns = 4;

bool valid_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxFieldName) return false;
  // The cast matters because isalpha and isalnum are undefined for negative values, which a plain
  // char above 127 can be.
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Gives nullopt on success, otherwise the reason. D, L and M ignore whatever width was passed in,
// while C, N and F keep theirs and have it checked.
std::optional<std::string> fix_width(FieldInfo& field) {
  switch (field.type) {
    case 'D':
      field.width = kDateWidth;
      field.decimals = 0;
      return std::nullopt;
    case 'L':
      field.width = kLogicalWidth;
      field.decimals = 0;
      return std::nullopt;
    case 'M':
      field.width = kMemoWidth;
      field.decimals = 0;
      return std::nullopt;
    case 'C':
      field.decimals = 0;
      if (field.width < 1 || field.width > kMaxTextWidth) return "width of " + field.name;
      return std::nullopt;
    case 'N':
    case 'F':
      if (field.width < 1 || field.width > kMaxNumberWidth) return "width of " + field.name;
      // Decimals need room for the point and one digit before it: width 5 allows up to 3 decimals,
      // and width 2 allows none.
      if (field.decimals < 0 || (field.decimals > 0 && field.decimals > field.width - 2))
        return "decimals of " + field.name;
      return std::nullopt;
    default: return "type of " + field.name;
  }
}

}  // namespace

std::optional<std::string> normalise_structure(Structure& fields) {
  if (fields.empty() || fields.size() > kMaxFields) return std::string("number of fields");
  // Byte 0 is the deletion mark. Fields C 10 and D get offsets 1 and 11, and the record is 19
  // bytes long.
  int offset = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    FieldInfo& field = fields[i];
    field.name = ascii_upper(field.name);
    field.type = ascii_upper(std::string(1, field.type))[0];
    if (!valid_name(field.name)) return "field name " + field.name;
    // Earlier names are already upper-cased, so this plain comparison also catches names that
    // differ only in case.
    for (std::size_t j = 0; j < i; ++j)
      if (fields[j].name == field.name) return "duplicate field " + field.name;
    if (auto error = fix_width(field)) return error;
    field.offset = offset;
    offset += field.width;
  }
  return std::nullopt;
}

Value structure_array(const Structure& fields) {
  std::vector<Value> rows;
  rows.reserve(fields.size());
  for (const FieldInfo& f : fields)
    rows.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)), Value(f.width), Value(f.decimals)}));
  return Value::array(std::move(rows));
}

std::optional<Structure> structure_from_array(const Value& array) {
  if (!array.deref().is_array()) return std::nullopt;
  Structure fields;
  for (const Value& element : array.deref().items()) {
    const Value& row = element.deref();
    // Cells after the fourth are ignored.
    if (!row.is_array() || row.items().size() < kStructureColumns) return std::nullopt;
    const auto& cells = row.items();
    const Value& name = cells[0].deref();
    const Value& type = cells[1].deref();
    const Value& width = cells[2].deref();
    const Value& decimals = cells[3].deref();
    // The test for an empty type text must come before type.text()[0] is taken below.
    if (!name.is_text() || !type.is_text() || type.text().empty() || !width.is_number() || !decimals.is_number())
      return std::nullopt;
    fields.push_back({std::string(trim(name.text())), type.text()[0], static_cast<int>(width.num()),
                      static_cast<int>(decimals.num()), 0});
  }
  return fields;
}

int record_length(const Structure& fields) {
  int length = 1;
  for (const FieldInfo& f : fields) length += f.width;
  return length;
}

// Only the wanted name is trimmed; the result is one more than the vector index, which leaves 0
// free for no match.
int find_field(const Structure& fields, std::string_view name) {
  const std::string_view wanted = trim(name);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (iequals(fields[i].name, wanted)) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace xb
