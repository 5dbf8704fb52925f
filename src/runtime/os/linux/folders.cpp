// Folders on Linux: opendir/readdir with our own mask matching, since the system knows
// no DOS masks; attributes are derived from the file type and the permission bits.
#include "runtime/os/folders.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "runtime/os/file_names.hpp"
#include "runtime/os/linux/errors.hpp"
#include "runtime/values/error.hpp"

namespace xb::os {

namespace {

constexpr mode_t kNewFolderMode = 0777;  // the umask decides; the framework widens later
// sizeof a literal counts its closing null, so this is 9, just enough for snprintf to write eight
// characters.
constexpr std::size_t kTimeTextSize = sizeof "hh:mm:ss";
constexpr int kTmYearBase = 1900;

// errno means something only after a failed call, so it is not looked at when rc is 0.
int result_of(int rc) { return rc == 0 ? 0 : dos_error(errno); }

std::string path_text(std::string_view path) { return std::string(path); }

bool is_hidden_name(std::string_view name) { return name.size() > 0 && name[0] == '.' && name != "." && name != ".."; }

std::string attributes_of(const struct stat& st, std::string_view name, const std::string& path) {
  // The letters are appended in the order that FolderEntry promises, so the tests below must keep
  // their order.
  std::string letters;
  // Asks whether this process may write, not what the permission bits say; a read-only file system
  // gives R too.
  if (::access(path.c_str(), W_OK) != 0) letters += 'R';
  if (is_hidden_name(name)) letters += 'H';
  const bool special = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  // Devices, pipes and sockets count as system entries and so appear only when the filter asks for
  // S.
  if (special) letters += 'S';
  if (S_ISDIR(st.st_mode)) letters += 'D';
  // There is no archive bit: every ordinary file counts as changed since the last backup.
  if (S_ISREG(st.st_mode)) letters += 'A';
  return letters;
}

// Each letter can only exclude, so a hidden folder needs both folders and hidden set. R and A
// never keep an entry out.
bool passes(const FolderEntry& entry, ListingFilter filter) {
  const auto has = [&](char letter) { return entry.attributes.find(letter) != std::string::npos; };
  if (has('D') && !filter.folders) return false;
  if (has('H') && !filter.hidden) return false;
  if (has('S') && !filter.system) return false;
  return true;
}

std::optional<FolderEntry> entry_for(const std::string& path, std::string_view name) {
  struct stat st {};
  // stat follows symbolic links, so the entry describes the target. A dangling link, or a file
  // erased since readdir named it, gives nothing and is left out of the listing.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  std::tm local{};
  ::localtime_r(&st.st_mtime, &local);
  char time_text[kTimeTextSize];
  std::snprintf(time_text, sizeof time_text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  FolderEntry entry;
  entry.name = std::string(name);
  entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  entry.date = Date::from_ymd(local.tm_year + kTmYearBase, local.tm_mon + 1, local.tm_mday);
  entry.time = time_text;
  entry.attributes = attributes_of(st, name, path);
  return entry;
}

}  // namespace

std::vector<FolderEntry> list_folder(std::string_view mask, ListingFilter filter) {
  const std::size_t split = last_component(mask);
  const std::string folder(mask.substr(0, split));
  std::string pattern(mask.substr(split));
  // A mask that ends in a slash, or is empty, lists the whole folder.
  if (pattern.empty()) pattern = "*";

  std::vector<FolderEntry> entries;
  // A plain name needs no scan of the folder: a single stat decides whether there is one entry or
  // none.
  if (!has_wildcards(pattern)) {
    auto entry = entry_for(std::string(mask), pattern);
    if (entry && passes(*entry, filter)) entries.push_back(std::move(*entry));
    return entries;
  }
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  // A folder that is missing or unreadable gives an empty listing, not an error.
  if (dir == nullptr) return entries;
  while (const dirent* found = ::readdir(dir)) {
    // The view points into readdir's own buffer and may not outlive the next call; entry_for
    // copies the name.
    const std::string_view name = found->d_name;
    // Matching comes before entry_for, so that names outside the mask cost no stat.
    if (!mask_matches(pattern, name, false)) continue;
    auto entry = entry_for(folder + std::string(name), name);
    if (entry && passes(*entry, filter)) entries.push_back(std::move(*entry));
  }
  ::closedir(dir);
  // readdir promises no order. Names compare by bytes, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

bool path_exists(std::string_view path) {
  struct stat st {};
  return ::stat(path_text(path).c_str(), &st) == 0;
}

bool folder_exists(std::string_view path) {
  struct stat st {};
  return ::stat(path_text(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int make_folder(std::string_view path) { return result_of(::mkdir(path_text(path).c_str(), kNewFolderMode)); }

int remove_folder(std::string_view path) { return result_of(::rmdir(path_text(path).c_str())); }

int change_folder(std::string_view path) { return result_of(::chdir(path_text(path).c_str())); }

std::string current_folder(std::optional<char>) {
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  // Cuts the buffer at the null that getcwd wrote; otherwise the text would stay PATH_MAX bytes
  // long.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::int64_t free_disk_space(std::string_view path) {
  struct statvfs fs {};
  const std::string where = path.empty() ? "." : path_text(path);
  if (::statvfs(where.c_str(), &fs) != 0) return -1;
  // f_bavail leaves out the blocks reserved for the superuser, and it counts in units of f_frsize:
  // 1000 blocks of 4096 give 4096000 bytes.
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

int rename_file(std::string_view from, std::string_view to) {
  // A plain rename() would silently replace an existing target, and its data with it;
  // DOS and Windows refuse, and so do we.
  const std::string source = path_text(from), target = path_text(to);
  // The kernel checks for the target and renames in one step, so no other program can create the
  // target in between.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two codes can mean that the flag is unsupported. Others are final, such as EEXIST
  // for an existing target, which becomes AccessDenied.
  if (errno != EINVAL && errno != ENOSYS) return dos_error(errno);
  // A file system that cannot refuse by itself.
  if (path_exists(to)) return os_error::AccessDenied;
  return result_of(::rename(source.c_str(), target.c_str()));
}

int replace_file(std::string_view from, std::string_view to) {
  // rename replaces the target in one step but works only within one file system; across two it
  // fails with EXDEV, which dos_error reports as the general failure.
  return result_of(::rename(path_text(from).c_str(), path_text(to).c_str()));
}

int erase_file(std::string_view path) {
  if (folder_exists(path)) return os_error::AccessDenied;
  return result_of(::unlink(path_text(path).c_str()));
}

}  // namespace xb::os
