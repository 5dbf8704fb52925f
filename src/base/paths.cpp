/*
 * Checks, splits, joins and normalises paths as plain text; nothing here asks the disk whether a
 * path exists. The Q_ functions fetch the build's rules at call time and hand them to functions
 * that take the rules as a parameter. Validation runs from path_valid through walk_path to
 * BLOCK_CATALOG, with GET_ATOM feeding them one atom at a time through a shared 1-based position.
 * Normalisation goes in stages that build on each other: map_path, os_path, absolute_path,
 * true_path, station_path. The state read from outside is the script variables Q_OSPATHS and
 * DATAAPPL, the environment and the process's current folder; what is kept between calls is the
 * drive map.
 */
#include "base/paths.hpp"

#include <algorithm>
#include <vector>

#include "base/dates.hpp"
#include "base/quit.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/pairs.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr char kWindowsSeparator = '\\';
constexpr char kLinuxSeparator = '/';
constexpr char kDriveMark = ':';
constexpr std::size_t kDriveLength = 2;  // "C:"
constexpr std::string_view kParent = "..";
constexpr std::string_view kDigits = "0123456789";
// An ordinary name character, so that a masked file name passes the tokenizer, which refuses "*"
// and "?".
constexpr char kWildcardStandIn = '_';

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(std::string_view s) { return std::string(xb::trim(s)); }

/// Characters that no name may hold: both separators and the wildcards, and on Windows
/// the drive mark (a drive is its own atom).
bool forbidden_in_name(const PathRules& rules, char c) {
  // Both separators are listed whatever the rules are. GET_ATOM tests the active separator before
  // it calls this, so there it is the other system's separator that gets refused: "a/b" is invalid
  // while the separator is "\".
  return c == kWindowsSeparator || c == kLinuxSeparator || c == '*' || c == '?' ||
         (rules.has_drives() && c == kDriveMark);
}

bool begins_with_two_separators(const PathRules& rules, std::string_view p) {
  return p.size() >= 2 && p[0] == rules.separator && p[1] == rules.separator;
}

bool ends_with_separator(const PathRules& rules, std::string_view p) {
  return !p.empty() && p.back() == rules.separator;
}

bool is_bare_drive(const PathRules& rules, std::string_view p) {
  // The length test makes sure nothing follows the drive: "C:" passes, "C:x" and "C:\" do not.
  return p.size() == kDriveLength && !drive_of(rules, p).empty();
}

/// The length of the folder part in front of the file name.
std::size_t folder_length(const PathRules& rules, std::string_view p) {
  // The separator counts as part of the folder: "C:\a\b.txt" gives 5. Without one the drive alone
  // is the folder, so "C:b.txt" gives 2 and "b.txt" gives 0.
  const std::size_t last = p.rfind(rules.separator);
  if (last != std::string_view::npos) return last + 1;
  return drive_of(rules, p).size();
}

// An undefined variable and one holding only blanks both come back as the empty text, so callers
// test a single case.
std::string environment_value(const std::string& name) {
  return std::string(xb::trim_right(xb::os::get_environment(name).value_or("")));
}

std::string text_or_empty(const xb::Value& v) { return v.deref().text_or_empty(); }

std::string replace_all(std::string text, std::string_view token, std::string_view replacement) {
  // An empty token would be found again at the same position forever.
  if (token.empty()) return text;
  std::string result;
  std::size_t from = 0;
  // The search goes on behind the match in the source text, so a replacement that contains the
  // token is not replaced again.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
    result.append(text, from, at - from).append(replacement);
    from = at + token.size();
  }
  return result.append(text, from);
}

/// The separator atoms at the start of an atom: one separator, a network root, or a break.
Atom separator_atom(const PathRules& rules, std::string_view path, std::size_t& pos) {
  // `pos` counts from 1, the index from 0.
  const std::size_t i = pos - 1;
  const bool two = i + 1 < path.size() && path[i + 1] == rules.separator;
  if (!two) {
    pos += 1;
    return Atom::Separator;
  }
  const bool three = i + 2 < path.size() && path[i + 2] == rules.separator;
  const bool ends_text = i + 2 == path.size();
  // Two separators are an atom only where a server name can follow, and only on Windows: "\\srv"
  // moves `pos` from 1 to 3. "\\\srv", a text ending in "\\" and "//" under the Linux rules are
  // invalid. The atom is also returned in the middle of a path; there the callers refuse it.
  if (three || ends_text || !rules.has_drives()) throw InvalidPath{};
  pos += 2;
  return Atom::NetworkRoot;
}

}  // namespace

