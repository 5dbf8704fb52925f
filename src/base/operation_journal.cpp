/*
 * Entries are written to the journal table in two steps that meet through the record pointer and
 * JournalState. A start takes the next sequence number from the end of qlog, appends and fills a
 * record, and keeps the number in last_start; an end accepts the record its pointer stands on only
 * if it bears that number. Q_LOG notes the caller's work area before the journal's is selected,
 * because key, counter and table names come from there. The expected order of calls is Q_LOGLOCK,
 * Q_LOG and Q_LOGUNLOCK for each of the two steps, with qlog left open and unmoved in between.
 */
#include "base/operation_journal.hpp"

#include <optional>

#include "base/dates.hpp"
#include "base/descriptors.hpp"
#include "base/open_alias.hpp"
#include "base/quit.hpp"
#include "base/retries.hpp"
#include "base/rounding.hpp"
#include "base/station.hpp"
#include "base/table_fields.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kAlias = "qlog";
constexpr std::string_view kAppendFailed = "adaugare articol nou la Lista evenimente !";
constexpr std::string_view kWrongEntry = "secventa de apelare q_log()";
// This text and the next serve three ways: as the phase given to Q_LOG, as the mark in SD02, and
// as operation codes that journal_writes lets through in a read-only database.
constexpr std::string_view kStart = "<";
constexpr std::string_view kEnd = ">";
constexpr std::string_view kRecordLock = "R";
constexpr std::string_view kUnknownOperation = "?";
constexpr std::string_view kUnknownUser = "?";
/// Operations whose entries are marked started and ended.
constexpr std::string_view kMarkedOperations = "VPEADIO";
/// Operations whose entries name the record worked on.
constexpr std::string_view kRecordOperations = "VEAD!";
/// Operations that name no table.
constexpr std::string_view kTablelessOperations = "I<>";
/// The journal's entry for a delete is "S".
constexpr std::string_view kDeleteEntry = "S";
// Counted from 1: the array needs at least three items, and the version is read at index 2.
constexpr std::size_t kVersionSlot = 3;

JournalState& journal() { return xb::rt().state<JournalState>(); }
xb::Tables& tables() { return xb::rt().tables(); }

/// A one-letter operation among `letters`.
bool one_of(const std::string& operation, std::string_view letters) {
  // The length test matters: an empty or longer code matches nothing, so "VE" is not found in
  // "VEAD" although it is part of it.
  return operation.size() == 1 && letters.find(operation.front()) != std::string_view::npos;
}

// Several functions below dereference this result unchecked; they rely on journal_writes having
// found the number first.
std::optional<int> journal_number() {
  const std::optional<int> number = descriptor_number(kAlias);
  if (!number || !DescriptorTable().contains(*number)) return std::nullopt;
  return number;
}

std::string journal_access() { return DescriptorTable()[*journal_number()].access(); }

xb::Value variable(std::string_view name) {
  // A variable that does not exist reads as NIL, so callers test the type rather than existence.
  const xb::Cell cell = xb::rt().variables.find(name);
  return cell ? *cell : xb::Value();
}

std::string program_version() {
  const xb::Value identity = variable("Q_APPLIDNT");
  if (!identity.is_array() || identity.items().size() < kVersionSlot) return {};
  const xb::Value& version = identity.items()[kVersionSlot - 1];
  return version.text_or_empty();
}

std::string environment(std::string_view name) { return xb::os::get_environment(name).value_or(""); }

/// The table of qlog, opened (and left open) when it is not.
xb::DbfArea* journal_table() {
  const int number = *journal_number();
  if (xb::DbfArea* table = table_in_area(number)) return table;
  // Naming the write access here overrides the global one when Q_USEALIAS builds its mode; this is
  // how "<" and ">" can be written while the database is read-only. Passing no state leaves qlog
  // open, which the end mark needs.
  const std::string mode = "S" + std::string(journal_access() == access_mode::Writable ? access_mode::Writable : "");
  if (!Q_USEALIAS(xb::Value(kAlias), xb::Value(), {mode}, std::nullopt)) return nullptr;
  return table_in_area(number);
}

