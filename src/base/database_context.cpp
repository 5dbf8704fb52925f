/*
 * Loads the open database's company, state and version into one shared DatabaseContext and answers
 * questions from it. X_CITESTE does the loading: it opens the three tables, reads the owner and
 * the working company, hands the state back, compares versions and closes what it opened. The
 * X_SOC functions and X_SEMNATURA then work from the context without touching the tables, so they
 * need a load, or values put in by X_WRITE_XS, first. Only BLD_XSOCOBJ reads the company table
 * directly, at its current record.
 */
#include "base/database_context.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/applications.hpp"
#include "base/descriptors.hpp"
#include "base/named_calls.hpp"
#include "base/open_alias.hpp"
#include "base/operation_journal.hpp"
#include "base/parameters.hpp"
#include "base/quit.hpp"
#include "base/safe_text.hpp"
#include "base/table_fields.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/pairs.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

// Shown when the alias stat has no number or no entry in the descriptor table.
constexpr std::string_view kNoStateTable = "Fisierul Stare absent !";
constexpr std::string_view kReadOnly = "R";
constexpr std::string_view kDefaultField = "SH_NAME";
/// The program version must match the database's in its first characters.
constexpr std::size_t kVersionPrefix = 5;
// Slots count from 1, so this one is element 2 of the array.
constexpr std::size_t kVersionSlot = 3;
constexpr std::size_t kProductSlot = 2;
// Patterns name these columns by the letters '1' to '3', which column_width, column_text and
// kDropOrder spell out; a larger count here would not add columns by itself.
constexpr int kTitleCount = 3;

// The company address.
constexpr int kUnlimitedAddress = 999;
// A smaller requested width is raised to this: 10 is treated as 20.
constexpr int kShortestAddress = 20;

// The signature block.
constexpr std::string_view kChecker = "Verificat,";
// The closing blank matters: the product name is appended directly.
constexpr std::string_view kPreparedWith = "Intocmit cu ";
constexpr std::string_view kPreparedBy = "Intocmit de ";
/// The columns dropped, in this order, while the block does not fit; the preparer stays.
constexpr std::string_view kDropOrder = "123V";
// The values are the `line` numbers callers pass to X_SEMNATURA, which casts them straight to this
// type, so renumbering changes what callers get.
enum class SignatureLine { PreparedBy = 0, Titles = 1, Names = 2 };

xb::Tables& tables() { return xb::rt().tables(); }

// Gives an empty text when the variable is missing, is no array or is too short for the slot.
std::string identity(std::size_t slot) {
  const xb::Cell cell = xb::rt().variables.find("Q_APPLIDNT");
  if (!cell || !cell->is_array() || cell->items().size() < slot) return {};
  const xb::Value& item = cell->items()[slot - 1];
  return item.text_or_empty();
}

std::string company_text(std::string_view field) {
  return std::string(xb::trim_right(X_SOCDATA({std::string(field)}).text_or_empty()));
}

// Builds three {title, name} pairs from TIT1/NAME1 to TIT3/NAME3. The texts come through
// X_SOCDATA, so the context's company must be set before this runs.
xb::Value signature_titles(const xb::Value& /*company*/) {
  std::vector<xb::Value> titles;
  for (int i = 1; i <= kTitleCount; ++i) {
    const std::string n = std::to_string(i);
    titles.push_back(xb::Value::array({xb::Value(company_text("TIT" + n)), xb::Value(company_text("NAME" + n))}));
  }
  return xb::Value::array(std::move(titles));
}

/// The state table's access becomes the database's.
void take_access_mode() {
  const std::optional<int> number = descriptor_number("stat");
  if (!number || !DescriptorTable().contains(*number)) Q_END(Level::Fatal, kNoStateTable);
  auto numbers = std::make_shared<xb::ArrayData>();
  numbers->items.emplace_back(*number);
  Q_GETACCESMODE(numbers);
  Q_SETACCESMODE(DescriptorTable()[*number].access().get());
}

// The first record is the owner, the second the working company; with a single record the owner
// fills both roles. BLD_XSOCOBJ takes the record the table stands on, so the skip has to come
// before it, and the titles come last because they read the company just stored.
void read_company(xb::DbfArea& company) {
  DatabaseContext& context = database_context();
  company.go_top();
  context.owner = field_text(company, "SH_NAME");
  company.skip(1);
  if (company.eof()) company.go_top();
  context.company = BLD_XSOCOBJ();
  context.titles = signature_titles(context.company);
}

