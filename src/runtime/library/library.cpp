/*
 * Fills one function table with the standard functions by calling a register function for each
 * topic in turn. The calls are explicit, so a topic whose call is left out adds nothing to the
 * table, even if its header is included.
 */
#include "runtime/library/library.hpp"

// One line a topic, in both lists (the file merges as a union of lines).
#include "runtime/library/alert.hpp"
#include "runtime/library/arrays.hpp"
#include "runtime/library/dates.hpp"
#include "runtime/library/evaluation.hpp"
#include "runtime/library/file_copy.hpp"
#include "runtime/library/files.hpp"
#include "runtime/library/hashes.hpp"
#include "runtime/library/input_fields.hpp"
#include "runtime/library/memo_lines.hpp"
#include "runtime/library/numbers.hpp"
#include "runtime/library/regex.hpp"
#include "runtime/library/screen.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/library/text.hpp"
#include "runtime/printer/printer.hpp"

namespace xb {

void register_standard_library(FunctionTable& table) {
  register_alert(table);
  register_arrays(table);
  register_evaluation(table);
  register_files(table);
  register_file_copy(table);
  register_hashes(table);
  register_input_fields(table);
  register_memo_lines(table);
  register_regex(table);
  register_screen(table);
  register_settings(table);
  // Declared in library.hpp itself, so this call has no topic header in the list above.
  register_tables(table);
  register_text(table);
  register_numbers(table);
  register_dates(table);
  // The printer's functions come from the printer folder but go into the same table.
  register_printer(table);
}

}  // namespace xb
