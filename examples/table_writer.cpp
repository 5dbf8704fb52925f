#include "examples/table_writer.hpp"

#include <stdexcept>

#include "runtime/expr/compiler.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/tables.hpp"

namespace examples {

namespace fs = std::filesystem;

xb::Value structure(const std::vector<Field>& fields) {
  std::vector<xb::Value> items;
  for (const Field& f : fields)
    items.push_back(
        xb::Value::array({xb::Value(f.name), xb::Value(f.type), xb::Value(f.width), xb::Value(f.decimals)}));
  return xb::Value::array(std::move(items));
}

TableWriter::TableWriter(const fs::path& file, std::initializer_list<Field> fields)
    : TableWriter(file, std::vector<Field>(fields)) {}

TableWriter::TableWriter(const fs::path& file, const std::vector<Field>& fields) {
  xb::call_function("DBCREATE", {xb::Value(file.string()), structure(fields)});
  area_number_ = xb::rt().tables().lowest_unused();
  xb::rt().tables().select(area_number_);
  xb::call_function("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(file.string()), xb::Value("SAMPLE"),
                                  xb::Value(false), xb::Value(false)});
  area_ = dynamic_cast<xb::DbfArea*>(xb::rt().tables().current());
  if (!area_) throw std::runtime_error("cannot open the new table " + file.string());
}

TableWriter::~TableWriter() { xb::rt().tables().close(area_number_); }

TableWriter& TableWriter::add(const Row& row) {
  area_->append(false);
  for (const auto& [name, value] : row) {
    const int position = area_->field_position(name);
    if (position == 0) throw std::runtime_error("no field " + name);
    area_->put_field(position, value);
  }
  return *this;
}

TableWriter& TableWriter::deleted() {
  area_->delete_record();
  return *this;
}

void TableWriter::index(const Index& index) {
  area_->commit(true);
  const xb::ExpressionPtr key = xb::compile(index.key);
  std::vector<xb::NtxEntry> entries;
  for (std::uint32_t record = 1; record <= area_->record_count(); ++record) {
    area_->go_to(record);
    entries.push_back({xb::encode_key(key->evaluate(), index.key_size, 0), record});
  }
  const fs::path file = fs::path(area_->path()).parent_path() / (index.file + ".NTX");
  if (!xb::NtxFile::build(file.string(), index.key, index.key_size, 0, false, {}, std::move(entries)))
    throw std::runtime_error("cannot build the index " + file.string());
}

}  // namespace examples
