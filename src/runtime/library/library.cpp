#include "runtime/library/library.hpp"

#include "runtime/library/arrays.hpp"
#include "runtime/library/hashes.hpp"
#include "runtime/library/memo_lines.hpp"
#include "runtime/library/regex.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) {
  register_arrays(table);
  register_hashes(table);
  register_memo_lines(table);
  register_regex(table);
}

}  // namespace xb
