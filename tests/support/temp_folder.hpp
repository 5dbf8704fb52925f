// A fresh folder for a test's files, removed with everything in it at the end; the test
// may make it the current folder for its lifetime.
#pragma once

#include <filesystem>
#include <string>

namespace xb::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The full name of a file in the folder.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  /// Writes a file with the given bytes.
  void write(const std::string& name, const std::string& bytes) const;
  /// A file's bytes, or "<missing>".
  std::string read(const std::string& name) const;
  /// Makes the folder current until the end of the test.
  void enter();

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

/// The full path of a helper program built beside the test executable.
std::string helper_program(const std::string& name);

}  // namespace xb::test
