#include "runtime/library/library.hpp"

#include "runtime/library/files.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) { register_files(table); }

}  // namespace xb
