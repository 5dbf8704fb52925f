/*
 * Builds a print job, opens its target and closes it again. Q_NEWPRINT fills the job array from
 * its arguments, with defaults where they do not fit; Q_BEGPRINT lays out the columns, puts the
 * current printer settings aside in the shared PrintEngine and opens the list file or the device.
 * The caller prints between that call and Q_ENDPRINT, which closes the target, completes the
 * stored list or the spool file and gives the settings back. When Q_BEGPRINT returns false it has
 * already given them back, so no Q_ENDPRINT follows. The engine has room for one job: a second
 * Q_BEGPRINT before Q_ENDPRINT would overwrite what the first put aside.
 */
#include "print/print_job.hpp"

#include <algorithm>

#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/named_calls.hpp"
#include "base/paths.hpp"
#include "print/print_device.hpp"
#include "print/print_engine.hpp"
#include "print/print_output.hpp"
#include "runtime/library/dates.hpp"
#include "runtime/library/screen.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::size_t kListCodeLength = 8;
constexpr std::string_view kListCodeSpecials = "$%'_@{}!#()&";
constexpr std::string_view kListExtension = ".LST";
// Held without a dot, unlike kListExtension, because it is compared with what Q_FILEEXT returns.
constexpr std::string_view kWritingExtension = "~~~";
constexpr std::string_view kNullDevice = "NUL";
constexpr std::string_view kPortDevice = "PRN";
constexpr std::string_view kWaitMessage = "Asteptati !";
constexpr std::string_view kRenameFailed = "Fisierul nu poate fi redenumit: ";
constexpr std::string_view kEmptyTime = "  :  ";
constexpr std::size_t kTimeLength = 5;  // "hh:mm"
constexpr int kDefaultMargin = 10;
constexpr int kDefaultCharDensity = 10;
constexpr int kDefaultLineDensity = 6;
constexpr int kFirstFont = 1;
constexpr std::size_t kTypeCodeLength = 10;
// A directory entry: {name, size, date, time, attributes}.
constexpr std::size_t kEntryDate = 2;
constexpr std::size_t kEntryTime = 3;

bool is_block(const xb::Value& v) { return v.is_block(); }

// A negative number falls back like a missing one, but 0 is kept and a fraction is cut off.
int number_or(const xb::Value& v, int fallback) {
  return v.is_number() && v.num() >= 0 ? static_cast<int>(v.num()) : fallback;
}

xb::Value texts(std::vector<xb::Value> items) { return xb::Value::array(std::move(items)); }

/// Width of a heading: its length, or its longest line's.
int heading_width(const xb::Value& heading) {
  if (heading.is_text()) return static_cast<int>(heading.text().size());
  int width = 0;
  if (heading.is_array())
    for (const xb::Value& line : heading.items())
      if (line.is_text()) width = std::max(width, static_cast<int>(line.text().size()));
  return width;
}

/// Lays the columns out from `origin`; gives the sum of their widths.
int lay_out_columns(const PrintJob& job, int origin) {
  const xb::List<ReportColumn> columns = job.columns();
  int offset = 0;
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    ReportColumn column = columns[i];
    column.width() = heading_width(column.heading());
    // Columns stand side by side with no gap, so spacing must be part of the headings. With origin
    // 10 and widths 8 and 12 they start at 10 and 18, and the result is 20, without the origin.
    column.print_column() = origin + offset;
    offset += column.width();
  }
  return offset;
}

// A column whose value is an array takes one line for each element, and the tallest column
// decides: a plain column beside one with three elements gives 3. The result is at least 1, even
// without columns.
int lines_per_record(const PrintJob& job) {
  const xb::List<ReportColumn> columns = job.columns();
  std::size_t lines = 1;
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const xb::Value value = columns[i].value_block();
    if (value.is_array()) lines = std::max(lines, value.items().size());
  }
  return static_cast<int>(lines);
}