PathRules rules_of(PathSystem system) {
  return {system, system == PathSystem::Windows ? kWindowsSeparator : kLinuxSeparator};
}

PathRules build_rules() {
  PathRules rules = rules_of(build_path_system());
  // Only the separator is replaced, not the system: with "/" in Q_OSPATHS, Windows rules still
  // know drives and network roots. A value of another type or length leaves the default in place.
  if (const xb::Cell cell = xb::rt().variables.find("Q_OSPATHS"); cell && cell->is_text() && cell->text().size() == 1)
    rules.separator = cell->text().front();
  return rules;
}

CurrentFolder process_folder() {
  const PathRules rules = build_rules();
  // The rules are captured by copy because the closure is returned and outlives this function. It
  // reads the folder when it is called, whereas the current drive is read once, below.
  const auto folder_of = [rules](std::string_view drive) {
    const std::string full =
        drive.empty() ? xb::os::current_folder() : xb::os::current_folder(std::optional<char>(drive.front()));
    // Without drive and leading separators: C:\x\y gives x\y.
    std::size_t start = drive_of(rules, full).size();
    while (start < full.size() && xb::os::is_separator(full[start])) ++start;
    return full.substr(start);
  };
  return {drive_of(rules, xb::os::current_folder()), folder_of};
}

// `count` is the number of name characters gathered so far. A name ends in front of a separator,
// which stays for the next call: in "ab\c" the first call returns Name and moves `pos` from 1 to
// 3, the second returns Separator and moves it to 4. Start with `pos` at 1.
Atom GET_ATOM(const PathRules& rules, std::string_view path, std::size_t& pos) {
  if (pos > path.size()) return Atom::End;
  std::size_t count = 0;
  for (std::size_t i = pos - 1;; ++i) {
    if (i >= path.size()) {
      // One past the last character in 1-based terms, so that the next call returns End at once.
      pos = i + 1;
      return count == 0 ? Atom::End : Atom::Name;
    }
    const char c = path[i];
    if (count == 0 && c == '.') {
      const std::string_view rest = path.substr(i);
      // Two dots are the parent only as a whole component. "..a" and "..." are read as names, and
      // so is a single ".".
      if (rest == kParent || (rest.starts_with(kParent) && rest.size() > 2 && rest[2] == rules.separator)) {
        pos = i + 1 + kParent.size();
        return Atom::Parent;
      }
    }
    if (c == rules.separator) {
      if (count == 0) return separator_atom(rules, path, pos);
      pos = i + 1;
      return Atom::Name;
    }
    if (rules.has_drives() && c == kDriveMark) {
      // A drive is exactly one letter before the mark; that letter has already been counted as a
      // name character. "C:" at the start gives Drive and moves `pos` to 3; "ab:" and "1:" are
      // invalid.
      if (count != 1 || !is_ascii_letter(path[i - 1])) throw InvalidPath{};
      pos = i + 2;
      return Atom::Drive;
    }
    if (forbidden_in_name(rules, c)) throw InvalidPath{};
    ++count;
  }
}

bool BLOCK_CATALOG(const PathRules& rules, std::string_view path, std::size_t& pos, bool absolute, int& depth) {
  // The level starts at 1 because the caller has already consumed the first component. For
  // "\a\b\..\c" it runs 1, 2, 1, 2, and the depth is 2.
  int level = 1;
  for (;;) {
    const Atom atom = GET_ATOM(rules, path, pos);
    // After a component there must be a separator or the end. A drive or a network root at this
    // point makes the path invalid.
    if (atom != Atom::Separator) {
      depth = level;
      return atom == Atom::End;
    }
    switch (GET_ATOM(rules, path, pos)) {
      case Atom::Name: ++level; break;
      case Atom::Parent: --level; break;
      // A trailing separator is allowed and adds no level.
      case Atom::End: depth = level; return true;
      default: return false;
    }
    // An absolute path may return to its root but not climb above it: "\a\.." reaches level 0 and
    // passes, "\a\..\.." reaches -1 and fails. A relative path may climb freely, since its
    // starting folder is unknown here.
    if (absolute && level < 0) return false;
  }
}

