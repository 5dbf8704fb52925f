/*
 * Builds a temporary company database for a test and runs stored commands against it through the
 * interpreter's function table. The constructor fixes the clock and the environment, writes the
 * sample, starts the framework, and then registers recorders and small application functions under
 * the names that scripts call. These share the Seen state of the runtime: it collects what they
 * were given and holds the answers a test has prepared. Defining a table and reading records back
 * both close all open tables, so open() comes after the last define(), and again before a further
 * run that needs its tables open.
 */
#include "payloads/goods_database.hpp"

#include <cmath>

#include "base/descriptors.hpp"
#include "base/error_handler.hpp"
#include "base/retries.hpp"
#include "examples/sample_databases.hpp"
#include "runtime/expr/binder.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace payloads::testing {
namespace {

using xb::Args;
using xb::Value;

/// The sample whose framework tables the runs stand on.
const examples::SampleDatabase& sample() { return examples::sample_databases().front(); }

std::string text_of(const Value& value) { return value.text_or_empty(); }
// A missing argument reads as empty text, and one passed by reference is read through to its
// value.
std::string arg_text(Args args, std::size_t i) { return i < args.size() ? text_of(args[i].deref()) : std::string(); }

// Writes back only to an argument passed by reference; for a plain or missing one the value is
// dropped without an error.
void assign(Args args, std::size_t i, Value value) {
  if (i < args.size() && args[i].is_reference()) *args[i].cell() = std::move(value);
}

/// Runs `work` with the area of an alias selected; false when the table is not open.
template <class F>
bool in_area(std::string_view alias, F work) {
  const std::optional<int> number = qkit::descriptor_number(alias);
  // The alias may be defined and still have no open table, so both are checked before an area is
  // selected.
  if (!number || !xb::rt().tables().area(*number)) return false;
  xb::SelectedArea selected(*number);
  return work();
}

Value record_message(const char* kind, Args args) {
  seen().messages.push_back(std::string(kind) + ": " + arg_text(args, 0));
  return Value(" ");
}

// ---- the recorders of the framework's dialogs

xb::NativeFunction real_options = nullptr;

Value observed_options(Args args) {
  constexpr std::size_t kOptionsSlot = 7;
  std::vector<std::string> lines;
  // The option lines are the first element of the array in this slot. A call without them still
  // records an empty list, so the windows stay in step with the calls.
  if (args.size() > kOptionsSlot && args[kOptionsSlot].deref().is_array()) {
    const Value& options = args[kOptionsSlot].deref();
    if (!options.items().empty() && options.items()[0].is_array())
      for (const Value& line : options.items()[0].items()) lines.push_back(text_of(line));
  }
  seen().windows.push_back(std::move(lines));
  return real_options(args);
}

// Stores arguments passed by reference as the values they have at the call, and reports success
// without showing a file.
Value recorded_view(Args args) {
  std::vector<Value> copy;
  for (const Value& arg : args) copy.push_back(arg.deref());
  seen().views.push_back(std::move(copy));
  return Value(true);
}

/// The date dialog: answers with the date the test chose, or declines.
Value answered_date(Args args) {
  seen().dialog_titles.push_back(arg_text(args, 1));
  // Declining leaves the caller's variable as it was; the title has been recorded by then either
  // way.
  if (!seen().dialog_date) return Value(false);
  assign(args, 0, Value(*seen().dialog_date));
  return Value(true);
}

// ---- the goods application's functions, as far as the scripts rely on them

/// VF_SAL("L_", period): the periods table on the period's row.
bool VF_SAL(xb::TextOrEmpty /*table*/, xb::TextOrEmpty period) {
  return in_area("l_", [&] { return call("DBSEEK", {Value(*period)}).logical(); });
}

/// VF_DICT(rubric), dict selected: on the rubric's first term.
bool VF_DICT(xb::TextOrEmpty rubric) { return call("DBSEEK", {Value(*rubric)}).logical(); }

/// VF_PART(type + code, @name, ten unused, @fiscal code) from the partners table.
Value VF_PART(Args args) {
  constexpr std::size_t kNameSlot = 1;
  constexpr std::size_t kFiscalCodeSlot = 12;
  const std::string key = arg_text(args, 0);
  std::string name;
  std::string fiscal_code;
  const bool found = in_area("firm", [&] {
    if (!call("DBSEEK", {Value(key)}).logical()) return false;
    name = text_of(call("FIELDGET", {call("FIELDPOS", {Value("DEN")})}));
    fiscal_code = text_of(call("FIELDGET", {call("FIELDPOS", {Value("CF")})}));
    return true;
  });
  // Both results are written even when the partner is not found, so the caller's variables are
  // then emptied instead of keeping an earlier partner's data.
  assign(args, kNameSlot, Value(name));
  assign(args, kFiscalCodeSlot, Value(fiscal_code));
  return Value(found);
}

/// The rates of the test's tax law: the standard rate 24 before 2016, 20 in 2016, 19 from
/// 2017; its variant ("ASV") 24; the reduced rates 9 and 5. An article's own rate wins.
double GET_TVAC(xb::Date when, xb::TextOrEmpty position, xb::Opt<double> article_rate) {
  if (article_rate) return *article_rate;
  const std::string code(xb::trim(*position));
  // Has to precede the "AS" prefix test, which "ASV" also meets: in 2016 it would otherwise get 20
  // instead of 24.
  if (code == "ASV") return 24;
  if (code.starts_with("AS"))
    return when < xb::Date::from_ymd(2016, 1, 1) ? 24 : when < xb::Date::from_ymd(2017, 1, 1) ? 20 : 19;
  if (code.starts_with("AR")) return 9;
  if (code.starts_with("AP")) return 5;
  return 0;
}

/// The position in force: the article's own.
std::string GET_TVAT(xb::Date /*when*/, xb::TextOrEmpty position) { return std::string(xb::trim(*position)); }

/// An operation code of the test is three letters: the kind ("1"), "I" or "E" ("A") and
/// the taxation letter ("a").
std::string GET_OPTVA(xb::TextOrEmpty element, xb::TextOrEmpty code) {
  // With the code "1Ea", element "1" gives "1", "A" gives "E" and any other element gives "a". A
  // code too short for the place gives empty text.
  const std::size_t place = *element == "1" ? 0 : *element == "A" ? 1 : 2;
  return place < code->size() ? code->substr(place, 1) : std::string();
}

Value GET_TRANDOC(Args args) {
  std::vector<Value> numbers;
  // The number is trimmed because a field's padding would miss the map key. An unknown number
  // gives an empty array, and the lookup leaves an empty entry for it in the map.
  for (const std::string& number : seen().receptions_of_document[std::string(xb::trim(arg_text(args, 1)))])
    numbers.emplace_back(number);
  return Value::array(std::move(numbers));
}

/// The document's totals at the first of its three rates that gives its VAT within a
/// hundredth; the rest stays 0.
Value CAUT_CTVA(double base, double vat, xb::ArrayPtr rates) {
  // The result has one {base, VAT} pair per rate, in the order of the rates. For base 100, VAT 9
  // and rates 20, 9, 5 it is {0, 0}, {100, 9}, {0, 0}. An entry that is not a number keeps its
  // place with zeros.
  constexpr double kTolerance = 0.01;
  std::vector<Value> pairs;
  bool placed = false;
  for (const Value& rate : rates->items) {
    const bool here = !placed && rate.is_number() && std::abs(base * rate.num() / 100 - vat) <= kTolerance;
    placed = placed || here;
    pairs.push_back(Value::array({amount(here ? base : 0), amount(here ? vat : 0)}));
  }
  return Value::array(std::move(pairs));
}

/// COFCT("COD-CAEN"): the company's activity code, kept with the company data.
Value COFCT(xb::TextOrEmpty /*what*/) { return call("X_SOCDATA", {Value("COD_CAEN")}); }

// The same day as the test clock set in the fixture's constructor; the two have to change
// together.
xb::Date DATACURENTA() { return xb::Date::from_ymd(2016, 12, 5); }

/// Q_VALCIFEXT(code, , , @message): a partner without a fiscal code is refused.
Value Q_VALCIFEXT(Args args) {
  constexpr std::size_t kMessageSlot = 3;
  std::string fiscal_code;
  in_area("firm", [&] {
    if (call("DBSEEK", {Value("F" + arg_text(args, 0))}).logical())
      fiscal_code = text_of(call("FIELDGET", {call("FIELDPOS", {Value("CF")})}));
    return true;
  });
  // The verdict is in the message alone, as the return value is true either way. A partner that is
  // not found, or a table that is not open, counts as having no fiscal code.
  assign(args, kMessageSlot, Value(xb::trim(fiscal_code).empty() ? "Cod fiscal absent" : ""));
  return Value(true);
}

// Functions that take Args go in through add_native, which lets them write to arguments passed by
// reference; the others are registered by their typed signature.
void register_application(xb::FunctionTable& table) {
  table.add<VF_SAL>("VF_SAL");
  table.add<VF_DICT>("VF_DICT");
  table.add_native("VF_PART", VF_PART);
  table.add<GET_TVAC>("GET_TVAC");
  table.add<GET_TVAT>("GET_TVAT");
  table.add<GET_OPTVA>("GET_OPTVA");
  table.add_native("GET_TRANDOC", GET_TRANDOC);
  table.add<CAUT_CTVA>("CAUT_CTVA");
  table.add<COFCT>("COFCT");
  table.add<DATACURENTA>("DATACURENTA");
  table.add_native("Q_VALCIFEXT", Q_VALCIFEXT);
  table.add_native("B_MESERR", [](Args args) { return record_message("E", args); });
}

void register_recorders(xb::FunctionTable& table) {
  table.add_native("Q_MESERR", [](Args args) { return record_message("E", args); });
  table.add_native("Q_MESWAR", [](Args args) { return record_message("W", args); });
  table.add_native("Q_MESHLP", [](Args args) { return record_message("H", args); });
  // Taken before the name is registered again below; in the other order observed_options would
  // find itself here and call itself without end.
  real_options = table.find("Q_NEWOPTIONS")->invoke;
  table.add_native("Q_NEWOPTIONS", observed_options);
  table.add_native("Q_VIEWFILE", recorded_view);
  table.add_native("Q_GETPARAM", answered_date);
}

/// The descriptor variables of the catalogue's aliases, which the application declares.
constexpr const char* kCatalogueAliases[] = {"FILE", "COMP", "APL",  "STAT", "LST",  "TMP", "QLOG", "GCMD", "J_", "FAC",
                                             "E3",   "DICT", "CMPF", "P_",   "VAMA", "E5D", "E3P",  "E5P",  "P2"};

}  // namespace