// Date and time are read one after the other, so midnight may fall between them. If the date is
// read just before midnight and the time as 00:00, the day no longer matches and both are read
// again.
void stamp_date_and_time(PrintJob& job) {
  do {
    job.date() = xb::rt().clock().today();
    job.time() = xb::TIME().substr(0, kTimeLength);
  } while (xb::rt().clock().today() != job.date().get());
}

/// The catalogue row of a stored list, when the list catalogue is in the program.
void catalogue(const PrintJob& job) { call_if_registered("INLIST", {job.value()}); }

void reset_counters(PrintJob& job) {
  job.column_cursor() = 0;
  job.page() = 0;
  job.group_level() = 0;
}

/// Keys pressed while printing are dropped.
void drop_waiting_keys() {
  // INKEY without arguments does not wait; it returns 0 once the key buffer is empty, which ends
  // the loop.
  while (xb::INKEY(std::nullopt, std::nullopt) != 0) {
  }
}

void put_aside(PrintEngine& engine) {
  engine.saved_switch = xb::printer().switched_on();
  engine.saved_file = xb::printer().file();
  engine.saved_to_printer = xb::device().to_printer();
}

// Undoes put_aside, both when a job ends and when its target did not open. The printer file is
// reopened only if it had a name other than PRN. The saved bottom line is released after its
// restore, so it cannot be put back a second time.
void give_back(PrintEngine& engine) {
  xb::printer().switch_on(engine.saved_switch);
  if (!engine.saved_file.empty() && !xb::iequals(engine.saved_file, kPortDevice))
    xb::printer().open(engine.saved_file, true);
  xb::device().set_to_printer(engine.saved_to_printer);
  if (engine.saved_bottom_line) engine.saved_bottom_line->restore();
  engine.saved_bottom_line.reset();
  drop_waiting_keys();
}

/// Opens the job's target; false when the job cannot begin.
bool open_target(PrintJob& job) {
  if (job.to_disk()) {
    if (!direct_printer_to(list_file_name(job))) return false;
    // This first row is written with the page count still 0; Q_ENDPRINT catalogues the list again
    // once the pages are known.
    catalogue(job);
    return true;
  }
  // A job meant for neither disk nor printer is refused here, before any device is touched.
  if (!job.to_printer()) return false;
  PrintEngine& engine = print_engine();
  if (!Q_PRINTTEST(xb::Value())) {
    // Clears whatever status the failed attempt left, so that Q_PRNSTATUS reports Normal after the
    // refusal.
    engine.status = PrintStatus::Normal;
    return false;
  }
  const std::string name = writing_device();
  if (!spool_target_exists(name) || !direct_printer_to(name)) {
    engine.status = PrintStatus::Normal;
    return false;
  }
  return true;
}

/// Gives the spool file written under ".~~~" its final name.
void rename_spool_file(const std::string& written) {
  const std::string final_name = final_device();
  if (!xb::iequals(Q_FILEEXT(xb::Value(written)), kWritingExtension)) return;
  if (!Q_FILEEX(xb::TextOrEmpty{written}) || xb::iequals(written, final_name)) return;
  // An older file under the final name is erased first, to leave the name free for the rename.
  if (Q_FILEEX(xb::TextOrEmpty{final_name})) xb::call_function("FERASE", {xb::Value(final_name)});
  const xb::Value renamed = xb::call_function("FRENAME", {xb::Value(written), xb::Value(final_name)});
  if (!renamed.is_number() || renamed.num() != 0)
    call_if_registered("Q_MESERR", {xb::Value(std::string(kRenameFailed) + written)});
}

