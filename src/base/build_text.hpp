// The build text: the platform and the runtime the program was built on, shown in the
// banner and kept in Q_LINKER.
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// "<platform> (<runtime name> <version>[ Mt])": the version is the part of the version
/// text from its first "1." to the next blank, empty when it holds no "1.".
std::string build_text(std::string_view platform, std::string_view runtime_name, std::string_view version_text,
                       bool multithreaded);

/// The build text of this program: "Linux" or "Windows" and this runtime.
std::string Q_BUILD();

void register_build_text(xb::FunctionTable& table);

}  // namespace qkit
