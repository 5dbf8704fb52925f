#include "base/files.hpp"

#include "base/file_case.hpp"
#include "runtime/library/file_copy.hpp"
#include "runtime/library/files.hpp"
#include "runtime/os/permissions.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

/// Hidden and system entries exist too.
constexpr std::string_view kEveryKind = "DHS";
constexpr char kFolderAttribute = 'D';
constexpr unsigned kPermissionBits = 07777;

bool is_bare_drive(const PathRules& rules, std::string_view path) {
  const std::string drive = drive_of(rules, path);
  return !drive.empty() && drive.size() == xb::trim(path).size();
}

}  // namespace

std::string existence_kind(const PathRules& rules, std::string_view path) {
  const std::string p = cut_separator(rules, path);
  int depth = 0;
  if (!path_valid(rules, p, false, depth)) return std::string(existence::Nothing);
  if (is_bare_drive(rules, p)) return std::string(existence::Drive);
  xb::Value entries;
  {
    RawFileNames raw(rules);
    entries = xb::DIRECTORY({p}, {std::string(kEveryKind)});
  }
  if (entries.items().size() != 1) return std::string(existence::Nothing);
  const xb::Value& attributes = entries.items().front().items().back();
  const bool folder = attributes.text().find(kFolderAttribute) != std::string::npos;
  return std::string(folder ? existence::Folder : existence::File);
}

bool file_exists(const PathRules& rules, std::string_view name) {
  RawFileNames raw(rules);
  return xb::FILE({std::string(name)});
}

bool widen_permissions(const PathRules& rules, std::string_view path) {
  if (rules.system == PathSystem::Windows) return true;
  const std::string kind = existence_kind(rules, path);
  if (kind != existence::File && kind != existence::Folder) return false;
  const long long mode = xb::os::file_mode(path);
  if (mode == xb::os::kPermissionCallFailed) return false;
  const unsigned bits = kind == existence::Folder ? kCreatedFolderBits : kCreatedFileBits;
  if ((static_cast<unsigned>(mode) & bits) == bits) return true;
  return xb::os::change_mode(path, (static_cast<unsigned>(mode) | bits) & kPermissionBits) == 0;
}

bool copy_file(const PathRules& rules, std::string_view from, std::string_view to) {
  bool copied = false;
  {
    RawFileNames raw(rules);
    copied = xb::__COPYFILE({std::string(from)}, {std::string(to)});
  }
  // A failed copy answers false even when an older target is there.
  return copied && file_exists(rules, to) && widen_permissions(rules, to);
}

std::string Q_FDEXIST(xb::Value path) {
  return path.is_text() ? existence_kind(build_rules(), path.text()) : std::string(existence::Nothing);
}

xb::Value Q_DIRECTORY(xb::TextOrEmpty mask, xb::TextOrEmpty attributes) {
  RawFileNames raw;
  return xb::DIRECTORY(mask, attributes);
}

bool Q_FILEEX(xb::TextOrEmpty name) { return file_exists(build_rules(), *name); }

bool Q_HFDATTRIB(xb::TextOrEmpty path) { return widen_permissions(build_rules(), *path); }

bool Q_COPYFILE(xb::TextOrEmpty from, xb::TextOrEmpty to) { return copy_file(build_rules(), *from, *to); }

void register_files(xb::FunctionTable& table) {
  table.add<Q_FDEXIST>("Q_FDEXIST");
  table.add<Q_DIRECTORY>("Q_DIRECTORY");
  table.add<Q_FILEEX>("Q_FILEEX");
  table.add<Q_HFDATTRIB>("Q_HFDATTRIB");
  table.add<Q_COPYFILE>("Q_COPYFILE");
}

XB_MODULE(register_files);

}  // namespace qkit
