// The fields of a table: names, types, widths and where each stands in a record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.hpp"

namespace xb {

struct FieldInfo {
  std::string name;  ///< upper case, at most 10 characters
  char type = 'C';   ///< C N F D L M; other letters are kept and read as text
  int width = 0;
  int decimals = 0;
  int offset = 0;  ///< from the start of the record; the deletion mark stands at 0
};

using Structure = std::vector<FieldInfo>;

/// The longest field name a table can hold.
inline constexpr std::size_t kMaxFieldName = 10;

/// Checks and completes a structure given by a program: names upper-cased, fixed widths
/// for D (8), L (1) and M (10), offsets assigned. Gives the reason when it is not valid.
std::optional<std::string> normalise_structure(Structure& fields);

/// A structure array as DBSTRUCT gives it: one {name, type, width, decimals} a field.
Value structure_array(const Structure& fields);
/// Reads a DBCREATE structure array; nullopt when an element is not of that form.
std::optional<Structure> structure_from_array(const Value& array);

/// The length of a record: the deletion mark and every field.
int record_length(const Structure& fields);

/// The position (from 1) of the field of that name, any case; 0 when there is none.
int find_field(const Structure& fields, std::string_view name);

}  // namespace xb
