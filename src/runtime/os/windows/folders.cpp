// Folders on Windows: FindFirstFileA matches the masks by the system's own rules.
#include "runtime/os/folders.hpp"

#include <windows.h>

#include <cstdio>

#include "runtime/os/file_names.hpp"
#include "runtime/os/windows/errors.hpp"

namespace xb::os {

namespace {

// The size of the literal includes its closing zero, so this is 9 for 8 visible characters.
constexpr std::size_t kTimeTextSize = sizeof "hh:mm:ss";

// Gives 0 for success. Callers pass the system call itself as the argument, so their temporary
// path strings live until this returns and freeing them cannot disturb the last error.
int result_of(BOOL ok) { return ok ? 0 : dos_error(::GetLastError()); }

// A string_view need not end in a zero, which the system calls require, hence the copy.
std::string path_text(std::string_view path) { return std::string(path); }

// The letters come in a fixed order: a read-only file with the archive bit gives "RA", one with
// none of these bits an empty text.
std::string attributes_of(DWORD bits) {
  std::string letters;
  if (bits & FILE_ATTRIBUTE_READONLY) letters += 'R';
  if (bits & FILE_ATTRIBUTE_HIDDEN) letters += 'H';
  if (bits & FILE_ATTRIBUTE_SYSTEM) letters += 'S';
  if (bits & FILE_ATTRIBUTE_DIRECTORY) letters += 'D';
  if (bits & FILE_ATTRIBUTE_ARCHIVE) letters += 'A';
  return letters;
}

// Each bit needs its own permission, so a hidden folder is listed only when the filter allows both
// folders and hidden entries.
bool passes(DWORD bits, ListingFilter filter) {
  if ((bits & FILE_ATTRIBUTE_DIRECTORY) && !filter.folders) return false;
  if ((bits & FILE_ATTRIBUTE_HIDDEN) && !filter.hidden) return false;
  if ((bits & FILE_ATTRIBUTE_SYSTEM) && !filter.system) return false;
  return true;
}

// The system keeps the write time in UTC; it is turned into local time before being split into
// date and time.
FolderEntry entry_of(const WIN32_FIND_DATAA& found) {
  FILETIME local_time{};
  SYSTEMTIME parts{};
  ::FileTimeToLocalFileTime(&found.ftLastWriteTime, &local_time);
  ::FileTimeToSystemTime(&local_time, &parts);
  char time_text[kTimeTextSize];
  std::snprintf(time_text, sizeof time_text, "%02u:%02u:%02u", parts.wHour, parts.wMinute, parts.wSecond);
  FolderEntry entry;
  entry.name = found.cFileName;
  // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
  entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  entry.date = Date::from_ymd(parts.wYear, parts.wMonth, parts.wDay);
  entry.time = time_text;
  entry.attributes = attributes_of(found.dwFileAttributes);
  return entry;
}

DWORD attributes_at(std::string_view path) { return ::GetFileAttributesA(path_text(path).c_str()); }

}  // namespace

// Entries keep the order in which the system finds them. An empty list stands for a failed search
// as well as for no match.
std::vector<FolderEntry> list_folder(std::string_view mask, ListingFilter filter) {
  std::vector<FolderEntry> entries;
  std::string pattern(mask);
  // When no name follows the last separator, as in "DATA\", the mask becomes "DATA\*" and lists
  // the folder's contents.
  if (last_component(pattern) == pattern.size()) pattern += "*";
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    if (passes(found.dwFileAttributes, filter)) entries.push_back(entry_of(found));
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return entries;
}

bool path_exists(std::string_view path) { return attributes_at(path) != INVALID_FILE_ATTRIBUTES; }

bool folder_exists(std::string_view path) {
  const DWORD bits = attributes_at(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so testing the folder bit alone would take a
  // missing path for a folder.
  return bits != INVALID_FILE_ATTRIBUTES && (bits & FILE_ATTRIBUTE_DIRECTORY);
}

int make_folder(std::string_view path) { return result_of(::CreateDirectoryA(path_text(path).c_str(), nullptr)); }

int remove_folder(std::string_view path) { return result_of(::RemoveDirectoryA(path_text(path).c_str())); }

int change_folder(std::string_view path) { return result_of(::SetCurrentDirectoryA(path_text(path).c_str())); }

std::string current_folder(std::optional<char> drive) {
  char buffer[MAX_PATH + 1] = {};
  DWORD length = 0;
  if (drive) {
    // "X:." is the current folder of drive X, which Windows remembers per drive.
    const char relative[] = {*drive, ':', '.', '\0'};
    length = ::GetFullPathNameA(relative, sizeof buffer, buffer, nullptr);
  } else {
    length = ::GetCurrentDirectoryA(sizeof buffer, buffer);
  }
  // When the buffer is too small both calls give the size they need instead of a path, so a length
  // above MAX_PATH means the buffer holds no usable text.
  if (length == 0 || length > MAX_PATH) return {};
  return std::string(buffer, length);
}

// Counts the bytes available to the current user, which a quota can make fewer than the disk has
// free. An empty path asks about the current folder's disk; -1 means failure.
std::int64_t free_disk_space(std::string_view path) {
  ULARGE_INTEGER available{};
  const std::string where = path_text(path);
  if (!::GetDiskFreeSpaceExA(where.empty() ? nullptr : where.c_str(), &available, nullptr, nullptr)) return -1;
  return static_cast<std::int64_t>(available.QuadPart);
}

int rename_file(std::string_view from, std::string_view to) {
  // MoveFileA refuses an existing target, as DOS does.
  return result_of(::MoveFileA(path_text(from).c_str(), path_text(to).c_str()));
}

// Unlike rename_file this overwrites an existing target. Write-through makes the call return only
// once the move is on the disk. Copying is not allowed for, so a move to another volume fails.
int replace_file(std::string_view from, std::string_view to) {
  return result_of(::MoveFileExA(path_text(from).c_str(), path_text(to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

int erase_file(std::string_view path) { return result_of(::DeleteFileA(path_text(path).c_str())); }

}  // namespace xb::os
