#include "base/folders.hpp"

#include "base/file_case.hpp"
#include "base/files.hpp"
#include "runtime/file_names.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr int kNotChanged = -1;
constexpr std::size_t kDriveLength = 2;        // "C:"
constexpr std::size_t kDriveRootLength = 3;    // "C:\"
constexpr std::size_t kNetworkRootLength = 2;  // the two separators in front of the server
constexpr std::string_view kListingKinds = "D";
constexpr char kFolderAttribute = 'D';

/// The slots of a folder entry.
constexpr std::size_t kEntryName = 0;
constexpr std::size_t kEntryAttributes = 4;

std::vector<SavedFolder>& saved_folders() { return xb::rt().state<DirectoryStack>().frames; }

bool is_folder_entry(const xb::Value& entry) {
  return entry.items()[kEntryAttributes].text().find(kFolderAttribute) != std::string::npos;
}

bool is_dot_entry(const xb::Value& entry) {
  const std::string& name = entry.items()[kEntryName].text();
  return name == "." || name == "..";
}

/// The entry with its name joined to the folder.
xb::Value entry_in(const PathRules& rules, const xb::Value& entry, std::string_view folder) {
  std::vector<xb::Value> slots = entry.items();
  slots[kEntryName] = xb::Value(add_path(rules, slots[kEntryName].text(), folder, false));
  return xb::Value::array(std::move(slots));
}

void list_into(const PathRules& rules, std::string_view folder, const FolderListing& listing,
               std::vector<xb::Value>& result) {
  const xb::Value entries = listing(add_path(rules, all_files_mask(rules), folder, false));
  std::vector<xb::Value> folders;
  for (const xb::Value& entry : entries.items()) {
    if (is_dot_entry(entry)) continue;
    if (is_folder_entry(entry)) {
      folders.push_back(entry);
    } else {
      result.push_back(entry_in(rules, entry, folder));
    }
  }
  for (const xb::Value& entry : folders) {
    result.push_back(entry_in(rules, entry, folder));
    list_into(rules, add_path(rules, entry.items()[kEntryName].text(), folder, false), listing, result);
  }
}

/// The drive of the current folder, "" without drives.
std::string current_drive() { return drive_of(build_rules(), xb::os::current_folder()); }

/// Makes the drive current. Windows finds the folder of a drive in the hidden variable
/// "=X:", which only its command interpreter keeps up; the folder left is put there, so
/// that coming back to its drive finds it.
bool switch_drive(std::string_view drive) {
  const std::string here = xb::os::current_folder();
  const std::string here_drive = drive_of(build_rules(), here);
  if (!here_drive.empty()) xb::os::set_environment("=" + xb::ascii_upper(here_drive), here);
  return xb::os::change_folder(std::string(drive)) == 0;
}

}  // namespace

FolderNavigation process_navigation() {
  return {
      [] { return current_drive(); },
      [](std::string_view drive) { return process_folder().folder_of(drive); },
      [](std::string_view drive) { Q_DISKCHANGE(xb::Value(std::string(drive))); },
      [](std::string_view path) { Q_DIRCHANGE(xb::Value(std::string(path))); },
  };
}

bool push_folder(const PathRules& rules, const FolderNavigation& navigation, std::string_view path) {
  const std::string target(xb::trim(path));
  const std::string drive = drive_of(rules, target);
  const std::string current = navigation.drive();
  const std::string separator(1, rules.separator);
  // The folder that the change below alters is the one saved.
  if (drive.empty() || xb::iequals(drive, current)) {
    saved_folders().push_back({std::nullopt, separator + navigation.folder_of(current)});
  } else {
    saved_folders().push_back({current, separator + navigation.folder_of(drive)});
  }
  if (drive.empty()) {
    navigation.change_folder(target);
  } else {
    navigation.change_drive(drive);
    navigation.change_folder(target.substr(kDriveLength));
  }
  return true;
}

bool pop_folder(const FolderNavigation& navigation) {
  std::vector<SavedFolder>& frames = saved_folders();
  if (frames.empty()) return false;
  const SavedFolder top = frames.back();
  navigation.change_folder(top.folder);
  if (top.drive) navigation.change_drive(*top.drive);
  frames.pop_back();
  return true;
}

