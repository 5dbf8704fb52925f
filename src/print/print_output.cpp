/*
 * Turns texts into printer bytes and breaks a report into pages. Q_NEWPG decides whether the next
 * lines still fit; if not, it ejects, counts the page, sets the margin and prints header, titles
 * and headings, whose texts pass through Q_PDEVOUT, where marked_up replaces the markup before the
 * device write. The helpers share the job record (page number, attribute states, print columns),
 * the engine's status and section switches, and the runtime's row and column counters. Sequences
 * that print nothing still advance those counters, so code that sends one here puts the counters
 * back afterwards.
 */
#include "print/print_output.hpp"

#include <array>

#include "base/named_calls.hpp"
#include "base/safe_text.hpp"
#include "print/print_device.hpp"
#include "print/print_engine.hpp"
#include "print/print_job.hpp"
#include "runtime/library/dates.hpp"
#include "runtime/library/numbers.hpp"
#include "runtime/library/screen.hpp"
#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr char kBold = 15;
constexpr char kItalic = 14;
constexpr char kUnderline = 17;
constexpr char kFont = 21;
constexpr unsigned char kFirstConverted = 128;
constexpr int kFontCount = 4;
constexpr std::string_view kInterrupted = "Listare intrerupta !";
constexpr int kInterruptedSeconds = 1;
constexpr int kPageNumberWidth = 3;
constexpr std::string_view kAllHeaderParts = "CDP";
// No name is the start of another, so section_of finds the same section whatever the order of this
// list.
constexpr std::array<std::string_view, 5> kSections = {"titl", "capt", "grtitl", "grval", "sfgr"};
constexpr std::string_view kStartStep = "_inc";
constexpr std::string_view kEndStep = "_sf";

/// The private flag that tells the error handler a printer error arose inside the write.
constexpr std::string_view kInsideWrite = "Q_XDEVOUTIND";

// Positions count from 1, as in scripts, so 0 must not be passed. A null or too short array gives
// an empty text, and a printer type without a sequence then prints nothing for it.
std::string element_text(const xb::ArrayPtr& array, std::size_t position) {
  if (!array || array->items.size() < position) return {};
  const xb::Value& v = array->items[position - 1];
  return v.text_or_empty();
}

/// Flips the attribute's state and gives the sequence for the new state.
std::string toggled(const xb::ArrayPtr& attribute) {
  // The array is {state, on, off}: with state .F. the call stores .T. and returns element 2, and
  // the next call stores .F. and returns element 3. A state that is not logical counts as off. The
  // state flips even when the sequence is absent.
  if (!attribute || attribute->items.empty()) return {};
  xb::Value& state = attribute->items.front();
  const bool on = state.is_logical() && state.logical();
  state = xb::Value(!on);
  return element_text(attribute, on ? 3 : 2);
}

int selected_font(const PrintJob& job) {
  const xb::ArrayPtr fonts = job.fonts();
  // Without a usable font number the job prints in font 1.
  if (!fonts || fonts->items.empty() || !fonts->items.front().is_number()) return 1;
  return static_cast<int>(fonts->items.front().num());
}

// Element 1 holds the selected number, so the sequences start one further on: font 2 is element 3.
std::string font_sequence(const PrintJob& job, int font) { return element_text(job.fonts(), 1 + font); }

void write_output(const xb::Value& output, const xb::Value& picture) {
  if (picture.is_text())
    xb::DEVOUTPICT(output, xb::TextOrEmpty{picture.text()}, std::nullopt);
  else
    xb::DEVOUT(output, std::nullopt);
}

// Read from the engine at the time of the call, because the status can change while a write is
// under way.
bool job_abandoned() { return print_engine().status == PrintStatus::Abandoned; }

/// Moves to the next row at the page's left margin.
void next_row(const PrintJob& job) { xb::DEVPOS(xb::PROW() + 1, Q_PGOFFSET(job.array())); }

// Picture and raw flag stay NIL, so markup inside the text is converted.
void write_text(const std::string& text) { Q_PDEVOUT(xb::Value(text), {}, {}); }

void stop_on_escape() {
  // A registered Q_INKEY takes precedence over the runtime's own key read. Keys other than Esc are
  // read here too, and are then dropped.
  const std::optional<xb::Value> key = call_if_registered("Q_INKEY");
  const xb::Value pressed = key ? *key : xb::Value(xb::INKEY(std::nullopt, std::nullopt));
  if (!pressed.is_number() || pressed.num() != xb::key::Esc) return;
  // The notice goes two rows below the current one, so that it does not overprint the line in
  // progress. It must be written before the job is broken off.
  xb::DEVPOS(xb::PROW() + 2, 0);
  write_text(std::string(kInterrupted));
  call_if_registered("Q_MESWAR", {xb::Value(kInterrupted), xb::Value(kInterruptedSeconds)});
  break_out_of_job();
}

