// The pick lists of code tables: one file window over the table, modal, with a prefix filter
// and the code-page help on every column. The lists differ only in their columns and in how
// they open on what the user had typed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.hpp"

namespace qkit {

/// A column of a code table's pick list: its heading, the field it shows and its flags.
struct PickColumn {
  std::string_view heading;
  std::string_view field;
  std::string_view flags;
};

/// What a code table's pick list is made of.
struct CodeTablePick {
  std::string_view alias;
  std::vector<PickColumn> columns;
  /// The field whose value answers the field that asked.
  std::string_view code_field;
  /// Positions the table on the value the user was editing when F1 opened the list.
  std::function<void(const std::string& typed)> open_on;
};

/// Runs the pick list from (top, left) to bottom, titled with the table's display name. A row
/// chosen with Enter is typed into the field that asked (Ctrl-Y, the code, and Enter when
/// `enter` is not .F. and CONFIRM is on) and the table stays on it; otherwise the table goes
/// back to the record it stood on. False when the table is not open or nothing was chosen.
bool pick_table_code(const CodeTablePick& pick, xb::Value top, xb::Value left, xb::Value bottom, xb::Value enter);

}  // namespace qkit
