#include "print/list_catalogue.hpp"

#include <algorithm>
#include <array>

#include "base/applications.hpp"
#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/open_alias.hpp"
#include "base/quit.hpp"
#include "base/retries.hpp"
#include "base/table_fields.hpp"
#include "print/print_object.hpp"
#include "print/print_output.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kAlias = "lst";
constexpr std::string_view kOpenMode = "WS";
constexpr std::string_view kBufferPrefix = "LST_";
constexpr std::string_view kCounterField = "NB_UPD";
constexpr std::size_t kListCodeWidth = 8;
/// The index order by list code.
constexpr int kCodeOrder = 3;

enum class FieldKind { Text, Number, Date };

struct ListField {
  std::string_view name;
  FieldKind kind;
};

constexpr std::array<ListField, 12> kFields = {{
    {"APPL_CODE", FieldKind::Text},
    {kListCodeField, FieldKind::Text},
    {"LISTNAME", FieldKind::Text},
    {"LDATE", FieldKind::Date},
    {"LTIME", FieldKind::Text},
    {"PG_WIDTH", FieldKind::Number},
    {"PG_LEN", FieldKind::Number},
    {"PG_NB", FieldKind::Number},
    {"LPRT", FieldKind::Text},
    {"LPAP", FieldKind::Text},
    {"LSEQ", FieldKind::Number},
    {kCounterField, FieldKind::Number},
}};

Value empty_value(FieldKind kind) {
  switch (kind) {
    case FieldKind::Number: return Value(0);
    case FieldKind::Date: return Value(xb::Date());
    case FieldKind::Text: break;
  }
  return Value(std::string());
}

std::string buffer_name(std::string_view field) { return std::string(kBufferPrefix) + std::string(field); }

/// The buffer variable of a field; a private of the caller when none is visible.
xb::Cell buffer_cell(std::string_view field) {
  const std::string name = buffer_name(field);
  if (xb::Cell cell = xb::rt().variables.find(name)) return cell;
  return xb::rt().variables.declare_private(name);
}

void set_buffer(std::string_view field, Value value) { *buffer_cell(field) = std::move(value); }

Value buffer(std::string_view field) { return *buffer_cell(field); }

std::optional<int> lst_number() { return descriptor_number(kAlias); }

xb::DbfArea* lst_table() {
  const std::optional<int> number = lst_number();
  return number ? table_in_area(*number) : nullptr;
}

/// Whether the catalogue names lst and its table is on the disk: a database without one
/// keeps no catalogue of its lists.
bool catalogue_on_disk() {
  const std::optional<int> number = lst_number();
  const DescriptorTable descriptors;
  return number && descriptors.contains(*number) &&
         Q_FILEEX({descriptors[*number].file_name().get() + std::string(kTableExtension)});
}

std::string padded_code(std::string_view code) {
  std::string padded(code.substr(0, std::min(code.size(), kListCodeWidth)));
  padded.resize(std::max(padded.size(), kListCodeWidth), ' ');
  return padded;
}

/// Whether the current row is the code's and still stands.
bool row_holds(xb::DbfArea& table, const std::string& code) {
  if (table.eof() || table.deleted()) return false;
  const Value listed = field_value(table, kListCodeField);
  return listed.is_text() && padded_code(listed.text()) == code;
}

bool locate(xb::DbfArea& table, const std::string& code) {
  for (table.go_top(); !table.eof(); table.skip(1))
    if (row_holds(table, code)) return true;
  return false;
}

/// Seeks the code by the code index; a found key on a row of another code means the index no
/// longer matches the table, which nothing here can repair.
bool seek(xb::DbfArea& table, const std::string& code) {
  xb::call_function("DBSETORDER", {Value(kCodeOrder)});
  const bool found = xb::call_function("DBSEEK", {Value(code)}).logical();
  if (found && !xb::rt().settings.soft_seek && !row_holds(table, code)) {
    DescriptorTable descriptors;
    const std::string name = descriptors.contains(*lst_number()) ? descriptors[*lst_number()].user_name().get() : "";
    Q_END(Level::Fatal, "Indecsii fisierului " + name + " distrusi !");
  }
  return found && row_holds(table, code);
}

int counter_after(const Value& counter) {
  const int n = counter.is_number() ? static_cast<int>(counter.num()) : 0;
  return (n + 1) % kUpdateCounterModulus;
}

/// The buffer of the job's list: the catalogue's view of the print object.
void fill_buffer(const PrintJob& job) {
  const int widest_margins =
      std::max(job.margin_odd() + job.right_margin_odd(), job.margin_even() + job.right_margin_even());
  set_buffer("APPL_CODE", Value(application_code()));
  set_buffer(kListCodeField, Value(job.code().get()));
  set_buffer("LISTNAME", Value(job.name().get()));
  set_buffer("LDATE", Value(job.date().get()));
  set_buffer("LTIME", Value(job.time().get()));
  set_buffer("PG_WIDTH", Value(widest_margins + job.width()));
  set_buffer("PG_LEN", Value(job.page_length().get()));
  set_buffer("PG_NB", Value(job.page().get()));
  set_buffer("LPRT", Value(job.printer_type().get()));
  set_buffer("LPAP", Value(job.paper_type().get()));
  set_buffer("LSEQ", Value(static_cast<int>(Q_PRINISEQ(job.array()).size())));
}

