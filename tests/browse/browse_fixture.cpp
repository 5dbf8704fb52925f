/*
 * Builds the tables, columns and windows the browse tests run on, mostly by calling library
 * functions by name. Small tables are filled through the area object and then indexed, while the
 * bulk table is written as raw DBF bytes and opened afterwards. Either way the table ends up as
 * the current work area, which the column blocks, the read counter and the current code all depend
 * on.
 */
#include "browse/browse_fixture.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit::testing {

namespace {

Value structure_row(const char* name, const char* type, int width, int decimals = 0) {
  return Value::array({Value(name), Value(type), Value(width), Value(decimals)});
}

// The bulk records print the code with %06d, so this width and that format must change together.
constexpr int kCodeWidth = 6;
constexpr int kNameWidth = 20;
constexpr int kAmountWidth = 10;

}  // namespace

BrowseTest::BrowseTest() { load_palettes(); }

void BrowseTest::open_goods(const std::vector<GoodsRow>& rows) {
  call("DBCREATE",
       {Value("GOODS"), Value::array({structure_row("CODE", "C", kCodeWidth), structure_row("NAME", "C", kNameWidth),
                                      structure_row("AMOUNT", "N", kAmountWidth, 2)})});
  call("DBUSEAREA", {Value(true), Value(), Value("GOODS"), Value("goods"), Value(false), Value(false)});
  auto* table = dynamic_cast<xb::DbfArea*>(runtime.tables().current());
  for (const GoodsRow& r : rows) {
    table->append(false);
    // Fields are numbered from 1 in the order of the structure given to DBCREATE.
    table->put_field(1, Value(r.code));
    table->put_field(2, Value(r.name));
    table->put_field(3, Value(r.amount));
    if (r.deleted) table->delete_record();
  }
  table->commit(false);
  call("DBCREATEINDEX", {Value("GOODSC"), Value("CODE")});
  call("DBCREATEINDEX", {Value("GOODSN"), Value("NAME")});
  // The order numbers come from the order of the two DBSETINDEX calls: CODE is 1 and NAME is 2,
  // and the columns rely on that. Order 0 then selects record order, so go_top lands on the first
  // row appended.
  call("DBCLEARINDEX");
  call("DBSETINDEX", {Value("GOODSC")});
  call("DBSETINDEX", {Value("GOODSN")});
  call("DBSETORDER", {Value(0)});
  table->go_top();
}

void BrowseTest::open_numbered_goods(int count) {
  std::vector<GoodsRow> rows;
  char code[16];
  for (int i = 1; i <= count; ++i) {
    // Zero padding makes text order equal number order: "000009" sorts before "000010".
    std::snprintf(code, sizeof code, "%06d", i);
    rows.push_back({code, std::string("N") + code, static_cast<double>(i)});
  }
  open_goods(rows);
}

void BrowseTest::open_bulk_codes(int count) {
  constexpr int kBulkNameWidth = 8;
  call("DBCREATE", {Value("CODES"), Value::array({structure_row("CODE", "C", kCodeWidth),
                                                  structure_row("NAME", "C", kBulkNameWidth)})});
  const std::string path = folder.file("CODES.DBF");
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Reads a little-endian 16-bit number: bytes 61 00 (hex) give 97. The unsigned casts keep bytes
  // from 80 (hex) up from turning negative.
  const auto u16_at = [&bytes](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
  };
  constexpr std::size_t kCountAt = 4, kHeaderLengthAt = 8, kRecordLengthAt = 10;
  constexpr char kEndMark = 0x1A;
  // Everything after the header goes, so the first record starts exactly at the header length.
  bytes.resize(u16_at(kHeaderLengthAt));
  const std::size_t record_length = u16_at(kRecordLengthAt);
  bytes.reserve(bytes.size() + record_length * static_cast<std::size_t>(count) + 1);
  char record[64];
  for (int i = 1; i <= count; ++i) {
    // One record is 15 bytes: a blank deletion flag, six code digits, N and seven digits. Record
    // 1000000 wraps to code 000000 but keeps the name N1000000.
    std::snprintf(record, sizeof record, " %06dN%07d", i % 1000000, i);
    bytes.append(record, record_length);
  }
  bytes.push_back(kEndMark);
  // The count is stored low byte first: 1000000 becomes 40 42 0F 00 (hex).
  for (std::size_t b = 0; b < 4; ++b) bytes[kCountAt + b] = static_cast<char>((count >> (8 * b)) & 0xFF);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  call("DBUSEAREA", {Value(true), Value(), Value("CODES"), Value("codes"), Value(false), Value(false)});
}

std::uint64_t BrowseTest::records_loaded() {
  const auto* table = dynamic_cast<xb::DbfArea*>(xb::rt().tables().current());
  return table ? table->records_loaded() : 0;
}

Value BrowseTest::field_column(const std::string& heading, const std::string& field, Value filter, Value order,
                               const std::string& flags, const std::string& picture) {
  // The field is looked up by name at each evaluation, in whatever work area is current then.
  const Value value =
      xb::make_block([field](xb::Args) { return call("FIELDGET", {call("FIELDPOS", {Value(field)})}); });
  return call("Q_NEWFCOLUMN", {Value(heading), value, Value(picture), Value(flags), filter, Value(""), order});
}

Value BrowseTest::prefix_filter() {
  // An empty text passes every value, and a text longer than the value passes none. The block
  // holds the fixture's pointer, so it must not outlive the test.
  return xb::make_block([this](xb::Args args) {
    ++filter_tests;
    const std::string value = args[0].text();
    const std::string text = args[1].text();
    return Value(value.compare(0, text.size(), text) == 0);
  });
}

Window BrowseTest::file_window(int top, int left, int bottom, std::vector<Value> columns, Value title,
                               Value caller_state) {
  return Window(
      call("Q_NEWFILEWINDOW", {Value(""), Value(top), Value(left), Value(bottom), Value(), title, Value(),
                               Value::array(std::move(columns)), caller_state.is_nil() ? area_state() : caller_state})
          .array_ptr());
}

std::string BrowseTest::current_code() { return call("FIELDGET", {Value(1)}).text(); }

}  // namespace qkit::testing