// A text names the parts itself, .F. asks for no header, and anything else, NIL included, gives
// the full set.
std::string header_parts(const xb::Value& header) {
  if (header.is_text()) return header.text();
  if (header.is_logical() && !header.logical()) return {};
  return std::string(kAllHeaderParts);
}

// The parts come out in the fixed order code, date, page, whatever the order of the letters. "PC"
// on page 7 of list A1 gives "A1 Pag.  7", the number being padded to three places.
std::string header_text(const PrintJob& job, std::string_view parts) {
  std::string text;
  if (parts.find('C') != std::string_view::npos) text += std::string(xb::trim(job.code().get())) + " ";
  if (parts.find('D') != std::string_view::npos) text += xb::DTOC(job.date()) + " ";
  if (parts.find('P') != std::string_view::npos)
    text += "Pag." +
            xb::STR(xb::Number{static_cast<double>(job.page()), kPageNumberWidth, 0}, kPageNumberWidth, std::nullopt);
  // Code and date each leave a blank behind them, which would otherwise end the text when no page
  // number follows.
  return std::string(xb::trim_right(text));
}

void write_page_header(const PrintJob& job, std::string_view parts) {
  const std::string right = header_text(job, parts);
  const xb::Value title = job.page_title();
  if (!title.is_array()) {
    write_text(Q_PADM(xb::TextOrEmpty{title.text_or_empty()}, xb::TextOrEmpty{right}, job.width()));
    return;
  }
  // The first title line shares its row with the code, date and page; further lines get rows of
  // their own. An empty array still prints those parts, beside an empty title.
  const std::vector<xb::Value>& lines = title.items();
  const std::string first = lines.empty() ? std::string() : lines.front().text_or_empty();
  write_text(Q_PADM(xb::TextOrEmpty{first}, xb::TextOrEmpty{right}, job.width()));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    next_row(job);
    write_text(Q_PADR(lines[i], job.width(), {}, std::nullopt));
  }
}

void write_title(const PrintJob& job, const xb::Value& block) {
  next_row(job);
  // The start and end steps must stay paired around the text: both send the same bold toggle, so a
  // lone one would leave bold on for what follows.
  Q_ESCSECV(job.value(), xb::TextOrEmpty{"titl_inc"});
  write_text(Q_PADC(xb::eval_block(block), job.width(), {}));
  Q_ESCSECV(job.value(), xb::TextOrEmpty{"titl_sf"});
}

void write_report_titles(const PrintJob& job) {
  const xb::Value titles = job.titles();
  if (titles.is_block()) write_title(job, titles);
  if (titles.is_array())
    for (const xb::Value& block : titles.items())
      if (block.is_block()) write_title(job, block);
}

std::string heading_line(const xb::Value& heading, std::size_t line) {
  if (heading.is_text()) return line == 0 ? heading.text() : std::string();
  if (heading.is_array() && line < heading.items().size() && heading.items()[line].is_text())
    return heading.items()[line].text();
  return {};
}

void write_headings(const PrintJob& job) {
  const xb::List<ReportColumn> columns = job.columns();
  if (columns.empty()) return;
  const xb::Value first = columns[1].heading();
  // The first column alone sets the number of heading rows: if it has two lines, the third line of
  // another column is not printed. An empty array there gives no heading rows.
  const std::size_t rows = first.is_array() ? first.items().size() : 1;
  for (std::size_t line = 0; line < rows; ++line) {
    next_row(job);
    Q_ESCSECV(job.value(), xb::TextOrEmpty{"capt_inc"});
    for (std::size_t i = 1; i <= columns.size(); ++i) {
      const ReportColumn column = columns[i];
      xb::DEVPOS(xb::PROW(), column.print_column());
      write_text(Q_PADC(xb::Value(heading_line(column.heading(), line)), column.width(), {}));
    }
    Q_ESCSECV(job.value(), xb::TextOrEmpty{"capt_sf"});
  }
}

void shift_columns(const PrintJob& job) {
  // Print columns already include the margin of the previous page, so only the difference is
  // added. With margins 5 odd and 9 even, a column at 15 moves to 19 on page 2 and back to 15 on
  // page 3. This holds only when it runs once for each increase of the page number by one.
  const int shift = job.page() % 2 == 0 ? job.margin_even() - job.margin_odd() : job.margin_odd() - job.margin_even();
  const xb::List<ReportColumn> columns = job.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) columns[i].print_column() = columns[i].print_column() + shift;
}