Seen& seen() { return xb::rt().state<Seen>(); }

Value call(std::string_view name, std::vector<Value> args) { return xb::call_function(name, std::move(args)); }

Value date(int year, int month, int day) { return Value(xb::Date::from_ymd(year, month, day)); }

Value amount(double value, int width, int decimals) { return Value::number(value, width, decimals); }

GoodsDatabaseTest::GoodsDatabaseTest() : console(xb::use_test_console()) {
  runtime.set_clock(std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2016, 12, 5)));
  runtime.error_handler = qkit::framework_error_handler();
  // Answers no in place of asking, so a run does not wait for somebody to reply.
  runtime.state<qkit::RetryState>().question = [](const std::string&) { return false; };
  // Blanked so that settings of the machine running the tests do not reach the framework.
  for (const char* name : {"Q_FIL0", "STATION", "Q_TERMCP", "Q_HOSTCP"}) xb::os::set_environment(name, "");
  examples::make_database(folder.path(), sample());

  runtime.variables.declare_public("Q_APPLCODE", Value("t"));
  runtime.variables.declare_public(
      "Q_APPLIDNT", Value::array({Value("VORAN"), Value("qGOODT"), Value(sample().component_version), Value()}));
  for (const char* alias : kCatalogueAliases) runtime.variables.declare_public(std::string("FIL_") + alias);
  call("Q_BEGIN", {Value(database()), Value(), Value(false)});
  // Registered only after Q_BEGIN, so the start itself runs without the recorders.
  register_recorders(runtime.functions);
  register_application(runtime.functions);
}

