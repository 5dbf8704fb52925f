// Files as the framework sees them: an existence test that tells a drive, a folder and a
// file apart, listings, copies, and the permission hook that every file or folder the
// framework creates passes through.
//
// Both systems' behaviour is built (the functions taking PathRules), so that each can be
// tested anywhere; the functions that scripts call follow the build's own. Under the Linux
// rules the file-name case conversion is off around every raw file-system call, and what
// the framework creates is made group-writable.
#pragma once

#include <string>
#include <string_view>

#include "base/paths.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// What Q_FDEXIST finds at a path.
namespace existence {
inline constexpr std::string_view Drive = "V";
inline constexpr std::string_view Folder = "D";
inline constexpr std::string_view File = "F";
inline constexpr std::string_view Nothing;
}  // namespace existence

/// Permission bits that the Linux rules add to what the framework creates (they never take
/// bits away): rw-rw-r-- for a file, rwxrwxr-- for a folder.
inline constexpr unsigned kCreatedFileBits = 0664;
inline constexpr unsigned kCreatedFolderBits = 0774;

/// What is at the path: a bare drive (without looking at the disk), a folder, a file, or
/// nothing (also for an invalid path or a mask). One trailing separator is ignored.
std::string existence_kind(const PathRules& rules, std::string_view path);
/// Whether a file of that name, or one matching the mask, exists.
bool file_exists(const PathRules& rules, std::string_view name);
/// The permission hook: under the Windows rules true and nothing done; under the Linux
/// rules the bits above added to the file's or folder's mode, true when they are all set
/// afterwards, false for nothing there.
bool widen_permissions(const PathRules& rules, std::string_view path);
/// Copies a file with the conversion off where the rules ask; true when the copy was made,
/// the target exists and its permissions are set.
bool copy_file(const PathRules& rules, std::string_view from, std::string_view to);

std::string Q_FDEXIST(xb::Value path);
xb::Value Q_DIRECTORY(xb::TextOrEmpty mask, xb::TextOrEmpty attributes);
bool Q_FILEEX(xb::TextOrEmpty name);
bool Q_HFDATTRIB(xb::TextOrEmpty path);
bool Q_COPYFILE(xb::TextOrEmpty from, xb::TextOrEmpty to);

void register_files(xb::FunctionTable& table);

}  // namespace qkit
