/*
 * Lists what the current folder holds, keeps the folders that pass as databases of an accepted
 * version, and hands them one by one to update_database. The tests run from the cheap ones on the
 * name to the one that opens a table, so most entries cost no open. The accepted versions are read
 * from the shared updater state, which declare_identity must have filled before walk runs.
 */
#include "updater/folder_walk.hpp"

#include <algorithm>
#include <array>

#include "base/descriptors.hpp"
#include "base/open_alias.hpp"
#include "base/paths.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "updater/database_update.hpp"
#include "updater/open_table.hpp"
#include "updater/version_checks.hpp"

namespace updater {

namespace {

constexpr std::string_view kFolderAttribute = "D";
constexpr std::string_view kArchiveExtension = "0";
constexpr std::array<std::string_view, 3> kRequiredTables = {"APLIC.DBF", "COMPANY.DBF", "FILES.DBF"};
constexpr std::string_view kProbeAlias = "man";
/// The slots of a DIRECTORY entry.
constexpr std::size_t kEntryName = 0;
constexpr std::size_t kEntryAttributes = 4;

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

std::string text_at(const xb::Value& entry, std::size_t slot) {
  // A slot the entry does not have gives an empty text instead of an error; qualifies then turns
  // the entry down for its empty name or its missing "D".
  if (!entry.is_array() || entry.items().size() <= slot) return {};
  const xb::Value& item = entry.items()[slot];
  return item.text_or_empty();
}

std::string table_path(const std::string& folder, std::string_view table) {
  return qkit::Q_ADDPATH({std::string(table)}, {folder}, {false});
}

bool has_tables(const std::string& folder) {
  return std::all_of(kRequiredTables.begin(), kRequiredTables.end(), [&](std::string_view table) {
    return call("FILE", {xb::Value(table_path(folder, table))}).logical();
  });
}

/// Some row of the open applications table has this code and an accepted version.
bool records_version(const OpenTable& apl, std::string_view code, const std::vector<std::string>& accepted) {
  // Both conditions must hold on the same row. V comes padded to the field's width, so its
  // trailing blanks go before the comparison.
  return apl.locate(
      [&] { return begins_with(apl.text("CODE"), code) && is_accepted(accepted, xb::trim_right(apl.text("V"))); });
}

bool records_accepted_versions(const std::string& folder) {
  xb::rt().tables().select(qkit::Q_NEWSELECT());
  const std::string path = table_path(folder, kRequiredTables[0]);
  // A table that will not open only disqualifies the folder; the walk goes on with the next one.
  if (!qkit::Q_NETUSE({path}, {""}, std::nullopt, {path}, std::string(kProbeAlias))) return false;
  const int area = xb::rt().tables().selected();
  bool accepted = false;
  try {
    const OpenTable apl(kProbeAlias);
    // Each search starts again at the first record, so the order of the two rows in the table does
    // not matter.
    accepted = records_version(apl, kComponentCode, state().component_versions) &&
               records_version(apl, kGoodsCode, state().goods_versions);
  } catch (...) {
    // The probe has to be closed on the error path too, or it would stand in the way of a later
    // exclusive open of the same table.
    xb::rt().tables().close(area);
    throw;
  }
  xb::rt().tables().close(area);
  return accepted;
}

}  // namespace

std::vector<FolderEntry> list_candidates(const std::string& mask) {
  // The "D" attribute adds folders to the plain files that DIRECTORY lists; it does not leave the
  // files out, which is why qualifies tests the attributes again.
  const xb::Value listing =
      call("DIRECTORY", {xb::Value(mask.empty() ? qkit::Q_ALLF() : mask), xb::Value(kFolderAttribute)});
  std::vector<FolderEntry> entries;
  if (listing.is_array())
    for (const xb::Value& entry : listing.items())
      entries.push_back({text_at(entry, kEntryName), text_at(entry, kEntryAttributes)});
  // Names compare character by character, so "10" comes before "9".
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

bool qualifies(const FolderEntry& entry) {
  if (!contains(entry.attributes, kFolderAttribute) || entry.name.empty() || entry.name.front() == '.') return false;
  const std::string extension = qkit::Q_FILEEXT(xb::Value(entry.name));
  // "FIRMA" and an extension of "0" pass; an extension such as "OLD" ends the test here, before
  // any file is looked for.
  if (!extension.empty() && extension != kArchiveExtension) return false;
  return has_tables(entry.name) && records_accepted_versions(entry.name);
}

WalkResult walk(const std::string& mask, Counters& counters) {
  WalkResult result;
  for (const FolderEntry& entry : list_candidates(mask)) {
    if (qualifies(entry)) {
      update_database(entry.name, counters);
      result.handled = true;
      result.last_folder = entry.name;
    }
    // Tested after the update, so the folder on which the user abandons still counts as handled
    // and as the last folder.
    if (counters.abort) break;
  }
  return result;
}

}  // namespace updater