void hand_back_state(xb::DbfArea& state, xb::Out<xb::Value>& date, xb::Out<xb::Value>& archive_date,
                     xb::Out<xb::Value>& status, xb::Out<xb::Value>& config) {
  date = field_value(state, "DATA");
  archive_date = field_value(state, "ARHDATA");
  status = field_value(state, "STARE");
  config = field_value(state, "CONFIG");
}

/// The application's row, and whether its version is the program's.
bool check_version() {
  const int number = descriptor_number("apl").value();
  xb::SelectedArea selected(number);
  if (!VF_APL({application_code()}, xb::Out<xb::Value>(nullptr), xb::Out<xb::Value>(nullptr))) return false;
  DatabaseContext& context = database_context();
  // Stored before the comparison, so X_VERDB gives the database's version even after a mismatch.
  context.version = std::string(xb::trim_right(field_value(*table_in_area(number), "V").text_or_empty()));
  const std::string program = identity(kVersionSlot);
  // A program "12.34.5" is compared as "12.34" and accepts a database "12.34.9" but not "12.35.0".
  // A program version under five characters is compared whole.
  if (context.version.starts_with(program.substr(0, kVersionPrefix))) return true;
  call_if_registered("Q_MESERR",
                     {xb::Value("Programul: " + program + ", iar baza de date: " + context.version), xb::Value(0)});
  return false;
}

/// `with_state` false leaves the access mode as it is; the state values are handed back
/// either way.
bool read_context(const xb::Value& opened, bool with_state, xb::Out<xb::Value>& date, xb::Out<xb::Value>& archive_date,
                  xb::Out<xb::Value>& status, xb::Out<xb::Value>& config) {
  // Done before the tables are opened; a database without a state table ends the program here.
  if (with_state) take_access_mode();
  const xb::Value aliases = xb::Value::array({xb::Value("comp"), xb::Value("apl"), xb::Value("stat")});
  if (!Q_USEALIAS(aliases, opened, {std::string(kReadOnly)}, std::nullopt)) return false;
  read_company(*table_in_area(descriptor_number("comp").value()));
  // Precedes the version check, so the caller has the state values even when the versions differ.
  // If the tables do not open, the outputs are left as they were.
  hand_back_state(*table_in_area(descriptor_number("stat").value()), date, archive_date, status, config);
  return check_version();
}

// ---- the signature block

struct Column {
  char letter;
  int width;
};

// `n` counts from 1. Call has_titles first: the array is indexed without a check.
std::string title_of(int n) { return database_context().titles.items()[n - 1].items()[0].text_or_empty(); }
std::string name_of(int n) { return database_context().titles.items()[n - 1].items()[1].text_or_empty(); }
int length(const std::string& text) { return static_cast<int>(text.size()); }

std::string prepared_with() {
  return std::string(kPreparedWith) + identity(kProductSlot) + " " + identity(kVersionSlot) + ",";
}

bool working_is_owner() { return company_text(kDefaultField) == database_context().owner; }

// X_WRITE_XS can store any value as the titles, hence the test for an array of three before a
// column is read.
bool has_titles() {
  const xb::Value& titles = database_context().titles;
  return titles.is_array() && titles.items().size() == static_cast<std::size_t>(kTitleCount);
}

// Depends on the letter alone, not on the line: a column is as wide as the longer of its title and
// name, which keeps the two lines aligned. A numbered column without titles, or an unknown letter,
// has width 0.
int column_width(char letter) {
  if (letter >= '1' && letter <= '3') {
    if (!has_titles()) return 0;
    const int n = letter - '0';
    return std::max(length(title_of(n)), length(name_of(n)));
  }
  if (letter == 'V') return length(std::string(kChecker));
  if (letter == 'I') {
    const int with = length(prepared_with());
    // The owner's name counts only when it will be printed under this column.
    return working_is_owner() ? with : std::max(with, length(database_context().owner));
  }
  return 0;
}

int total_width(const std::string& pattern) {
  int total = 0;
  for (char letter : pattern) total += column_width(letter);
  return total;
}

