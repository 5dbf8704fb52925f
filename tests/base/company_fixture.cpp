#include "base/company_fixture.hpp"

#include <filesystem>

#include "base/descriptors.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit::testing {

namespace {

xb::Value text(const std::string& s) { return xb::Value(s); }

}  // namespace

std::string text_of(const xb::Value& value) {
  if (value.is_text()) return std::string(xb::trim(value.text()));
  return {};
}

EnvironmentVariable::EnvironmentVariable(std::string name, const std::string& value) : name_(std::move(name)) {
  xb::os::set_environment(name_, value);
}
EnvironmentVariable::~EnvironmentVariable() { xb::os::set_environment(name_, ""); }

CompanyTest::CompanyTest() : clock(nullptr), console(xb::use_test_console()) {
  auto test_clock = std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2024, 3, 15), 10 * 3600.0);
  clock = test_clock.get();
  runtime.set_clock(std::move(test_clock));
  runtime.variables.declare_public("Q_APPLCODE", text("M"));
  runtime.variables.declare_public("Q_APPLIDNT",
                                   xb::Value::array({text("VORAN"), text("qGOODS"), text("V 8.7B8"), xb::Value()}));
  // The application's own descriptor variables, declared without a value.
  runtime.variables.declare_public("FIL_STAT");
  for (const char* name : {"Q_FIL0", "Q_TERMCP", "Q_HOSTCP", "XBDIALECT", "USERNAME", "COMPUTERNAME", "STATION"})
    xb::os::set_environment(name, "");
}

CompanyTest::~CompanyTest() { runtime.tables().close_all(); }

xb::Value CompanyTest::call(std::string_view name, std::vector<xb::Value> args) {
  return xb::call_function(name, std::move(args));
}

xb::Value CompanyTest::reference(xb::Cell& cell, xb::Value initial) {
  cell = std::make_shared<xb::Value>(std::move(initial));
  return xb::Value::reference(cell);
}

void CompanyTest::make_table(const std::string& name, const std::vector<FieldShape>& fields,
                             const std::vector<Row>& rows) const {
  const std::string file = folder.file(name + ".DBF");
  xb::Tables& tables = xb::rt().tables();
  const int selected = tables.selected();
  call("DBCREATE", {text(file), structure(fields)});
  tables.select(0);
  call("DBUSEAREA", {xb::Value(false), xb::Value(), text(file)});
  for (const Row& row : rows) {
    call("DBAPPEND");
    for (const auto& [field, value] : row) {
      if (field == "*") {
        call("DBDELETE");
        continue;
      }
      call("FIELDPUT", {call("FIELDPOS", {text(field)}), value});
    }
  }
  call("DBCLOSEAREA");
  tables.select(selected);
}

void CompanyTest::write_catalogue(const std::vector<CatalogueRow>& rows) const {
  std::vector<FieldShape> fields = {
      {"ALIAS", "C", 8}, {"NAME", "C", 12}, {"PATH", "C", 40}, {"USER", "C", 30}, {"OPEN", "C", 10}};
  for (int i = 1; i <= 8; ++i) fields.push_back({"INDF" + std::to_string(i), "C", 12});
  fields.push_back({"INDK1", "C", 40});
  fields.push_back({"PACK", "L", 1});
  fields.push_back({"SORTPACK", "C", 10});
  std::vector<Row> table_rows;
  for (const CatalogueRow& row : rows) {
    Row r{{"ALIAS", text(row.alias)}, {"NAME", text(row.name)}, {"PATH", text(row.path)},
          {"USER", text(row.user)},   {"OPEN", text(row.open)}, {"INDK1", text(row.key)}};
    for (std::size_t i = 0; i < row.indexes.size(); ++i) r["INDF" + std::to_string(i + 1)] = text(row.indexes[i]);
    if (row.deleted) r["*"] = xb::Value();
    table_rows.push_back(std::move(r));
  }
  make_table("FILES", fields, table_rows);
}

std::vector<CatalogueRow> CompanyTest::standard_catalogue() {
  return {
      {"comp", "COMPANY", "", "Societate"}, {"apl", "APLIC", "", "Aplicatii"},
      {"stat", "STARE", "", "Stare"},       {"lst", "LST", "LST", "Liste"},
      {"tmp", "TMP", "TMP", "Temporare"},   {"qlog", "QLOG", "", "Lista evenimente", "", {}, "SA00"},
  };
}

void CompanyTest::write_applications(const std::string& version) const {
  make_table("APLIC",
             {{"CODE", "C", 1},
              {"NAME", "C", 20},
              {"V", "C", 10},
              {"COLOR", "C", 8},
              {"EXE_FILE", "C", 12},
              {"NB_UPD", "N", 3},
              {"OPT", "C", 10}},
             {{{"CODE", text("M")},
               {"NAME", text("qGOODS")},
               {"V", text(version)},
               {"COLOR", text("CULORI")},
               {"EXE_FILE", text("QGOODS.EXE")},
               {"NB_UPD", xb::Value(4)}},
              {{"CODE", text("t")},
               {"NAME", text("qGOODT")},
               {"V", text("V 4.3B8")},
               {"COLOR", text("CULORI")},
               {"EXE_FILE", text("QGOODT.EXE")},
               {"NB_UPD", xb::Value(7)}}});
}

