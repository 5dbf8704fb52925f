/*
 * Builds the file names the table engine uses and derives a table's alias from its path. Both rest
 * on name_start, which finds where the last path component begins, with '/', '\' and ':' all
 * counting as separators.
 */
#include "runtime/tables/file_names.hpp"

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

std::size_t last_separator(std::string_view path) { return path.find_last_of("/\\:"); }

std::size_t name_start(std::string_view path) {
  const std::size_t slash = last_separator(path);
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// A dot counts only in the last component: "data.old/cust" has no extension, while "cust." has an
// empty one and gets nothing added.
bool has_extension(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string_view::npos && dot >= name_start(path);
}

}  // namespace

std::string engine_file_name(std::string_view name, std::string_view extension) {
  const Settings& settings = rt().settings;
  std::string path(trim(name));
  if (!has_extension(path)) path += extension;
  if (last_separator(path) == std::string::npos && !settings.default_folder.empty()) {
    std::string folder = settings.default_folder;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    path = folder + path;
  }
  // Found again because the default folder may have been put in front. The added extension lies in
  // the last component too, so its case is converted with the name.
  const std::size_t start = name_start(path);
  const std::string_view last = std::string_view(path).substr(start);
  switch (settings.file_case) {
    case FileCase::Upper: return path.substr(0, start) + settings.code_page->to_upper(last);
    case FileCase::Lower: return path.substr(0, start) + settings.code_page->to_lower(last);
    case FileCase::AsWritten: break;
  }
  return path;
}

std::string default_alias(std::string_view path) {
  std::string_view last = path.substr(name_start(path));
  const std::size_t dot = last.find_last_of('.');
  if (dot != std::string_view::npos) last = last.substr(0, dot);
  return ascii_upper(last);
}

}  // namespace xb
