/*
 * Takes a print job from its defaults through the dialog to the printed pages, then puts the
 * listed table back. run_listing drives the sequence: it notes the table, publishes the job and
 * the windows as private variables, completes the job, moves the table to where the window starts,
 * then reads the dialog and prints. The job is one shared array, so what fill_defaults and
 * X_PRINTTITLE write into it is there for the report. X_PRINTTITLE has to follow fill_defaults,
 * since it builds on the code and name and uses the title slot left NIL there.
 */
#include "print/window_listing.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/database_context.hpp"
#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/paths.hpp"
#include "base/table_fields.hpp"
#include "base/text_files.hpp"
#include "browse/file_window.hpp"
#include "print/page_fitting.hpp"
#include "print/print_dialog.hpp"
#include "print/print_engine.hpp"
#include "print/print_job.hpp"
#include "print/printer_tables.hpp"
#include "print/report.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"
#include "viewers/memo_window.hpp"
#include "viewers/view_file.hpp"

namespace qkit {

namespace {

using xb::Value;

// Private variables through which blocks and scripts that run inside a listing reach the job, the
// windows and the filters. The window filter below names x_wFile in its text, so that name and
// this constant have to change together.
constexpr std::string_view kPrintObject = "X_OPRINT";
constexpr std::string_view kFileWindow = "X_WFILE";
constexpr std::string_view kDialogWindow = "X_WPRINT";
constexpr std::string_view kTableFilter = "X_CFILTRU";
constexpr std::string_view kPrintFilter = "X_CPFILTRU";
constexpr std::string_view kHelpTopic = "Q_DOCOPEL";
constexpr std::string_view kListingTopic = "imprim";

constexpr std::string_view kWindowFilter = "qf_Filter (x_wFile) .AND. ! DELETED()";
constexpr std::string_view kListOf = "Lista de ";
constexpr std::string_view kSelection = "Selectie: ";
constexpr std::string_view kSelected = "Sel. ";
constexpr std::string_view kSelectedCode = "_S";
// A selection's code keeps at most six characters before "_S" is added, eight in all: "CUSTOMERS"
// becomes "CUSTOM_S".
constexpr std::size_t kSelectedCodeStart = 6;
constexpr std::string_view kFilterJoin = " si ";
constexpr std::string_view kComparisons = "<>=#";

constexpr std::string_view kLocality = "LOCALITATE";
constexpr std::string_view kFiscalCode = "COD_FISCAL";
constexpr std::string_view kFiscalPrefix = "CIF: ";
// Columns that must be left over beside the name and the address before the two may share a line.
// The ", " that joins them is taken from this room too.
constexpr int kHeaderRoom = 31;

constexpr std::string_view kFormatHelp = "FORMAT.HLP";
constexpr std::string_view kFileMissing = "Fisier negasit: ";
constexpr std::string_view kFormatPalette = "help";
constexpr std::string_view kTerminate = "Enter      - Terminare";
constexpr int kFormatRows = 10;
constexpr int kFormatColumns = 60;
constexpr int kFormatTab = 4;
constexpr char kEndOfFile = '\x1a';

constexpr std::string_view kScreenCode = "ECRAN";
constexpr std::string_view kViewMode = "V";
/// The viewer shows a line and the columns around it.
constexpr int kViewerExtraWidth = 2;

constexpr char kOffered = 'U';
constexpr std::string_view kUsed = "USED";
constexpr std::string_view kPaperWidth = "WIDTH";

/// The company-address switch of the page title, for the whole run.
struct ListingState {
  bool address = false;
};

xb::Tables& tables() { return xb::rt().tables(); }
xb::Variables& variables() { return xb::rt().variables; }

std::string trimmed(const Value& value) { return std::string(xb::trim(value.text_or_empty())); }

// The block owns its copy of the text, because the job keeps the block after the function that
// built it has returned.
Value text_block(std::string text) {
  return xb::make_block([text = std::move(text)](xb::Args) { return Value(text); });
}

/// The display name of a work area's table: its descriptor's, else its alias.
std::string display_name(int area) {
  // Area 0 and areas without a descriptor fall through to the alias; an area with no open table
  // gives an empty name.
  DescriptorTable descriptors;
  if (area > 0 && descriptors.contains(area)) return std::string(xb::trim(descriptors[area].user_name().get()));
  xb::WorkArea* table = tables().area(area);
  return table ? table->alias() : std::string();
}

/// The table listed, as it stood when the listing began.
struct NotedTable {
  int area = 0;
  xb::DbfArea* table = nullptr;
  std::uint32_t record = 0;
  int order = 0;
  // Kept as text, because the block compiled from it is replaced during the listing and has to be
  // compiled again at the end.
  std::string filter;
};

NotedTable note_table() {
  NotedTable noted;
  noted.area = tables().selected();
  // Null when nothing is open or the area is not a DBF table. run_listing then skips positioning,
  // filtering and restoring, but the caller's block or the report can still run.
  noted.table = dynamic_cast<xb::DbfArea*>(tables().current());
  if (noted.table) {
    noted.record = noted.table->record_number();
    noted.order = noted.table->order();
    noted.filter = noted.table->filter_text();
  }
  return noted;
}

/// Makes `job` the private x_oPrint: the caller's when it declared one, else the listing's own.
void hold_print_object(const Value& job) {
  // Writing through the cell changes the variable that already exists, so a caller that declared
  // it still sees this job after the listing. run_selection declares it beforehand and so takes
  // this branch.
  if (const xb::Cell held = variables().find(kPrintObject)) {
    *held = job;
  } else {
    variables().declare_private(kPrintObject, job);
  }
}

void fill_defaults(const PrintJob& job, const NotedTable& noted) {
  // Each default fills only a gap, so whatever the caller has set stays. Titles and page title
  // count as missing when NIL, the code and the name also when blank.
  if (job.page_title().raw().is_nil()) job.page_title().raw() = X_CHEADER(job.width());
  xb::WorkArea* area = tables().area(noted.area);
  if (xb::trim(job.code().get()).empty() && area) job.code() = area->alias();
  const std::string name = display_name(noted.area);
  if (xb::trim(job.name().get()).empty()) job.name() = name;
  if (job.titles().raw().is_nil()) {
    // The third title stays NIL on purpose: X_PRINTTITLE looks for the first NIL title and puts
    // the selection line there. With an empty text block in its place the selection would not be
    // shown.
    job.titles().raw() = Value::array(
        {text_block(""), text_block(std::string(kListOf) + X_FIRSTLOWER({name})), Value(), text_block("")});
  }
  if (job.page_callback().raw().is_nil())
    job.page_callback().raw() = xb::make_block([](xb::Args args) {
      X_PRINTMONIT(args.empty() ? Value() : args[0]);
      return Value();
    });
}

/// Restricts the table to the records the window shows; its own filter stays, in parentheses,
/// so that a filter with .OR. cannot let other records through.
void filter_to_window(xb::DbfArea& table, const NotedTable& noted) {
  std::string text(kWindowFilter);
  if (!noted.filter.empty()) text += " .AND. (" + noted.filter + ")";
  // The text goes in beside the compiled block because filter_text() is what note_table reads, for
  // example when another listing starts from inside this one. The block refers to x_wFile, so the
  // private must exist before any record is tested.
  table.set_filter(xb::compile_block(text), text);
  if (const xb::Cell print_filter = variables().find(kPrintFilter)) *print_filter = Value(text);
}

/// The window's order and first record; past its end when it shows none.
void start_at_window(const Window& w, const NotedTable& noted) {
  const FileWindow fw(w);
  // A window without an order of its own leaves the table's current order in force.
  if (const std::optional<int> order = fw.caller().order().get()) noted.table->set_order(*order);
  QF_GOTOP(w, Value(false));
  // Moving one record past the last one leaves the table at its end, so that a body walking
  // forward from here stops at once instead of listing records the window does not show.
  if (QF_EOF(w, Value(false))) {
    noted.table->go_bottom();
    noted.table->skip(1);
  }
}

/// Reads the form until it is left with Esc or passes the whole check.
bool read_dialog(const Window& dialog) {
  while (true) {
    // Anything but a logical true from Q_READ gives the listing up. A form that was accepted but
    // fails X_VALPRINT is read again, with the dialog still open.
    const Value read = Q_READ(dialog);
    if (!read.is_logical() || !read.logical()) return false;
    if (X_VALPRINT()) return true;
  }
}

/// Prints the report or the caller's body into the open job, and closes the job whatever
/// way the printing ends.
void print_body(const PrintJob& job, const Value& body) {
  try {
    // A block gets the job as its only argument and prints everything itself; any other body, NIL
    // included, means the columnar report.
    if (body.is_block()) {
      xb::eval_block(body, {job.value()});
    } else {
      Q_REPORT(job.array(), job.summary().raw());
    }
  } catch (const xb::Break&) {
    // The job is closed before the Break travels on to run_listing, which ends it there and still
    // restores the table.
    Q_ENDPRINT(job.array());
    throw;
  }
  Q_ENDPRINT(job.array());
}

bool run_listing(const Value& job_value, Value dialog_value, const Value& body, const Value& window_value,
                 bool filtered) {
  if (!job_value.is_array()) return false;
  const xb::PrivateFrame frame(variables());
  const xb::SelectedArea entry_area(tables().selected());
  std::optional<Window> w = window_of(window_value);
  if (w) {
    // Selected before note_table runs, since that notes whichever area is current. Without a
    // window, or with one that has no area, the area current on entry is listed.
    if (const int area = FileWindow(*w).area_number(); area > 0) tables().select(area);
  }
  // The table listed: the window's, or the current one.
  const int listed_area = tables().selected();
  const NotedTable noted = note_table();
  variables().declare_private(kFileWindow, window_value);
  variables().declare_private(kDialogWindow, dialog_value);
  variables().declare_private(kTableFilter, Value(noted.filter));
  variables().declare_private(kPrintFilter, Value(std::string()));
  hold_print_object(job_value);
  if (filtered) variables().declare_private(kHelpTopic, Value(kListingTopic));
  const PrintJob job(job_value.array_ptr());
  fill_defaults(job, noted);
  if (w && noted.table) {
    start_at_window(*w, noted);
    // The unfiltered variant still gets the window's order, first record and selection title; only
    // the restriction is left out, so its body has to test the records itself.
    if (filtered) filter_to_window(*noted.table, noted);
    X_PRINTTITLE(job_value, window_value);
  }

  bool confirmed = false;
  std::optional<Window> dialog;
  Value open_state;
  bool types_open = false;
  try {
    types_open = open_printer_tables(open_state);
    // If the printer tables do not open, no dialog is shown, not even one the caller passed.
    // confirmed then stays false and nothing is printed.
    if (types_open) {
      if (dialog_value.is_nil()) dialog_value = X_PRINTWINDOW();
      dialog = window_of(dialog_value);
    }
    if (dialog) {
      Q_BEGWINDOW(*dialog, std::nullopt);
      confirmed = read_dialog(*dialog);
    }
    // The printer tables are needed only for the dialog. Clearing the flag keeps the cleanup below
    // from closing them a second time, and selecting the listed area again matters because the
    // body works on the current table.
    close_printer_tables(open_state);
    types_open = false;
    tables().select(listed_area);
    // When Q_BEGPRINT refuses, there is no open job, so neither the body nor Q_ENDPRINT is called.
    if (confirmed && Q_BEGPRINT(job.array())) print_body(job, body);
  } catch (const xb::Break&) {
  }
  // The dialog stays up while the pages print and is ended only here, on the normal way and after
  // a Break alike. A window still in state New was never begun and has nothing to end.
  if (dialog && dialog->state().get() != WindowState::New) Q_ENDWINDOW(*dialog, std::nullopt);
  if (types_open) close_printer_tables(open_state);
  tables().select(listed_area);

  // The pointer is compared before it is used: if the body closed the table or opened another in
  // its area, noted.table no longer stands for the current table and nothing is put back.
  if (noted.table && tables().current() == noted.table) {
    if (w) {
      noted.table->set_order(noted.order);
      // Order and filter were changed only when there was a window, the filter only in the
      // filtered variant, so only those are undone. A table that had no filter gets it cleared
      // rather than an empty text compiled.
      if (filtered && !noted.filter.empty()) {
        noted.table->set_filter(xb::compile_block(noted.filter), noted.filter);
      } else if (filtered) {
        noted.table->clear_filter();
      }
    }
    // The record comes last, when order and filter are the caller's again, so that neither of
    // those steps can move the table off it.
    noted.table->go_to(noted.record);
  }
  // confirmed tells that the form was accepted, not that every page was printed; it keeps its
  // value when a Break cuts the printing short.
  if (confirmed && dialog_destination().starts_with(kScreenCode))
    Q_VIEWFILE({list_file_name(job)}, job.name().raw(), job.width() + kViewerExtraWidth, job.page_length().get(),
               {std::string(kViewMode)});
  return confirmed;
}

bool run_selection(const Value& columns, const Value& groups, const Value& body, const Value& margin_odd,
                   const Value& margin_even, bool filtered) {
  const xb::PrivateFrame frame(variables());
  const Value job(Q_NEWPRINT(Value(), Value(), Value(), Value(), Value(), Value(), columns, groups, Value(0), Value(),
                             Value(), margin_odd, margin_even, Value(), Value(), Value(), Value(), Value()));
  variables().declare_private(kPrintObject, job);
  // The window comes from the x_wFile of an enclosing call. Without one NIL is passed on, and
  // run_listing takes the current work area.
  const xb::Cell window = variables().find(kFileWindow);
  const Value file_window = window ? *window : Value();
  return filtered ? X_LIST(job, Value(), body, file_window) : X_HFLIST(job, Value(), body, file_window);
}

/// "heading=text" of a column's filter; the comparison stays when the text begins with one.
std::string filter_part(const FColumn& column) {
  const std::string text(xb::trim(column.filter_text().get()));
  // front() needs a text that is not empty; X_PRINTTITLE passes over columns with a blank filter
  // before it calls this. Heading "Oras" with "Cluj" gives "Oras=Cluj", heading "Suma" with ">100"
  // gives "Suma>100".
  const bool compares = kComparisons.find(text.front()) != std::string_view::npos;
  return std::string(xb::trim(column.heading().get())) + (compares ? "" : "=") + text;
}

/// The densest character density a printer type offers, in thousandths.
int densest(xb::DbfArea& printer) {
  // Searched from the end, so the first hit is the densest as long as kCharDensities runs from
  // loose to dense. A density counts as offered when its field is not blank: 12 characters per
  // inch looks at S12CPI. A printer with no such field filled gets the first entry.
  for (auto density = std::rbegin(kCharDensities); density != std::rend(kCharDensities); ++density) {
    const std::string field = "S" + std::to_string(density->cpi) + "CPI";
    if (!std::string(xb::trim(field_value(printer, field).text_or_empty())).empty()) return density->per_mille;
  }
  return kCharDensities[0].per_mille;
}

bool offered(xb::DbfArea& table) {
  // The mark may stand anywhere in the field, but only as a capital letter.
  return field_value(table, kUsed).text_or_empty().find(kOffered) != std::string::npos;
}

/// Visits the rows of a table that its filter lets through.
template <class F>
void each_row(std::string_view alias, F visit) {
  // A table that is not open, or is not a DBF table, is passed over silently, and the caller's
  // starting value stands.
  xb::WorkArea* area = tables().find_alias(alias);
  auto* table = area ? dynamic_cast<xb::DbfArea*>(area) : nullptr;
  if (!table) return;
  const xb::SelectedArea selected(table->number());
  for (table->go_top(); !table->eof(); table->skip(1))
    if (!table->deleted() && offered(*table)) visit(*table);
}

}  // namespace

bool X_LIST(Value job, Value dialog, Value body, Value file_window) {
  return run_listing(job, std::move(dialog), body, file_window, true);
}

bool X_HFLIST(Value job, Value dialog, Value body, Value file_window) {
  return run_listing(job, std::move(dialog), body, file_window, false);
}

bool X_SELLIST(Value columns, Value groups, Value body, Value margin_odd, Value margin_even) {
  return run_selection(columns, groups, body, margin_odd, margin_even, true);
}

bool X_HFSELLIST(Value columns, Value groups, Value body, Value margin_odd, Value margin_even) {
  return run_selection(columns, groups, body, margin_odd, margin_even, false);
}

Value X_CHEADER(int width) {
  const std::string name = trimmed(X_SOCDATA({}));
  if (!xb::rt().state<ListingState>().address) return Value::array({Value(name)});
  std::string address = trimmed(X_SOCDATA({std::string(kLocality)}));
  if (const std::string fiscal = trimmed(X_SOCDATA({std::string(kFiscalCode)})); !fiscal.empty())
    address += (address.empty() ? "" : ", ") + std::string(kFiscalPrefix) + fiscal;
  // With a name of 20 characters and an address of 30, the single line needs 20 + 30 + 31 = 81
  // columns: a width of 80 gives two lines, 81 gives one.
  if (width < static_cast<int>(name.size() + address.size()) + kHeaderRoom)
    return Value::array({Value(name), Value(address)});
  return Value::array({Value(name + (!name.empty() && !address.empty() ? ", " : "") + address)});
}

bool X_LHEADERI(Value on) {
  bool& address = xb::rt().state<ListingState>().address;
  // Copied before the switch changes, so a caller can set it for one list and hand the returned
  // value back afterwards. An argument that is not logical only asks.
  const bool previous = address;
  if (on.is_logical()) address = on.logical();
  return previous;
}

void X_PRINTTITLE(Value job_value, Value window_value) {
  const std::optional<Window> w = window_of(window_value);
  if (!job_value.is_array() || !w) return;
  const FileWindow fw(*w);
  std::string joined;
  for (std::size_t i = 1; i <= fw.column_count(); ++i) {
    const FColumn column = fw.column(i);
    if (xb::trim(column.filter_text().get()).empty()) continue;
    if (!joined.empty()) joined += kFilterJoin;
    joined += filter_part(column);
  }
  // Without a column filter the list is no selection, and the job keeps its code, name and titles.
  if (joined.empty()) return;
  const PrintJob job(job_value.array_ptr());
  const std::string code = job.code().get();
  job.code() =
      std::string(xb::trim(code.substr(0, std::min(code.size(), kSelectedCodeStart)))) + std::string(kSelectedCode);
  job.name() = std::string(kSelected) + X_FIRSTLOWER({job.name().get()});
  Value& titles = job.titles().raw();
  if (!titles.is_array()) return;
  for (Value& title : titles.items()) {
    // Only the first NIL title is filled. Titles given by the caller with no NIL among them stay
    // as they are, although code and name are already marked.
    if (!title.is_nil()) continue;
    title = text_block(std::string(kSelection) + joined);
    break;
  }
}

// The default page callback passes the job, but the fields are redrawn without it.
void X_PRINTMONIT(Value) { redisplay_page_fields(); }

bool X_VIEWFORMAT() {
  DescriptorTable descriptors;
  const std::optional<int> lists = descriptor_number("LST");
  const std::string folder = lists && descriptors.contains(*lists) ? descriptors[*lists].folder().get() : std::string();
  const std::string file = Q_ADDPATH({std::string(kFormatHelp)}, {folder}, {});
  if (Q_FDEXIST(Value(file)) != existence::File) {
    Q_MESERR({std::string(kFileMissing) + file}, std::nullopt);
    return true;
  }
  // Old text files may end in one or more Ctrl-Z characters as an end mark; the loop strips them
  // so that they do not show in the window.
  std::string text = Q_MEMOREAD({file});
  while (!text.empty() && text.back() == kEndOfFile) text.pop_back();
  const Value options = Value::array(
      {Value(std::string(1, memo_mode::View)), Value(kFormatTab), Value(false), Value(false), Value(), Value()});
  Window memo(Q_NEWMEMO(std::string(), Value(Q_WTOP(kFormatRows)), Value(Q_WLEFT(kFormatColumns)),
                        Value(Q_WBOTTOM(kFormatRows)), Value(Q_WRIGHT(kFormatColumns)), Value(), Value(kFormatPalette),
                        Value::array({Value(text)}), options));
  Q_SETEXITKEY(memo, new_key(key::Enter, kTerminate, returns(true)));
  Q_POPUPWINDOW(memo, std::nullopt);
  return true;
}

int X_MAXWIDTH() {
  const xb::SelectedArea selected(tables().selected());
  Value state;
  if (!open_printer_tables(state)) return 0;
  // Starts at the first density, so the paper pass has a usable value even when no printer type is
  // offered.
  int density = kCharDensities[0].per_mille;
  each_row(kPrinterTypes, [&density](xb::DbfArea& printer) { density = std::max(density, densest(printer)); });
  int widest = 0;
  // This pass has to follow the printer pass: density is captured by value, so the block takes the
  // maximum found by then. A width that is not a number counts as 0 columns.
  each_row(kPaperTypes, [&widest, density](xb::DbfArea& paper) {
    const Value width = field_value(paper, kPaperWidth);
    const int columns = width.is_number() ? static_cast<int>(width.num()) : 0;
    widest = std::max(widest, available_width(columns, {0, density}));
  });
  close_printer_tables(state);
  return widest;
}

void register_window_listing(xb::FunctionTable& table) {
  // The binder hands over NIL for a missing Value argument, so scripts may leave out trailing
  // arguments of X_LIST. The int of X_CHEADER is required, and leaving it out is an argument
  // error.
  table.add<X_LIST>("X_LIST");
  table.add<X_HFLIST>("X_HFLIST");
  table.add<X_SELLIST>("X_SELLIST");
  table.add<X_HFSELLIST>("X_HFSELLIST");
  table.add<X_CHEADER>("X_CHEADER");
  table.add<X_LHEADERI>("X_LHEADERI");
  table.add<X_PRINTTITLE>("X_PRINTTITLE");
  table.add<X_PRINTMONIT>("X_PRINTMONIT");
  table.add<X_VIEWFORMAT>("X_VIEWFORMAT");
  table.add<X_MAXWIDTH>("X_MAXWIDTH");
}

XB_MODULE(register_window_listing);

}  // namespace qkit
