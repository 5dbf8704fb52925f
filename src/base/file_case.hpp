// The runtime's file-name case setting, as the framework switches it.
//
// The framework start-up sets upper case on both systems. Windows ignores the case of file
// names, so there Q_SETFILECASE acts only when its caller insists; Linux does not, so there
// it always acts, and the framework's raw file-system calls run with the conversion off
// (RawFileNames), so that a name reaches the disk as it was written.
#pragma once

#include "base/paths.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/settings.hpp"

namespace qkit {

/// The setting's numbers, as scripts give and get them.
namespace file_case_number {
inline constexpr int AsWritten = 0;
inline constexpr int Lower = 1;
inline constexpr int Upper = 2;
}  // namespace file_case_number

int number_of(xb::FileCase file_case);
/// The setting of a number: 0 as written, 1 lower case, any other upper case.
xb::FileCase file_case_of(int number);

/// Q_SETFILECASE under a system's rules: sets the number (upper case when `file_case` is
/// not a number) and answers the previous one; under the Windows rules only when `insist`
/// is true, answering 0 and changing nothing otherwise.
int set_file_case(const PathRules& rules, const xb::Value& file_case, bool insist);

/// Switches the conversion off for the raw file-system calls of its lifetime where the
/// rules ask for it (Linux), and puts the previous setting back on every way out.
class RawFileNames {
 public:
  explicit RawFileNames(const PathRules& rules = build_rules());
  ~RawFileNames();
  RawFileNames(const RawFileNames&) = delete;
  RawFileNames& operator=(const RawFileNames&) = delete;

 private:
  PathRules rules_;
  int previous_;
};

int Q_SETFILECASE(xb::Value file_case, xb::OrEmpty<bool> insist);

void register_file_case(xb::FunctionTable& table);

}  // namespace qkit