/// The list file's own date and time, from the directory.
void stamp_from_directory(PrintJob& job) {
  const xb::Value entries = Q_DIRECTORY(xb::TextOrEmpty{list_file_name(job)}, {});
  // Without a usable entry the job keeps the date and time stamped when it was opened.
  if (!entries.is_array() || entries.items().empty()) return;
  const xb::Value& entry = entries.items().front();
  // The index counts from 0, so an entry needs at least four elements to hold a time.
  if (!entry.is_array() || entry.items().size() <= kEntryTime) return;
  if (entry.items()[kEntryDate].is_date()) job.date() = entry.items()[kEntryDate].date();
  if (entry.items()[kEntryTime].is_text()) job.time() = entry.items()[kEntryTime].text().substr(0, kTimeLength);
}

/// Runs a step of the closing that may meet a printer error; a job given up goes on closing.
template <class F>
void closing_step(F step) {
  try {
    step();
  } catch (const xb::Break&) {
    print_engine().status = PrintStatus::Abandoned;
  }
}

}  // namespace

// Characters outside ASCII letters, digits and kListCodeSpecials become underscores, among them
// dots, colons and path separators: "..\A B" gives "___A_B". Case and length are left alone;
// Q_NEWPRINT sees to those. An empty code stays empty.
std::string list_code_filter(std::string_view code) {
  std::string filtered(xb::trim(code));
  for (char& c : filtered) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter && kListCodeSpecials.find(c) == std::string_view::npos) c = '_';
  }
  return filtered;
}

PrintEngine& print_engine() { return xb::rt().state<PrintEngine>(); }

std::optional<PrintJob> open_job() {
  const xb::ArrayPtr& job = print_engine().open_job;
  if (!job) return std::nullopt;
  return PrintJob(job);
}

void break_out_of_job() { throw xb::Break{}; }

std::string lists_folder() {
  DescriptorTable descriptors;
  const std::optional<int> lists = descriptor_number("LST");
  // With an empty folder the list's file name has no folder part.
  return lists && descriptors.contains(*lists) ? descriptors[*lists].folder().get() : std::string();
}

std::string stored_list_file(std::string_view code) {
  return lists_folder() + list_code_filter(code) + std::string(kListExtension);
}

std::string list_file_name(const PrintJob& job) { return stored_list_file(job.code().get()); }

// Asks again after each failed open for as long as the answer is Retry. Any other answer, or a
// Break raised by the error handler, comes back as false, so callers need no guard of their own.
bool direct_printer_to(const std::string& name) {
  try {
    while (true) {
      const int error = xb::printer().open(name);
      if (error == 0) return true;
      xb::ErrorInfo info = xb::ErrorInfo::file(xb::ErrorCode::Print, "SET PRINTER", name, error);
      info.can_retry = true;
      info.can_default = true;
      if (xb::raise_recoverable(info).kind != xb::Recovery::Retry) return false;
    }
  } catch (const xb::Break&) {
    return false;
  }
}

