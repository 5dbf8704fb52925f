// Folders and the names in them: listing with masks and attributes, making, removing and
// changing folders, free space, renaming and erasing files.
//
// Names are taken as given: the caller applies the file-name case setting (file_name() in
// runtime/file_names.hpp). Results that are error codes use the DOS numbering of os_error,
// 0 meaning success, as the file layer does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/date.hpp"

namespace xb::os {

/// One entry of a folder listing, as DIRECTORY gives it.
struct FolderEntry {
  std::string name;
  std::uint64_t size = 0;
  Date date;               ///< last change, local time
  std::string time;        ///< "hh:mm:ss"
  std::string attributes;  ///< letters R H S D A in that order, those that apply
};

/// Which entries beyond ordinary files a listing includes: the attribute letters "D"
/// (folders), "H" (hidden) and "S" (system), in any case and order.
struct ListingFilter {
  bool folders = false;
  bool hidden = false;
  bool system = false;
  static ListingFilter from_letters(std::string_view letters);
};

/// Lists the entries that match the mask: a path whose last component may hold * and ?;
/// "*.*" matches every name. On Linux a name beginning with "." is hidden ("." and ".."
/// excepted) and the mask compares letters exactly; on Windows the system's rules hold.
/// Entries come in name order on Linux, in the system's order on Windows.
std::vector<FolderEntry> list_folder(std::string_view mask, ListingFilter filter);

/// Whether the name matches the mask (* any run of characters, ? any one character;
/// "*.*" everything). Used where the system does not match masks itself.
bool mask_matches(std::string_view mask, std::string_view name, bool ignore_case);
bool has_wildcards(std::string_view name);

/// Whether something exists at the path, and whether it is a folder.
bool path_exists(std::string_view path);
bool folder_exists(std::string_view path);

int make_folder(std::string_view path);
int remove_folder(std::string_view path);
int change_folder(std::string_view path);

/// The current folder as a full path; with a drive letter on Windows, that drive's one.
std::string current_folder(std::optional<char> drive = std::nullopt);

/// Free bytes on the disk that holds the path, or -1.
std::int64_t free_disk_space(std::string_view path);

int rename_file(std::string_view from, std::string_view to);
/// Renames a complete file over another one, which is replaced in one step (a file that
/// stands in for an old one is written apart and then put in its place).
int replace_file(std::string_view from, std::string_view to);
int erase_file(std::string_view path);

}  // namespace xb::os