std::vector<std::string> folder_chain(const PathRules& rules, std::string_view absolute) {
  std::string root;
  std::string rest(absolute);
  if (is_resource(rules, rest)) {
    // A network path: the server and its share are the root, which cannot be made.
    const std::size_t server_end = rest.find(rules.separator, kNetworkRootLength);
    const std::size_t share_end =
        server_end == std::string::npos ? std::string::npos : rest.find(rules.separator, server_end + 1);
    root = share_end == std::string::npos ? rest : rest.substr(0, share_end + 1);
    rest.erase(0, root.size());
  } else if (!drive_of(rules, rest).empty()) {
    root = rest.substr(0, kDriveRootLength);
    rest.erase(0, kDriveRootLength);
  } else if (!rest.empty() && rest.front() == rules.separator) {
    root = std::string(1, rules.separator);
    rest.erase(0, 1);
  }
  std::vector<std::string> levels;
  for (std::size_t at = rest.find(rules.separator); at != std::string::npos; at = rest.find(rules.separator, at + 1))
    if (at > 0) levels.push_back(root + rest.substr(0, at));
  if (!rest.empty()) levels.push_back(root + rest);
  return levels;
}

bool make_folder_chain(const PathRules& rules, std::string_view path, const CurrentFolder& current) {
  RawFileNames raw(rules);
  const std::string target = cut_separator(rules, absolute_path(rules, path, current));
  if (existence_kind(rules, target) == existence::Folder) return true;
  for (const std::string& level : folder_chain(rules, target)) {
    if (existence_kind(rules, level) == existence::Folder) continue;
    if (xb::os::make_folder(xb::file_name(level)) != 0) break;
    if (!widen_permissions(rules, level)) break;
  }
  return existence_kind(rules, target) == existence::Folder;
}

xb::Value recursive_listing(const PathRules& rules, std::string_view folder, const FolderListing& listing) {
  std::vector<xb::Value> result;
  list_into(rules, folder, listing, result);
  return xb::Value::array(std::move(result));
}

int change_folder(const PathRules& rules, std::string_view path) {
  RawFileNames raw(rules);
  return xb::os::change_folder(xb::file_name(xb::trim(path)));
}

bool Q_ISDIR(xb::Value path) {
  if (!path.is_text()) return false;
  RawFileNames raw;
  return xb::os::folder_exists(xb::file_name(path.text()));
}

std::string Q_CURDRIVE() { return current_drive(); }

bool Q_MD(xb::Value path) { return path.is_text() && make_folder_chain(build_rules(), path.text(), process_folder()); }

bool Q_PUSHD(xb::Value path) { return path.is_text() && push_folder(build_rules(), process_navigation(), path.text()); }

bool Q_POPD() { return pop_folder(process_navigation()); }

bool PUSHPOP(xb::Value path) { return path.is_nil() ? Q_POPD() : Q_PUSHD(std::move(path)); }

xb::Value Q_DISKCHANGE(xb::Value path) {
  const std::string drive = path.is_text() ? drive_of(build_rules(), path.text()) : std::string();
  if (drive.empty()) return xb::Value(kNotChanged);
  return xb::Value(switch_drive(drive));
}

int Q_DIRCHANGE(xb::Value path) { return path.is_text() ? change_folder(build_rules(), path.text()) : kNotChanged; }

xb::Value Q_DIRREC(xb::Value folder) {
  if (!folder.is_nil() && !folder.is_text()) return xb::Value::array({});
  const std::string start = folder.text_or_empty();
  const auto listing = [](const std::string& mask) { return Q_DIRECTORY({mask}, {std::string(kListingKinds)}); };
  return recursive_listing(build_rules(), start, listing);
}

void register_folders(xb::FunctionTable& table) {
  table.add<Q_ISDIR>("Q_ISDIR");
  table.add<Q_CURDRIVE>("Q_CURDRIVE");
  table.add<Q_MD>("Q_MD");
  table.add<Q_PUSHD>("Q_PUSHD");
  table.add<Q_POPD>("Q_POPD");
  table.add<PUSHPOP>("PUSHPOP");
  table.add<Q_DISKCHANGE>("Q_DISKCHANGE");
  table.add<Q_DIRCHANGE>("Q_DIRCHANGE");
  table.add<Q_DIRREC>("Q_DIRREC");
}

XB_MODULE(register_folders);

}  // namespace qkit
