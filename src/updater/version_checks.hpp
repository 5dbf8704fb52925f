// The versions an update accepts and the variant of the update that a version pair chooses.
//
// The variants are cumulative: a step of the update names the variants it runs for, and a
// database at an older release gets every step of the newer ones too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"

namespace updater {

/// The update variants, from the oldest release to the newest.
enum class Variant : char { First = '1', Second = '2', Third = '3', Fourth = '4' };

/// The versions of the earlier releases that this one updates: the stem alone, then with
/// the release digits 3, 5, 6 and 7.
std::vector<std::string> accepted_versions(std::string_view stem);
bool is_accepted(const std::vector<std::string>& accepted, std::string_view version);

/// The variant of an accepted pair of versions (both right-trimmed).
Variant variant_of(std::string_view goods_version, std::string_view component_version);
/// Whether a step marked for `variants` (a text of variant digits, such as "123") runs.
bool runs_for(std::string_view variants, Variant variant);

/// The versions of a database, as the applications table records them.
struct DatabaseVersions {
  std::string goods;      ///< right-trimmed
  std::string component;  ///< right-trimmed
};

/// Reads and checks the versions in the applications table, which is the current table:
/// the reasons of a refusal, as journal lines, or the versions.
struct VersionCheck {
  std::vector<std::string> refusal;
  DatabaseVersions versions;
};
VersionCheck check_versions(std::string_view path);

/// The versions joined: "a,b,c sau d".
std::string join_versions(const std::vector<std::string>& versions);
std::string SVERS(xb::ArrayPtr versions);

void register_version_checks(xb::FunctionTable& table);

}  // namespace updater