/// Whether a sequence number was written back as the field's width in leading zeros.
bool well_formed(const std::string& written, int width) {
  // The text is read as a number and written again at full width: at width 6 "000041" passes,
  // while "41" does not.
  return written == STR0(xb::parse_number(written).value, width, std::nullopt);
}

/// The next sequence number: one past the last well-formed one, from the end of the table.
double next_sequence(xb::DbfArea& table, int width) {
  // Records whose number is malformed are stepped over. At width 6, a last record with an empty
  // SA00 after one with "000041" gives 42; an empty table, or one without a well-formed number,
  // gives 1. The number is unique only while no other station can append, hence the file lock
  // taken beforehand.
  table.go_bottom();
  while (!table.eof() && !table.bof()) {
    const xb::Value field = field_value(table, "SA00");
    const std::string written = field.text_or_empty();
    if (well_formed(written, width)) return xb::parse_number(written).value + 1;
    table.skip(-1);
  }
  return 1;
}

/// The key and update counter of the record worked on in area A.
struct RecordKey {
  std::string key;
  double update_counter = 0;
};

std::optional<RecordKey> record_key(int area) {
  // No open table gives no result at all. A table outside the catalogue still gives a result, with
  // an empty key and its counter.
  xb::DbfArea* table = table_in_area(area);
  if (!table) return std::nullopt;
  // The journal's area is current at this point, and the key block or expression reads fields of
  // the current area, so the worked-on area must be selected while it is evaluated.
  xb::SelectedArea selected(area);
  RecordKey result;
  DescriptorTable descriptors;
  xb::Value key;
  if (descriptors.contains(area)) {
    const Descriptor entry = descriptors[area];
    // The descriptor's log key takes precedence; the general key expression is the fallback. A
    // result that is not a text leaves the key empty.
    if (const xb::BlockPtr block = entry.log_key()) {
      key = xb::eval_block(xb::Value(block));
    } else if (const std::string expression = entry.key(); !xb::trim(expression).empty()) {
      key = xb::evaluate(expression);
    }
  }
  if (key.is_text()) result.key = key.text();
  const xb::Value counter = field_value(*table, "NB_UPD");
  if (counter.is_number()) result.update_counter = counter.num();
  return result;
}

bool names_record(const std::string& operation, const xb::Value& key) {
  // A logical key from the caller overrides the operation's letter: false suppresses the record
  // even for "V", true names it even for "P". Any other value leaves the choice to the letter.
  if (key.is_logical() && !key.logical()) return false;
  return one_of(operation, kRecordOperations) || (key.is_logical() && key.logical());
}

/// SC01 and SC011: the caller's alias and name, or those of the table worked on.
void fill_table_names(xb::DbfArea& journal_entry, int area, const std::string& operation, const xb::Value& alias,
                      const xb::Value& user) {
  std::string alias_text;
  std::string user_text;
  // One text from the caller is enough to switch off the lookup; the other name is then stored
  // empty rather than taken from the table.
  if (alias.is_text() || user.is_text()) {
    alias_text = alias.text_or_empty();
    user_text = user.text_or_empty();
  } else if (xb::DbfArea* worked_on = table_in_area(area); worked_on && !one_of(operation, kTablelessOperations)) {
    alias_text = xb::ascii_lower(worked_on->alias());
    DescriptorTable descriptors;
    user_text = descriptors.contains(area) ? descriptors[area].user_name().get() : std::string(kUnknownUser);
  }
  put_field(journal_entry, "SC01", xb::Value(alias_text));
  put_field(journal_entry, "SC011", xb::Value(user_text));
}

/// The key and update counter of the record worked on, when the operation names one.
std::optional<RecordKey> named_record(int area, const std::string& operation, const xb::Value& key) {
  // Empty both when the operation names no record and when its table is not open, so the two fill
  // functions treat these cases alike.
  if (!names_record(operation, key)) return std::nullopt;
  return record_key(area);
}

