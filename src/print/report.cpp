/*
 * Prints the records of a job as a list with nested groups, each with an optional title, footer
 * and running totals. Q_REPORT shapes the total cells, forces the first page and starts the
 * recursion at the outermost level; every level runs the next inner one while its key holds, and
 * the innermost level prints the records. A record feeds the totals of all levels directly, so an
 * outer total is not built from inner footers. The job carries the current level, the column
 * cursor and the columns' leftover text between the steps, while a private variable and the footer
 * flags live in the runtime. A break raised inside the pages ends the whole run.
 */
#include "print/report.hpp"

#include <algorithm>

#include "base/rounding.hpp"
#include "base/safe_text.hpp"
#include "print/print_engine.hpp"
#include "print/print_output.hpp"
#include "runtime/library/arrays.hpp"
#include "runtime/library/numbers.hpp"
#include "runtime/library/screen.hpp"
#include "runtime/library/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/compare.hpp"

namespace qkit {

namespace {

constexpr std::string_view kNextPageLevel = "NFFGRL";
// A wrapped record is kept together up to this many lines; a longer one may run over a page end,
// line by line.
constexpr int kMostKeptLines = 10;
constexpr std::string_view kDecimalDigits = "9#*$";
// Running values of text totals: a marker of two characters, then the value.
constexpr std::string_view kSameValue = "A ";
// The second character is "1" where a live value has a blank, so no later value can match a broken
// total and it stays broken until the next reset.
constexpr std::string_view kSameValueBroken = "A1";
constexpr std::string_view kSameNonEmpty = "B ";
constexpr std::string_view kSameNonEmptyBroken = "B1";
constexpr std::string_view kNonEmptyKind = "U";
constexpr std::size_t kMarkerLength = 2;
constexpr int kDefaultSpacing = 1;

/// The footer's positioning flags (POSTOT), re-armed by every footer.
struct FooterFlags {
  // Set once a footer: the first positioned output makes room for the whole footer and adds the
  // group's spacing.
  bool first_line = false;
  // Set for each footer line: the first output on that line moves down, the later ones stay on the
  // row.
  bool new_line = false;
};

FooterFlags& footer_flags() { return xb::rt().state<FooterFlags>(); }

/// A report over one job: its levels and columns, and the summary mode.
class Report {
 public:
  // The summary flag given here suppresses the record lines; it is separate from the job's own
  // summary field, which plain() reads.
  Report(PrintJob job, bool summary) : job_(std::move(job)), summary_(summary) {}

  void shape_totals();
  void run_level();

 private:
  // Levels count from 1, the outermost, up to levels(), the innermost.
  ReportGroup group(int level) const { return job_.groups().get()[static_cast<std::size_t>(level)]; }
  int levels() const { return static_cast<int>(job_.groups().get().size()); }
  int level() const { return job_.group_level(); }
  xb::List<ReportColumn> columns() const { return job_.columns(); }
  int margin() const { return Q_PGOFFSET(job_.array()); }
  // Moves relative to the current print row and returns to the left margin, so a column must be
  // set afterwards.
  void down(int rows) { xb::DEVPOS(xb::PROW() + rows, margin()); }
  // The callers take true to mean that a new page was begun, and then print the group title again.
  bool room_for(int lines) { return Q_NEWPG(job_.value(), xb::Value(lines), xb::Value(), xb::Value()); }
  /// Group lines are plain at the innermost level unless a full list was chosen.
  bool plain(int at_level) const {
    const xb::Value summary = job_.summary();
    return at_level == levels() && (summary.is_nil() || (summary.is_logical() && summary.logical()));
  }
  void framed(const std::string& text, bool plain_text, std::string_view section);

  bool title(int at_level, bool first, bool repeated);
  bool running(int at_level);
  void print_record();
  void print_footer(int at_level);
  void position(int lines);
  void add_to_totals(std::size_t column, std::size_t line, bool multi, const xb::Value& value,
                     const std::string& picture);