xb::Value Q_NEWPRINT(xb::Value destination, xb::Value code, xb::Value name, xb::Value page_title, xb::Value titles,
                     xb::Value page_callback, xb::Value columns, xb::Value groups, xb::Value page_length,
                     xb::Value top_row, xb::Value bottom_reserve, xb::Value margin_odd, xb::Value margin_even,
                     xb::Value eject_mode, xb::Value skip, xb::Value while_block, xb::Value before, xb::Value after) {
  PrintJob job;
  job.destination() = destination.text_or_empty();
  const std::string raw_code = code.is_text() ? xb::ascii_upper(code.text()) : std::string();
  // Cut to eight characters before filtering: "salesreport" becomes "SALESREP".
  job.code() = list_code_filter(raw_code.substr(0, std::min(raw_code.size(), kListCodeLength)));
  job.name() = name.text_or_empty();
  job.date() = xb::Date();
  job.time() = std::string(kEmptyTime);
  job.page_title() = page_title;
  job.titles() = titles;
  job.page_callback() = is_block(page_callback) ? page_callback : xb::Value();
  job.columns().raw() = columns.is_array() ? columns : xb::Value::array();
  job.groups().raw() = groups.is_array() ? groups : xb::Value::array();
  job.page_length() = number_or(page_length, 0);
  job.top_row() = number_or(top_row, 0);
  job.bottom_reserve() = xb::Value(number_or(bottom_reserve, 1));
  // Unlike the lengths above, a margin may be negative; only a value that is not a number gets the
  // default.
  job.margin_odd() = margin_odd.is_number() ? static_cast<int>(margin_odd.num()) : kDefaultMargin;
  job.margin_even() = margin_even.is_number() ? static_cast<int>(margin_even.num()) : kDefaultMargin;
  job.eject_mode() = eject_mode;
  job.skip_block() = is_block(skip) ? skip : xb::Value();
  // Without a condition the job runs to the end of the table. EOF is asked at each evaluation, not
  // once here.
  job.while_block() = is_block(while_block)
                          ? while_block
                          : xb::make_block([](xb::Args) { return xb::Value(!xb::call_function("EOF").logical()); });
  job.before_block() = is_block(before) ? before : xb::Value();
  job.after_block() = is_block(after) ? after : xb::Value();
  job.printer_type() = std::string(kTypeCodeLength, ' ');
  job.paper_type() = std::string(kTypeCodeLength, ' ');
  job.init_sequence() = std::string();
  job.conversion() = std::string();
  job.fonts() = texts({xb::Value(kFirstFont), "", "", "", ""}).array_ptr();
  job.line_density() = texts({xb::Value(kDefaultLineDensity), ""}).array_ptr();
  job.char_density() = texts({xb::Value(kDefaultCharDensity), ""}).array_ptr();
  job.bold() = texts({xb::Value(false), "", ""}).array_ptr();
  job.italic() = texts({xb::Value(false), "", ""}).array_ptr();
  job.underline() = texts({xb::Value(false), "", ""}).array_ptr();
  job.right_margin_odd() = 0;
  job.right_margin_even() = 0;
  job.column_cursor() = 0;
  job.page() = 0;
  job.first_page() = 0;
  job.last_page() = 0;
  job.group_level() = 0;
  job.array()->items[11] = xb::Value(0);  // slot 12 is reserved
  job.lines_per_record() = lines_per_record(job);
  // A first layout from the even margin; Q_PRINTWCB repeats it with the page's own offset when the
  // job opens.
  job.width() = lay_out_columns(job, job.margin_even());
  return job.value();
}

// Called again at opening because the columns or their headings may have changed since Q_NEWPRINT.
// A total of 0, from no columns or empty headings, leaves the width already in the job.
void Q_PRINTWCB(xb::ArrayPtr job_array) {
  PrintJob job(std::move(job_array));
  job.lines_per_record() = lines_per_record(job);
  const int width = lay_out_columns(job, Q_PGOFFSET(job.array()));
  if (width > 0) job.width() = width;
}

