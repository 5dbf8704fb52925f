#include "base/directory_tables.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "base/descriptors.hpp"
#include "base/open_alias.hpp"
#include "base/paths.hpp"
#include "base/retries.hpp"
#include "runtime/library/files.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::size_t kBaseColumns = 9;
constexpr std::size_t kExtensionColumns = 3;

constexpr std::string_view kDisplayName = "Lista director";
constexpr std::string_view kExclusive = "E";
constexpr double kOpenTries = 5;

/// One field of the directory table: name, type, width, decimals.
struct FieldRow {
  std::string_view name, type;
  int width, decimals;
};
constexpr FieldRow kFields[] = {
    {"MNAME", "C", 12, 0}, {"MDATE", "D", 8, 0}, {"MTIME", "C", 8, 0}, {"MSIZE", "N", 12, 0}, {"MATTR", "C", 3, 0},
};

/// The places of a directory entry, as the runtime's listing gives them.
enum class EntrySlot { Name, Size, Date, Time, Attributes };

const xb::Value& slot(const xb::Value& entry, EntrySlot which) {
  return entry.items()[static_cast<std::size_t>(which)];
}

xb::Value structure() {
  std::vector<xb::Value> rows;
  for (const FieldRow& field : kFields) {
    rows.push_back(xb::Value::array({xb::Value(std::string(field.name)), xb::Value(std::string(field.type)),
                                     xb::Value(field.width), xb::Value(field.decimals)}));
  }
  return xb::Value::array(std::move(rows));
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// The entries in the order asked for: newest first, by sort key, or as listed.
void order_entries(std::vector<xb::Value>& entries, std::optional<bool> by_date) {
  if (!by_date) return;
  if (*by_date) {
    const auto stamp = [](const xb::Value& entry) {
      return std::pair(slot(entry, EntrySlot::Date).date().julian(), slot(entry, EntrySlot::Time).text());
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const xb::Value& a, const xb::Value& b) { return stamp(a) > stamp(b); });
    return;
  }
  const auto key = [](const xb::Value& entry) { return Q_ALIGNEXT({upper(slot(entry, EntrySlot::Name).text())}); };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const xb::Value& a, const xb::Value& b) { return key(a) < key(b); });
}

void append_entry(const xb::Value& entry) {
  xb::call_function("DBAPPEND");
  const EntrySlot slots[] = {EntrySlot::Name, EntrySlot::Date, EntrySlot::Time, EntrySlot::Size, EntrySlot::Attributes};
  for (std::size_t field = 0; field < std::size(kFields); ++field) {
    const xb::Value position = xb::call_function("FIELDPOS", {xb::Value(std::string(kFields[field].name))});
    xb::call_function("FIELDPUT", {position, slot(entry, slots[field])});
  }
}

bool create_table(const std::string& name) {
  xb::call_function("DBCREATE", {xb::Value(name), structure()});
  return Q_NETUSE({name}, {std::string(kExclusive)}, kOpenTries, {std::string(kDisplayName)}, std::nullopt);
}

void fill_table(const std::string& mask, bool keep, std::optional<bool> by_date, const std::string& attributes,
                const std::optional<xb::BlockPtr>& filter) {
  if (!keep) Q_ZAP();
  const xb::Value listing = xb::DIRECTORY({mask}, {attributes});
  std::vector<xb::Value> entries = listing.is_array() ? listing.items() : std::vector<xb::Value>{};
  order_entries(entries, by_date);
  for (const xb::Value& entry : entries) {
    if (filter) {
      const xb::Value wanted = xb::eval_block(xb::Value(*filter), {entry});
      if (!wanted.is_logical() || !wanted.logical()) continue;
    }
    append_entry(entry);
  }
  xb::call_function("DBGOTOP");
}

void drop_table(const std::string& name) {
  xb::call_function("DBCLOSEAREA");
  const std::string file = Q_FILEEXT(xb::Value(name)).empty() ? name + std::string(kTableExtension) : name;
  xb::call_function("FERASE", {xb::Value(file)});
}

}  // namespace

std::string Q_ALIGNEXT(xb::TextOrEmpty name) {
  const std::string trimmed(xb::trim(*name));
  const std::size_t dot = trimmed.find('.');
  if (trimmed.starts_with('.') || dot == std::string::npos) return *name;
  std::string key = trimmed.substr(0, dot);
  if (key.size() < kBaseColumns) key.resize(kBaseColumns, ' ');
  return key + trimmed.substr(dot + 1, kExtensionColumns);
}

bool Q_DIRDBF(int step, xb::TextOrEmpty name, xb::OrEmpty<bool> keep, xb::Opt<bool> by_date, xb::TextOrEmpty attributes,
              xb::Opt<xb::BlockPtr> filter) {
  switch (step) {
    case directory_step::Create: return create_table(*name);
    case directory_step::Fill: fill_table(*name, *keep, by_date, *attributes, filter); break;
    case directory_step::Drop: drop_table(*name); break;
    default: break;
  }
  return true;
}

void register_directory_tables(xb::FunctionTable& table) {
  table.add<Q_ALIGNEXT>("Q_ALIGNEXT");
  table.add<Q_DIRDBF>("Q_DIRDBF");
}

XB_MODULE(register_directory_tables);

}  // namespace qkit
