// Path validation and composition: pure text operations on folder and file names.
//
// Every function takes the rules of one system (PathRules), so that the Windows and the
// Linux behaviour can both be tested; the functions that scripts call use the build's own
// system with the separator held in Q_OSPATHS. Invalid syntax is never an error by itself:
// the functions answer false or the empty text. Only Q_TRUEPATH (an invalid path),
// Q_MAPPATH (a bad or undefined environment variable, when not soft), Q_TRPATH (a bad
// target) and Q_TRSFFNAME (bad pairs) end the program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/path_system.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

struct PathRules {
  PathSystem system = PathSystem::Windows;
  char separator = '\\';

  bool has_drives() const { return system == PathSystem::Windows; }
};

/// The rules of a system with its default separator.
PathRules rules_of(PathSystem system);
/// The build's rules, with the separator of Q_OSPATHS when it holds one character.
PathRules build_rules();

/// The current drive and folder, as Q_ABSPATH reads them.
struct CurrentFolder {
  std::string drive;  ///< "C:", or "" without drives
  std::function<std::string(std::string_view drive)> folder_of;
};
/// The process's current drive and folder.
CurrentFolder process_folder();

/// The atoms of the path tokenizer, with the codes its callers see.
enum class Atom : int { Drive = 1, Name = 2, Parent = 3, Separator = 4, NetworkRoot = 5, End = 9 };

/// The next atom of `path` from the 1-based position `pos`, which moves past it. An
/// invalid character throws InvalidPath.
Atom GET_ATOM(const PathRules& rules, std::string_view path, std::size_t& pos);
struct InvalidPath {};
/// Walks the rest of a path after its first name or parent; true when well formed.
bool BLOCK_CATALOG(const PathRules& rules, std::string_view path, std::size_t& pos, bool absolute, int& depth);

/// Whether `path` (trimmed) is a valid path; `depth` gets the depth of an absolute path.
bool path_valid(const PathRules& rules, std::string_view path, bool wildcards, int& depth);
bool file_name_valid(const PathRules& rules, std::string_view name);
std::string drive_of(const PathRules& rules, std::string_view path);
std::string file_name_of(const PathRules& rules, std::string_view path);
std::string base_name_of(const PathRules& rules, std::string_view path);
std::string extension_of(const PathRules& rules, std::string_view path);
std::string folder_of(const PathRules& rules, std::string_view path);
bool is_resource(const PathRules& rules, std::string_view path);
std::string all_files_mask(const PathRules& rules);
std::string add_separator(const PathRules& rules, std::string_view path);
std::string cut_separator(const PathRules& rules, std::string_view path);
std::string add_path(const PathRules& rules, std::string_view name, std::string_view folder, bool add_sl);
/// Separators for the target system "W" or "L"; the empty target is the rules' own system.
std::string translate_separators(const PathRules& rules, std::string_view path, std::string_view target);
/// A leading %NAME% replaced by the environment variable; in soft mode an error is put in
/// `error` and the path comes back unchanged, otherwise it ends the program.
std::string map_path(std::string_view path, bool soft, std::string& error);
std::string os_path(const PathRules& rules, std::string_view path, bool soft, std::string& error);
std::string absolute_path(const PathRules& rules, std::string_view path, const CurrentFolder& current);
std::string true_path(const PathRules& rules, std::string_view path, const CurrentFolder& current);

/// A drive letter under which a workstation sees a server folder.
struct DriveMapping {
  std::string drive;  ///< "F:"
  std::string value;  ///< the folder it stands for
};
/// The drive map: every letter whose one-letter environment variable is set, the longest
/// folder first.
std::vector<DriveMapping> drive_map_of(const std::function<std::string(const std::string&)>& environment);
/// The path as a station sees it: normal form, drive map, separators of the station's system.
std::string station_path(const PathRules& rules, std::string_view path, const CurrentFolder& current,
                         const std::vector<DriveMapping>& map, std::string_view station_system);
/// Every occurrence of each token replaced, the pairs in order.
std::string fill_template(std::string text, const std::vector<std::pair<std::string, std::string>>& pairs);

bool Q_PATHVALID(xb::Value path, xb::Out<int> depth, xb::TextOrEmpty flags);
bool Q_VALFNAME(xb::Value name);
bool Q_VALENVNAME(xb::Value name);
std::string Q_DRIVE(xb::Value path);
std::string Q_FILENAME(xb::Value path);
std::string Q_FILE(xb::Value path);
std::string Q_FILEFNAME(xb::Value path);
std::string Q_FILEEXT(xb::Value path);
std::string Q_PATH(xb::Value path);
bool Q_RESOURCE(xb::Value path);
std::string Q_ALLF();
std::string Q_ADDSL(xb::Value path);
std::string Q_CUTSL(xb::Value path);
std::string Q_ADDPATH(xb::TextOrEmpty name, xb::TextOrEmpty folder, xb::OrEmpty<bool> add_sl);
std::string Q_ABSPATH(xb::TextOrEmpty path);
std::string Q_TRUEPATH(xb::TextOrEmpty path);
std::string Q_MAPPATH(xb::TextOrEmpty path, xb::OrEmpty<bool> soft, xb::Out<std::string> error);
std::string Q_TRPATH(xb::TextOrEmpty path, xb::Value target);
std::string Q_OSPATH(xb::TextOrEmpty path, xb::OrEmpty<bool> soft, xb::Out<std::string> error);
std::string Q_STPATH(xb::TextOrEmpty path);
/// Fills the tokens of a file-name template; no pairs means the default ones ("cif",
/// "aaaa", "aa", "ll", "ss").
std::string Q_TRSFFNAME(xb::TextOrEmpty file_template, xb::Value pairs);
std::string Q_DELTODIGIT(xb::TextOrEmpty text);

void register_paths(xb::FunctionTable& table);

}  // namespace qkit