namespace {

// The first atom decides the form of the path. `depth` is written only for absolute paths that go
// beyond their root, so "C:\", "\\srv" and relative paths leave the caller's value untouched.
bool walk_path(const PathRules& rules, std::string_view p, int& depth) {
  std::size_t pos = 1;
  // Takes the level of a relative path, which says nothing about its depth below a root.
  int ignored = 0;
  switch (GET_ATOM(rules, p, pos)) {
    case Atom::NetworkRoot: {
      if (GET_ATOM(rules, p, pos) != Atom::Name) return false;
      const Atom after_server = GET_ATOM(rules, p, pos);
      // A server alone, with or without a trailing separator, is valid. The share then counts as
      // the first level: "\\srv\share\a" has depth 2.
      if (after_server == Atom::End) return true;
      if (after_server != Atom::Separator) return false;
      const Atom share = GET_ATOM(rules, p, pos);
      if (share == Atom::End) return true;
      return share == Atom::Name && BLOCK_CATALOG(rules, p, pos, true, depth);
    }
    case Atom::Drive: {
      Atom next = GET_ATOM(rules, p, pos);
      bool absolute = false;
      if (next == Atom::Separator) {
        next = GET_ATOM(rules, p, pos);
        absolute = true;
      }
      if (next == Atom::End) return true;
      // "C:..\a" is relative to the current folder of the drive and may begin with the parent;
      // "C:\.." would climb above the root and is refused.
      if (next == Atom::Name || (next == Atom::Parent && !absolute))
        return absolute ? BLOCK_CATALOG(rules, p, pos, true, depth) : BLOCK_CATALOG(rules, p, pos, false, ignored);
      return false;
    }
    case Atom::Separator: {
      const Atom next = GET_ATOM(rules, p, pos);
      if (next == Atom::End) return true;
      return next == Atom::Name && BLOCK_CATALOG(rules, p, pos, true, depth);
    }
    case Atom::Name:
    case Atom::Parent: return BLOCK_CATALOG(rules, p, pos, false, ignored);
    // An empty path gives End at once and is therefore invalid.
    default: return false;
  }
}

}  // namespace

bool path_valid(const PathRules& rules, std::string_view path, bool wildcards, int& depth) {
  depth = 0;
  std::string p = trimmed(path);
  if (wildcards) {
    // Only the file name may hold wildcards: "C:\a\*.txt" is checked as "C:\a\_.txt", while
    // "C:\*\a.txt" stays invalid.
    for (std::size_t i = folder_length(rules, p); i < p.size(); ++i)
      if (p[i] == '*' || p[i] == '?') p[i] = kWildcardStandIn;
  }
  bool valid = false;
  try {
    valid = walk_path(rules, p, depth);
  } catch (const InvalidPath&) {
    valid = false;
  }
  // The walk can set a depth before it fails: "\a\b\\c" stops at the network root with depth 2.
  if (!valid) depth = 0;
  return valid;
}

bool file_name_valid(const PathRules& rules, std::string_view name) {
  const std::string n = trimmed(name);
  // The drive mark depends on the system: "a:b" is a valid name under the Linux rules and not
  // under the Windows ones.
  return !n.empty() && std::none_of(n.begin(), n.end(), [&](char c) { return forbidden_in_name(rules, c); });
}

// Looks at the first two characters only and does not validate the rest. The letter keeps its
// case.
std::string drive_of(const PathRules& rules, std::string_view path) {
  const std::string_view p = xb::trim(path);
  if (!rules.has_drives() || p.size() < kDriveLength || !is_ascii_letter(p[0]) || p[1] != kDriveMark) return {};
  return std::string(p.substr(0, kDriveLength));
}

