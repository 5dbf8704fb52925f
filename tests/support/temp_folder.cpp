/*
 * Keeps a test's files under the system's temporary directory, in a folder whose name joins a
 * random number to a running counter, and reads and writes them as raw bytes.
 */
#include "support/temp_folder.hpp"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/os/file_names.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/os/process.hpp"

namespace xb::test {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::random_device seed;
  const std::string name = "rvtest-" + std::to_string(seed()) + "-" + std::to_string(counter++);
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The current folder is put back first, because some systems refuse to remove a folder that is
  // still current. The error_code form keeps a failed removal from throwing out of the destructor.
  if (!previous_.empty()) std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TempFolder::enter() {
  // A second call keeps the folder remembered first; otherwise the destructor would go back into
  // path_ itself.
  if (previous_.empty()) previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

std::string helper_program(const std::string& name) {
  const std::string self = os::executable_path();
  return self.substr(0, os::last_component(self)) + name + std::string(os::executable_suffix);
}

}  // namespace xb::test