/// SC02 and SC04 of a start entry: those of the record worked on, else empty and 0.
void fill_record_key(xb::DbfArea& journal_entry, int area, const std::string& operation, const xb::Value& key) {
  const RecordKey found = named_record(area, operation, key).value_or(RecordKey{});
  put_field(journal_entry, "SC02", xb::Value(found.key));
  put_field(journal_entry, "SC04", xb::Value(found.update_counter));
}

/// SC02 and SC04 of an end mark: taken again from the record worked on; when the end
/// names no record the key is emptied and the counter of the start stays.
void refill_record_key(xb::DbfArea& journal_entry, int area, const std::string& operation, const xb::Value& key) {
  const std::optional<RecordKey> found = named_record(area, operation, key);
  put_field(journal_entry, "SC02", xb::Value(found ? found->key : std::string()));
  if (found) put_field(journal_entry, "SC04", xb::Value(found->update_counter));
}

/// SC03: the number of the document, list or general command.
std::string operation_number(const std::string& operation) {
  // "!" names a record but has no number here, so it gets an empty SC03 like the remaining codes.
  if (one_of(operation, "VEAD")) return xb::rt().variables.text_of("NRFER");
  if (operation == "P") return xb::rt().variables.text_of("NRLIST");
  if (operation == "O") return xb::rt().variables.text_of("X_NROPER");
  return {};
}

// Flushes the open work areas, not just qlog, so that other stations can read the entry.
void commit_all() { xb::call_function("DBCOMMITALL"); }

bool start_entry(int area, const std::string& operation, const xb::Value& key, const xb::Value& text,
                 const xb::Value& alias, const xb::Value& user) {
  xb::DbfArea* table = journal_table();
  if (!table) return false;
  // Q_ADDREC is given no table and works on the current area, so qlog has to be selected first.
  xb::SelectedArea selected(table->number());
  const int width = field_width(*table, "SA00");
  // Taken before the append: afterwards the new blank record would be the one at the end of the
  // table.
  const std::string number = STR0(next_sequence(*table, width), width, std::nullopt);
  journal().last_start = number;
  if (!Q_ADDREC(std::nullopt)) Q_END(Level::Fatal, kAppendFailed);
  xb::Value date;
  xb::Value time;
  Q_DATETIME(xb::Out<xb::Date>(&date), xb::Out<std::string>(&time));
  const xb::Value working_date = variable("DATAAPPL");
  put_field(*table, "SA00", xb::Value(number));
  put_field(*table, "SA01", xb::Value(xb::rt().variables.text_of("Q_APPLCODE")));
  put_field(*table, "SA021", xb::Value(program_version()));
  // Anything but a date in DATAAPPL is stored as an empty date.
  put_field(*table, "SA022", working_date.is_date() ? working_date : xb::Value(xb::Date()));
  put_field(*table, "SA03", date);
  put_field(*table, "SA04", time);
  put_field(*table, "SB01", xb::Value(Q_STATID()));
  put_field(*table, "SB02", xb::Value(environment("USERNAME")));
  put_field(*table, "SB03", xb::Value(environment("COMPUTERNAME")));
  fill_table_names(*table, area, operation, alias, user);
  fill_record_key(*table, area, operation, key);
  put_field(*table, "SC03", xb::Value(operation_number(operation)));
  // Any code beginning with D is written as "S", whereas the mark below tests the whole code. For
  // operation "D" the entry gets SD01 "S" and SD02 "<", and its end turns SD02 into ">".
  put_field(*table, "SD01", xb::Value(operation.starts_with('D') ? std::string(kDeleteEntry) : operation));
  put_field(*table, "SD02", xb::Value(one_of(operation, kMarkedOperations) ? std::string(kStart) : std::string()));
  put_field(*table, "SD03", xb::Value(text.text_or_empty()));
  commit_all();
  return true;
}