// The path is not validated, so a mask such as "C:\a\*.txt" gives "*.txt". A path ending in a
// separator gives the empty text.
std::string file_name_of(const PathRules& rules, std::string_view path) {
  const std::string p = trimmed(path);
  return p.substr(folder_length(rules, p));
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar" and ".profile" gives the empty text.
// extension_of splits at the same dot and leaves it out.
std::string base_name_of(const PathRules& rules, std::string_view path) {
  const std::string name = file_name_of(rules, path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string extension_of(const PathRules& rules, std::string_view path) {
  const std::string name = file_name_of(rules, path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Validates first, unlike file_name_of, and without wildcards: "C:\a\b.txt" gives "C:\a\", but
// "C:\a\*.txt" gives the empty text.
std::string folder_of(const PathRules& rules, std::string_view path) {
  int depth = 0;
  if (!path_valid(rules, path, false, depth)) return {};
  const std::string p = trimmed(path);
  return p.substr(0, folder_length(rules, p));
}

bool is_resource(const PathRules& rules, std::string_view path) {
  int depth = 0;
  return rules.has_drives() && path_valid(rules, path, false, depth) &&
         begins_with_two_separators(rules, xb::trim(path));
}

std::string all_files_mask(const PathRules& rules) { return rules.has_drives() ? "*.*" : "*"; }

std::string add_separator(const PathRules& rules, std::string_view path) {
  std::string p = trimmed(path);
  // A separator after an empty path or a bare drive would change its meaning: the current folder
  // would become the root.
  if (p.empty() || is_bare_drive(rules, p) || ends_with_separator(rules, p)) return p;
  return p + rules.separator;
}

// Removes one separator at most, also that of a root: "C:\" becomes "C:" and "\" becomes the empty
// text.
std::string cut_separator(const PathRules& rules, std::string_view path) {
  std::string p = trimmed(path);
  if (ends_with_separator(rules, p)) p.pop_back();
  return p;
}

std::string add_path(const PathRules& rules, std::string_view name, std::string_view folder, bool add_sl) {
  const std::string f = add_separator(rules, folder);
  const std::string n = trimmed(name);
  // A name with its own root or drive replaces the folder instead of being appended: "D:x" joined
  // to "C:\a" stays "D:x", while "x" gives "C:\a\x".
  const bool absolute = (!n.empty() && n.front() == rules.separator) || !drive_of(rules, n).empty();
  const std::string joined = absolute ? n : f + n;
  return add_sl ? add_separator(rules, joined) : joined;
}

std::string translate_separators(const PathRules& rules, std::string_view path, std::string_view target) {
  // Only the first character of the target is looked at, and whatever is not "W" means Linux. The
  // characters written are the two systems' defaults, not `rules.separator`.
  const bool to_windows = target.empty() ? rules.system == PathSystem::Windows : target.front() == 'W';
  std::string p(path);
  const char from = to_windows ? kLinuxSeparator : kWindowsSeparator;
  const char to = to_windows ? kWindowsSeparator : kLinuxSeparator;
  std::replace(p.begin(), p.end(), from, to);
  return p;
}

std::string map_path(std::string_view path, bool soft, std::string& error) {
  error.clear();
  // Without a leading "%" and a second one to close the name, the path has no variable and comes
  // back as it is.
  const std::size_t close = path.starts_with('%') ? path.find('%', 1) : std::string_view::npos;
  if (close == std::string_view::npos) return std::string(path);
  const std::string name(path.substr(1, close - 1));
  // The soft texts begin a message of the caller; the fatal ones follow "EROARE: ".
  if (!Q_VALENVNAME(xb::Value(name))) {
    if (!soft) Q_END(Level::Fatal, "variabila de mediu incorecta la mapare: %" + name + "%");
    error = "Variabila de mediu incorecta la mapare: %" + name + "%";
    return std::string(path);
  }
  const std::string value = environment_value(name);
  if (value.empty()) {
    if (!soft) Q_END(Level::Fatal, "variabila de mediu: " + name + " nu este definita !");
    error = "Variabila de mediu: " + name + " nu este definita !";
    return std::string(path);
  }
  // The value takes the place of the name and both marks, and the rest follows with nothing added
  // between: if D holds "C:\d", "%D%\x" gives "C:\d\x". The value itself is not searched for
  // further variables.
  return value + std::string(path.substr(close + 1));
}

std::string os_path(const PathRules& rules, std::string_view path, bool soft, std::string& error) {
  // Mapping comes first so that the separators inside the variable's value are translated too.
  // After a soft error the unmapped path is still translated.
  return translate_separators(rules, map_path(path, soft, error), "");
}

// Makes the path start at a root but leaves ".." in place; true_path resolves it. With current
// folder "a\b" on C, "C:x" gives "C:\a\b\x", "\x" keeps its root and gets only the current drive,
// and an empty path gives "C:\a\b\".
std::string absolute_path(const PathRules& rules, std::string_view path, const CurrentFolder& current) {
  std::string error;
  std::string p = os_path(rules, trimmed(path), false, error);
  // A network path is complete already and belongs to no drive.
  if (begins_with_two_separators(rules, p)) return p;
  std::string drive = drive_of(rules, p);
  if (drive.empty()) {
    drive = rules.has_drives() ? current.drive : std::string();
  } else {
    p.erase(0, kDriveLength);
  }
  if (!p.empty() && p.front() == rules.separator) return drive + p;
  // Asked for the path's own drive, which need not be the current one. An absent function counts
  // as the root folder.
  const std::string folder = current.folder_of ? current.folder_of(drive) : std::string();
  std::string result = drive + rules.separator;
  if (!folder.empty()) result += folder + rules.separator;
  return result + p;
}

std::string true_path(const PathRules& rules, std::string_view path, const CurrentFolder& current) {
  const std::string p = absolute_path(rules, trimmed(path), current);
  int depth = 0;
  // The check also carries the loop below: a valid absolute path never climbs above its root, so
  // no parent is left over to swallow the drive or the server.
  if (!path_valid(rules, p, true, depth)) Q_END(Level::Misuse, "Catalog eronat " + p + " ! ");
  const std::string parent = std::string(1, rules.separator) + std::string(kParent);
  std::string rest = p;
  std::string result;
  int skip = 0;
  // Components are taken from the right, each with the separator before it, and a parent cancels
  // the next ordinary component to its left. "C:\a\b\..\c" yields "\c", skips "\b" for the "\..",
  // then puts "\a" and "C:" in front: "C:\a\c".
  while (!rest.empty()) {
    const std::size_t last = rest.rfind(rules.separator);
    const std::size_t start = last == std::string::npos ? 0 : last;
    const std::string component = rest.substr(start);
    rest.erase(start);
    if (component == parent) {
      ++skip;
    } else if (skip == 0) {
      result.insert(0, component);
    } else {
      --skip;
    }
  }
  // "C:\a\.." collapses to "C:", which would mean the current folder of the drive, not its root.
  if (is_bare_drive(rules, result)) result += rules.separator;
  // A path that climbs back to the root of a system without drives is the root.
  if (result.empty() && !rules.has_drives()) result = std::string(1, rules.separator);
  return result;
}

bool Q_PATHVALID(xb::Value path, xb::Out<int> depth, xb::TextOrEmpty flags) {
  // A local result, so that the caller's depth is set to 0 even when the value is not text.
  int found = 0;
  const bool valid =
      path.is_text() && path_valid(build_rules(), path.text(), flags->find('G') != std::string::npos, found);
  depth = found;
  return valid;
}

bool Q_VALFNAME(xb::Value name) { return name.is_text() && file_name_valid(build_rules(), name.text()); }

bool Q_VALENVNAME(xb::Value name) {
  if (!name.is_text() || name.text().empty()) return false;
  // Nothing is trimmed, so a blank inside the marks makes the name invalid. A digit may come
  // first.
  return std::all_of(name.text().begin(), name.text().end(),
                     [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; });
}

// These wrappers call build_rules() each time, so a change of Q_OSPATHS takes effect with the next
// call.
std::string Q_DRIVE(xb::Value path) { return drive_of(build_rules(), text_or_empty(path)); }
std::string Q_FILENAME(xb::Value path) { return file_name_of(build_rules(), text_or_empty(path)); }
std::string Q_FILE(xb::Value path) { return Q_FILENAME(std::move(path)); }
std::string Q_FILEFNAME(xb::Value path) { return base_name_of(build_rules(), text_or_empty(path)); }
std::string Q_FILEEXT(xb::Value path) { return extension_of(build_rules(), text_or_empty(path)); }
std::string Q_PATH(xb::Value path) { return path.is_text() ? folder_of(build_rules(), path.text()) : std::string(); }
bool Q_RESOURCE(xb::Value path) { return path.is_text() && is_resource(build_rules(), path.text()); }
std::string Q_ALLF() { return all_files_mask(build_rules()); }
std::string Q_ADDSL(xb::Value path) { return add_separator(build_rules(), text_or_empty(path)); }
std::string Q_CUTSL(xb::Value path) { return cut_separator(build_rules(), text_or_empty(path)); }

std::string Q_ADDPATH(xb::TextOrEmpty name, xb::TextOrEmpty folder, xb::OrEmpty<bool> add_sl) {
  return add_path(build_rules(), *name, *folder, *add_sl);
}

std::string Q_ABSPATH(xb::TextOrEmpty path) { return absolute_path(build_rules(), *path, process_folder()); }
std::string Q_TRUEPATH(xb::TextOrEmpty path) { return true_path(build_rules(), *path, process_folder()); }

std::string Q_MAPPATH(xb::TextOrEmpty path, xb::OrEmpty<bool> soft, xb::Out<std::string> error) {
  std::string message;
  std::string result = map_path(*path, *soft, message);
  // map_path clears the message first, so after a success the caller's variable holds the empty
  // text, not an earlier error.
  error = message;
  return result;
}

std::string Q_TRPATH(xb::TextOrEmpty path, xb::Value target) {
  static constexpr std::string_view kTargets = "WL";
  // Case matters: "w" ends the program. NIL and the empty text are accepted and stand for the
  // build's own system.
  const bool known = target.is_nil() || (target.is_text() && kTargets.find(target.text()) != std::string_view::npos);
  if (!known) Q_END(Level::Fatal, "q_TrPath() -targetOS -parametru eronat !");
  return translate_separators(build_rules(), *path, target.text_or_empty());
}

std::string Q_OSPATH(xb::TextOrEmpty path, xb::OrEmpty<bool> soft, xb::Out<std::string> error) {
  std::string message;
  std::string result = os_path(build_rules(), *path, *soft, message);
  error = message;
  return result;
}

std::vector<DriveMapping> drive_map_of(const std::function<std::string(const std::string&)>& environment) {
  std::vector<DriveMapping> map;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string value = environment(std::string(1, letter));
    if (!value.empty()) map.push_back({std::string(1, letter) + kDriveMark, std::move(value)});
  }
  // station_path takes the first prefix that fits, so the longest must come first: "/srv/data" has
  // to be tried before "/srv". The stable sort keeps equal lengths in letter order, so of two
  // letters for the same folder the earlier one wins.
  std::stable_sort(map.begin(), map.end(),
                   [](const DriveMapping& a, const DriveMapping& b) { return a.value.size() > b.value.size(); });
  return map;
}

std::string station_path(const PathRules& rules, std::string_view path, const CurrentFolder& current,
                         const std::vector<DriveMapping>& map, std::string_view station_system) {
  // Normalised first, because a ".." or a relative start would keep the folder prefixes from
  // matching.
  std::string p = true_path(rules, path, current);
  for (const DriveMapping& mapping : map) {
    if (p.starts_with(mapping.value)) {
      // One mapping at most is applied, and separators are translated only afterwards, since the
      // map holds folders in the server's form. With F for "/srv/data", "/srv/data/x" becomes
      // "F:/x" and then "F:\x" for a Windows station.
      p = mapping.drive + p.substr(mapping.value.size());
      break;
    }
  }
  // A system name without "linux" in it, the empty one included, counts as Windows.
  const bool linux_station = xb::ascii_lower(station_system).find("linux") != std::string::npos;
  return translate_separators(rules, p, linux_station ? "L" : "W");
}

namespace {

/// The drive map, built from the environment on first use and kept for the run.
struct DriveMapState {
  // Empty until first use; a map without entries is still a built map, so the environment is not
  // read again.
  std::optional<std::vector<DriveMapping>> map;
};

}  // namespace

std::string Q_STPATH(xb::TextOrEmpty path) {
  DriveMapState& state = xb::rt().state<DriveMapState>();
  if (!state.map) state.map = drive_map_of(environment_value);
  // Asked on each call, unlike the drive map.
  const xb::Value system = xb::call_function("Q_STOS");
  return station_path(build_rules(), *path, process_folder(), *state.map, system.text_or_empty());
}

std::string fill_template(std::string text, const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Each pair works on the result of the one before, so a token can also match text that an
  // earlier replacement put in.
  for (const auto& [token, replacement] : pairs) text = replace_all(std::move(text), token, replacement);
  return text;
}

namespace {

std::vector<std::pair<std::string, std::string>> default_template_pairs() {
  const xb::Value fiscal_code = xb::call_function("X_SOCDATA", {xb::Value("COD_FISCAL")});
  const xb::Value station = xb::call_function("Q_STATID");
  const xb::Cell working = xb::rt().variables.find("DATAAPPL");
  const xb::Date date = working && working->is_date() ? working->date() : xb::Date();
  // "aaaa" must stand before "aa": the other way round, "aa" would consume both halves of "aaaa"
  // and write the short year twice. The fiscal code loses what precedes its first digit, so
  // "RO123" gives "123".
  return {{"cif", Q_DELTODIGIT({text_or_empty(fiscal_code)})},
          {"aaaa", date_to_text(date, "aaaa")},
          {"aa", date_to_text(date, "aa")},
          {"ll", date_to_text(date, "ll")},
          {"ss", text_or_empty(station)}};
}

}  // namespace

std::string Q_TRSFFNAME(xb::TextOrEmpty file_template, xb::Value pairs) {
  if (pairs.is_nil() || (pairs.is_array() && pairs.items().empty()))
    return fill_template(*file_template, default_template_pairs());
  if (!pairs.is_array()) Q_END(Level::Fatal, "tip parametru eronat in q_TrsfFname()");
  // All pairs are checked before the first is trimmed, so the loop below can take two texts for
  // granted.
  if (!std::all_of(pairs.items().begin(), pairs.items().end(), xb::is_text_pair))
    Q_END(Level::Fatal, "parametru eronat in q_TrsfFname()");
  std::vector<std::pair<std::string, std::string>> list;
  for (xb::Value& pair : pairs.items()) {
    // The caller's pairs are trimmed in place.
    for (xb::Value& text : pair.items()) text = xb::Value(trimmed(text.text()));
    list.emplace_back(pair.items()[0].text(), pair.items()[1].text());
  }
  return fill_template(*file_template, list);
}

std::string Q_DELTODIGIT(xb::TextOrEmpty text) {
  // Only the part before the first digit goes; later letters stay: "RO12A" gives "12A". A text
  // without digits gives the empty text.
  const std::size_t first = text->find_first_of(kDigits);
  return first == std::string::npos ? std::string() : text->substr(first);
}

void register_paths(xb::FunctionTable& table) {
  table.add<Q_PATHVALID>("Q_PATHVALID");
  table.add<Q_VALFNAME>("Q_VALFNAME");
  table.add<Q_VALENVNAME>("Q_VALENVNAME");
  table.add<Q_DRIVE>("Q_DRIVE");
  table.add<Q_FILENAME>("Q_FILENAME");
  table.add<Q_FILE>("Q_FILE");
  table.add<Q_FILEFNAME>("Q_FILEFNAME");
  table.add<Q_FILEEXT>("Q_FILEEXT");
  table.add<Q_PATH>("Q_PATH");
  table.add<Q_RESOURCE>("Q_RESOURCE");
  table.add<Q_ALLF>("Q_ALLF");
  table.add<Q_ADDSL>("Q_ADDSL");
  table.add<Q_CUTSL>("Q_CUTSL");
  table.add<Q_ADDPATH>("Q_ADDPATH");
  table.add<Q_ABSPATH>("Q_ABSPATH");
  table.add<Q_TRUEPATH>("Q_TRUEPATH");
  table.add<Q_MAPPATH>("Q_MAPPATH");
  table.add<Q_TRPATH>("Q_TRPATH");
  table.add<Q_OSPATH>("Q_OSPATH");
  table.add<Q_STPATH>("Q_STPATH");
  table.add<Q_TRSFFNAME>("Q_TRSFFNAME");
  table.add<Q_DELTODIGIT>("Q_DELTODIGIT");
}

XB_MODULE(register_paths);

}  // namespace qkit