/// The eject mode for the current page: an array gives one element a page, in turn.
xb::Value page_eject_mode(const PrintJob& job) {
  xb::Value mode = job.eject_mode();
  if (!mode.is_array() || mode.items().empty()) return mode;
  const std::vector<xb::Value>& modes = mode.items();
  // With two modes page 1 gives remainder 1 and takes the first, page 2 gives 0 and takes the
  // last, page 3 the first again. Page 0 also takes the last.
  const std::size_t at = static_cast<std::size_t>(std::max(job.page().get(), 0)) % modes.size();
  return at == 0 ? modes.back() : modes[at - 1];
}

std::optional<std::string> section_of(std::string_view argument) {
  for (std::string_view section : kSections)
    if (argument.substr(0, section.size()) == section) return std::string(section);
  return std::nullopt;
}

}  // namespace

void reopen_target(const PrintJob& job) {
  // The printer output goes back to the list file or the device; when that cannot be opened, the
  // job breaks off.
  if (!direct_printer_to(job.to_disk() ? list_file_name(job) : writing_device())) break_out_of_job();
}

// Has a side effect: bold, italic and underline flip their state in the job, so converting the
// same text twice can give different bytes.
std::string marked_up(const PrintJob& job, std::string_view text) {
  const std::string conversion = job.conversion();
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto code = static_cast<unsigned char>(c);
    if (c == kBold) {
      out += toggled(job.bold());
    } else if (c == kItalic) {
      out += toggled(job.italic());
    } else if (c == kUnderline) {
      out += toggled(job.underline());
    } else if (c == kFont) {
      // Only a digit from 1 to 4 is swallowed; another character after the mark is printed as
      // usual. The job's selected font is not changed, so a later mark without a number returns to
      // it.
      const bool numbered = i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '0' + kFontCount;
      out += font_sequence(job, numbered ? text[i + 1] - '0' : selected_font(job));
      if (numbered) ++i;
    } else if (code >= kFirstConverted && static_cast<std::size_t>(code - kFirstConverted) < conversion.size()) {
      // Code 200 takes byte 72 of the table. A code past the end of a shorter table is printed
      // unchanged.
      out += conversion[code - kFirstConverted];
    } else {
      out += c;
    }
  }
  return out;
}

void Q_PDEVOUT(xb::Value value, xb::Value picture, xb::Value raw) {
  xb::PrivateFrame frame(xb::rt().variables);
  xb::rt().variables.declare_private(kInsideWrite, xb::Value(true));
  const bool convert = !(raw.is_logical() && raw.logical()) && value.is_text();
  const std::optional<PrintJob> job = open_job();
  // Converted once, before the retry loop: a second conversion would flip the attributes again and
  // send the wrong sequences. Without an open job the text goes out as it is.
  const xb::Value output = convert && job ? xb::Value(marked_up(*job, value.text())) : value;
  bool written = false;
  while (!written) {
    // Tested before the first attempt too, so a later text of an abandoned job is not sent to the
    // device.
    if (job_abandoned()) break_out_of_job();
    try {
      write_output(output, picture);
      written = true;
    } catch (const xb::Break&) {
      // The error handler breaks in here after " Reluare ": the whole text is written again.
      if (job_abandoned()) throw;
    }
  }
}

bool Q_NEWPG(xb::Value job_value, xb::Value lines, xb::Value titles, xb::Value header) {
  if (!job_value.is_array()) return false;
  PrintJob job(job_value.array_ptr());
  stop_on_escape();
  const std::string parts = header_parts(header);
  if (job.first_page() > job.page() && !xb::iequals(xb::printer().file(), Q_NULPRN()) && !direct_printer_to(Q_NULPRN()))
    break_out_of_job();
  // Called even when no new page results, and before the reserve and page length are read, so what
  // it changes in them counts for this test.
  if (job.page_callback().get().is_block()) xb::eval_block(job.page_callback(), {job.value()});
  const int reserve =
      std::max(1, static_cast<int>(job.bottom_reserve().get().is_number() ? job.bottom_reserve().get().num() : 1));
  // With page length 66, reserve 1 and row 60, 66 - 1 - 1 - 60 leaves 4: four lines stay on the
  // page, five begin a new one.
  if (lines.is_number() && job.page_length() - reserve - 1 - xb::PROW() >= lines.num()) return false;
  if (job.last_page() > 0 && job.page() + 1 > job.last_page()) break_out_of_job();
  // At row 0 nothing has been printed on the sheet, so an eject would waste a page.
  if (xb::PROW() != 0) {
    xb::DEVPOS(xb::PROW() + 1, 0);
    // Must come before the page number rises, since the eject mode is chosen for the page that
    // ends.
    Q_EJECT(job.array());
  }
  job.page() = job.page() + 1;
  if (job.first_page() > 1 && job.page() == job.first_page()) {
    reopen_target(job);
    // Sent raw because printer sequences may contain bytes such as chr(15), which would be read as
    // markup. The counters then return to 0, as the sequence takes up no place on the paper.
    Q_PDEVOUT(xb::Value(Q_PRINISEQ(job.array())), {}, xb::Value(true));
    xb::SETPRC(0, 0);
  }
  xb::DEVPOS(job.top_row(), Q_PGOFFSET(job.array()));
  shift_columns(job);
  if (!parts.empty()) write_page_header(job, parts);
  if (titles.is_logical() && titles.logical()) write_report_titles(job);
  write_headings(job);
  return true;
}

