// Folders: the folder test, making a whole folder chain, changing drive and folder with a
// push and pop stack, and the recursive listing.
//
// As for files, both systems' behaviour is built and the functions that scripts call follow
// the build's own. The drive and folder changes of the stack go through a FolderNavigation,
// so that the Windows behaviour, drives included, can be followed on any system.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/paths.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The current drive and folder, and the ways to change them.
struct FolderNavigation {
  std::function<std::string()> drive;  ///< "C:", or "" without drives
  /// The current folder of a drive, without drive and leading separator.
  std::function<std::string(std::string_view drive)> folder_of;
  std::function<void(std::string_view drive)> change_drive;
  std::function<void(std::string_view path)> change_folder;
};
/// The process's own, through Q_DISKCHANGE and Q_DIRCHANGE.
FolderNavigation process_navigation();

/// One saved place of the directory stack.
struct SavedFolder {
  std::optional<std::string> drive;  ///< the drive to go back to, when the push changed it
  std::string folder;                ///< separator + the folder to go back to
};
/// The directory stack, innermost last; module-wide.
struct DirectoryStack {
  std::vector<SavedFolder> frames;
};

/// Q_PUSHD: saves the current place and goes to `path`; true whatever the changes answered.
bool push_folder(const PathRules& rules, const FolderNavigation& navigation, std::string_view path);
/// Q_POPD: goes back to the place of the last push; false with nothing pushed.
bool pop_folder(const FolderNavigation& navigation);

/// The folders that make up an absolute path, from the shortest, each with its root ("C:\"
/// or the separator): "C:\a\b" gives "C:\a" and "C:\a\b".
std::vector<std::string> folder_chain(const PathRules& rules, std::string_view absolute);
/// Q_MD: creates every missing folder of the path, each passing the permission hook; true
/// when the folder exists afterwards. A chain made only in part stays as it is.
bool make_folder_chain(const PathRules& rules, std::string_view path, const CurrentFolder& current);

/// A folder listing as Q_DIRECTORY gives it for a mask, folders included.
using FolderListing = std::function<xb::Value(const std::string& mask)>;
/// Q_DIRREC: the files of the folder, then each sub-folder followed at once by its own
/// recursive listing; names are joined to the folder as Q_ADDPATH joins them.
xb::Value recursive_listing(const PathRules& rules, std::string_view folder, const FolderListing& listing);

/// Q_DIRCHANGE under a system's rules: 0, or the DOS-numbered error.
int change_folder(const PathRules& rules, std::string_view path);

bool Q_ISDIR(xb::Value path);
std::string Q_CURDRIVE();
bool Q_MD(xb::Value path);
bool Q_PUSHD(xb::Value path);
bool Q_POPD();
/// Pushes the path it is given, or pops without one.
bool PUSHPOP(xb::Value path);
/// The system's answer (logical) to the change to the path's drive; -1 without a drive.
xb::Value Q_DISKCHANGE(xb::Value path);
int Q_DIRCHANGE(xb::Value path);
xb::Value Q_DIRREC(xb::Value folder);

void register_folders(xb::FunctionTable& table);

}  // namespace qkit
