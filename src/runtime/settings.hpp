// The runtime's settings (SET): one object, read where they matter.
#pragma once

#include <map>
#include <string>

#include "runtime/values/code_page.hpp"
#include "runtime/values/value.hpp"

namespace xb {

/// How file names are converted before they reach the file system: the upper-case
/// setting converts the last component only; folders stay as written.
enum class FileCase { AsWritten, Upper, Lower };

struct Settings {
  bool exact = false;  ///< "=" between texts compares whole texts when on
  int decimals = 2;    ///< decimals of computed numbers (division)
  bool fixed = false;  ///< numbers always show `decimals` places
  std::string date_format = "dd/mm/yyyy";
  int epoch = 1950;      ///< two-digit years fall in epoch .. epoch + 99
  bool deleted = false;  ///< deleted records are hidden
  bool soft_seek = false;
  bool exclusive = true;  ///< default open mode of USE
  FileCase file_case = FileCase::AsWritten;
  std::string eol = "\r\n";  ///< line end of written text lines
  std::string default_folder;
  /// The host code page: case conversion and the order of texts.
  const CodePage* code_page = &CodePage::ascii();

  /// Settings that only scripts read and write, by their SET number.
  std::map<int, Value> others;
};

}  // namespace xb