void Q_EJECT(xb::ArrayPtr job_array) {
  const PrintJob job(std::move(job_array));
  const xb::Value mode = page_eject_mode(job);
  // With a list of modes and no job open any more, .F. ends in a real eject instead of a move to
  // the page length.
  const bool closing_sheet = job.eject_mode().get().is_array() && !open_job();
  if (mode.is_number()) {
    // A number is a count of rows to move down, for paper without a form feed. Resetting the
    // counters makes that place row 0 of the next page.
    xb::DEVPOS(xb::PROW() + static_cast<int>(mode.num()), 0);
    xb::SETPRC(0, 0);
  } else if (mode.is_logical() && !mode.logical() && !closing_sheet) {
    xb::DEVPOS(job.page_length(), 0);
    xb::SETPRC(0, 0);
  } else {
    xb::EJECT();
  }
}

int Q_PGOFFSET(xb::ArrayPtr job_array) {
  const PrintJob job(std::move(job_array));
  return job.page() % 2 == 0 ? job.margin_even() : job.margin_odd();
}

std::string Q_PRINISEQ(xb::ArrayPtr job_array) {
  const PrintJob job(std::move(job_array));
  // The initial sequence comes first, then font, line density and character density, so that the
  // later settings act on top of it.
  return job.init_sequence().get() + font_sequence(job, selected_font(job)) + element_text(job.line_density(), 2) +
         element_text(job.char_density(), 2);
}

void Q_STESCSECV(xb::Value section, xb::Value flag) {
  auto& sections = print_engine().sections;
  // A section that is not a text switches all sections on, whatever the flag.
  if (!section.is_text()) {
    for (std::string_view name : kSections) sections[std::string(name)] = true;
    return;
  }
  // An unknown name is ignored. A flag other than .T., NIL included, switches the section off.
  if (const std::optional<std::string> name = section_of(section.text()))
    sections[*name] = flag.is_logical() && flag.logical();
}

void Q_ESCSECV(xb::Value, xb::TextOrEmpty step) {
  const std::optional<std::string> section = section_of(*step);
  if (!section) return;
  auto& sections = print_engine().sections;
  const auto found = sections.find(*section);
  const bool on = found == sections.end() || found->second;
  // What follows the section's name tells the step: "capt_inc" leaves "_inc". Other endings print
  // nothing.
  const std::string_view kind = std::string_view(*step).substr(section->size());
  const int row = xb::PROW();
  const int col = xb::PCOL();
  if (on && (kind == kStartStep || kind == kEndStep)) {
    // The toggle goes through Q_PDEVOUT and so acts on the open job's bold state, not on the job
    // argument. The saved position is put back because the sequence prints no characters.
    write_text(std::string(1, kBold));
    xb::SETPRC(row, col);
  }
  // A section switched off stays off for one start and end pair; its end step switches it on again
  // for the next time.
  if (kind == kEndStep) sections[*section] = true;
}

// Makes the primitives callable by name; marked_up and reopen_target are not in this table.
void register_print_output(xb::FunctionTable& table) {
  table.add<Q_PDEVOUT>("Q_PDEVOUT");
  table.add<Q_NEWPG>("Q_NEWPG");
  table.add<Q_EJECT>("Q_EJECT");
  table.add<Q_PGOFFSET>("Q_PGOFFSET");
  table.add<Q_PRINISEQ>("Q_PRINISEQ");
  table.add<Q_STESCSECV>("Q_STESCSECV");
  table.add<Q_ESCSECV>("Q_ESCSECV");
}

XB_MODULE(register_print_output);

}  // namespace qkit
