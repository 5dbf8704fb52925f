// What the runs of the stored scripts share: a sample company database started with the
// framework, the goods application's tables that a script reads and writes made by the test
// in its folder, the general commands that hold the scripts, and the application's own
// functions (VF_SAL, GET_TVAC and the rest) stood in for by the least that the scripts rely
// on. Messages, option windows and file views are recorded; the option windows run for real
// on the test console, and the date dialog (Q_GETPARAM) answers with the date the test chose.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "examples/table_writer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/test_console.hpp"
#include "support/table_records.hpp"
#include "support/temp_folder.hpp"

namespace payloads::testing {

using examples::Field;
using examples::Index;
using examples::Row;

/// One application table: alias, file name (no extension), fields, records and indexes
/// (the first index is order 1).
struct AppTable {
  std::string alias;
  std::string file;
  std::vector<Field> fields;
  std::vector<Row> rows;
  std::vector<Index> indexes;
};

/// One record read back: its fields by name, texts right-trimmed.
using Record = xb::test::TableRecord;

/// What the stand-ins saw during a run, kept in the runtime.
struct Seen {
  /// "E: text" for errors (Q_MESERR, B_MESERR), "W: text" for warnings, "H: text" for hints.
  std::vector<std::string> messages;
  /// The text lines of every option window, in order.
  std::vector<std::vector<std::string>> windows;
  /// The arguments of every file view.
  std::vector<std::vector<xb::Value>> views;
  /// The receptions that GET_TRANDOC gives for a supplier document number.
  std::map<std::string, std::vector<std::string>> receptions_of_document;
  /// The answer of the date dialog: accept with this date, or decline when empty.
  std::optional<xb::Date> dialog_date;
  std::vector<std::string> dialog_titles;
};

Seen& seen();

xb::Value call(std::string_view name, std::vector<xb::Value> args = {});
xb::Value date(int year, int month, int day);
xb::Value amount(double value, int width = 15, int decimals = 2);

class GoodsDatabaseTest : public ::testing::Test {
 protected:
  GoodsDatabaseTest();
  ~GoodsDatabaseTest() override;

  /// The database folder with a trailing separator.
  std::string database() const;
  /// A file of the database folder.
  std::string file(const std::string& name) const;

  /// Writes the table into the database folder and defines its alias.
  void define(const AppTable& table);
  /// Adds a general command to the component's table gcmd.
  void add_command(const std::string& code, const std::string& text);
  /// The working company's data, as the database context serves them.
  void set_company(const std::vector<std::pair<std::string, std::string>>& fields);
  /// Declares a public variable of the application with its value.
  void set(const std::string& name, xb::Value value);
  xb::Value value(const std::string& name);

  /// Runs a general command of gcmd; gives the script's return code ("R", "C", "A").
  std::string run_command(const std::string& code);
  /// Opens tables by alias as the application has them open before a run.
  void open(const std::vector<std::string>& aliases);

  /// Every record of an alias's table, in record order (all tables are closed first).
  std::vector<Record> records(const std::string& alias);
  /// The records not deleted whose field holds exactly this text (trimmed).
  std::vector<Record> where(const std::string& alias, const std::string& field, const std::string& text);

  xb::Runtime runtime;
  xb::TestConsole& console;
  xb::test::TempFolder folder;
};

}  // namespace payloads::testing
