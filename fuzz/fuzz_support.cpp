#include "fuzz_support.hpp"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace xb::fuzz {

FuzzRuntime::FuzzRuntime() {
  runtime.error_handler = [](const ObjectPtr&) { return Value(false); };
}

namespace {

namespace fs = std::filesystem;

/// The process's own folder, removed when the run ends.
struct ScratchFolder {
  ScratchFolder() {
    const fs::path memory("/dev/shm");
    const fs::path base = fs::is_directory(memory) ? memory : fs::temp_directory_path();
    path = (base / ("rv-fuzz-" + std::to_string(::getpid()))).string();
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

const std::string& scratch_folder() {
  static const ScratchFolder folder;
  return folder.path;
}

std::string scratch_file(std::string_view name, std::string_view bytes) {
  const std::string path = scratch_folder() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace xb::fuzz