std::string fitted_pattern(std::string pattern, int width) {
  for (char dropped : kDropOrder) {
    if (width >= total_width(pattern) + static_cast<int>(pattern.size()) - 1) break;
    std::erase(pattern, dropped);
  }
  return pattern;
}

std::string column_text(char letter, SignatureLine line) {
  const bool titles = line == SignatureLine::Titles;
  if (letter >= '1' && letter <= '3' && has_titles()) return titles ? title_of(letter - '0') : name_of(letter - '0');
  // The checker's name is left blank on the names line, with the column's width still held.
  if (letter == 'V') return titles ? std::string(kChecker) : std::string();
  if (letter == 'I') return titles ? prepared_with() : database_context().owner;
  return {};
}

/// The preparer's column of the names line stays empty, without blanks, when the working
/// company prepares its own papers.
bool left_out(char letter, SignatureLine line) {
  return letter == 'I' && line == SignatureLine::Names && working_is_owner();
}

}  // namespace

DatabaseContext& database_context() { return xb::rt().state<DatabaseContext>(); }

bool X_CITESTE(xb::Value /*unused*/, xb::Out<xb::Value> date, xb::Out<xb::Value> archive_date, xb::Out<xb::Value> state,
               xb::Out<xb::Value> config, xb::Value /*unused_too*/, xb::Value state_mode) {
  // Only an explicit logical false turns the state mode off; a missing argument or another type
  // means true.
  const bool with_state = !(state_mode.is_logical() && !state_mode.logical());
  bool result = false;
  {
    xb::SelectedArea selected(tables().selected());
    // Passed to the opening and then to the closing, so that the closing concerns this call's
    // tables.
    const xb::Value opened = xb::Value::array();
    try {
      result = read_context(opened, with_state, date, archive_date, state, config);
    } catch (const xb::Break&) {
      // A break while reading counts as a failed load, and the closing below still runs. Whatever
      // was stored in the context before it stays there.
      result = false;
    }
    Q_CLOSEALIAS(xb::Value(), opened);
  }
  const bool view_print = XPARAM_GDANU({"JURNAL_OPERATII"}, {"JRN_VIEWPRINT"}, xb::Value("NU"));
  // Reached after success and failure alike, once the tables are closed.
  Q_LOGSTATE(xb::Value(true), xb::Value(view_print));
  return result;
}

std::string X_VERDB() { return database_context().version; }

std::string X_SOCPROG() { return database_context().owner; }

// Names are matched in upper case and an empty one means SH_NAME. An unknown field gives an empty
// text, so callers cannot tell it from a blank one.
xb::Value X_SOCDATA(xb::TextOrEmpty field) {
  std::string name = xb::ascii_upper(*field);
  if (name.empty()) name = kDefaultField;
  const xb::Value* value = xb::pair_value(database_context().company, name);
  return value ? *value : xb::Value("");
}

// Builds {field name, value} pairs in field order, with texts trimmed at both ends. Without an
// open company table the result is an empty array.
xb::Value BLD_XSOCOBJ() {
  std::vector<xb::Value> pairs;
  const std::optional<int> company = descriptor_number("comp");
  if (xb::DbfArea* table = company ? table_in_area(*company) : nullptr) {
    for (const xb::FieldInfo& field : table->fields()) {
      xb::Value value = field_value(*table, field.name);
      if (value.is_text()) value = xb::Value(std::string(xb::trim(value.text())));
      pairs.push_back(xb::Value::array({xb::Value(field.name), value}));
    }
  }
  return xb::Value::array(std::move(pairs));
}

void X_WRITE_XS(xb::TextOrEmpty key, xb::Value value) {
  DatabaseContext& context = database_context();
  // Keys are matched by prefix and with case; one that fits none of the three changes nothing.
  if (key->starts_with("xSocProg")) {
    context.owner = value.text_or_empty();
  } else if (key->starts_with("xSocObj")) {
    context.company = value;
  } else if (key->starts_with("xSocFunctii")) {
    context.titles = value;
  }
}

