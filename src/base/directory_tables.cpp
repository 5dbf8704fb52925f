/*
 * Builds a sort key from a file name in which extensions line up in one column.
 */
#include "base/directory_tables.hpp"

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::size_t kBaseColumns = 9;
constexpr std::size_t kExtensionColumns = 3;

}  // namespace

std::string Q_ALIGNEXT(xb::TextOrEmpty name) {
  const std::string trimmed(xb::trim(*name));
  const std::size_t dot = trimmed.find('.');
  // A name without a usable extension goes back as it came, outer blanks included.
  if (trimmed.starts_with('.') || dot == std::string::npos) return *name;
  std::string key = trimmed.substr(0, dot);
  // Short names are padded, longer ones not cut.
  if (key.size() < kBaseColumns) key.resize(kBaseColumns, ' ');
  return key + trimmed.substr(dot + 1, kExtensionColumns);
}

void register_directory_tables(xb::FunctionTable& table) { table.add<Q_ALIGNEXT>("Q_ALIGNEXT"); }

XB_MODULE(register_directory_tables);

}  // namespace qkit
