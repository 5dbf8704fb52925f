// What the browse tests share: the window manager's fixture with palettes loaded, and an
// indexed table of codes, names and amounts made with DBCREATE and DBCREATEINDEX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browse/file_window.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit::testing {

struct GoodsRow {
  std::string code;
  std::string name;
  double amount = 0;
  bool deleted = false;
};

class BrowseTest : public UiTest {
 protected:
  BrowseTest();

  /// Opens GOODS (CODE C6, NAME C20, AMOUNT N10.2) with the rows, indexed on CODE (order 1)
  /// and on NAME (order 2), in the selected work area, positioned on the first record.
  void open_goods(const std::vector<GoodsRow>& rows);
  /// The same with `count` rows coded 000001, 000002, ... and named N000001, ...
  void open_numbered_goods(int count);

  /// Opens CODES (CODE C6, NAME C8) with `count` records coded 000001, ... and named
  /// N0000001, ..., written in one piece after the header, without an index: a large table
  /// made in a moment.
  void open_bulk_codes(int count);
  /// How many records the selected work area has read into its buffer.
  static std::uint64_t records_loaded();

  /// A column over a field, through Q_NEWFCOLUMN.
  static Value field_column(const std::string& heading, const std::string& field, Value filter = Value(),
                            Value order = Value(), const std::string& flags = "", const std::string& picture = "");
  /// The prefix filter {|value, text| value = text}, counting its calls in `filter_tests`.
  Value prefix_filter();
  /// A file window over the selected area from the corners, columns and caller state.
  static Window file_window(int top, int left, int bottom, std::vector<Value> columns, Value title = Value(),
                            Value caller_state = Value());
  static Value area_state(int column = 1, int row = 1) {
    return Value::array({Value(), Value(column), Value(row), Value()});
  }
  /// The current record's CODE.
  static std::string current_code();

  int filter_tests = 0;
};

}  // namespace qkit::testing
