#include "print/text_printing.hpp"

#include <algorithm>
#include <optional>

#include "base/files.hpp"
#include "base/safe_text.hpp"
#include "print/print_engine.hpp"
#include "print/print_job.hpp"
#include "print/print_object.hpp"
#include "print/print_output.hpp"
#include "runtime/library/dates.hpp"
#include "runtime/library/files.hpp"
#include "runtime/library/memo_lines.hpp"
#include "runtime/library/numbers.hpp"
#include "runtime/library/screen.hpp"
#include "runtime/library/text.hpp"
#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "viewers/line_reader.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kInterrupted = "Listare intrerupta !";
constexpr double kInterruptedSeconds = 1;
constexpr double kWaitForKey = 0;
constexpr std::string_view kNoSource = "Eroare parametru q_PrintText(): nu s-a transmis un nume de fisier !";
constexpr std::string_view kBadHandle = "Eroare numar handle !";
constexpr std::string_view kFilePrefix = "FILE:";
constexpr std::string_view kHandlePrefix = "HANDLE:";
constexpr int kDefaultReadWidth = 254;
constexpr int kWidestRead = 2048;
constexpr int kDefaultMemoWidth = 254;
constexpr int kDefaultTabSize = 4;
/// Lines read at a time; a full block keeps its last entry for the next one.
constexpr int kBlockLines = 50;
/// The footer needs this many reserved lines at the foot of the page.
constexpr int kFooterReserve = 3;
constexpr int kPageNumberWidth = 3;
/// Slot 17 of the print read state: the tab size.
constexpr std::size_t kTabSizeSlot = 17;

int number_or(const Value& v, int fallback) { return v.is_number() ? static_cast<int>(v.num()) : fallback; }

bool is_true(const Value& v) { return v.is_logical() && v.logical(); }

void write(const std::string& text) { Q_PDEVOUT(Value(text), Value(), Value()); }

bool escape_waiting() { return Q_INKEY(std::nullopt, std::nullopt) == xb::key::Esc; }

/// A page title that prints nothing: none, blanks, or an empty list.
bool empty_title(const Value& title) {
  if (title.is_text()) return xb::trim(title.text()).empty();
  if (title.is_array()) return title.items().empty();
  return true;
}

/// The page loop that both printers share: page starts, line positions, footers and ends.
class PagePrinter {
 public:
  PagePrinter(PrintJob job, bool no_footer) : job_(std::move(job)), no_footer_(no_footer) {}

  /// Starts the first page of this print; false when the job's last page is passed.
  bool start() {
    job_.page() = job_.page() + 1;
    if (past_last_page(job_.page())) return false;
    if (job_.first_page() > job_.page() && !xb::iequals(xb::printer().file(), Q_NULPRN()) &&
        !direct_printer_to(Q_NULPRN()))
      break_out_of_job();
    if (job_.page() != 0 && job_.page() == job_.first_page()) begin_output();
    if (xb::PROW() != 0 || xb::PCOL() != 0) {
      // The job printed before: that page ends here.
      xb::DEVPOS(xb::PROW() + 1, 0);
      job_.page() = job_.page() - 1;
      Q_EJECT(job_.array());
      job_.page() = job_.page() + 1;
    }
    xb::DEVPOS(job_.top_row(), offset());
    const bool header_empty = PRINT_HEADER(job_.array());
    const Value titles = job_.titles();
    print_titles(titles);
    page_blank_ = header_empty && !titles.is_block() && !titles.is_array();
    return true;
  }

  /// Prints one line; false when printing stops (Esc, or the last page is done).
  bool line(const std::string& text, bool last) {
    if (escape_waiting()) {
      xb::DEVPOS(xb::PROW() + 2, offset());
      write(std::string(kInterrupted));
      Q_MESWAR({std::string(kInterrupted)}, kInterruptedSeconds);
      return false;
    }
    if (job_.page_callback().get().is_block()) xb::eval_block(job_.page_callback(), {});
    if (!page_blank_) xb::DEVPOS(xb::PROW() + 1, 0);
    page_blank_ = false;
    xb::DEVPOS(xb::PROW(), offset());
    write(std::string(xb::trim_right(text)));
    if (xb::PROW() + 1 < body_end() && !last) return true;
    footer(last);
    if (past_last_page(job_.page() + 1)) return false;
    if (!last) next_page();
    return true;
  }