bool end_entry(int area, const std::string& operation, const xb::Value& key) {
  // qlog is not reopened here, since a fresh open would stand on the first record and lose the
  // station's own entry. A closed table, a position past the end or another number than last_start
  // ends the program.
  xb::DbfArea* table = table_in_area(*journal_number());
  const xb::Value sequence = table ? field_value(*table, "SA00") : xb::Value();
  if (!table || table->eof() || !sequence.is_text() || sequence.text() != journal().last_start)
    Q_END(Level::Fatal, kWrongEntry);
  // The operation code is read anew for the end, so X_OPER must hold the same code as at the start
  // for the mark to match.
  put_field(*table, "SD02", xb::Value(one_of(operation, kMarkedOperations) ? std::string(kEnd) : std::string()));
  refill_record_key(*table, area, operation, key);
  commit_all();
  return true;
}

}  // namespace

std::string XOPER() {
  const xb::Value operation = variable("X_OPER");
  return operation.is_text() ? operation.text() : std::string(kUnknownOperation);
}

bool journal_writes() {
  // The catalogue test comes first because journal_access dereferences the journal's number.
  if (!journal_number() || !journal().on) return false;
  const std::string access = journal_access();
  if (access == access_mode::ReadOnly) return false;
  const std::string operation = XOPER();
  return !(global_access_mode() == access_mode::ReadOnly && access == access_mode::Writable && operation != kStart &&
           operation != kEnd);
}

bool Q_LOGLOCK(xb::TextOrEmpty mode) {
  // Returning true here lets callers treat a journal that is not written as locked, with no
  // special case.
  if (!journal_writes()) return true;
  xb::SelectedArea selected(tables().selected());
  xb::DbfArea* table = journal_table();
  if (!table) return false;
  // Both lock functions act on the current area. Exactly "R" locks the record; any other mode, an
  // empty one included, locks the file.
  tables().select(table->number());
  return *mode == kRecordLock ? Q_RECLOCK(std::nullopt) : Q_FILLOCK(std::nullopt);
}

xb::Value Q_LOG(xb::Value phase, xb::Value key, xb::Value text, xb::Value alias, xb::Value user) {
  const bool starting = phase.is_text() && phase.text() == kStart;
  const bool ending = phase.is_text() && phase.text() == kEnd;
  // Unknown phases give NIL even when the journal is off, so the phase is checked before
  // journal_writes.
  if (!starting && !ending) return {};
  if (!journal_writes()) return xb::Value(true);
  const int area = tables().selected();
  // Opening qlog selects its area; the guard covers the whole call so that the caller's selection
  // is kept.
  xb::SelectedArea selected(area);
  const std::string operation = XOPER();
  return xb::Value(starting ? start_entry(area, operation, key, text, alias, user) : end_entry(area, operation, key));
}

void Q_LOGUNLOCK() {
  // journal_writes is not asked, because its answer depends on the current X_OPER: a lock taken
  // under one operation is released even if the code has changed since.
  if (!journal().on || !journal_number()) return;
  if (xb::DbfArea* table = table_in_area(*journal_number())) table->unlock();
}

void Q_LOGCLOSE() {
  if (!journal().on || !journal_number()) return;
  // With no state the table is closed outright instead of being put back to an earlier position.
  if (table_in_area(*journal_number())) Q_CLOSEALIAS(xb::Value(kAlias), xb::Value());
}

bool Q_LOGSTATE(xb::Value on, xb::Value view_print) {
  JournalState& state = journal();
  const bool before = state.on;
  // False or NIL leaves the journal as it is, so nothing here switches it off, whereas the
  // view/print flag can be set both ways. A call with two NILs just reads the on-state.
  if (on.is_logical() && on.logical()) state.on = true;
  if (view_print.is_logical()) state.view_print = view_print.logical();
  return before;
}

bool Q_LOGVPSTATE() { return journal().view_print; }

void register_operation_journal(xb::FunctionTable& table) {
  table.add<XOPER>("XOPER");
  table.add<Q_LOGLOCK>("Q_LOGLOCK");
  table.add<Q_LOG>("Q_LOG");
  table.add<Q_LOGUNLOCK>("Q_LOGUNLOCK");
  table.add<Q_LOGCLOSE>("Q_LOGCLOSE");
  table.add<Q_LOGSTATE>("Q_LOGSTATE");
  table.add<Q_LOGVPSTATE>("Q_LOGVPSTATE");
}

XB_MODULE(register_operation_journal);

}  // namespace qkit
