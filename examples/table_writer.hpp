// Writing a small table in one go: the structure, the records by field name, the deleted
// marks and the indexes built from the records. What the sample databases and the tests
// that make application tables of their own share. A development aid: neither program
// contains it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values/value.hpp"

namespace xb {
class DbfArea;
}

namespace examples {

/// One field of a table to create: name, type letter, width, decimals.
struct Field {
  std::string name;
  std::string type;
  int width;
  int decimals = 0;
};

/// The values of one record, by field name.
using Row = std::vector<std::pair<std::string, xb::Value>>;

/// An index to build over a table once its records are written.
struct Index {
  std::string file;  ///< without extension
  std::string key;   ///< the key expression
  int key_size;
};

/// The structure array that DBCREATE takes.
xb::Value structure(const std::vector<Field>& fields);

/// A table made and filled in one go; the work area it used is free again afterwards.
class TableWriter {
 public:
  TableWriter(const std::filesystem::path& file, std::initializer_list<Field> fields);
  TableWriter(const std::filesystem::path& file, const std::vector<Field>& fields);
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  TableWriter& add(const Row& row);
  /// Marks the last record added as deleted.
  TableWriter& deleted();

  /// Builds an index file beside the table from the records written so far.
  void index(const Index& index);

 private:
  int area_number_ = 0;
  xb::DbfArea* area_ = nullptr;
};

}  // namespace examples
