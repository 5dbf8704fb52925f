#include "runtime/library/library.hpp"

// One line a topic, in both lists (the file merges as a union of lines).
#include "runtime/library/files.hpp"
#include "runtime/library/memo_lines.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) {
  register_files(table);
  register_memo_lines(table);
  register_tables(table);
}

}  // namespace xb
