#include "print/stored_lists.hpp"

#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/named_calls.hpp"
#include "base/operation_journal.hpp"
#include "base/paths.hpp"
#include "base/retries.hpp"
#include "base/table_fields.hpp"
#include "base/text_files.hpp"
#include "browse/file_window.hpp"
#include "print/list_catalogue.hpp"
#include "print/print_engine.hpp"
#include "print/print_job.hpp"
#include "print/print_object.hpp"
#include "print/print_output.hpp"
#include "runtime/library/screen.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "script/general_commands.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "viewers/view_file.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kAlias = "lst";
constexpr std::string_view kPrinterDestination = "P";
constexpr std::string_view kInterrupted = "Listare intrerupta !";
constexpr double kInterruptedSeconds = 1;
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kCarriageReturn = "\r";
constexpr std::string_view kLineFeed = "\n";
constexpr std::string_view kDeleteQuestion = "Stergeti ? [D/N] : ";
constexpr std::string_view kDeleteLetters = "DN";
constexpr std::string_view kYes = "D";
constexpr std::string_view kDeleteOperation = "D";
constexpr std::string_view kOperationVariable = "X_OPER";
constexpr std::string_view kMissingOnView = "Lista nu mai EXISTA pe disc !";
/// The viewer shows two columns more than the page is wide.
constexpr int kViewerExtraWidth = 2;
constexpr std::string_view kViewerPrinting = "P";

// The print package's parameters q_gcmdparam: {code, result, list code, list file, name,
// printer type, paper type, date, time}.
constexpr std::string_view kPackageParameters = "q_gcmdparam";
constexpr std::size_t kResultSlot = 2;
constexpr std::size_t kPackageCodeWidth = 6;

xb::DbfArea* lst_table() {
  const std::optional<int> number = descriptor_number(kAlias);
  return number ? table_in_area(*number) : nullptr;
}

int number_field(xb::DbfArea& table, std::string_view name) {
  const Value value = field_value(table, name);
  return value.is_number() ? static_cast<int>(value.num()) : 0;
}

/// The text field as stored, right-trimmed.
std::string trimmed_field(xb::DbfArea& table, std::string_view name) {
  const Value value = field_value(table, name);
  return value.is_text() ? std::string(xb::trim_right(value.text())) : std::string();
}

/// Sends bytes to the open job as they are.
void send_raw(const std::string& bytes) { Q_PDEVOUT(Value(bytes), Value(), Value(true)); }

bool escape_pressed() { return Q_INKEY(std::nullopt, std::nullopt) == xb::key::Esc; }

/// Follows a line end of a list this engine wrote: true when it ended a page.
bool follow_line_end(const PrintJob& job, const std::string& end) {
  if (end == kFormFeed) {
    Q_EJECT(job.array());
    return true;
  }
  if (end == "\r\n" || end == "\n\r") {
    xb::DEVPOS(xb::PROW() + 1, 0);
  } else if (end == kCarriageReturn) {
    xb::DEVPOS(xb::PROW(), 0);
  } else if (end == kLineFeed) {
    xb::DEVPOS(xb::PROW() + 1, xb::PCOL());
  }
  return false;
}

/// Reads lines up to the start of page `first`; false when the list ends before it.
bool skip_to_page(int first, int& page) {
  Value line, end;
  while (page < first) {
    if (!Q_GETLINE(xb::Out<std::string>(&line), xb::Out<std::string>(&end))) return false;
    if (end.is_text() && end.text() == kFormFeed) ++page;
  }
  return true;
}

/// The pages of the range, from an input file standing at the start of page `page`.
void print_pages(const PrintJob& job, const StoredList& list, int& page, int last, const PageShown& shown) {
  const bool ours = !list.application.empty();
  Value line, end;
  while (page <= last && Q_GETLINE(xb::Out<std::string>(&line), xb::Out<std::string>(&end))) {
    if (escape_pressed()) {
      Q_MESWAR({std::string(kInterrupted)}, kInterruptedSeconds);
      xb::DEVPOS(xb::PROW() + 1, 0);
      send_raw(std::string(kInterrupted));
      return;
    }
    if (shown) shown(page);
    const std::string& ending = end.text();
    if (ours) {
      send_raw(line.text());
      if (follow_line_end(job, ending) && ++page > last) print_engine().status = PrintStatus::RangeDone;
    } else {
      send_raw(line.text() + ending);
      if (ending == kFormFeed) ++page;
    }
  }
  // A list of another program is sent as it stands: its own page ends are all it gets.
  if (!ours) print_engine().status = PrintStatus::RangeDone;
}

Value package_parameters(const std::string& code, const StoredList& list) {
  return Value::array({Value(code), Value(true), Value(list.code), Value(Q_TRUEPATH({list.file()})), Value(list.name),
                       Value(list.printer_type), Value(list.paper_type), Value(list.date), Value(list.time)});
}

}  // namespace

std::string StoredList::file() const { return stored_list_file(code); }

