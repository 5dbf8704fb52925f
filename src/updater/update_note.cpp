/*
 * Ends an update inside the database: one function adds a note with the collected log, the other
 * writes the target versions into the applications table. Both find their tables by alias, so
 * these must still be open. Other changes are committed before the versions are stamped, so a
 * database does not carry the new version on disk ahead of them.
 */
#include "updater/update_note.hpp"

#include <string>
#include <vector>

#include "base/retries.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "updater/open_table.hpp"
#include "updater/updater_state.hpp"

namespace updater {

namespace {

constexpr std::string_view kNotes = "j_";
constexpr std::string_view kApplications = "apl";
constexpr std::string_view kNumberVariable = "J_02A";
constexpr std::string_view kNumberingCommand = "J_INCR";
constexpr std::string_view kUpdateNote = "UPG";

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

// Uses the variable if one is already visible and declares a private one otherwise, so that the
// numbering command and this code share the same cell.
xb::Value& number_variable() {
  xb::Cell cell = xb::rt().variables.find(kNumberVariable);
  if (!cell) cell = xb::rt().variables.declare_private(kNumberVariable);
  return *cell;
}

void commit_all_to_disk() {
  xb::Tables& tables = xb::rt().tables();
  for (int number : tables.used())
    if (auto* table = dynamic_cast<xb::DbfArea*>(tables.area(number))) table->commit(true);
}

}  // namespace

void write_update_note() {
  const OpenTable notes(kNotes);
  notes.select();
  // The numbering command runs with j_ selected on its last record and the seed in J_02A; the
  // number is read back from that variable afterwards.
  notes.area().go_bottom();
  number_variable() = xb::Value(kNoteNumberSeed);
  call("GCMD_EXEC", {xb::Value(kNumberingCommand)});
  // The command may have moved to another area; the note goes into j_.
  notes.select();
  // Without a new record the puts below would overwrite whichever record is current, so the note
  // is given up.
  if (!qkit::Q_ADDREC(std::nullopt)) return;
  notes.put("SJ_02A", number_variable());
  notes.put("SJ_02B", call("DATE"));
  notes.put("SJ_02C", xb::Value(kUpdateNote));
  notes.put("SJ_A1", xb::Value("Update -qGOODS " + target_goods_version() + "/qGOODT " + target_component_version()));
  notes.put("SJ_O", xb::Value::memo(state().log_text));
}

void stamp_versions() {
  commit_all_to_disk();
  const OpenTable apl(kApplications);
  const std::string goods = target_goods_version();
  const std::string component = target_component_version();
  // Goes through the whole table, so every row of either application gets its version, not just
  // the first. The folder walk tests the same field when it decides whether a database qualifies.
  for (apl.area().go_top(); !apl.area().eof(); apl.area().skip(1)) {
    const std::string code = apl.text("CODE");
    if (begins_with(code, kGoodsCode)) apl.put("V", xb::Value(goods));
    if (begins_with(code, kComponentCode)) apl.put("V", xb::Value(component));
  }
  apl.area().commit(true);
}

}  // namespace updater
