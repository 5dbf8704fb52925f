// The names under which tables, memos and indexes reach the file system.
#pragma once

#include <string>
#include <string_view>

namespace xb {

/// A table-engine file name: `extension` added when the last component has none, the
/// default folder (SET DEFAULT) put before a name without a folder, and the last component
/// converted by the file-name case setting; folders stay as written.
std::string engine_file_name(std::string_view name, std::string_view extension);

/// The last component without its extension, upper case: the default alias of a table.
std::string default_alias(std::string_view path);

}  // namespace xb
