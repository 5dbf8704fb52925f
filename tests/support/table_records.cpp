#include "support/table_records.hpp"

#include <gtest/gtest.h>

#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace xb::test {

std::string TableRecord::text(const std::string& field) const {
  const Value& v = fields.at(field);
  return v.is_text() ? std::string(trim_right(v.text())) : std::string();
}

double TableRecord::number(const std::string& field) const {
  const Value& v = fields.at(field);
  return v.is_number() ? v.num() : 0;
}

std::vector<TableRecord> read_records(const std::string& table_file) {
  Tables& tables = rt().tables();
  const int area = tables.lowest_unused();
  SelectedArea selected(area);
  call_function("DBUSEAREA", {Value(false), Value(), Value(table_file), Value("READBACK"), Value(true), Value(true)});
  auto* dbf = dynamic_cast<DbfArea*>(tables.current());
  EXPECT_NE(dbf, nullptr) << table_file;
  std::vector<TableRecord> all;
  if (!dbf) return all;
  for (std::uint32_t n = 1; n <= dbf->record_count(); ++n) {
    dbf->go_to(n);
    TableRecord record;
    record.deleted = dbf->deleted();
    for (std::size_t i = 0; i < dbf->fields().size(); ++i)
      record.fields[dbf->fields()[i].name] = dbf->get_field(static_cast<int>(i) + 1);
    all.push_back(std::move(record));
  }
  tables.close(area);
  return all;
}

}  // namespace xb::test