enum class Rewrite { Written, Refused, Vanished };

/// Rewrites the found row under its lock; a row deleted meanwhile is gone for this list.
Rewrite rewrite_row(xb::DbfArea& table) {
  if (!Q_RECLOCK(std::nullopt)) return Rewrite::Refused;
  if (table.deleted()) {
    Q_UNLOCK();
    return Rewrite::Vanished;
  }
  set_buffer(kCounterField, Value(counter_after(buffer(kCounterField))));
  LST_WRITE();
  Q_UNLOCK();
  xb::call_function("DBCOMMIT");
  return Rewrite::Written;
}

/// Appends the code's row; when another station added the code meanwhile, the new row stays
/// empty.
void append_row(xb::DbfArea& table, const std::string& code) {
  if (!Q_ADDREC(std::nullopt)) return;
  const std::uint32_t added = table.record_number();
  if (!VF_LST3({code}, xb::Out<Value>(nullptr), xb::Out<Value>(nullptr))) {
    LST_WRITE();
  } else {
    table.go_to(added);
  }
  Q_UNLOCK();
  xb::call_function("DBCOMMIT");
}

}  // namespace

void LST_INIT() {
  for (const ListField& field : kFields) set_buffer(field.name, empty_value(field.kind));
}

void LST_READ() {
  xb::DbfArea* table = lst_table();
  if (!table) return;
  // A row rewritten by another station during the copy is copied again.
  while (true) {
    const Value before = field_value(*table, kCounterField);
    for (const ListField& field : kFields) set_buffer(field.name, field_value(*table, field.name));
    const Value after = field_value(*table, kCounterField);
    if (!before.is_number() || !after.is_number() || after.num() == before.num()) return;
  }
}

void LST_WRITE() {
  xb::DbfArea* table = lst_table();
  if (!table) return;
  for (const ListField& field : kFields) put_field(*table, field.name, buffer(field.name));
}

bool VF_LST3(xb::TextOrEmpty code, xb::Out<Value> found_code, xb::Out<Value> updates) {
  const std::optional<int> number = lst_number();
  xb::DbfArea* table = lst_table();
  if (!number || !table) return false;
  const xb::SelectedArea selected(*number);
  const std::uint32_t noted = table->record_number();
  const Value noted_order = xb::call_function("INDEXORD");
  const std::string wanted = padded_code(*code);

  bool found = row_holds(*table, wanted);
  if (!found) found = table->order_count() >= kCodeOrder ? seek(*table, wanted) : locate(*table, wanted);
  if (found || xb::rt().settings.soft_seek) {
    found_code = field_value(*table, kListCodeField);
    updates = field_value(*table, kCounterField);
  } else {
    table->go_to(noted);
    found_code = Value(std::string(wanted.size(), ' '));
    updates = Value(0);
  }
  xb::call_function("DBSETORDER", {noted_order});
  return found;
}

void INLIST(xb::ArrayPtr job_array) {
  const PrintJob job(std::move(job_array));
  if (!catalogue_on_disk()) return;
  const int previous_area = xb::rt().tables().selected();
  const xb::PrivateFrame frame(xb::rt().variables);
  for (const ListField& field : kFields) xb::rt().variables.declare_private(buffer_name(field.name));

  const Value state = Value::array();
  if (!Q_USEALIAS(Value(kAlias), state, xb::TextOrEmpty{std::string(kOpenMode)}, std::nullopt)) {
    xb::rt().tables().select(previous_area);
    return;
  }
  if (xb::DbfArea* table = lst_table()) {
    const xb::SelectedArea selected(*lst_number());
    const std::string code = job.code().get();
    bool found = VF_LST3({code}, xb::Out<Value>(nullptr), xb::Out<Value>(nullptr));
    if (found)
      LST_READ();
    else
      LST_INIT();
    fill_buffer(job);
    if (found && rewrite_row(*table) == Rewrite::Vanished) found = false;
    if (!found) append_row(*table, code);
  }
  Q_CLOSEALIAS(Value(kAlias), state);
  xb::rt().tables().select(previous_area);
}

void register_list_catalogue(xb::FunctionTable& table) {
  table.add<LST_INIT>("LST_INIT");
  table.add<LST_READ>("LST_READ");
  table.add<LST_WRITE>("LST_WRITE");
  table.add<VF_LST3>("VF_LST3");
  table.add<INLIST>("INLIST");
}

XB_MODULE(register_list_catalogue);

}  // namespace qkit