  PrintJob job_;
  bool summary_;
};

// The variable exists only inside the frame opened by Q_REPORT; the result of the look-up is used
// without a test, so call this only during a run.
xb::Value& next_page_level() { return *xb::rt().variables.find(kNextPageLevel); }

int as_int(const xb::Value& v) { return v.is_number() ? static_cast<int>(v.num()) : 0; }

/// The declared kind of a total, as a fresh cell: 0, "U", "" or NIL.
xb::Value declared_kind(const xb::Value& cell) {
  if (cell.is_number()) return xb::Value(0);
  // "U" asks for a total that passes over empty values, other text for one that compares every
  // value; reset_cell turns them into the "B " and "A " markers.
  if (cell.is_text()) return cell.text() == kNonEmptyKind ? xb::Value(kNonEmptyKind) : xb::Value("");
  return {};
}

/// A cell reset at a group's start.
xb::Value reset_cell(const xb::Value& cell) {
  if (cell.is_number()) return xb::Value(0);
  if (cell.is_array()) {
    std::vector<xb::Value> items;
    for (const xb::Value& item : cell.items()) items.push_back(reset_cell(item));
    // The items are replaced within the array itself, and a nil item stays nil, so a line without
    // a total does not gain one.
    cell.items() = std::move(items);
    return cell;
  }
  if (cell.is_text()) {
    const std::string& text = cell.text();
    // Takes both the declared form and a used one: "" and "A Paris" become "A ", while "U" and "B
    // Paris" become "B ". Other text gives nil, which means no total.
    if (text.empty() || text.front() == 'A') return xb::Value(kSameValue);
    if (text == kNonEmptyKind || text.front() == 'B') return xb::Value(kSameNonEmpty);
  }
  return {};
}

std::string as_text(const xb::Value& value) { return value.is_text() ? value.text() : xb::TRANSFORM(value, {}); }

/// The running value of a text total after one more value.
xb::Value with_text_value(const std::string& running, const xb::Value& value) {
  const std::string v = as_text(value);
  // The total survives only while all values agree. With kind B, "Paris", "", "Paris" gives "B
  // Paris", as the empty value is passed over; with kind A the same values end as "A1".
  if (running.front() == 'B') {
    if (xb::EMPTY(value) || running == kSameNonEmptyBroken) return xb::Value(running);
    if (running == kSameNonEmpty) return xb::Value(std::string(kSameNonEmpty) + v);
    return xb::Value(running == std::string(kSameNonEmpty) + v ? running : std::string(kSameNonEmptyBroken));
  }
  if (running == kSameValue) return xb::Value(std::string(kSameValue) + v);
  return xb::Value(running == std::string(kSameValue) + v ? running : std::string(kSameValueBroken));
}

xb::Value with_value(const xb::Value& running, const xb::Value& value, const std::string& picture) {
  if (running.is_number()) {
    if (!value.is_number()) return running;
    const int decimals = picture_decimals(picture);
    // Each value is rounded to the decimals of its picture before it is added, so the sum agrees
    // with the printed figures: with "999.99", 2.346 adds 2.35. A picture without a decimal point
    // adds whole numbers.
    const xb::Number rounded = xb::ROUND(value.number_layout(), decimals);
    return xb::Value::number(running.num() + rounded.value, running.number_layout().width,
                             std::max<int>(running.number_layout().decimals, decimals));
  }
  if (running.is_text() && running.text().size() >= kMarkerLength) return with_text_value(running.text(), value);
  return running;
}

/// The printable value of a total cell: a sum, or a shared value without its marker.
xb::Value total_value(const xb::Value& cell) {
  // A broken total is just its two-character marker and so gives empty text: "A1" prints nothing,
  // "A Paris" prints "Paris".
  if (cell.is_text()) return xb::Value(cell.text().size() > kMarkerLength ? cell.text().substr(kMarkerLength) : "");
  return cell;
}

/// The picture of a line: one a line (the last serving the lines beyond), or one for the
/// first line and for the lines of a wrapped text.
std::string line_picture(const ReportColumn& column, std::size_t line, bool wrapping) {
  const xb::Value picture = column.picture();
  if (picture.is_array()) {
    const std::vector<xb::Value>& pictures = picture.items();
    if (pictures.empty()) return {};
    const xb::Value& chosen = line <= pictures.size() ? pictures[line - 1] : pictures.back();
    return chosen.text_or_empty();
  }
  if (!picture.is_text()) return {};
  return line == 1 || wrapping ? picture.text() : std::string();
}

/// How many lines a text makes when cut at the width.
int piece_count(std::string text, std::size_t width, std::string_view separators) {
  int pieces = 0;
  // The loop ends because each cut takes its piece off the text, so the width must be above zero;
  // print_record checks that first.
  for (; !text.empty(); ++pieces) cut_line(text, width, separators);
  return pieces;
}

/// The cell of a total for a line, when it holds a kind.
xb::Value* cell_for_line(xb::Value& cell, std::size_t line) {
  if (cell.is_array()) {
    std::vector<xb::Value>& items = cell.items();
    return line <= items.size() && !items[line - 1].is_nil() ? &items[line - 1] : nullptr;
  }
  return line == 1 && !cell.is_nil() ? &cell : nullptr;
}

// Gives every level one total cell per column, and one per line where the column's value is an
// array. Declared totals {0, "U"} with a first column of three lines become {{0, nil, nil}, "U"}:
// a single kind goes to the first line. This must run before the first level, as later code
// indexes the cells by column and line.
void Report::shape_totals() {
  const xb::List<ReportColumn> all = columns();
  for (int level_number = 1; level_number <= levels(); ++level_number) {
    ReportGroup g = group(level_number);
    xb::Value totals = g.totals();
    if (!totals.is_array()) totals = xb::Value::array();
    std::vector<xb::Value>& cells = totals.items();
    cells.resize(all.size());
    for (std::size_t i = 1; i <= all.size(); ++i) {
      const xb::Value value = all[i].value_block();
      xb::Value& cell = cells[i - 1];
      if (value.is_array()) {
        const std::size_t lines = value.items().size();
        if (cell.is_array()) {
          cell.items().resize(lines);
        } else {
          std::vector<xb::Value> items(lines);
          if (!items.empty()) items.front() = declared_kind(cell);
          cell = xb::Value::array(std::move(items));
        }
      } else {
        cell = declared_kind(cell);
      }
    }
    g.totals() = totals;
  }
}

void Report::framed(const std::string& text, bool plain_text, std::string_view section) {
  // Empty text sends no control sequences either; otherwise the text stands between those of the
  // section, such as "grtitl_inc" and "grtitl_sf".
  if (text.empty()) return;
  if (!plain_text) Q_ESCSECV(job_.value(), xb::TextOrEmpty{std::string(section) + "_inc"});
  Q_PDEVOUT(xb::Value(text), {}, {});
  if (!plain_text) Q_ESCSECV(job_.value(), xb::TextOrEmpty{std::string(section) + "_sf"});
}

// Prints the title of a level and tells whether it has one, which is true even when its blocks
// gave nil and nothing was printed. The blocks receive `first`, true at the start of a group and
// false on a repeat, and the running key.
bool Report::title(int at_level, bool first, bool repeated) {
  const ReportGroup g = group(at_level);
  const xb::Value title_value = g.title();
  const int spacing = g.spacing();
  const int record_lines = job_.lines_per_record();
  const auto text_of = [&](const xb::Value& block) {
    return xb::eval_block(block, {xb::Value(first), g.running_key().get()});
  };
  const auto repeat_parent = [&](bool began) {
    // When the title had to move to a new page, the title of the level just above is printed
    // before it. The `repeated` flag stops the climb there, so level 3 repeats level 2 but not
    // level 1.
    if (began && at_level > 1 && !repeated) title(at_level - 1, false, true);
  };
  if (title_value.is_array()) {
    // Room is asked for the title together with one record, so that a title is not left alone at
    // the page foot: 2 title lines, spacing 1 and 3 lines per record ask for 6.
    repeat_parent(room_for(static_cast<int>(title_value.items().size()) + spacing + record_lines));
    bool first_line = true;
    for (const xb::Value& block : title_value.items()) {
      if (!block.is_block()) continue;
      const xb::Value text = text_of(block);
      if (text.is_nil()) continue;
      // The spacing goes before the first line that is really printed; a block that gives nil
      // takes no row.
      down(1 + (first_line ? spacing : 0));
      first_line = false;
      framed(as_text(text), plain(at_level), "grtitl");
    }
    return true;
  }
  if (title_value.is_block()) {
    repeat_parent(room_for(2 + record_lines));
    const xb::Value text = text_of(title_value);
    if (!text.is_nil()) {
      down(spacing + 1);
      framed(as_text(text), plain(at_level), "grtitl");
    }
    return true;
  }
  return false;
}

bool Report::running(int at_level) {
  // The while block is tested first, so the keys are not evaluated once it has ended the data.
  const xb::Value going_on = xb::eval_block(job_.while_block(), {job_.value()});
  if (!going_on.is_logical() || !going_on.logical()) return false;
  // All outer keys are compared too: when the key of level 1 changes, the levels inside it end as
  // well, even if their own keys stay the same. Values that cannot be compared also end the group.
  for (int l = 1; l <= at_level; ++l) {
    const ReportGroup g = group(l);
    const std::optional<int> order = xb::compare(xb::eval_block(g.key()), g.running_key().get(), false);
    if (!order || *order != 0) return false;
  }
  return true;
}

void Report::add_to_totals(std::size_t column, std::size_t line, bool multi, const xb::Value& value,
                           const std::string& picture) {
  // Every level takes the value itself, because an inner group's cells are reset when its next
  // group starts.
  for (int l = 1; l <= levels(); ++l) {
    xb::Value totals = group(l).totals();
    if (!totals.is_array() || totals.items().size() < column) continue;
    xb::Value& cell = totals.items()[column - 1];
    xb::Value* target = multi ? cell_for_line(cell, line) : (cell.is_nil() ? nullptr : &cell);
    if (target) *target = with_value(*target, value, picture);
  }
}

// Works line by line in two passes: the first evaluates and formats the columns into `pending`,
// the second prints them. The height of a wrapped text must be known before the page break is
// decided, hence the split.
void Report::print_record() {
  const xb::List<ReportColumn> all = columns();
  int wrapped = 0;
  const auto any_rest = [&] {
    for (std::size_t i = 1; i <= all.size(); ++i)
      if (!all[i].rest().get().empty()) return true;
    return false;
  };
  // Goes on past the fixed number of lines while a column still has leftover text, so all rests
  // are empty when the next record starts.
  for (std::size_t line = 1; static_cast<int>(line) <= job_.lines_per_record() || any_rest(); ++line) {
    for (std::size_t i = 1; i <= all.size(); ++i) {
      ReportColumn column = all[i];
      job_.column_cursor() = static_cast<int>(i);
      const bool wrapping = !column.rest().get().empty();
      const std::string picture = line_picture(column, line, wrapping);
      const xb::Value block = column.value_block();
      xb::Value value("");
      if (block.is_array()) {
        if (line <= block.items().size() && block.items()[line - 1].is_block()) {
          value = xb::eval_block(block.items()[line - 1]);
          add_to_totals(i, line, true, value, picture);
        }
      } else if (line == 1) {
        value = xb::eval_block(block);
        const xb::Value separators = column.separators();
        if (value.is_text() && column.width() > 0 && separators.is_text()) {
          const auto width = static_cast<std::size_t>(column.width().get());
          std::string rest = value.text();
          value = xb::Value(cut_line(rest, width, separators.text()));
          column.rest() = rest;
          // The piece just cut counts as one: a text that makes three pieces gives 1 + 2 = 3.
          wrapped = std::max(wrapped, 1 + piece_count(rest, width, separators.text()));
        }
        add_to_totals(i, 1, false, value, picture);
      } else if (wrapping) {
        std::string rest = column.rest();
        const xb::Value separators = column.separators();
        value = xb::Value(cut_line(rest, static_cast<std::size_t>(column.width()), separators.text_or_empty()));
        column.rest() = rest;
      }
      column.pending() = xb::Value(report_transform(value, picture));
    }
    // In summary mode the values have been evaluated and added to the totals by now; the loop
    // still runs on so that the leftover text is used up.
    if (summary_) continue;
    const ReportGroup innermost = group(levels());
    bool placed = false;
    if (line == 1) {
      // The first line asks for the whole record, within the limit: 14 wrapped lines with 2 per
      // record ask for 10, and 3 wrapped lines with 5 per record ask for 5.
      const int needed = std::max(std::min(wrapped, kMostKeptLines), job_.lines_per_record().get());
      if (room_for(needed) && title(levels(), false, false)) {
        down(innermost.spacing() + 1);
        placed = true;
      }
    }
    // Covers the lines after the first, and a first line that had no new page or no title to
    // repeat. Each asks for one row, so a long text may continue on the next page under the title.
    if (!placed) {
      if (room_for(1)) title(levels(), false, false);
      down(1);
    }
    for (std::size_t i = 1; i <= all.size(); ++i) {
      ReportColumn column = all[i];
      const xb::Value pending = column.pending();
      xb::DEVPOS(xb::PROW(), column.print_column());
      if (pending.is_text()) Q_PDEVOUT(pending, {}, {});
      column.pending() = xb::Value();
    }
  }
  job_.column_cursor() = 1;
}

// Moves to the place of the next footer output. `lines` is the height of the whole footer and
// counts only at its first output; the flags are cleared here as they are used.
void Report::position(int lines) {
  FooterFlags& flags = footer_flags();
  const ReportGroup g = group(level());
  int extra = 0;
  if (flags.first_line) {
    if (room_for(lines + g.spacing())) title(level(), false, false);
    extra = g.spacing();
    flags.first_line = false;
  }
  // The first output of a line goes one row down, plus the spacing at the footer's start, and ends
  // at the margin. Later outputs go to the cursor's column, or to that column one row lower if
  // printing has already passed it.
  if (flags.new_line) {
    down(1 + extra);
    flags.new_line = false;
    return;
  }
  const int cursor = std::max(job_.column_cursor().get(), 1);
  const xb::List<ReportColumn> all = columns();
  if (static_cast<std::size_t>(cursor) > all.size()) return;
  const int column = all[static_cast<std::size_t>(cursor)].print_column();
  xb::DEVPOS(xb::PCOL() > column ? xb::PROW() + 1 : xb::PROW(), column);
}

void Report::print_footer(int at_level) {
  const ReportGroup g = group(at_level);
  const xb::Value footer = g.footer();
  const int lines = footer.is_array() ? static_cast<int>(footer.items().size()) : 1;
  const xb::List<ReportColumn> all = columns();
  // `i` walks the footer lines and `k` the lines of totals; they drift apart when a text leaves no
  // place for the totals.
  std::size_t k = 1;
  footer_flags().first_line = true;
  for (int i = 1; i <= lines; ++i) {
    footer_flags().new_line = true;
    if (!footer.is_array()) {
      const xb::Value text =
          footer.is_block() ? xb::eval_block(footer, {xb::Value(), g.running_key().get()}) : xb::Value();
      // A single footer that gives nil, or is no block, ends here, so the group prints no totals
      // either.
      if (text.is_nil()) return;
      position(lines);
      framed(as_text(text), plain(at_level), "sfgr");
    } else {
      const std::vector<xb::Value>& blocks = footer.items();
      const xb::Value& block = blocks[static_cast<std::size_t>(i - 1)];
      if (block.is_block()) {
        const xb::Value text = xb::eval_block(block, {xb::Value(), g.running_key().get()});
        if (text.is_nil()) {
          // In a footer of several lines, a nil text drops its own line of totals as well and the
          // next lines go on.
          ++k;
          continue;
        }
        position(lines);
        framed(as_text(text), plain(at_level), "sfgr");
      }
    }
    // The totals of line k, from its first column with a kind on.
    xb::Value totals = g.totals();
    if (!totals.is_array()) continue;
    std::size_t first = 0;
    for (std::size_t c = 1; c <= all.size() && c <= totals.items().size() && first == 0; ++c)
      if (cell_for_line(totals.items()[c - 1], k)) first = c;
    // `k` is left as it is here and just below, so the totals wait for the next footer line. If a
    // text ends at column 30 and the first total stands at 20, a following item that is no block
    // prints them on a row of their own.
    if (first == 0) continue;
    // A line that already holds text carries the totals only when they start beyond it.
    if (!footer_flags().new_line && xb::PCOL() > all[first].print_column()) continue;
    for (std::size_t c = first; c <= all.size() && c <= totals.items().size(); ++c) {
      const xb::Value* cell = cell_for_line(totals.items()[c - 1], k);
      if (!cell) continue;
      job_.column_cursor() = static_cast<int>(c);
      position(lines);
      // The last argument makes a single text picture serve every line of totals, not just the
      // first.
      framed(report_transform(total_value(*cell), line_picture(all[c], k, true)), plain(at_level), "grval");
    }
    job_.column_cursor() = 1;
    ++k;
  }
}

// Runs one group at the level below the current one and restores the level at its end; the job
// must therefore enter the first call at level 0. With no records, the title and footer of level 1
// are still processed, but no inner level is.
void Report::run_level() {
  job_.group_level() = job_.group_level() + 1;
  const int at_level = level();
  ReportGroup g = group(at_level);
  // The key is stored before the title and before running(), which both read it.
  g.running_key() = xb::eval_block(g.key());
  // A page asked for by a finished group is thrown when the next group starts, so none follows the
  // last group. If level 2 asked and level 1 starts next, 2 >= 1 gives one page, and the reset
  // keeps the inner level from throwing another.
  if (as_int(next_page_level()) >= at_level) {
    Q_NEWPG(job_.value(), xb::Value(), xb::Value(true), xb::Value());
    next_page_level() = xb::Value(0);
  }
  const bool has_title = title(at_level, true, false);
  g.totals() = reset_cell(g.totals());
  if (at_level == levels()) {
    if (has_title && g.spacing() > 0) {
      room_for(g.spacing());
      down(g.spacing());
    }
    while (running(at_level)) {
      print_record();
      const xb::Value skip = job_.skip_block();
      if (skip.is_block())
        xb::eval_block(skip, {job_.value()});
      else
        xb::call_function("DBSKIP", {xb::Value(1)});
    }
  } else {
    while (running(at_level)) run_level();
  }
  print_footer(at_level);
  if (g.new_page()) next_page_level() = xb::Value(at_level);
  job_.group_level() = job_.group_level() - 1;
}

}  // namespace

int picture_decimals(std::string_view picture) {
  // Drops the function part, so "@E 9,999.99" is read as "9,999.99" and gives 2. Without a blank
  // nothing is dropped.
  if (!picture.empty() && picture.front() == '@') {
    const std::size_t blank = picture.find(' ');
    if (blank != std::string_view::npos) picture = picture.substr(blank + 1);
  }
  const std::size_t point = picture.find('.');
  if (point == std::string_view::npos) return 0;
  int decimals = 0;
  for (char c : picture.substr(point + 1))
    if (kDecimalDigits.find(c) != std::string_view::npos) ++decimals;
  return decimals;
}

std::string report_transform(const xb::Value& value, std::string_view picture) {
  const std::size_t blank = picture.find(' ');
  // Only a comma among the "@" functions, before the first blank, chooses Q_TRANSFORM; the one in
  // "@E 9,999" belongs to the digits and does not.
  const bool comma = !picture.empty() && picture.front() == '@' && blank != std::string_view::npos &&
                     picture.substr(0, blank).find(',') != std::string_view::npos;
  if (comma) {
    const xb::Value formatted = Q_TRANSFORM(value, xb::TextOrEmpty{std::string(picture)});
    return formatted.text_or_empty();
  }
  return xb::TRANSFORM(value, xb::TextOrEmpty{std::string(picture)});
}

xb::Value Q_NEWPCOLUMN(xb::Value heading, xb::Value value, xb::Value picture, xb::Value separators) {
  ReportColumn column;
  column.heading() = heading;
  column.value_block() = value;
  column.picture() = picture.is_nil() ? xb::Value("") : picture;
  // A zero width keeps the column's text from being wrapped until a width is set.
  column.width() = 0;
  column.print_column() = 0;
  column.rest() = std::string();
  column.separators() = separators;
  return column.value();
}

xb::Value Q_NEWGROUP(xb::Value title, xb::Value footer, xb::Value key, xb::Value new_page, xb::Value totals,
                     xb::Value spacing) {
  ReportGroup group;
  group.title() = title;
  group.footer() = footer;
  group.key() = key;
  group.new_page().raw() = new_page;
  group.totals() = totals;
  // Any spacing that is not a number becomes 1; an explicit 0 is kept and gives no blank rows.
  group.spacing() = spacing.is_number() ? static_cast<int>(spacing.num()) : kDefaultSpacing;
  return group.value();
}

void Q_REPORT(xb::ArrayPtr job_array, xb::Value summary) {
  PrintJob job(std::move(job_array));
  // A report needs a group level: a job without any is the plain list of one level with a
  // constant key and neither title nor footer.
  if (job.groups().get().empty()) {
    // A key that never changes leaves the end of the data to the job's while block alone.
    const xb::Value constant = xb::make_block([](xb::Args) { return xb::Value(true); });
    job.groups().raw().items().push_back(
        Q_NEWGROUP(xb::Value(), xb::Value(), constant, xb::Value(), xb::Value(), xb::Value(0)));
  }
  xb::PrivateFrame frame(xb::rt().variables);
  xb::rt().variables.declare_private(kNextPageLevel, xb::Value(0));
  Report report(job, summary.is_logical() && summary.logical());
  // Must follow the adding of the default group, as the levels are counted from the job's groups.
  report.shape_totals();
  Q_STESCSECV({}, {});
  try {
    if (job.before_block().get().is_block()) xb::eval_block(job.before_block(), {job.value()});
    // The first page is forced here, after the before block; the variable is still 0, so run_level
    // does not throw a second one.
    Q_NEWPG(job.value(), xb::Value(), xb::Value(true), xb::Value());
    report.run_level();
    // Skipped after a break, as are the footers of the groups still open.
    if (job.after_block().get().is_block()) xb::eval_block(job.after_block(), {job.value()});
  } catch (const xb::Break&) {
    // Esc, the end of the page range or a printer given up: the caller closes the job.
  }
}

void register_report(xb::FunctionTable& table) {
  table.add<Q_NEWPCOLUMN>("Q_NEWPCOLUMN");
  table.add<Q_NEWGROUP>("Q_NEWGROUP");
  table.add<Q_REPORT>("Q_REPORT");
}

XB_MODULE(register_report);

}  // namespace qkit
