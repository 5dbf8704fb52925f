#include "runtime/library/library.hpp"

#include "runtime/library/evaluation.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) { register_evaluation(table); }

}  // namespace xb