bool Q_BEGPRINT(xb::ArrayPtr job_array) {
  PrintJob job(std::move(job_array));
  PrintEngine& engine = print_engine();
  // Taken before the wait message is shown, so that give_back can restore what stood there.
  engine.saved_bottom_line = std::make_unique<SavedBottomLine>();
  call_if_registered("Q_MESHLP", {xb::Value(kWaitMessage)});
  std::vector<xb::Value> margin{xb::Value(), xb::Value(0)};
  // The print columns already include the page offset, so a SET MARGIN on top of it would shift
  // the lines twice.
  xb::SET(static_cast<int>(xb::SetNumber::Margin), margin);
  Q_PDEVICE(xb::Value("-"), xb::Value(), xb::Value());
  Q_PDEVICE(xb::Value(), xb::Value(), job.value());
  Q_STESCSECV(xb::Value(), xb::Value());
  engine.open_job = job.array();
  // The code may have been changed in the array since Q_NEWPRINT, and the list's file name is
  // built from it.
  job.code() = list_code_filter(job.code().get());
  reset_counters(job);
  const xb::Value reserve = job.bottom_reserve();
  // Q_NEWPRINT lets a reserve of 0 through; here it is raised to 1.
  if (!reserve.is_number() || reserve.num() < 1) job.bottom_reserve() = xb::Value(1);
  Q_PRINTWCB(job.array());
  stamp_date_and_time(job);
  // Must come before open_target, which replaces the printer file that is being remembered.
  put_aside(engine);
  if (!open_target(job)) {
    engine.open_job.reset();
    Q_PDEVICE(xb::Value("-"), xb::Value(), xb::Value());
    give_back(engine);
    return false;
  }
  xb::device().set_to_printer(true);
  engine.status = PrintStatus::Normal;
  try {
    // A first page of 0, the default, counts as starting at the beginning. For a later first page
    // the start sequence is not sent here.
    if (job.first_page() <= 1) {
      Q_PDEVOUT(xb::Value(Q_PRINISEQ(job.array())), xb::Value(), xb::Value(true));
      // Control sequences advance the row and column counters without printing anything, so the
      // counters are set back to the top left.
      xb::SETPRC(0, 0);
    }
    if (job.page_callback().get().is_block()) xb::eval_block(job.page_callback(), {job.value()});
  } catch (const xb::Break&) {
    // The printer was given up before the caller's work began: the job does not open.
    Q_ENDPRINT(job.array());
    return false;
  }
  return true;
}

void Q_ENDPRINT(xb::ArrayPtr job_array) {
  PrintJob job(std::move(job_array));
  PrintEngine& engine = print_engine();
  engine.open_job.reset();
  if (job.to_disk()) {
    xb::SETPRC(0, 0);
  } else if (engine.status == PrintStatus::Normal) {
    closing_step([&] { Q_EJECT(job.array()); });
  }
  // Read before the close, while the file is still the printer's, because the rename needs its
  // name.
  const std::string written = xb::printer().file();
  closing_step([] {
    // A close that fails counts as a printer error too, so the output is not treated as complete.
    if (!xb::printer().close()) print_engine().status = PrintStatus::Abandoned;
  });
  // A list given up after a printer error is not passed off as complete: its catalogue row
  // keeps no pages and a spool file keeps its writing name.
  const bool abandoned = engine.status == PrintStatus::Abandoned;
  engine.status = PrintStatus::Normal;
  if (!abandoned) {
    if (job.to_disk()) {
      // The directory is read only after the close, and the catalogue row written after it carries
      // the file's own date and time.
      stamp_from_directory(job);
      catalogue(job);
    } else {
      rename_spool_file(written);
    }
  }
  // Has to follow catalogue, which needs the page count. Clearing the counters and the page range
  // lets the same job array be printed again from the start.
  reset_counters(job);
  job.first_page() = 0;
  job.last_page() = 0;
  Q_PDEVICE(xb::Value("-"), xb::Value(), xb::Value());
  give_back(engine);
}

// Returns the status from before the call, so one call can both read and set it: Q_PRNSTATUS(1) on
// a normal job returns 0 and leaves RangeDone. An argument that is not a number only reads.
int Q_PRNSTATUS(xb::Value status) {
  PrintEngine& engine = print_engine();
  const int previous = static_cast<int>(engine.status);
  if (status.is_number()) engine.status = static_cast<PrintStatus>(static_cast<int>(status.num()));
  return previous;
}

std::string Q_NULPRN() { return std::string(kNullDevice); }

void register_print_job(xb::FunctionTable& table) {
  table.add<Q_NEWPRINT>("Q_NEWPRINT");
  table.add<Q_BEGPRINT>("Q_BEGPRINT");
  table.add<Q_ENDPRINT>("Q_ENDPRINT");
  table.add<Q_PRNSTATUS>("Q_PRNSTATUS");
  table.add<Q_NULPRN>("Q_NULPRN");
  table.add<Q_PRINTWCB>("Q_PRINTWCB");
}

XB_MODULE(register_print_job);

}  // namespace qkit
