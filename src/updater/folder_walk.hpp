// The walk over the sub-folders of the current folder: which of them are databases to update.
#pragma once

#include <string>
#include <vector>

#include "updater/updater_state.hpp"

namespace updater {

/// One entry of the current folder's listing.
struct FolderEntry {
  std::string name;
  std::string attributes;  ///< "D" among them for a folder
};

/// The entries of the current folder that the mask selects (empty: all), folders included,
/// in ascending name order.
std::vector<FolderEntry> list_candidates(const std::string& mask);

/// Whether a listed entry is a database folder this release updates: a folder whose name does
/// not begin with ".", whose extension is "0" or empty, that holds the applications, company
/// and catalogue tables and whose applications table opens and records accepted versions of
/// both applications. The table opened for the test is closed again.
bool qualifies(const FolderEntry& entry);

/// What a walk handed to the update.
struct WalkResult {
  bool handled = false;     ///< at least one folder was updated, refused or declined
  std::string last_folder;  ///< the last of them
};

/// Hands every qualifying folder to the update, in name order, until the user abandons.
WalkResult walk(const std::string& mask, Counters& counters);

}  // namespace updater