std::string X_SOCADRESA(xb::Value width) {
  const int limit = width.is_number() ? std::max(static_cast<int>(width.num()), kShortestAddress) : kUnlimitedAddress;
  const std::string town = company_text("LOCALITATE");
  const std::string county = company_text("JUDET");
  const std::string sector = company_text("SECTOR");
  const std::string street_name = company_text("STRADA");
  const std::string number = company_text("NR");
  const std::string block = company_text("BLOC");
  const std::string stair = company_text("SCARA");
  const std::string flat = company_text("AP");

  std::string region;
  // A sector takes precedence: the county is printed only when there is none.
  if (!sector.empty()) {
    region = ",sec." + sector;
  } else if (!county.empty()) {
    region = ",jud." + county;
  }
  std::string street;
  if (!street_name.empty()) street = ",str." + street_name + (number.empty() ? std::string() : ",nr." + number);
  std::string building;
  // Flat alone gives ",ap.12", stair and flat ",sc.B/12", and with a block ",bl.C3/B/12".
  if (!block.empty() || !stair.empty() || !flat.empty()) {
    if (block.empty() && stair.empty()) {
      building = ",ap." + flat;
    } else if (block.empty()) {
      building = ",sc." + stair + "/" + flat;
    } else {
      building = ",bl." + block + "/" + stair + "/" + flat;
    }
  }
  const std::string postal = company_text("COD_POSTAL") + "-";

  const auto fits = [limit](std::size_t size) { return static_cast<int>(size) <= limit; };
  // Room is given out in the order region, street, building, postal code, unlike the printed
  // order, and the town is never cut. At limit 20, "Cluj" (4) and ",jud.Cluj" (9) make 13;
  // ",str.Lunga,nr.5" (15) would make 28 and is dropped; "400001-" (7) makes 20 and fits, giving
  // "400001-Cluj,jud.Cluj".
  std::size_t so_far = town.size();
  const bool with_region = fits(so_far + region.size());
  if (with_region) so_far += region.size();
  const bool with_street = !street.empty() && fits(so_far + street.size());
  if (with_street) so_far += street.size();
  // A building without its street would mean nothing, so it falls with the street.
  const bool with_building = with_street && fits(so_far + building.size());
  if (with_building) so_far += building.size();
  const bool with_postal = fits(so_far + postal.size());
  return (with_postal ? postal : std::string()) + town + (with_street ? street : std::string()) +
         (with_building ? building : std::string()) + (with_region ? region : std::string());
}

std::string X_SEMNATURA(xb::TextOrEmpty pattern_text, int width, int line) {
  const std::string pattern = fitted_pattern(*pattern_text, width);
  if (pattern.empty()) return {};
  const int free = width - total_width(pattern);
  const int letters = static_cast<int>(pattern.size());
  int gap = 1;
  int lead = 0;
  // Shares the free blanks among the margins and gaps, the remainder going to the left margin. Two
  // columns with 40 free give gap 13 and lead 14; the last 13 on the right are not written.
  if (free >= letters + 1) {
    gap = free / (letters + 1);
    lead = free - gap * (letters + 1) + gap;
  } else if (free == letters) {
    lead = 1;
  }
  std::string text(static_cast<std::size_t>(lead), ' ');
  const auto kind = static_cast<SignatureLine>(line);
  if (kind == SignatureLine::PreparedBy) {
    // When the working company is the owner there is no separate preparer to name.
    if (working_is_owner()) return {};
    return Q_PADL(xb::Value(std::string(kPreparedBy) + database_context().owner), width, {});
  }
  // An unknown line number yields just the left margin.
  if (kind != SignatureLine::Titles && kind != SignatureLine::Names) return text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (i > 0) text += std::string(static_cast<std::size_t>(gap), ' ');
    // Skips the text but not the gap already added before it.
    if (left_out(pattern[i], kind)) continue;
    text += Q_PADC(xb::Value(column_text(pattern[i], kind)), column_width(pattern[i]), {});
  }
  return text;
}

void register_database_context(xb::FunctionTable& table) {
  table.add<X_CITESTE>("X_CITESTE");
  table.add<X_VERDB>("X_VERDB");
  table.add<X_SOCPROG>("X_SOCPROG");
  table.add<X_SOCDATA>("X_SOCDATA");
  table.add<BLD_XSOCOBJ>("BLD_XSOCOBJ");
  table.add<X_WRITE_XS>("X_WRITE_XS");
  table.add<X_SOCADRESA>("X_SOCADRESA");
  table.add<X_SEMNATURA>("X_SEMNATURA");
}

XB_MODULE(register_database_context);

}  // namespace qkit
