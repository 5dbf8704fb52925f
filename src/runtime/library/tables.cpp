// The table functions: work areas, records, fields, locks, filters and searches.
#include <algorithm>

#include "runtime/library/library.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/file_names.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

// The C library's end-of-file constant would hide the script function EOF in this file.
#undef EOF

namespace xb {

namespace {

// Handed to engine_file_name together with the name the script gave, for tables here and for
// indexes below.
constexpr std::string_view kTableExtension = ".DBF";
constexpr std::string_view kIndexExtension = ".NTX";
// These sub-codes go into ErrorInfo::sub_code, where an error handler in a script can tell the
// cases apart.
constexpr int kNoTableSubCode = 1002;
constexpr int kAliasSubCode = 1005;
constexpr int kStructureSubCode = 1006;
/// The fields of a structure table, as CREATE FROM reads them.
constexpr std::string_view kStructureFields[] = {"FIELD_NAME", "FIELD_TYPE", "FIELD_LEN", "FIELD_DEC"};

// The work areas belong to the runtime; the functions here keep no state of their own between
// calls.
Tables& tables() { return rt().tables(); }

// The cast gives null both for a null area and for an area of another kind, so callers need just
// one test.
DbfArea* table_in(WorkArea* area) { return dynamic_cast<DbfArea*>(area); }

/// The table of the selected area, or null.
DbfArea* current_table() { return table_in(tables().current()); }

/// The table of the selected area; a run-time error names the operation when none is open.
DbfArea* required_table(std::string_view operation) {
  // raise_error can return, and null comes back then. Every caller therefore tests the pointer
  // before using it, and the operation is skipped.
  if (DbfArea* table = current_table()) return table;
  ErrorInfo info;
  info.code = ErrorCode::NoTable;
  info.subsystem = "DBCMD";
  info.sub_code = kNoTableSubCode;
  info.description = "Workarea not in use";
  info.operation = std::string(operation);
  raise_error(std::move(info));
  return nullptr;
}

// Shared by the duplicate and the missing alias. The alias itself travels in the operation field,
// so the handler can show which one was meant.
ErrorInfo alias_error(ErrorCode code, std::string_view description, std::string_view alias) {
  ErrorInfo info;
  info.code = code;
  info.subsystem = "DBCMD";
  info.sub_code = kAliasSubCode;
  info.description = std::string(description);
  info.operation = std::string(alias);
  return info;
}

/// The memo format that a driver name asks for: FPT when it names it, DBT otherwise.
MemoKind memo_kind_for(std::string_view driver) {
  // The name is compared in upper case and may hold FPT anywhere, so "dbffpt" selects Fpt. An
  // empty name gives Dbt.
  return ascii_upper(driver).find("FPT") != std::string::npos ? MemoKind::Fpt : MemoKind::Dbt;
}

/// Opens a table in the selected area, asking the error handler while the open fails; the
/// handler retries, or takes the default and the open fails quietly.
bool open_in_selected(const std::string& name, const std::string& alias_given, bool shared, bool read_only) {
  Tables& all = tables();
  const int number = all.selected();
  // The old table is closed before anything is checked, so a failed open leaves the area empty.
  // Closing first also lets the same table be opened again under its own alias.
  if (all.area(number)) all.close(number);
  OpenRequest request{engine_file_name(name, kTableExtension), {}, shared, read_only};
  // Without an alias one is derived from the resolved path; a given one is trimmed and put in
  // upper case.
  request.alias = alias_given.empty() ? default_alias(request.path) : ascii_upper(trim(alias_given));
  // Checked once, ahead of the loop: a retry could not cure a name that is in use, so this error
  // offers none.
  if (all.find_alias(request.alias)) {
    raise_error(alias_error(ErrorCode::DuplicateAlias, "Alias already in use", request.alias));
    return false;
  }
  // Each pass starts with a fresh error and a new attempt. The loop ends with an installed table
  // or with any answer other than Retry.
  for (;;) {
    ErrorInfo error;
    if (auto area = DbfArea::open(number, request, error)) {
      // The area is handed over to Tables only after the open has succeeded, so no half-open table
      // is ever installed.
      all.install(number, std::move(area));
      return true;
    }
    error.can_default = true;
    // A corrupt file offers only the default, while other failures, such as a file held by another
    // program, may pass and can be tried again.
    error.can_retry = error.code != ErrorCode::Corruption;
    if (raise_recoverable(std::move(error)).kind != Recovery::Retry) return false;
  }
}

// Turns the optional script arguments into one scope for DBEVAL and __DBLOCATE. A missing
// condition becomes a null block, and `next` and `record` are set only when given, so the scope
// can tell absent from 0.
RecordScope scope_of(Opt<BlockPtr> for_condition, Opt<BlockPtr> while_condition, Opt<long long> next,
                     Opt<long long> record, Opt<bool> rest) {
  RecordScope scope;
  scope.for_condition = for_condition.value_or(nullptr);
  scope.while_condition = while_condition.value_or(nullptr);
  if (next) scope.next = static_cast<long>(*next);
  // A negative number becomes 0 before the cast; otherwise -1 would turn into 4294967295.
  if (record) scope.record = static_cast<std::uint32_t>(std::max<long long>(0, *record));
  scope.rest = rest.value_or(false);
  return scope;
}

// Reads every record from the top into one field description. It moves the table's record pointer
// and does not put it back, so it is meant for a table opened just for this.
std::optional<Structure> structure_from_table(DbfArea& from) {
  int columns[std::size(kStructureFields)];
  for (std::size_t i = 0; i < std::size(kStructureFields); ++i) {
    columns[i] = from.field_position(kStructureFields[i]);
    // Position 0 means that the field does not exist; without all four columns the table describes
    // no structure.
    if (columns[i] == 0) return std::nullopt;
  }
  Structure fields;
  for (from.go_top(); !from.eof(); from.skip(1)) {
    const Value name = from.get_field(columns[0]);
    const Value type = from.get_field(columns[1]);
    const Value width = from.get_field(columns[2]);
    const Value decimals = from.get_field(columns[3]);
    // One bad record rejects the whole table. The test for an empty type must come before the next
    // statement, which takes the type's first character.
    if (!name.is_text() || !type.is_text() || type.text().empty() || !width.is_number() || !decimals.is_number())
      return std::nullopt;
    // Only the first character of the type counts, so "Character" gives 'C'.
    FieldInfo field{std::string(trim(name.text())), type.text()[0], static_cast<int>(width.num()),
                    static_cast<int>(decimals.num()), 0};
    // A text wider than 255 keeps its high byte in the decimals, as the file does.
    if (field.type == 'C' || field.type == 'c') {
      // A text field 300 wide is stored as width 44 and decimals 1: 44 + 1 * 256 = 300. The
      // decimals are then cleared, as a text has none.
      field.width += field.decimals * 256;
      field.decimals = 0;
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace

// ---- work areas

bool DBUSEAREA(OrEmpty<bool> new_area, Opt<std::string> driver, std::string name, Opt<std::string> alias,
               Opt<bool> shared, Opt<bool> read_only) {
  (void)driver;  // one engine serves every driver name
  // Cleared first so that NETERR() after the call tells about this open and not about an earlier
  // one.
  tables().set_net_error(false);
  // Selecting area 0 asks for a new area, which leaves the table in the present area open. Without
  // it, open_in_selected closes that table.
  if (*new_area) tables().select(0);
  // When the script does not say, the table is shared exactly when SET EXCLUSIVE is off.
  return open_in_selected(name, alias.value_or(""), shared.value_or(!rt().settings.exclusive),
                          read_only.value_or(false));
}

// Closes the table but stays in the same area. It raises no error of its own when nothing is open
// there.
void DBCLOSEAREA() { tables().close(tables().selected()); }

// The selected number is noted before everything is closed and selected again afterwards, so the
// script stays in the area it was in.
void DBCLOSEALL() {
  const int selected = tables().selected();
  tables().close_all();
  tables().select(selected);
}

/// Selects by number or alias; gives the number of the area selected before.
int DBSELECTAREA(Value area) {
  // Taken before the selection changes, because it is the result on every path, including the
  // failed one.
  const int previous = tables().selected();
  const Value& which = area.deref();
  if (which.is_number()) {
    tables().select(static_cast<int>(which.num()));
  } else if (which.is_text()) {
    WorkArea* found = tables().find_alias(trim(which.text()));
    // The selection stays as it was when the alias is unknown: the comma expression raises the
    // error and, if the handler lets it return, gives the previous area.
    if (!found) return raise_error(alias_error(ErrorCode::NoAlias, "Alias does not exist", which.text())), previous;
    tables().select(found->number());
  }
  return previous;
}

// Only looks up and never changes the selection. A missing or blank alias means the selected area,
// and an unknown one gives 0 where DBSELECTAREA would raise an error.
int SELECT(Opt<std::string> alias) {
  if (!alias) return tables().selected();
  if (trim(*alias).empty()) return tables().selected();
  WorkArea* found = tables().find_alias(trim(*alias));
  return found ? found->number() : 0;
}

// An area with nothing open gives an empty text, not an error.
std::string ALIAS(Opt<int> number) {
  WorkArea* area = number ? tables().area(*number) : tables().current();
  return area ? area->alias() : std::string();
}

// True only for a DbfArea, the same test that the other functions here rely on.
bool USED() { return current_table() != nullptr; }

// Gives the flag from before the call, so NETERR(.F.) reads and clears it in one step.
bool NETERR(Opt<bool> failed) {
  const bool previous = tables().net_error();
  if (failed) tables().set_net_error(*failed);
  return previous;
}

// ---- creating tables

bool DBCREATE(std::string name, Value structure, Opt<std::string> driver, Opt<bool> open_new, Opt<std::string> alias) {
  auto fields = structure_from_array(structure);
  // Both ways to fail end up in one text: an array that does not describe fields at all, or the
  // first problem that normalise_structure reports. normalise_structure is reached only when the
  // array could be read.
  std::optional<std::string> problem = fields ? normalise_structure(*fields) : std::string("structure array");
  const std::string path = engine_file_name(name, kTableExtension);
  if (problem) {
    ErrorInfo info = ErrorInfo::argument("DBCREATE", {Value(name), structure});
    info.sub_code = kStructureSubCode;
    info.description = "Argument error: " + *problem;
    info.filename = path;
    // A bad structure is reported before any file is touched, and with no retry, since the same
    // array would fail again.
    raise_error(std::move(info));
    return false;
  }
  const bool has_memo = std::any_of(fields->begin(), fields->end(), [](const FieldInfo& f) { return f.type == 'M'; });
  // The driver name matters only when there is a memo field; without one no memo file is made.
  const MemoKind memo = has_memo ? memo_kind_for(driver.value_or("")) : MemoKind::None;
  // One pass creates the table file and, when needed, its memo file. A retry repeats both, even if
  // only the memo file failed.
  for (;;) {
    ErrorInfo error;
    bool created = false;
    if (auto table = DbfFile::create(path, *fields, memo, error)) {
      created = true;
      if (memo != MemoKind::None) {
        int os_code = 0;
        if (!MemoFile::create(memo, MemoFile::path_for(memo, path), os_code)) {
          // The table file exists by now, but without its memo file the creation counts as failed,
          // and the memo's error replaces the empty one.
          created = false;
          error = ErrorInfo::file(ErrorCode::Create, "DBCREATE", MemoFile::path_for(memo, path), os_code);
        }
      }
      // Written out before `table` goes out of scope at the end of this block, ahead of opening
      // the same path again below.
      table->flush();
    }
    if (created) break;
    error.can_retry = error.can_default = true;
    if (raise_recoverable(std::move(error)).kind != Recovery::Retry) return false;
  }
  // Three cases: left out, the files are only created; true opens the table in a new area; false
  // opens it in the selected area, closing what is there.
  if (!open_new) return true;
  if (*open_new) tables().select(0);
  return open_in_selected(path, alias.value_or(""), !rt().settings.exclusive, false);
}

/// CREATE FROM: a table whose fields are the records of a structure table (FIELD_NAME,
/// FIELD_TYPE, FIELD_LEN, FIELD_DEC), left open in the selected area (a new one with lNew).
bool __DBCREATE(std::string name, std::string from, Opt<std::string> driver, Opt<bool> open_new,
                Opt<std::string> alias) {
  std::optional<Structure> fields;
  {
    // The structure table is read in an area of its own, so the caller's table stays open and its
    // selection can be restored.
    const int selected = tables().selected();
    tables().select(0);
    // Selecting 0 chose the area, and its real number is needed for the alias and for closing it
    // later.
    const int scratch = tables().selected();
    // The area number keeps the alias distinct: area 3 gives "__STRUCTURE3". The table is opened
    // shared and read-only because it is only read.
    if (!open_in_selected(from, "__STRUCTURE" + std::to_string(scratch), true, true)) {
      // The failed path has to restore the selection too, or the script would go on in the empty
      // scratch area.
      tables().select(selected);
      return false;
    }
    // current_table() cannot be null here, as the table was installed in the selected area just
    // above.
    fields = structure_from_table(*current_table());
    // Closed before the result is looked at, so a table with an unusable structure does not stay
    // open either.
    tables().close(scratch);
    tables().select(selected);
  }
  if (!fields) {
    raise_error(ErrorInfo::argument("__DBCREATE", {Value(name), Value(from)}));
    return false;
  }
  // A missing flag becomes false rather than staying absent, because DBCREATE leaves the table
  // closed when it gets none.
  return DBCREATE(name, structure_array(*fields), driver, open_new.value_or(false), alias);
}

// Without a table the result is an empty array, so a script can loop over it without a test.
Value DBSTRUCT() {
  DbfArea* table = current_table();
  return table ? structure_array(table->fields()) : Value::array();
}

// ---- the record pointer

bool BOF() { return current_table() ? current_table()->bof() : true; }
// With no table this is true, like BOF, so a script loop that runs until EOF ends at once instead
// of skipping for ever.
bool EOF() { return current_table() ? current_table()->eof() : true; }
bool FOUND() { return current_table() && current_table()->found(); }
bool DELETED() { return current_table() && current_table()->deleted(); }
// 0 stands for no table, here and in RECCOUNT.
long long RECNO() { return current_table() ? current_table()->record_number() : 0; }
long long RECCOUNT() { return current_table() ? current_table()->record_count() : 0; }
long long LASTREC() { return RECCOUNT(); }

void DBGOTO(long long record) {
  // Negative numbers become 0 before the cast to an unsigned record number, where they would
  // otherwise wrap to a very large one.
  if (DbfArea* table = required_table("DBGOTO")) table->go_to(static_cast<std::uint32_t>(std::max(0LL, record)));
}
void DBGOTOP() {
  if (DbfArea* table = required_table("DBGOTOP")) table->go_top();
}
void DBGOBOTTOM() {
  if (DbfArea* table = required_table("DBGOBOTTOM")) table->go_bottom();
}
void DBSKIP(Opt<long long> count) {
  // Only a missing count means 1; an explicit 0 is passed on as 0.
  if (DbfArea* table = required_table("DBSKIP")) table->skip(static_cast<long>(count.value_or(1)));
}

// ---- fields

long long FCOUNT() { return current_table() ? static_cast<long long>(current_table()->fields().size()) : 0; }

// Positions count from 1 and the vector from 0, hence the check and the subtraction. A position
// outside the fields gives an empty name, not an error.
std::string FIELDNAME(int position) {
  DbfArea* table = current_table();
  if (!table || position < 1 || position > static_cast<int>(table->fields().size())) return {};
  return table->fields()[static_cast<std::size_t>(position - 1)].name;
}

// 0 means an unknown name or no table. FIELDGET and FIELDPUT give NIL for that position, so the
// result can be passed on unchecked.
int FIELDPOS(std::string name) { return current_table() ? current_table()->field_position(name) : 0; }

// Gives NIL for a bad position or no table. get_field counts from 1 itself, so the position goes
// in unchanged.
Value FIELDGET(int position) {
  DbfArea* table = current_table();
  if (!table || position < 1 || position > static_cast<int>(table->fields().size())) return {};
  return table->get_field(position);
}

// Gives back the value passed in, not the one read from the record after storing. NIL means that
// nothing was stored because of the position or a missing table.
Value FIELDPUT(int position, Value value) {
  DbfArea* table = current_table();
  if (!table || position < 1 || position > static_cast<int>(table->fields().size())) return {};
  table->put_field(position, value);
  return value;
}

// ---- changes

void DBAPPEND(Opt<bool> release_locks) {
  // Reset even when no table is open, so that NETERR() afterwards reflects this append alone.
  tables().set_net_error(false);
  // Locks are released unless the script passes false to keep them.
  if (DbfArea* table = required_table("DBAPPEND")) table->append(release_locks.value_or(true));
}
void DBDELETE() {
  if (DbfArea* table = required_table("DBDELETE")) table->delete_record();
}
void DBRECALL() {
  if (DbfArea* table = required_table("DBRECALL")) table->recall();
}
void __DBZAP() {
  if (DbfArea* table = required_table("__DBZAP")) table->zap();
}
void DBCOMMIT() {
  if (DbfArea* table = required_table("DBCOMMIT")) table->commit(true);
}
// Visits every used area without selecting it. Areas that hold no DbfArea are passed over, and
// having none open is no error.
void DBCOMMITALL() {
  for (int number : tables().used())
    if (DbfArea* table = table_in(tables().area(number))) table->commit(true);
}

// ---- locks

bool RLOCK() {
  DbfArea* table = required_table("RLOCK");
  // The null test is needed because required_table can return after its error; the lock then
  // counts as not obtained.
  return table && table->lock_record(0);
}
bool FLOCK() {
  DbfArea* table = required_table("FLOCK");
  return table && table->lock_file();
}
void DBUNLOCK() {
  // Uses current_table, so unlocking with no table open does nothing, unlike RLOCK and FLOCK,
  // which raise an error.
  if (DbfArea* table = current_table()) table->unlock();
}

// ---- filters and searches

void DBSETFILTER(BlockPtr condition, OrEmpty<std::string> text) {
  // The block does the filtering; the text is kept beside it so that DBFILTER can give it back.
  if (DbfArea* table = required_table("DBSETFILTER")) table->set_filter(std::move(condition), *text);
}
void DBCLEARFILTER() {
  if (DbfArea* table = current_table()) table->clear_filter();
}
std::string DBFILTER() { return current_table() ? current_table()->filter_text() : std::string(); }

// The block is run by the table over the records that the scope selects. The error for a missing
// table comes before the scope is built.
void DBEVAL(BlockPtr action, Opt<BlockPtr> for_condition, Opt<BlockPtr> while_condition, Opt<long long> next,
            Opt<long long> record, Opt<bool> rest) {
  if (DbfArea* table = required_table("DBEVAL"))
    table->evaluate(action, scope_of(for_condition, while_condition, next, record, rest));
}

void __DBLOCATE(Opt<BlockPtr> for_condition, Opt<BlockPtr> while_condition, Opt<long long> next, Opt<long long> record,
                Opt<bool> rest) {
  if (DbfArea* table = required_table("__DBLOCATE"))
    table->locate(scope_of(for_condition, while_condition, next, record, rest));
}

// Takes no conditions of its own: it goes on with the search that __DBLOCATE started on the same
// table, and FOUND tells how it ended.
void __DBCONTINUE() {
  if (DbfArea* table = required_table("__DBCONTINUE")) table->continue_locate();
}

// ---- indexes

void DBSETINDEX(std::string name) {
  // Cleared first, as in DBUSEAREA, so that NETERR() tells about this index file.
  tables().set_net_error(false);
  if (DbfArea* table = required_table("DBSETINDEX")) table->add_index(engine_file_name(name, kIndexExtension));
}

void DBSETORDER(int order) {
  if (DbfArea* table = required_table("DBSETORDER")) table->set_order(order);
}

/// Creates an index of the selected table on `key`, evaluated by `block` when one is given;
/// the other indexes are closed and the new one controls the order.
void DBCREATEINDEX(std::string name, std::string key, Opt<BlockPtr> block, Opt<bool> unique) {
  DbfArea* table = required_table("DBCREATEINDEX");
  if (!table) return;
  // The key text is compiled only when no block is given. The alias is taken out of the compiled
  // text alone; create_index still gets the key as written.
  BlockPtr evaluator = block ? *block : tables().compile(key_without_alias(key));
  // With no evaluator there is nothing to build keys with, so it stops before create_index can
  // touch the existing indexes.
  if (!evaluator) return;
  table->create_index(engine_file_name(name, kIndexExtension), key, std::move(evaluator), unique.value_or(false));
}

void DBREINDEX() {
  if (DbfArea* table = required_table("DBREINDEX")) table->reindex();
}

void DBCLEARINDEX() {
  if (DbfArea* table = current_table()) table->clear_indexes();
}

// A missing order is passed as 0, which leaves the choice of the order to the table.
std::string INDEXKEY(Opt<int> order) { return current_table() ? current_table()->index_key(order.value_or(0)) : ""; }

int INDEXORD() { return current_table() ? current_table()->order() : 0; }

// Moves the record pointer and gives the table's found flag, which FOUND() reads afterwards.
// Without `soft`, SET SOFTSEEK decides; without `last`, it counts as false.
bool DBSEEK(Value key, Opt<bool> soft, Opt<bool> last) {
  DbfArea* table = required_table("DBSEEK");
  if (!table) return false;
  table->seek(key, soft.value_or(rt().settings.soft_seek), last.value_or(false));
  return table->found();
}

// Scripts reach the functions by the names in quotes, which must match what scripts call. The EOF
// entry compiles only because the C macro of that name is undefined at the top.
void register_tables(FunctionTable& table) {
  table.add<ALIAS>("ALIAS");
  table.add<BOF>("BOF");
  table.add<DBAPPEND>("DBAPPEND");
  table.add<DBCLEARFILTER>("DBCLEARFILTER");
  table.add<DBCLEARINDEX>("DBCLEARINDEX");
  table.add<DBCLOSEALL>("DBCLOSEALL");
  table.add<DBCLOSEAREA>("DBCLOSEAREA");
  table.add<DBCOMMIT>("DBCOMMIT");
  table.add<DBCOMMITALL>("DBCOMMITALL");
  table.add<DBCREATE>("DBCREATE");
  table.add<DBCREATEINDEX>("DBCREATEINDEX");
  table.add<DBDELETE>("DBDELETE");
  table.add<DBEVAL>("DBEVAL");
  table.add<DBFILTER>("DBFILTER");
  table.add<DBGOBOTTOM>("DBGOBOTTOM");
  table.add<DBGOTO>("DBGOTO");
  table.add<DBGOTOP>("DBGOTOP");
  table.add<DBRECALL>("DBRECALL");
  table.add<DBREINDEX>("DBREINDEX");
  table.add<DBSEEK>("DBSEEK");
  table.add<DBSELECTAREA>("DBSELECTAREA");
  table.add<DBSETFILTER>("DBSETFILTER");
  table.add<DBSETINDEX>("DBSETINDEX");
  table.add<DBSETORDER>("DBSETORDER");
  table.add<DBSKIP>("DBSKIP");
  table.add<DBSTRUCT>("DBSTRUCT");
  table.add<DBUNLOCK>("DBUNLOCK");
  table.add<DBUSEAREA>("DBUSEAREA");
  table.add<DELETED>("DELETED");
  table.add<EOF>("EOF");
  table.add<FCOUNT>("FCOUNT");
  table.add<FIELDGET>("FIELDGET");
  table.add<FIELDNAME>("FIELDNAME");
  table.add<FIELDPOS>("FIELDPOS");
  table.add<FIELDPUT>("FIELDPUT");
  table.add<FLOCK>("FLOCK");
  table.add<FOUND>("FOUND");
  table.add<INDEXKEY>("INDEXKEY");
  table.add<INDEXORD>("INDEXORD");
  table.add<LASTREC>("LASTREC");
  table.add<NETERR>("NETERR");
  table.add<RECCOUNT>("RECCOUNT");
  table.add<RECNO>("RECNO");
  table.add<RLOCK>("RLOCK");
  table.add<SELECT>("SELECT");
  table.add<USED>("USED");
  table.add<__DBCONTINUE>("__DBCONTINUE");
  table.add<__DBCREATE>("__DBCREATE");
  table.add<__DBLOCATE>("__DBLOCATE");
  table.add<__DBZAP>("__DBZAP");
}

}  // namespace xb
