#include <filesystem>
#include <system_error>

#include "base/path_system.hpp"

namespace qkit {

PathSystem build_path_system() { return PathSystem::Linux; }

std::string current_drive() { return {}; }

bool change_drive(std::string_view) { return false; }

std::string current_folder(std::string_view) {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (error) return {};
  while (!folder.empty() && folder.front() == '/') folder.erase(folder.begin());
  return folder;
}

}  // namespace qkit
