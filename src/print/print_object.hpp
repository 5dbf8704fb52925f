// The print object x_oPrint and the records of a report: arrays that scripts build and index
// by position, seen from C++ through these views.
//
// A print job is described by one print object of 41 slots: destination, identity, titles,
// columns and groups, page geometry and counters, the printer type's control sequences and
// the report's callbacks. Columns (8 slots) and group levels (7 slots) are records of their
// own, held in slots 9 and 22.
#pragma once

#include <string>

#include "runtime/values/record.hpp"

namespace qkit {

/// One column of a report.
class ReportColumn : public xb::Record<8> {
 public:
  using Record::Record;
  /// A text, or an array of heading lines.
  xb::Slot<xb::Value> heading() const { return xb::Slot<xb::Value>(at(1)); }
  /// A block, or an array of blocks (one a line of a multi-line record).
  xb::Slot<xb::Value> value_block() const { return xb::Slot<xb::Value>(at(2)); }
  /// A picture, or an array of pictures (the last serves the lines beyond it).
  xb::Slot<xb::Value> picture() const { return xb::Slot<xb::Value>(at(3)); }
  xb::Slot<int> width() const { return xb::Slot<int>(at(4)); }
  /// The print column of the column's first character on the current page.
  xb::Slot<int> print_column() const { return xb::Slot<int>(at(5)); }
  /// The formatted text waiting for the current line.
  xb::Slot<xb::Value> pending() const { return xb::Slot<xb::Value>(at(6)); }
  /// What is left of a wrapped text.
  xb::Slot<std::string> rest() const { return xb::Slot<std::string>(at(7)); }
  /// The characters at which a long text may be cut; NIL: no wrapping.
  xb::Slot<xb::Value> separators() const { return xb::Slot<xb::Value>(at(8)); }
};

/// One group level of a report.
class ReportGroup : public xb::Record<7> {
 public:
  using Record::Record;
  xb::Slot<xb::Value> title() const { return xb::Slot<xb::Value>(at(1)); }
  xb::Slot<xb::Value> footer() const { return xb::Slot<xb::Value>(at(2)); }
  xb::Slot<xb::Value> key() const { return xb::Slot<xb::Value>(at(3)); }
  /// .T.: the next group at this level or an outer one starts on a new page.
  xb::Slot<bool> new_page() const { return xb::Slot<bool>(at(4)); }
  /// One total cell a column.
  xb::Slot<xb::Value> totals() const { return xb::Slot<xb::Value>(at(5)); }
  /// Blank lines before the title and before the footer.
  xb::Slot<int> spacing() const { return xb::Slot<int>(at(6)); }
  /// The key value of the running group.
  xb::Slot<xb::Value> running_key() const { return xb::Slot<xb::Value>(at(7)); }
};

/// The print object.
class PrintJob : public xb::Record<41> {
 public:
  using Record::Record;
  /// Holds "D" for a disk list or "P" for a printer device, anywhere in the text.
  xb::Slot<std::string> destination() const { return xb::Slot<std::string>(at(1)); }
  xb::Slot<std::string> code() const { return xb::Slot<std::string>(at(2)); }
  xb::Slot<std::string> name() const { return xb::Slot<std::string>(at(3)); }
  xb::Slot<xb::Date> date() const { return xb::Slot<xb::Date>(at(4)); }
  /// "hh:mm".
  xb::Slot<std::string> time() const { return xb::Slot<std::string>(at(5)); }
  /// A text, or an array of lines.
  xb::Slot<xb::Value> page_title() const { return xb::Slot<xb::Value>(at(6)); }
  /// A block, or an array of blocks and NILs: the report titles.
  xb::Slot<xb::Value> titles() const { return xb::Slot<xb::Value>(at(7)); }
  xb::Slot<xb::Value> page_callback() const { return xb::Slot<xb::Value>(at(8)); }
  xb::Slot<xb::List<ReportColumn>> columns() const { return xb::Slot<xb::List<ReportColumn>>(at(9)); }
  /// The column being printed (report generator's cursor).
  xb::Slot<int> column_cursor() const { return xb::Slot<int>(at(10)); }
  xb::Slot<int> lines_per_record() const { return xb::Slot<int>(at(11)); }
  xb::Slot<int> page() const { return xb::Slot<int>(at(13)); }
  /// 0 or 1: from the start.
  xb::Slot<int> first_page() const { return xb::Slot<int>(at(14)); }
  /// 0: to the end.
  xb::Slot<int> last_page() const { return xb::Slot<int>(at(15)); }
  xb::Slot<int> width() const { return xb::Slot<int>(at(16)); }
  xb::Slot<int> page_length() const { return xb::Slot<int>(at(17)); }
  xb::Slot<int> top_row() const { return xb::Slot<int>(at(18)); }
  xb::Slot<xb::Value> bottom_reserve() const { return xb::Slot<xb::Value>(at(19)); }
  xb::Slot<int> margin_odd() const { return xb::Slot<int>(at(20)); }
  xb::Slot<int> margin_even() const { return xb::Slot<int>(at(21)); }
  xb::Slot<xb::List<ReportGroup>> groups() const { return xb::Slot<xb::List<ReportGroup>>(at(22)); }
  xb::Slot<int> group_level() const { return xb::Slot<int>(at(23)); }
  xb::Slot<xb::Value> eject_mode() const { return xb::Slot<xb::Value>(at(24)); }
  xb::Slot<xb::Value> skip_block() const { return xb::Slot<xb::Value>(at(25)); }
  xb::Slot<xb::Value> while_block() const { return xb::Slot<xb::Value>(at(26)); }
  xb::Slot<xb::Value> before_block() const { return xb::Slot<xb::Value>(at(27)); }
  xb::Slot<xb::Value> after_block() const { return xb::Slot<xb::Value>(at(28)); }
  xb::Slot<std::string> printer_type() const { return xb::Slot<std::string>(at(29)); }
  xb::Slot<std::string> paper_type() const { return xb::Slot<std::string>(at(30)); }
  xb::Slot<std::string> init_sequence() const { return xb::Slot<std::string>(at(31)); }
  /// 128 bytes: the replacements of the characters 128 to 255; empty: no conversion.
  xb::Slot<std::string> conversion() const { return xb::Slot<std::string>(at(32)); }
  /// {selected font 1..4, the select sequences of fonts 1 to 4}.
  xb::Slot<xb::ArrayPtr> fonts() const { return xb::Slot<xb::ArrayPtr>(at(33)); }
  /// {lines per inch, its sequence}.
  xb::Slot<xb::ArrayPtr> line_density() const { return xb::Slot<xb::ArrayPtr>(at(34)); }
  /// {characters per inch, its sequence}.
  xb::Slot<xb::ArrayPtr> char_density() const { return xb::Slot<xb::ArrayPtr>(at(35)); }
  /// {state, switch-on sequence, switch-off sequence}.
  xb::Slot<xb::ArrayPtr> bold() const { return xb::Slot<xb::ArrayPtr>(at(36)); }
  xb::Slot<xb::ArrayPtr> italic() const { return xb::Slot<xb::ArrayPtr>(at(37)); }
  xb::Slot<xb::ArrayPtr> underline() const { return xb::Slot<xb::ArrayPtr>(at(38)); }
  xb::Slot<int> right_margin_odd() const { return xb::Slot<int>(at(39)); }
  xb::Slot<int> right_margin_even() const { return xb::Slot<int>(at(40)); }
  /// NIL: no summary offered; .T. summary list (group lines only); .F. full list.
  xb::Slot<xb::Value> summary() const { return xb::Slot<xb::Value>(at(41)); }

  bool to_disk() const { return destination().get().find('D') != std::string::npos; }
  bool to_printer() const { return destination().get().find('P') != std::string::npos; }
};

}  // namespace qkit
