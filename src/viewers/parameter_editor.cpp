/*
 * Opens the state table, asks the application for access and hands one sub-memo to a view or an
 * edit. OP_XPARAM opens and selects the table; XPARAM_VIEW and XPARAM_EDIT declare the working
 * variables, load them with PARAM_READ and build the window with PARAM_DESCRW. A confirmed edit
 * goes on through save_edit and store_journaled to PARAM_WRITE. The steps hand the text, the whole
 * descriptor and the counter to each other through the working variables, so the declarations come
 * before PARAM_READ, and PARAM_READ before the window.
 */
#include "viewers/parameter_editor.hpp"

#include "base/descriptors.hpp"
#include "base/named_calls.hpp"
#include "base/open_alias.hpp"
#include "base/operation_journal.hpp"
#include "base/retries.hpp"
#include "base/submemo.hpp"
#include "base/table_fields.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"
#include "ui/bottom_line.hpp"
#include "ui/window_manager.hpp"
#include "viewers/memo_window.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kStateAlias = "stat";
constexpr std::string_view kDescrField = "DESCR";
constexpr std::string_view kCounterField = "NB_UPD";

// The working variables.
constexpr std::string_view kDescr = "STAT_DESCR";
constexpr std::string_view kCounter = "STAT_NB_UPD";
constexpr std::string_view kText = "PARAM_PARAM";
constexpr std::string_view kOperation = "X_OPER";
constexpr std::string_view kHelpContext = "Q_DOCUTIL";
constexpr std::string_view kHelpContextValue = "xparam";

constexpr std::string_view kView = "V";
constexpr std::string_view kEdit = "E";
constexpr std::string_view kAccessHook = "X_ACCESTEST";

// The memo window: palette, options and the text's line and page lengths.
constexpr std::string_view kPalette = "FILE";
constexpr int kTabSize = 0;
constexpr int kLineLength = 254;
constexpr int kPageLength = 100;

constexpr std::string_view kSaveQuestion = "Salvati ? [D/N] : ";
constexpr std::string_view kSaveLetters = "DN";
constexpr std::string_view kYes = "D";
constexpr std::string_view kChangedMeanwhile = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
constexpr std::string_view kTooLong = "Depasire lungime sir descriptor";
constexpr std::string_view kJournalText = "Parametri";
constexpr std::string_view kJournalStart = "<";
constexpr std::string_view kJournalEnd = ">";
constexpr std::string_view kJournalRecordLock = "R";
/// The counter goes round from 999 to 0.
constexpr int kCounterLimit = 1000;
constexpr double kWaitForKey = 0;

xb::Cell working(std::string_view name) { return xb::rt().variables.find(name); }

Value working_value(std::string_view name) {
  const xb::Cell cell = working(name);
  return cell ? *cell : Value();
}

// Writes only to a variable that is already declared. An undeclared name is skipped without an
// error, so a value set before declare_working would be lost.
void set_working(std::string_view name, Value value) {
  if (const xb::Cell cell = working(name)) *cell = std::move(value);
}

// The variables belong to the frame of the function called by name, not to this helper, so they
// are still there for PARAM_READ, PARAM_DESCRW and PARAM_WRITE.
void declare_working(std::string_view operation) {
  xb::Variables& variables = xb::rt().variables;
  for (std::string_view name : {kDescr, kCounter, kText}) variables.declare_private(name);
  variables.declare_private(kOperation, Value(operation));
}

/// The application's answer to an access question; no hook is no access.
bool access_granted(std::vector<Value> question) {
  const std::optional<Value> answer = call_if_registered(kAccessHook, std::move(question));
  return answer && answer->is_logical() && answer->logical();
}

xb::DbfArea* state_table() {
  const std::optional<int> number = descriptor_number(kStateAlias);
  return number ? table_in_area(*number) : nullptr;
}

// A value that is not a number counts as 0 on both sides of the comparison in save_edit, so it
// does not pass for a change.
double counter_of(const Value& v) { return v.is_number() ? v.num() : 0; }

/// Stores the edited text between the journal's entries, when the journal lets us.
void store_journaled(const std::string& sub_memo) {
  // The journal lock is held for each entry, not for the write between them. If the first lock is
  // refused nothing is stored; if the second is refused the text is already in the record and just
  // the end entry is left out.
  if (!Q_LOGLOCK({})) return;
  Q_LOG(Value(kJournalStart), Value(), Value(kJournalText), Value(), Value());
  Q_LOGUNLOCK();
  PARAM_WRITE({sub_memo});
  if (Q_LOGLOCK({std::string(kJournalRecordLock)})) {
    Q_LOG(Value(kJournalEnd), Value(), Value(), Value(), Value());
    Q_LOGUNLOCK();
  }
}

/// The save of an edit: only when nobody changed or deleted the record since it was read.
void save_edit(const std::string& sub_memo) {
  xb::DbfArea* table = state_table();
  if (!table || !Q_RECLOCK(std::nullopt)) return;
  // The counter is read again only once the record is locked. Read earlier, it could still change
  // between this check and the write.
  const double counter = counter_of(field_value(*table, kCounterField));
  if (counter_of(working_value(kCounter)) != counter || table->deleted()) {
    // The record is released before the message, which may stay up until a key is pressed and
    // would keep other stations waiting.
    Q_UNLOCK();
    Q_MESERR({std::string(kChangedMeanwhile)}, kWaitForKey);
    return;
  }
  // PARAM_WRITE takes the counter from the working variable, so it is advanced before the store:
  // 41 becomes 42, and 999 becomes 1000 % 1000 = 0.
  set_working(kCounter, Value(static_cast<int>(counter + 1) % kCounterLimit));
  store_journaled(sub_memo);
  Q_UNLOCK();
  xb::call_function("DBCOMMITALL");
}

