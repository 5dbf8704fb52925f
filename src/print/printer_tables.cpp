#include "print/printer_tables.hpp"

#include <optional>

#include "base/table_fields.hpp"
#include "browse/pick_lists.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {

namespace {

constexpr std::string_view kCode = "CODE";
constexpr std::string_view kName = "NAME";
constexpr std::string_view kUpdates = "NB_UPD";
constexpr int kNaturalOrder = 0;

constexpr std::string_view kCodeHeading = "   Cod    ";
constexpr std::string_view kNameHeading = "        Denumire         ";
/// The name column keeps the case of what is typed into its filter.
constexpr std::string_view kAsTyped = "C";

xb::Tables& tables() { return xb::rt().tables(); }

int index_order() {
  const xb::Value order = xb::call_function("INDEXORD");
  return order.is_number() ? static_cast<int>(order.num()) : kNaturalOrder;
}

void set_index_order(int order) { xb::call_function("DBSETORDER", {xb::Value(order)}); }

std::string code_of(xb::DbfArea& table) {
  const xb::Value value = field_value(table, kCode);
  return value.text_or_empty();
}

/// Whether the current row passes the table's active filter (the selected table's).
bool passes_filter(const xb::DbfArea& table) {
  if (table.filter_text().empty()) return true;
  const xb::Value verdict = xb::evaluate(table.filter_text());
  return !verdict.is_logical() || verdict.logical();
}

/// The row of the code: the current one when its code is exactly the code, else the first
/// in natural order whose code begins with it. Deleted and filtered rows do not count.
bool find_code(xb::DbfArea& table, const std::string& code) {
  if (!table.eof() && !table.deleted() && code_of(table) == code && passes_filter(table)) return true;
  set_index_order(kNaturalOrder);
  table.go_top();
  while (!table.eof() && (table.deleted() || !code_of(table).starts_with(code))) table.skip(1);
  return !table.eof();
}

/// The look-up shared by both tables; `named` tells whether the name is handed back.
bool look_up(std::string_view alias, const std::string& code, bool named, xb::Out<xb::Value>& name,
             xb::Out<xb::Value>& update_counter) {
  xb::WorkArea* area = tables().find_alias(alias);
  xb::DbfArea* table = area ? table_in_area(area->number()) : nullptr;
  if (!table) return false;
  const xb::SelectedArea selected(table->number());
  const std::uint32_t record = table->record_number();
  const int order = index_order();
  const bool found = find_code(*table, code);
  if (found || xb::rt().settings.soft_seek) {
    update_counter = field_value(*table, kUpdates);
    name = named ? field_value(*table, kName) : xb::Value(std::string());
  } else {
    table->go_to(record);
    update_counter = xb::Value(0);
    name = named ? xb::Value(std::string(static_cast<std::size_t>(field_width(*table, kName)), ' '))
                 : xb::Value(std::string());
  }
  set_index_order(order);
  return found;
}

/// The pick list of one of the tables, opening on the code being edited.
bool pick(std::string_view alias, bool (*look)(xb::TextOrEmpty, xb::Out<xb::Value>, xb::Out<xb::Value>), xb::Value top,
          xb::Value left, xb::Value bottom, xb::Value enter) {
  const CodeTablePick list{
      alias, {{kCodeHeading, kCode, ""}, {kNameHeading, kName, kAsTyped}}, kCode, [look](const std::string& typed) {
        look({typed}, xb::Out<xb::Value>(nullptr), xb::Out<xb::Value>(nullptr));
      }};
  return pick_table_code(list, std::move(top), std::move(left), std::move(bottom), std::move(enter));
}

}  // namespace

bool VF_PRTS(xb::TextOrEmpty code, xb::Out<xb::Value> name, xb::Out<xb::Value> update_counter) {
  return look_up(kPrinterTypes, *code, true, name, update_counter);
}

bool VF_PAPS(xb::TextOrEmpty code, xb::Out<xb::Value> name, xb::Out<xb::Value> update_counter) {
  return look_up(kPaperTypes, *code, false, name, update_counter);
}

bool HLP_PRTS(xb::Value top, xb::Value left, xb::Value bottom, xb::Value enter) {
  return pick(kPrinterTypes, VF_PRTS, std::move(top), std::move(left), std::move(bottom), std::move(enter));
}

bool HLP_PAPS(xb::Value top, xb::Value left, xb::Value bottom, xb::Value enter) {
  return pick(kPaperTypes, VF_PAPS, std::move(top), std::move(left), std::move(bottom), std::move(enter));
}

void register_printer_tables(xb::FunctionTable& table) {
  table.add<VF_PRTS>("VF_PRTS");
  table.add<VF_PAPS>("VF_PAPS");
  table.add<HLP_PRTS>("HLP_PRTS");
  table.add<HLP_PAPS>("HLP_PAPS");
}

XB_MODULE(register_printer_tables);

}  // namespace qkit