 private:
  int offset() const { return Q_PGOFFSET(job_.array()); }
  int reserve() const { return number_or(job_.bottom_reserve().get(), 1); }
  int body_end() const { return job_.page_length() - reserve(); }
  bool past_last_page(int page) const { return job_.last_page() > 0 && page > job_.last_page(); }

  /// The job's own target from its first wanted page on, beginning with its start sequence.
  void begin_output() {
    reopen_target(job_);
    Q_PDEVOUT(Value(Q_PRINISEQ(job_.array())), Value(), Value(true));
    xb::SETPRC(0, 0);
  }

  void print_title(const Value& block) {
    xb::DEVPOS(xb::PROW() + 1, offset());
    write(Q_PADC(xb::eval_block(block), job_.width(), {}));
  }

  void print_titles(const Value& titles) {
    if (titles.is_block()) print_title(titles);
    if (titles.is_array())
      for (const Value& block : titles.items())
        if (block.is_block()) print_title(block);
  }

  /// "- n. -" under the body, except on a print of one page.
  void footer(bool last) {
    if ((last && job_.page() == 1) || reserve() < kFooterReserve || no_footer_) return;
    xb::DEVPOS(job_.page_length() - reserve() + 1, offset());
    write(Q_PADC(Value("- " + std::to_string(job_.page()) + ". -"), job_.width(), {}));
    xb::DEVPOS(xb::PROW() + 1, 0);
  }

  void next_page() {
    Q_EJECT(job_.array());
    job_.page() = job_.page() + 1;
    if (job_.page() == job_.first_page()) begin_output();
    xb::DEVPOS(job_.top_row(), offset());
    page_blank_ = PRINT_HEADER(job_.array());
  }

  PrintJob job_;
  bool no_footer_;
  bool page_blank_ = false;  ///< nothing printed on the page yet: the first line takes the top row
};

/// The file that Q_PRINTTEXT reads: opened here, or the caller's handle, put back at the end.
class PrintSource {
 public:
  static std::optional<PrintSource> open(const Value& source) {
    if (!source.is_text()) return fail(kNoSource);
    const std::string& text = source.text();
    const std::string upper = xb::ascii_upper(text);
    if (upper.starts_with(kFilePrefix)) {
      const std::string name = text.substr(kFilePrefix.size());
      if (Q_FDEXIST(Value(name)) != existence::File) return fail("Fisier inexistent: " + name + " !");
      const int handle = xb::FOPEN({name}, {xb::fopen_mode::Read});
      if (handle <= 0) return fail("Eroare deschidere fisier: " + name);
      return PrintSource(handle, name, false);
    }
    if (upper.starts_with(kHandlePrefix)) {
      const std::string rest = text.substr(kHandlePrefix.size());
      const int handle = static_cast<int>(xb::VAL(rest).value);
      if (handle <= 0) return fail(kBadHandle);
      return PrintSource(handle, rest, true);
    }
    return fail(kNoSource);
  }

  PrintSource(PrintSource&& other) noexcept
      : handle_(other.handle_), name_(std::move(other.name_)), borrowed_(other.borrowed_), position_(other.position_) {
    other.handle_ = 0;
  }
  PrintSource(const PrintSource&) = delete;
  PrintSource& operator=(const PrintSource&) = delete;
  PrintSource& operator=(PrintSource&&) = delete;
  ~PrintSource() {
    if (handle_ <= 0) return;
    if (borrowed_)
      xb::FSEEK({handle_}, {position_}, {xb::fseek_origin::Begin});
    else
      xb::FCLOSE({handle_});
  }

  int handle() const { return handle_; }
  const std::string& name() const { return name_; }

 private:
  PrintSource(int handle, std::string name, bool borrowed)
      : handle_(handle),
        name_(std::move(name)),
        borrowed_(borrowed),
        position_(borrowed ? xb::FSEEK({handle}, {0}, {xb::fseek_origin::Current}) : 0) {}

  static std::optional<PrintSource> fail(std::string_view message) {
    Q_MESERR({std::string(message)}, kWaitForKey);
    return std::nullopt;
  }

  int handle_;
  std::string name_;
  bool borrowed_;
  long long position_;
};

