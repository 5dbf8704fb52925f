#include "base/applications.hpp"

#include <optional>
#include <string>

#include "base/descriptors.hpp"
#include "base/table_fields.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kAlias = "apl";
constexpr int kNaturalOrder = 0;

int index_order() {
  const xb::Value order = xb::call_function("INDEXORD");
  return order.is_number() ? static_cast<int>(order.num()) : kNaturalOrder;
}

void set_index_order(int order) { xb::call_function("DBSETORDER", {xb::Value(order)}); }

bool code_begins(xb::DbfArea& table, const std::string& code) {
  const xb::Value value = field_value(table, "CODE");
  return value.is_text() && value.text().starts_with(code);
}

}  // namespace

bool VF_APL(xb::TextOrEmpty code, xb::Out<xb::Value> exe_file, xb::Out<xb::Value> update_counter) {
  const std::optional<int> number = descriptor_number(kAlias);
  xb::DbfArea* table = number ? table_in_area(*number) : nullptr;
  if (!table) return false;
  xb::SelectedArea selected(number.value());
  const std::uint32_t record = table->record_number();
  const int order = index_order();
  set_index_order(kNaturalOrder);
  table->go_top();
  while (!table->eof() && (table->deleted() || !code_begins(*table, *code))) table->skip(1);
  const bool found = !table->eof();
  if (found || xb::rt().settings.soft_seek) {
    update_counter = field_value(*table, "NB_UPD");
    exe_file = field_value(*table, "EXE_FILE");
  } else {
    table->go_to(record);
    update_counter = xb::Value(0);
    exe_file = xb::Value(std::string(static_cast<std::size_t>(field_width(*table, "EXE_FILE")), ' '));
  }
  set_index_order(order);
  return found;
}

std::string application_code() { return xb::rt().variables.text_of("Q_APPLCODE"); }

bool offered_to_running_application(std::string_view codes) {
  if (xb::trim(codes).empty()) return true;
  const std::string running = application_code();
  return !running.empty() && codes.find(running) != std::string_view::npos;
}

void register_applications(xb::FunctionTable& table) { table.add<VF_APL>("VF_APL"); }

XB_MODULE(register_applications);

}  // namespace qkit
