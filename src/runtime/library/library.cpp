#include "runtime/library/library.hpp"

#include "runtime/library/dates.hpp"
#include "runtime/library/numbers.hpp"
#include "runtime/library/text.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) {
  register_text(table);
  register_numbers(table);
  register_dates(table);
}

}  // namespace xb
