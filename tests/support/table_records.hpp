// A table read back whole, record by record, for comparing what the programs wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/values/value.hpp"

namespace xb::test {

/// One record: its fields by name and its deleted mark.
struct TableRecord {
  std::map<std::string, Value> fields;
  bool deleted = false;
  /// A text field without its trailing blanks; empty for another kind of value.
  std::string text(const std::string& field) const;
  /// A number field; 0 for another kind of value.
  double number(const std::string& field) const;
};

/// Every record of the table file, in record order, opened shared and read-only in an area
/// of its own that is closed again; nothing, with a test failure, when it cannot be opened.
std::vector<TableRecord> read_records(const std::string& table_file);

}  // namespace xb::test