// The folder is declared after the runtime and so is destroyed before it; closing here releases
// the table files while the folder still exists.
GoodsDatabaseTest::~GoodsDatabaseTest() { runtime.tables().close_all(); }

std::string GoodsDatabaseTest::database() const {
  return (folder.path() / sample().folder).string() + xb::os::path_separator;
}

std::string GoodsDatabaseTest::file(const std::string& name) const { return database() + name; }

void GoodsDatabaseTest::define(const AppTable& table) {
  runtime.tables().close_all();
  {
    // The inner block ends the writer's life before the alias is defined on its files. Indexes are
    // written in list order, which sets their order numbers.
    examples::TableWriter writer(file(table.file + ".DBF"), table.fields);
    for (const Row& row : table.rows) writer.add(row);
    for (const Index& index : table.indexes) writer.index(index);
  }
  std::vector<Value> indexes;
  for (const Index& index : table.indexes) indexes.emplace_back(file(index.file));
  call("Q_NEWALIAS", {Value(table.alias), Value(database()), Value(table.file), Value(table.alias),
                      indexes.empty() ? Value() : Value::array(std::move(indexes)),
                      table.indexes.empty() ? Value() : Value(table.indexes.front().key)});
}

void GoodsDatabaseTest::add_command(const std::string& code, const std::string& text) {
  const int area = runtime.tables().lowest_unused();
  {
    xb::SelectedArea selected(area);
    call("DBUSEAREA", {Value(false), Value(), Value(file("GCMD.DBF")), Value("ADDCMD"), Value(false), Value(false)});
    // The seek below needs this order, and having it open lets an appended record enter the index.
    call("DBSETINDEX", {Value(file("GCMD1"))});
    const auto put = [](const char* field, Value value) {
      call("FIELDPUT", {call("FIELDPOS", {Value(field)}), std::move(value)});
    };
    // A command of the sample keeps its record and gets the new text, as an update does.
    if (!call("DBSEEK", {Value(code)}).logical()) {
      call("DBAPPEND");
      put("COD", Value(code));
      put("NUME", Value("Comanda " + code));
    }
    put("CMD", Value::memo(text));
    put("DESCH", Value(true));
    put("APLIC", Value("t"));
  }
  // Done after the block, when the selection of this area has ended.
  runtime.tables().close(area);
}

