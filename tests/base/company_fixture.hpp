// A small company database made by the test in a temporary folder: the catalogue FILES.DBF,
// the applications, company and state tables, the operation journal, a colour table and
// the folders of lists and temporary files. The test may change any row before it starts
// the framework.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/end_capture.hpp"
#include "examples/table_writer.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/test_console.hpp"
#include "support/temp_folder.hpp"

namespace qkit::testing {

/// A field of a table to create: {name, type, width, decimals}.
using FieldShape = examples::Field;

/// A row: field name and value; fields not named stay blank.
using Row = std::map<std::string, xb::Value>;

/// A row of FILES.DBF.
struct CatalogueRow {
  std::string alias;
  std::string name;
  std::string path;
  std::string user;
  std::string open;
  std::vector<std::string> indexes;  ///< INDF1 onwards; an empty one leaves a gap
  std::string key;
  bool deleted = false;
};

/// Sets an environment variable for the life of the object; empty afterwards.
class EnvironmentVariable {
 public:
  EnvironmentVariable(std::string name, const std::string& value);
  ~EnvironmentVariable();
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  std::string name_;
};

class CompanyTest : public ::testing::Test {
 protected:
  CompanyTest();
  ~CompanyTest() override;

  static xb::Value call(std::string_view name, std::vector<xb::Value> args = {});
  /// A by-reference argument to a fresh variable, which `cell` receives.
  static xb::Value reference(xb::Cell& cell, xb::Value initial = {});

  /// Creates the table (a name relative to the company folder, without ".DBF") with rows.
  void make_table(const std::string& name, const std::vector<FieldShape>& fields, const std::vector<Row>& rows) const;
  /// Writes FILES.DBF with these rows.
  void write_catalogue(const std::vector<CatalogueRow>& rows) const;
  /// The rows of the standard company: comp, apl, stat, lst, tmp and qlog.
  static std::vector<CatalogueRow> standard_catalogue();
  /// APLIC.DBF with qGOODS (M) at `version` and qGOODT (t).
  void write_applications(const std::string& version = "V 8.7B8") const;
  /// COMPANY.DBF with these companies (the first is the owner).
  void write_companies(const std::vector<Row>& companies) const;
  /// STARE.DBF with one record whose DESCR holds `descr`.
  void write_state(const std::string& descr = "", double update_counter = 0) const;
  /// A DESCR memo whose S_PARAM section is `parameters`.
  static std::string parameter_memo(const std::string& parameters);
  /// An empty QLOG.DBF.
  void write_journal() const;
  /// Makes the whole standard company.
  void make_company();

  /// The folder with a trailing separator, as Q_BEGIN takes it.
  std::string base() const;
  /// Starts the framework on the company folder (re-initialising with `reinit`).
  void begin(bool reinit = false);
  /// Starts the framework and gives how the program ended (exit code -1: it did not).
  Ended begin_to_end();

  /// Descriptor number of an alias, or nothing.
  static std::optional<int> number(const std::string& alias);
  /// Element `number` of a descriptor array.
  static xb::Value descriptor(const std::string& array, int number);
  /// The journal table's records, each as {field: trimmed text or value}.
  std::vector<Row> journal_rows() const;

  xb::Runtime runtime;
  xb::os::TestClock* clock;
  xb::TestConsole& console;
  xb::test::TempFolder folder;
};

/// The text of a value, trimmed, for comparisons with rows.
std::string text_of(const xb::Value& value);

}  // namespace qkit::testing