std::optional<StoredList> current_stored_list() {
  xb::DbfArea* table = lst_table();
  if (!table || table->eof()) return std::nullopt;
  StoredList list;
  list.application = trimmed_field(*table, "APPL_CODE");
  list.code = trimmed_field(*table, kListCodeField);
  list.name = trimmed_field(*table, "LISTNAME");
  const Value date = field_value(*table, "LDATE");
  if (date.is_date()) list.date = date.date();
  list.time = trimmed_field(*table, "LTIME");
  list.width = number_field(*table, "PG_WIDTH");
  list.page_length = number_field(*table, "PG_LEN");
  list.pages = number_field(*table, "PG_NB");
  list.printer_type = trimmed_field(*table, "LPRT");
  list.paper_type = trimmed_field(*table, "LPAP");
  list.sequence_length = number_field(*table, "LSEQ");
  return list;
}

void LIST_PRINT(int first, int last, const PageShown& shown) {
  const std::optional<StoredList> list = current_stored_list();
  if (!list) return;
  const PrintJob job(Q_NEWPRINT(Value(kPrinterDestination), Value(list->code), Value(list->name), Value(), Value(),
                                Value(), Value(), Value(), Value(list->page_length), Value(0), Value(0), Value(0),
                                Value(0), Value(), Value(), Value(), Value(), Value())
                         .array_ptr());
  const std::string file = list->file();
  if (!Q_FILEEX({file})) {
    Q_MESERR({"Fisierul " + file + " nu exista"}, std::nullopt);
    return;
  }
  int page = 1;
  bool reached = false;
  try {
    Q_OPENINP({file});
    std::string sequence;
    for (int i = 0; i < list->sequence_length; ++i) sequence += Q_GETCHAR();
    job.init_sequence() = sequence;
    reached = skip_to_page(first, page);
  } catch (const xb::Break&) {
    reached = false;
  }
  if (reached && Q_BEGPRINT(job.array())) {
    try {
      print_pages(job, *list, page, last, shown);
    } catch (const xb::Break&) {
      // The printer was given up: the job still closes.
    }
    Q_ENDPRINT(job.array());
  }
  Q_CLOSEINP();
}

std::string LIST_IMPL() {
  // The list file and the message file are words of the command line whatever their names
  // hold; the message file's name ends in a blank that is no part of it.
  return "X_3 := Q_TRUEPATH(Q_FILEPATHES[FIL_TMP] + \"PRINT\" + Q_STATID() + \".LST \")\r\n"
         "Q_DOS(\"PRINT \" + Q_DOSARG(q_gcmdparam[4]) + \" > \" + Q_DOSARG(TRIM(X_3)))\r\n"
         "FERASE(TRIM(X_3))\r\n";
}

bool EXEC_PPRINT(xb::TextOrEmpty code) {
  const std::optional<StoredList> list = current_stored_list();
  if (!list) return false;
  SavedBottomLine bottom;
  const xb::PrivateFrame frame(xb::rt().variables);
  const std::string package = code->substr(0, std::min(code->size(), kPackageCodeWidth));
  const xb::Cell parameters =
      xb::rt().variables.declare_private(kPackageParameters, package_parameters(package, *list));
  const bool built_in = code->starts_with(kBuiltInPackage);
  const bool begun = GCMD_BEGIN(code, built_in ? Value(kBuiltInPackageName) : Value(), Value(),
                                built_in ? Value(LIST_IMPL()) : Value(), Value(false), Value(false));
  bool ran = false;
  if (begun) {
    ran = GCMD_RUN({}, xb::Out<std::string>(nullptr));
    GCMD_END();
  }
  bottom.restore();
  const Value result = parameters->is_array() && parameters->items().size() >= kResultSlot
                           ? parameters->items()[kResultSlot - 1]
                           : Value();
  return ran && result.is_logical() && result.logical();
}

bool X_VIEWLIST() {
  const std::optional<StoredList> list = current_stored_list();
  if (!list) return true;
  if (!Q_FILEEX({list->file()})) {
    Q_MESERR({std::string(kMissingOnView)}, std::nullopt);
    return true;
  }
  // A list that begins with printer commands is not printed from the viewer.
  const std::string printing = list->sequence_length == 0 ? std::string(kViewerPrinting) : std::string();
  Q_VIEWFILE({list->file()}, Value(list->name), list->width + kViewerExtraWidth, list->page_length, {printing});
  return true;
}

bool LIST_DELETE() {
  SavedBottomLine bottom;
  const xb::PrivateFrame frame(xb::rt().variables);
  xb::rt().variables.declare_private(kOperationVariable, Value(kDeleteOperation));
  xb::DbfArea* table = lst_table();
  const std::optional<StoredList> list = current_stored_list();
  Value answer(kYes);
  if (table && list &&
      Q_MESQRY({std::string(kDeleteQuestion)}, {std::string(kDeleteLetters)}, xb::Out<Value>(&answer)) &&
      answer.is_text() && answer.text() == kYes) {
    const xb::SelectedArea selected(table->number());
    bool deleted = false;
    if (Q_RECLOCK(std::nullopt) && !table->deleted() && Q_LOGLOCK({}) &&
        Q_LOG(Value("<"), Value(), Value(), Value(), Value()).logical()) {
      table->delete_record();
      Q_LOG(Value(">"), Value(), Value(), Value(), Value());
      xb::call_function("DBCOMMIT");
      deleted = true;
    }
    Q_LOGUNLOCK();
    Q_UNLOCK();
    // The file goes only with its row, and only from the lists folder.
    if (deleted) xb::call_function("FERASE", {Value(list->file())});
  }
  bottom.restore();
  xb::screen().put_keys({kCtrlL});
  return true;
}

}  // namespace qkit