void GoodsDatabaseTest::set_company(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::vector<Value> pairs;
  for (const auto& [name, text] : fields) pairs.push_back(Value::array({Value(name), Value(text)}));
  call("X_WRITE_XS", {Value("xSocObj"), Value::array(std::move(pairs))});
}

void GoodsDatabaseTest::set(const std::string& name, Value value) {
  // An existing variable keeps its cell and only its content changes, so whoever holds that cell
  // sees the new value.
  if (xb::Cell cell = runtime.variables.find(name)) {
    *cell = std::move(value);
  } else {
    runtime.variables.declare_public(name, std::move(value));
  }
}

Value GoodsDatabaseTest::value(const std::string& name) {
  const xb::Cell cell = runtime.variables.find(name);
  // The marker text tells an undeclared variable from one declared without a value.
  return cell ? *cell : Value("<undefined>");
}

std::string GoodsDatabaseTest::run_command(const std::string& code) {
  // The script's return code comes back through this cell, passed by reference as the third
  // argument, and not as the result of GCMD_EXEC.
  const xb::Cell result = std::make_shared<Value>();
  call("GCMD_EXEC", {Value(code), Value(), Value::reference(result)});
  return text_of(*result);
}

void GoodsDatabaseTest::open(const std::vector<std::string>& aliases) {
  std::vector<Value> names(aliases.begin(), aliases.end());
  // A failed ASSERT leaves only this function: the test is marked as failed but goes on with its
  // next statement.
  ASSERT_TRUE(call("Q_USEALIAS", {Value::array(std::move(names))}).logical());
}

std::vector<Record> GoodsDatabaseTest::records(const std::string& alias) {
  runtime.tables().close_all();
  const std::optional<int> number = qkit::descriptor_number(alias);
  // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void; the check
  // below then ends the read with an empty list.
  EXPECT_TRUE(number.has_value()) << alias;
  if (!number) return {};
  return xb::test::read_records(qkit::DescriptorTable()[*number].file_name().get() + ".DBF");
}

std::vector<Record> GoodsDatabaseTest::where(const std::string& alias, const std::string& field,
                                             const std::string& text) {
  std::vector<Record> found;
  // Reads the file anew on each call. Only the field is trimmed, so a text with trailing blanks
  // finds nothing, while an empty text finds the records whose field is blank.
  for (Record& r : records(alias))
    if (!r.deleted && std::string(xb::trim(r.text(field))) == text) found.push_back(std::move(r));
  return found;
}

}  // namespace payloads::testing