/// The print read state: the reader's record with the handle, the read width, the chunk size
/// and the tab size; long lines are read in pieces.
ReadingState print_read_state(int handle, int width, int tab_size) {
  ReadingState state;
  state.handle() = handle;
  state.maximum_width() = width;
  state.chunk_size() = kLineChunkSize;
  state.array()->items[kTabSizeSlot - 1] = Value(tab_size);
  state.wrap() = true;
  state.clear_line_start_cache();
  return state;
}

/// Prints the file's lines, 50 entries at a time; a full block keeps its last entry back,
/// which the next block begins with, so that the last line of the text is known.
void print_file_lines(PagePrinter& printer, const ReadingState& state, const std::string& name) {
  std::int64_t position = 0;
  while (true) {
    std::optional<std::vector<TextLine>> block = read_entries_at(state, position, kBlockLines, name);
    if (!block) block = std::vector<TextLine>{{0, "Eroare citire fisier: " + name}};
    const bool full = static_cast<int>(block->size()) == kBlockLines;
    const std::size_t printed = full ? block->size() - 1 : block->size();
    for (std::size_t i = 0; i < printed; ++i)
      if (!printer.line((*block)[i].text, !full && i + 1 == printed)) return;
    if (!full) return;
    position = static_cast<std::int64_t>(block->back().offset);
  }
}

}  // namespace

bool PRINT_HEADER(xb::ArrayPtr job_array) {
  const PrintJob job(std::move(job_array));
  const Value title = job.page_title();
  if (empty_title(title)) return true;
  std::string page_number = std::to_string(job.page());
  if (page_number.size() < kPageNumberWidth) page_number.insert(0, kPageNumberWidth - page_number.size(), ' ');
  const std::string right =
      std::string(xb::trim(job.code().get())) + " " + xb::DTOC(job.date()) + " Pag." + page_number;
  if (title.is_text()) {
    write(Q_PADM({title.text()}, {right}, job.width()));
    return false;
  }
  const std::vector<Value>& lines = title.items();
  write(Q_PADM({lines.front().text_or_empty()}, {right}, job.width()));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    xb::DEVPOS(xb::PROW() + 1, Q_PGOFFSET(job.array()));
    write(Q_PADR(lines[i], job.width(), {}, std::nullopt));
  }
  return false;
}

void Q_PRINTTEXT(Value job, Value source, Value tab_size, Value no_footer, Value read_width) {
  if (!job.is_array()) return;
  std::optional<PrintSource> file = PrintSource::open(source);
  if (!file) return;
  const int requested = number_or(read_width, 0);
  const int width = requested >= 1 && requested <= kWidestRead ? requested : kDefaultReadWidth;
  PagePrinter printer(PrintJob(job.array_ptr()), is_true(no_footer));
  if (!printer.start()) return;
  print_file_lines(printer, print_read_state(file->handle(), width, number_or(tab_size, kDefaultTabSize)),
                   file->name());
}

void Q_PRINTMEMO(Value job, Value text, Value tab_size, Value no_footer, Value width) {
  if (!job.is_array()) return;
  const int columns = number_or(width, kDefaultMemoWidth);
  const int tabs = number_or(tab_size, kDefaultTabSize);
  std::string rest = xb::HARDCR({text.text_or_empty()});
  long long count = xb::MLCOUNT({rest}, columns, tabs, true, std::nullopt);
  while (count > 0 &&
         xb::trim(xb::MEMOLINE({rest}, columns, static_cast<int>(count), tabs, true, std::nullopt)).empty())
    --count;
  PagePrinter printer(PrintJob(job.array_ptr()), is_true(no_footer));
  if (!printer.start()) return;
  for (long long n = 1; n <= count; ++n) {
    // Each line is cut from where the last one ended, not counted again from the start.
    const std::string line = xb::MEMOLINE({rest}, columns, 1, tabs, true, std::nullopt);
    if (!printer.line(line, n == count)) return;
    const long long next = xb::MLPOS({rest}, columns, 2, tabs, true, std::nullopt);
    rest.erase(0, static_cast<std::size_t>(std::clamp<long long>(next - 1, 0, static_cast<long long>(rest.size()))));
  }
}

void register_text_printing(xb::FunctionTable& table) {
  table.add<Q_PRINTTEXT>("Q_PRINTTEXT");
  table.add<Q_PRINTMEMO>("Q_PRINTMEMO");
  table.add<PRINT_HEADER>("PRINT_HEADER");
}

XB_MODULE(register_text_printing);

}  // namespace qkit
