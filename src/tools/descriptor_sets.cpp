#include "tools/descriptor_sets.hpp"

#include <optional>
#include <vector>

#include "base/descriptors.hpp"
#include "base/quit.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kNumberPrefix = "FIL_";
constexpr std::size_t kEntryFields = 7;
constexpr std::string_view kBadSave = "x_save_file() -parametrii eronati!";
constexpr std::string_view kBadRestore = "x_rest_file() -parametrii eronati!";

/// The fields of entry n in the order of a saved entry.
std::vector<Value*> fields_of(const Descriptor& d) {
  return {&d.folder().raw(), &d.file_name().raw(), &d.user_name().raw(), &d.indexes().raw(),
          &d.access().raw(), &d.key().raw(),       &d.log_key().raw()};
}

/// X_SAVE_1FILE: entry n as a list, or NIL for a number outside the table.
Value save_entry(int number) {
  const DescriptorTable table;
  if (!table.contains(number)) return Value();
  std::vector<Value> fields;
  for (const Value* field : fields_of(table[number])) fields.push_back(*field);
  return Value::array(std::move(fields));
}

Value saved_pair(const Value& alias) {
  const std::optional<int> number = alias.is_text() ? descriptor_number(alias.text()) : std::nullopt;
  return Value::array({alias, number ? save_entry(*number) : Value()});
}

/// Sets every field of the alias's entry and its number variable to NIL.
void remove_alias(const std::string& alias) {
  const std::optional<int> number = descriptor_number(alias);
  if (!number) return;
  const DescriptorTable table;
  if (table.contains(*number))
    for (Value* field : fields_of(table[*number])) *field = Value();
  *xb::rt().variables.find(std::string(kNumberPrefix) + alias) = Value();
}

/// X_REST_1FILE: writes a saved entry back under the alias's number; a saved NIL removes
/// the alias. An alias without a number is left alone.
void restore_alias(const Value& alias, const Value& entry) {
  if (!alias.is_text()) return;
  const std::optional<int> number = descriptor_number(alias.text());
  if (!number) return;
  if (!entry.is_array()) {
    remove_alias(alias.text());
    return;
  }
  const DescriptorTable table;
  if (!table.contains(*number)) return;
  const std::vector<Value*> fields = fields_of(table[*number]);
  const std::vector<Value>& saved = entry.items();
  for (std::size_t i = 0; i < kEntryFields; ++i) *fields[i] = i < saved.size() ? saved[i] : Value();
}

}  // namespace

Value X_SAVE_FILE(Value what) {
  if (what.is_number()) return save_entry(static_cast<int>(what.num()));
  if (what.is_text()) return Value::array({saved_pair(what)});
  if (!what.is_array()) Q_END(Level::Fatal, kBadSave);
  std::vector<Value> pairs;
  for (const Value& alias : what.items()) pairs.push_back(saved_pair(alias));
  return Value::array(std::move(pairs));
}

void X_REST_FILE(Value what, Value entry) {
  if (what.is_text()) {
    restore_alias(what, entry);
    return;
  }
  if (!what.is_array()) Q_END(Level::Fatal, kBadRestore);
  for (const Value& pair : what.items())
    if (pair.is_array() && !pair.items().empty())
      restore_alias(pair.items()[0], pair.items().size() > 1 ? pair.items()[1] : Value());
}

void X_DEL_FILE(Value aliases) {
  if (!aliases.is_array()) return;
  for (const Value& alias : aliases.items())
    if (alias.is_text()) remove_alias(alias.text());
}

void register_descriptor_sets(xb::FunctionTable& table) {
  table.add<X_SAVE_FILE>("X_SAVE_FILE");
  table.add<X_REST_FILE>("X_REST_FILE");
  table.add<X_DEL_FILE>("X_DEL_FILE");
}

XB_MODULE(register_descriptor_sets);

}  // namespace qkit