bool answered_yes() {
  Value answer{std::string(kYes)};
  return Q_MESQRY({std::string(kSaveQuestion)}, {std::string(kSaveLetters)}, xb::Out<Value>(&answer)) &&
         answer.is_text() && answer.text() == kYes;
}

}  // namespace

bool OP_XPARAM(xb::TextOrEmpty operation, xb::TextOrEmpty sub_memo, Value title) {
  xb::Tables& tables = xb::rt().tables();
  const int remembered = tables.selected();
  xb::rt().variables.declare_private(kHelpContext, Value(kHelpContextValue));
  const Value state = Value::array();
  try {
    // A failed open and a refused access both throw Break, caught below, so they still reach the
    // close of the alias and the return to the remembered area.
    if (!Q_USEALIAS(Value(kStateAlias), state, {}, std::nullopt)) throw xb::Break{};
    tables.select(descriptor_number(kStateAlias).value());
    // The application is asked twice: here with the operation and the sub-memo, then in
    // XPARAM_VIEW or XPARAM_EDIT with the mode letter alone. A refusal at either point ends the
    // call without a window.
    if (!access_granted({Value(*operation), Value(*sub_memo)})) throw xb::Break{};
    // By name, so that the working variables live in a frame of their own.
    if (*operation == kView) xb::call_function("XPARAM_VIEW", {Value(*sub_memo), title});
    if (*operation == kEdit) xb::call_function("XPARAM_EDIT", {Value(*sub_memo), title});
  } catch (const xb::Break&) {
  }
  Q_CLOSEALIAS(Value(kStateAlias), state);
  tables.select(remembered);
  return true;
}

void XPARAM_VIEW(xb::TextOrEmpty sub_memo, Value /*title*/) {
  declare_working(kView);
  if (!access_granted({Value(kView)})) return;
  PARAM_READ(sub_memo);
  // The view has no title, whatever the caller gave.
  const Window w(PARAM_DESCRW({std::string(kView)}, Value()));
  Q_POPUPWINDOW(w, std::nullopt);
}

void XPARAM_EDIT(xb::TextOrEmpty sub_memo, Value title) {
  declare_working(kEdit);
  if (!access_granted({Value(kEdit)})) return;
  PARAM_READ(sub_memo);
  const Window w(PARAM_DESCRW({std::string(kEdit)}, std::move(title)));
  Q_BEGWINDOW(w, std::nullopt);
  const Value saved = Q_EXECWINDOW(w);
  if (saved.is_logical() && saved.logical() && answered_yes()) {
    // The edited text comes back in the window's first item. It has to be copied to PARAM_PARAM,
    // because PARAM_WRITE takes the text from there.
    const Value& items = w.items().raw();
    set_working(kText, items.is_array() && !items.items().empty() ? items.items().front() : Value(""));
    save_edit(*sub_memo);
  }
  Q_ENDWINDOW(w, std::nullopt);
}

void PARAM_READ(xb::TextOrEmpty sub_memo) {
  xb::DbfArea* table = state_table();
  if (!table) return;
  // The first record is the one read. save_edit and PARAM_WRITE do not move the table, so they
  // count on it still standing here.
  table->go_top();
  const Value descr = field_value(*table, kDescrField);
  const std::string text = descr.text_or_empty();
  // The whole descriptor is kept, not just the sub-memo, because PARAM_WRITE replaces one part of
  // it and stores the rest back.
  set_working(kDescr, Value(text));
  set_working(kCounter, Value(counter_of(field_value(*table, kCounterField))));
  set_working(kText, Value(Q_GETSUBMEMO({text}, sub_memo)));
}

xb::ArrayPtr PARAM_DESCRW(xb::TextOrEmpty mode, Value title) {
  xb::Screen& screen = xb::screen();
  const Value text = working_value(kText);
  const Value options =
      Value::array({Value(*mode), Value(kTabSize), Value(false), Value(false), Value(kLineLength), Value(kPageLength)});
  return Q_NEWMEMO(std::nullopt, Value(1), Value(0), Value(screen.max_row() - 1), Value(screen.max_col()),
                   std::move(title), Value(kPalette), Value::array({text.is_text() ? text : Value("")}), options);
}

void PARAM_WRITE(xb::TextOrEmpty sub_memo) {
  xb::DbfArea* table = state_table();
  if (!table) return;
  const Value descr = working_value(kDescr);
  const Value text = working_value(kText);
  // The put works on a copy. When it fails, STAT_DESCR still holds the old descriptor, and that is
  // what goes back into the record.
  Value container(descr.text_or_empty());
  if (Q_PUTSUBMEMO(xb::Out<std::string>(&container), sub_memo, {text.text_or_empty()}))
    set_working(kDescr, container);
  else
    Q_MESERR({std::string(kTooLong)}, kWaitForKey);
  // The counter advances even when the text did not fit.
  put_field(*table, kDescrField, working_value(kDescr));
  put_field(*table, kCounterField, working_value(kCounter));
}

void register_parameter_editor(xb::FunctionTable& table) {
  table.add<OP_XPARAM>("OP_XPARAM");
  // OP_XPARAM calls this and XPARAM_EDIT by these very names, so a rename here has to be made
  // there too.
  table.add<XPARAM_VIEW>("XPARAM_VIEW");
  table.add<XPARAM_EDIT>("XPARAM_EDIT");
  table.add<PARAM_READ>("PARAM_READ");
  table.add<PARAM_DESCRW>("PARAM_DESCRW");
  table.add<PARAM_WRITE>("PARAM_WRITE");
}

XB_MODULE(register_parameter_editor);

}  // namespace qkit
