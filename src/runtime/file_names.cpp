/*
 * Applies the current runtime's file_case setting through the os layer.
 */
#include "runtime/file_names.hpp"

#include "runtime/os/file_names.hpp"
#include "runtime/runtime.hpp"

namespace xb {

std::string file_name(std::string_view name) { return os::apply_file_case(name, rt().settings.file_case); }

}  // namespace xb
