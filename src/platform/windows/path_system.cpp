#include <direct.h>

#include <cctype>
#include <cstdlib>

#include "base/path_system.hpp"

namespace qkit {

namespace {
constexpr std::size_t kDriveLength = 2;  // "C:"
}

PathSystem build_path_system() { return PathSystem::Windows; }

std::string current_drive() {
  const int drive = _getdrive();  // 1 is A:
  if (drive <= 0) return {};
  return std::string(1, static_cast<char>('A' + drive - 1)) + ":";
}

bool change_drive(std::string_view drive) {
  if (drive.size() < kDriveLength || !std::isalpha(static_cast<unsigned char>(drive[0]))) return false;
  return _chdrive(std::toupper(static_cast<unsigned char>(drive[0])) - 'A' + 1) == 0;
}

std::string current_folder(std::string_view drive) {
  if (drive.size() < kDriveLength || !std::isalpha(static_cast<unsigned char>(drive[0]))) return {};
  const int number = std::toupper(static_cast<unsigned char>(drive[0])) - 'A' + 1;
  char* path = _getdcwd(number, nullptr, 0);
  if (!path) return {};
  std::string folder(path);
  std::free(path);
  // "C:\x\y" gives "x\y".
  std::size_t start = folder.size() >= kDriveLength && folder[1] == ':' ? kDriveLength : 0;
  while (start < folder.size() && (folder[start] == '\\' || folder[start] == '/')) ++start;
  return folder.substr(start);
}

}  // namespace qkit
