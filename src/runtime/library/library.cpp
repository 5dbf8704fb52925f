#include "runtime/library/library.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) { register_screen(table); }

}  // namespace xb
