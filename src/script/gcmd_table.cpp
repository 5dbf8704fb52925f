#include "script/gcmd_table.hpp"

#include "base/applications.hpp"
#include "base/quit.hpp"
#include "runtime/library/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kAlias = "gcmd";
constexpr std::string_view kReadShared = "RS";
constexpr std::string_view kDisplayNames = "Q_USERNAMES";
constexpr std::string_view kDamagedIndexes = "Indecsii fisierului ";
constexpr std::string_view kDamagedIndexesEnd = " distrusi !";
constexpr int kCodeOrder = 1;

namespace field {
constexpr std::string_view Code = "COD";
constexpr std::string_view Name = "NUME";
constexpr std::array<std::string_view, kExplanationLines> Explanations{"EXPL1", "EXPL2", "EXPL3", "EXPL4"};
constexpr std::string_view Text = "CMD";
constexpr std::string_view Enabled = "DESCH";
constexpr std::string_view Applications = "APLIC";
constexpr std::string_view Updates = "NB_UPD";
}  // namespace field

xb::Tables& tables() { return xb::rt().tables(); }

xb::Value field_value(xb::DbfArea& table, std::string_view name) {
  const int position = table.field_position(name);
  return position > 0 ? table.get_field(position) : xb::Value();
}

std::string field_text(xb::DbfArea& table, std::string_view name) {
  const xb::Value value = field_value(table, name);
  return value.text_or_empty();
}

/// Enabled, and meant for every application or for the running one.
bool usable(xb::DbfArea& table) {
  const xb::Value enabled = field_value(table, field::Enabled);
  if (!enabled.is_logical() || !enabled.logical()) return false;
  return offered_to_running_application(field_text(table, field::Applications));
}

CommandRecord record_of(xb::DbfArea& table) {
  CommandRecord record;
  record.code = field_text(table, field::Code);
  record.name = field_text(table, field::Name);
  for (std::size_t i = 0; i < kExplanationLines; ++i)
    record.explanations[i] = std::string(xb::trim_right(field_text(table, field::Explanations[i])));
  record.text = field_text(table, field::Text);
  return record;
}

/// Opens gcmd shared and read-only, walks its records from the top until `visit` says to
/// stop, then closes it (or puts it back as it was) and selects the remembered area again.
/// False when the table could not be opened.
template <class Visit>
bool walk_commands(Visit visit) {
  const int remembered = tables().selected();
  const xb::Value state = xb::Value::array();
  const xb::Value opened = xb::call_function("Q_USEALIAS", {xb::Value(kAlias), state, xb::Value(kReadShared)});
  auto* table = dynamic_cast<xb::DbfArea*>(tables().current());
  const auto close = [&] {
    xb::call_function("Q_CLOSEALIAS", {xb::Value(kAlias), state});
    if (remembered != 0) tables().select(remembered);
  };
  if (!opened.is_logical() || !opened.logical() || !table) {
    close();
    return false;
  }
  try {
    for (table->go_top(); !table->eof(); table->skip(1))
      if (!table->deleted() && usable(*table) && !visit(*table)) break;
  } catch (...) {
    close();
    throw;
  }
  close();
  return true;
}

std::string display_name(const xb::DbfArea& table) {
  const xb::Cell names = xb::rt().variables.find(kDisplayNames);
  const auto index = static_cast<std::size_t>(table.number());
  if (names && names->is_array() && index >= 1 && index <= names->items().size()) {
    const xb::Value& name = names->items()[index - 1];
    if (name.is_text()) return name.text();
  }
  return table.alias();
}

int index_order() {
  const xb::Value order = xb::call_function("INDEXORD");
  return order.is_number() ? static_cast<int>(order.num()) : 0;
}

/// The seek of the look-up; a found record that does not hold the code means a damaged index.
bool seek_code(xb::DbfArea& table, const std::string& code) {
  xb::call_function("DBSETORDER", {xb::Value(kCodeOrder)});
  const xb::Value found = xb::call_function("DBSEEK", {xb::Value(code)});
  const bool hit = found.is_logical() && found.logical();
  if (hit && !xb::rt().settings.soft_seek && (!field_text(table, field::Code).starts_with(code) || table.deleted()))
    Q_END(Level::Fatal, std::string(kDamagedIndexes) + display_name(table) + std::string(kDamagedIndexesEnd));
  return hit;
}

bool locate_code(xb::DbfArea& table, const std::string& code) {
  table.go_top();
  while (!table.eof() && (table.deleted() || !field_text(table, field::Code).starts_with(code))) table.skip(1);
  return !table.eof();
}

}  // namespace

std::string padded_code(std::string_view code) {
  std::string padded(code.substr(0, std::min(code.size(), kCodeWidth)));
  padded.resize(kCodeWidth, ' ');
  return padded;
}

Explanations explanations_of(const xb::Value& lines) {
  Explanations explanations;
  if (!lines.is_array()) return explanations;
  const std::vector<xb::Value>& items = lines.items();
  for (std::size_t i = 0; i < kExplanationLines && i < items.size(); ++i)
    if (items[i].is_text()) explanations[i] = std::string(xb::trim_right(items[i].text()));
  return explanations;
}

xb::Value explanations_value(const Explanations& explanations) {
  std::vector<xb::Value> items;
  for (const std::string& line : explanations) items.emplace_back(line);
  return xb::Value::array(std::move(items));
}

std::optional<CommandRecord> find_command(const std::string& code) {
  std::optional<CommandRecord> found;
  const bool opened = walk_commands([&](xb::DbfArea& table) {
    if (field_text(table, field::Code) != code) return true;
    found = record_of(table);
    return false;
  });
  if (!opened) throw xb::Break{};
  return found;
}

std::vector<CommandRecord> list_commands(std::string_view prefix) {
  std::vector<CommandRecord> listed;
  walk_commands([&](xb::DbfArea& table) {
    if (field_text(table, field::Code).starts_with(prefix)) listed.push_back(record_of(table));
    return true;
  });
  return listed;
}

bool VF_GCMD(xb::TextOrEmpty code, xb::Out<std::string> name, xb::Out<xb::Value> updates, xb::Out<int> record) {
  const xb::SelectedArea remembered(tables().selected());
  xb::call_function("DBSELECTAREA", {xb::Value(kAlias)});
  auto* table = dynamic_cast<xb::DbfArea*>(tables().current());
  if (!table) return false;
  const std::uint32_t start = table->record_number();
  record = static_cast<int>(start);
  const int order = index_order();
  const bool found = order == 0 ? locate_code(*table, *code) : seek_code(*table, *code);
  if (found || xb::rt().settings.soft_seek) {
    updates = field_value(*table, field::Updates);
    name = field_text(*table, field::Name);
    record = static_cast<int>(table->record_number());
  } else {
    table->go_to(start);
    updates = xb::Value(0);
    name = std::string();
  }
  xb::call_function("DBSETORDER", {xb::Value(order)});
  return found;
}

void register_gcmd_table(xb::FunctionTable& table) { table.add<VF_GCMD>("VF_GCMD"); }

XB_MODULE(register_gcmd_table);

}  // namespace qkit