void CompanyTest::write_companies(const std::vector<Row>& companies) const {
  std::vector<FieldShape> fields = {{"SH_NAME", "C", 30}, {"COD_POSTAL", "C", 6}, {"LOCALITATE", "C", 20},
                                    {"JUDET", "C", 15},   {"SECTOR", "C", 2},     {"STRADA", "C", 20},
                                    {"NR", "C", 5},       {"BLOC", "C", 5},       {"SCARA", "C", 3},
                                    {"AP", "C", 4},       {"CAPITAL", "N", 12, 2}};
  for (const char* name : {"TIT1", "NAME1", "TIT2", "NAME2", "TIT3", "NAME3"}) fields.push_back({name, "C", 20});
  make_table("COMPANY", fields, companies);
}

void CompanyTest::write_state(const std::string& descr, double update_counter) const {
  make_table("STARE",
             {{"DATA", "D", 8},
              {"ARHDATA", "D", 8},
              {"STARE", "C", 10},
              {"CONFIG", "C", 10},
              {"DESCR", "M", 10},
              {"NB_UPD", "N", 3}},
             {{{"DATA", xb::Value(xb::Date::from_ymd(2024, 2, 29))},
               {"ARHDATA", xb::Value(xb::Date::from_ymd(2023, 12, 31))},
               {"STARE", text("DESCHIS")},
               {"CONFIG", text("STANDARD")},
               {"DESCR", text(descr)},
               {"NB_UPD", xb::Value(update_counter)}}});
}

std::string CompanyTest::parameter_memo(const std::string& parameters) {
  xb::Cell cell;
  call("Q_PUTSUBMEMO", {reference(cell, text("")), text("S_PARAM"), text(parameters)});
  return cell->text();
}

void CompanyTest::write_journal() const {
  make_table("QLOG",
             {{"SA00", "C", 6},
              {"SA01", "C", 1},
              {"SA021", "C", 10},
              {"SA022", "D", 8},
              {"SA03", "D", 8},
              {"SA04", "C", 8},
              {"SB01", "C", 2},
              {"SB02", "C", 20},
              {"SB03", "C", 20},
              {"SC01", "C", 10},
              {"SC011", "C", 30},
              {"SC02", "C", 20},
              {"SC03", "C", 10},
              {"SC04", "N", 3},
              {"SD01", "C", 1},
              {"SD02", "C", 1},
              {"SD03", "C", 60}},
             {});
}

void CompanyTest::make_company() {
  write_catalogue(standard_catalogue());
  write_applications();
  write_companies({{{"SH_NAME", text("Proprietar SRL")}},
                   {{"SH_NAME", text("Client SA")}, {"LOCALITATE", text("Cluj")}, {"JUDET", text("Cluj")}}});
  write_state();
  write_journal();
  std::vector<FieldShape> colours = {{"PALETTE", "C", 10}};
  for (const char* role : {"NORMAL", "SELECTED", "UNSELECT", "BRIGHT", "LOCKED", "BLIND", "TITLE", "BORDER",
                           "ACTBORDER", "HELP", "WARNING", "ERROR"})
    colours.push_back({role, "C", 12});
  colours.push_back({"ACTIVE", "L", 1});
  colours.push_back({"GROUP", "C", 10});
  make_table("CULORI", colours,
             {{{"PALETTE", text("BACKGROUND")}, {"NORMAL", text("W/B")}, {"ACTIVE", xb::Value(true)}}});
  std::filesystem::create_directory(folder.path() / "LST");
  std::filesystem::create_directory(folder.path() / "TMP");
}

std::string CompanyTest::base() const { return folder.path().string() + xb::os::path_separator; }

void CompanyTest::begin(bool reinit) {
  call("Q_BEGIN", {text(base()), xb::Value(), xb::Value(false), xb::Value(reinit)});
}

Ended CompanyTest::begin_to_end() {
  return run_to_end([this] { begin(); });
}

std::optional<int> CompanyTest::number(const std::string& alias) { return descriptor_number(alias); }

xb::Value CompanyTest::descriptor(const std::string& array, int number) {
  const xb::Cell cell = xb::rt().variables.find(array);
  if (!cell || !cell->is_array() || number < 1 || static_cast<std::size_t>(number) > cell->items().size()) return {};
  return cell->items()[static_cast<std::size_t>(number - 1)];
}

std::vector<Row> CompanyTest::journal_rows() const {
  std::vector<Row> rows;
  xb::Tables& tables = xb::rt().tables();
  const int selected = tables.selected();
  tables.select(0);
  call("DBUSEAREA", {xb::Value(false), xb::Value(), text(folder.file("QLOG.DBF")), text("JOURNALCHECK"),
                     xb::Value(true), xb::Value(true)});
  const xb::Value structure = call("DBSTRUCT");
  for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) {
    Row row;
    for (const xb::Value& field : structure.items()) {
      const xb::Value value = call("FIELDGET", {call("FIELDPOS", {field.items()[0]})});
      row[field.items()[0].text()] = value.is_text() ? text(text_of(value)) : value;
    }
    rows.push_back(std::move(row));
  }
  call("DBCLOSEAREA");
  tables.select(selected);
  return rows;
}

}  // namespace qkit::testing
