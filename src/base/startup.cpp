#include "base/startup.hpp"

#include <algorithm>

#include "base/build_text.hpp"
#include "base/catalogue.hpp"
#include "base/descriptors.hpp"
#include "base/error_handler.hpp"
#include "base/files.hpp"
#include "base/named_calls.hpp"
#include "base/open_alias.hpp"
#include "base/paths.hpp"
#include "base/quit.hpp"
#include "base/table_fields.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/code_pages.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

/// The hints every window shows on the bottom line.
struct PublicText {
  std::string_view name;
  std::string_view text;
};
constexpr PublicText kPublicTexts[] = {
    {"Q_DOCOPEL", ""},
    {"Q_MESESC", "Shift F1-ajutor, Esc-abandon"},
    {"Q_MESANYKEY", "Tastati orice pentru continuare"},
    {"Q_MESF1ESC", "Shift F1-ajutor, F1-lista de valori, Esc-abandon"},
    {"Q_MESLOGIC", "Shift F1-ajutor, D-da, N-nu, Esc-abandon"},
    {"Q_MESCALENDAR", "Shift F1-ajutor, F1-calendar, Esc-abandon"},
    {"Q_MESWAIT", "Asteptati !"},
};
constexpr std::string_view kDescriptorArrays[] = {"Q_FILEPATHES", "Q_FILENAMES", "Q_USERNAMES", "Q_INDEXFILES",
                                                  "Q_FILEKEY",    "Q_ACCESMODE", "Q_LOGKEY"};
/// The descriptor variables of the framework, NIL until the catalogue names them.
constexpr std::string_view kStandardAliases[] = {"FIL0", "COMP", "APL",  "DOC",  "LST",  "TMP", "IMG",  "ANX", "DEMO",
                                                 "PRN",  "JRN",  "QLOG", "PRTS", "PAPS", "PDF", "SCAT", "SPRO"};
constexpr std::string_view kCatalogueVariable = "FIL_FILE";
constexpr int kCatalogueNumber = 1;
/// The first value of the journal's current record number.
constexpr int kJournalRecordStart = 1000000;
constexpr std::string_view kUtilityCode = "u";
constexpr std::string_view kReadShared = "RS";
constexpr int kEpoch = 1950;
constexpr std::string_view kDateFormat = "dd/mm/yyyy";
constexpr int kProductSlot = 2;  ///< of Q_APPLIDNT: {maker, product, version, spare}
constexpr int kMakerSlot = 1;
constexpr int kVersionSlot = 3;
/// The recorder's and the key watch's commands.
constexpr std::string_view kOpen = "O";
constexpr std::string_view kWatchStart = "<";

xb::Variables& variables() { return xb::rt().variables; }

/// Slot n of Q_APPLIDNT, "" when it is not an array of texts that long.
std::string identity(int slot) {
  const xb::Cell cell = variables().find("Q_APPLIDNT");
  if (!cell || !cell->is_array() || cell->items().size() < static_cast<std::size_t>(slot)) return {};
  const xb::Value& item = cell->items()[static_cast<std::size_t>(slot - 1)];
  return item.text_or_empty();
}

bool identity_given() {
  const xb::Cell cell = variables().find("Q_APPLIDNT");
  return cell && cell->is_array();
}

void set_public(std::string_view name, xb::Value value) { variables().declare_public(name, std::move(value)); }

void set_standard_variables() {
  set_public(kCatalogueVariable, xb::Value(kCatalogueNumber));
  for (std::string_view alias : kStandardAliases) set_public("FIL_" + std::string(alias), xb::Value());
}

void create_public_state() {
  set_public("Q_APPLNAME", xb::Value(""));
  set_public("Q_DOCUTIL", xb::Value(identity_given() ? xb::ascii_lower(identity(kProductSlot)) : std::string()));
  set_public("Q_SAYGETOBJ", xb::Value());
  for (const PublicText& text : kPublicTexts) set_public(text.name, xb::Value(text.text));
  for (std::string_view name : kDescriptorArrays) set_public(name, xb::Value::array());
  set_public("Q_LINKER", xb::Value(Q_BUILD()));
  set_public("Q_JURCRRECNB", xb::Value(kJournalRecordStart));
  set_public("Q_LBUTTONDOWN", xb::Value(false));
  set_standard_variables();
}

/// Forgets the numbers that the last start-up gave to variables still visible.
void forget_previous_numbers() {
  for (const std::string& alias : startup_state().numbered)
    if (const xb::Cell cell = variables().find("FIL_" + alias); cell && cell->is_number()) *cell = xb::Value();
  startup_state().numbered.clear();
}

void reset_descriptor_table() {
  DescriptorTable().clear();
  set_standard_variables();
}

std::string environment_word(std::string_view name) {
  return xb::ascii_upper(xb::trim_right(xb::os::get_environment(name).value_or("")));
}

void select_environment_code_pages() {
  const std::string terminal = environment_word("Q_TERMCP");
  if (!terminal.empty()) xb::select_code_pages(terminal, environment_word("Q_HOSTCP"));
}

void set(xb::SetNumber number, xb::Value value) {
  xb::Value args[] = {xb::Value(static_cast<int>(number)), std::move(value)};
  xb::SET(static_cast<int>(number), args);
}

/// Fills the start-up record and puts the framework's error handler in force.
void keep_startup_record() {
  xb::Screen& screen = xb::screen();
  StartupRecord record;
  record.cursor_row = screen.row();
  record.last_row = screen.max_row();
  record.last_col = screen.max_col();
  record.screen = screen.save({0, 0, record.last_row, record.last_col});
  record.colour = screen.colours().text();
  record.cursor_shape = screen.cursor_shape();
  screen.set_cursor_shape(xb::CursorShape::Hidden);
  record.error_handler = xb::rt().error_handler;
  record.error_block = xb::rt().error_block;
  startup_state().record = std::move(record);
  xb::rt().error_block = xb::Value();
  xb::rt().error_handler = framework_error_handler();
  set(xb::SetNumber::Cancel, xb::Value(false));
}

/// The banner: product and version, maker, build text and dialect, centred; it never waits.
void show_banner() {
  std::vector<std::string> lines;
  if (identity_given()) {
    lines.emplace_back(xb::trim(identity(kProductSlot) + " " + identity(kVersionSlot)));
    lines.push_back(identity(kMakerSlot));
  }
  lines.push_back(Q_BUILD());
  if (const std::optional<std::string> dialect = xb::os::get_environment("XBDIALECT"); dialect && !dialect->empty())
    lines.push_back("XBDIALECT: " + *dialect);
  xb::Screen& screen = xb::screen();
  const int top = std::max(0, (screen.rows() - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = std::max(0, (screen.cols() - static_cast<int>(lines[i].size())) / 2);
    screen.write(top + static_cast<int>(i), left, lines[i], screen.current_colour());
  }
  screen.refresh();
}

void apply_runtime_settings() {
  xb::Settings& settings = xb::rt().settings;
  settings.deleted = true;
  settings.exact = false;
  settings.soft_seek = false;
  settings.epoch = kEpoch;
  settings.date_format = std::string(kDateFormat);
  xb::screen().set_cursor_shape(xb::CursorShape::Hidden);
  set(xb::SetNumber::Escape, xb::Value(false));
  set(xb::SetNumber::Bell, xb::Value(false));
  set(xb::SetNumber::Scoreboard, xb::Value(false));
  set(xb::SetNumber::Cancel, xb::Value(false));
  xb::screen().set_key_action(xb::key::F1, xb::Value(), xb::Value());
  call_if_registered("Q_WATCHKEY", {xb::Value(kWatchStart)});
}

bool has_entry(std::string_view alias) {
  const std::optional<int> number = descriptor_number(alias);
  return number && DescriptorTable().contains(*number);
}

bool temporary_folder_exists() {
  if (!has_entry("tmp")) return false;
  const int number = descriptor_number("tmp").value();
  return Q_FDEXIST(xb::Value(DescriptorTable()[number].folder().get())) == existence::Folder;
}

void check_required_entries() {
  if (!has_entry("comp")) Q_END(Level::Fatal, startup_message::NoCompany);
  if (!has_entry("apl")) Q_END(Level::Fatal, startup_message::NoApplications);
  if (!has_entry("lst")) Q_END(Level::Fatal, startup_message::NoLists);
  if (temporary_folder_exists()) return;
  // The utility works without a temporary folder: it only says so.
  if (xb::rt().variables.text_of("Q_APPLCODE") != kUtilityCode) Q_END(Level::Fatal, startup_message::NoTemporary);
  call_if_registered("Q_MESERR", {xb::Value(startup_message::NoTemporary), xb::Value(0)});
}

void make_absolute(std::string_view alias, bool cut_separator) {
  if (!has_entry(alias)) return;
  const Descriptor entry = DescriptorTable()[descriptor_number(alias).value()];
  const auto absolute = [cut_separator](const std::string& path) {
    std::string full = Q_ABSPATH({path});
    return cut_separator ? Q_CUTSL(xb::Value(full)) : full;
  };
  entry.folder() = absolute(entry.folder());
  entry.file_name() = absolute(entry.file_name());
}

/// The application's row: its name and the name of its colour table.
std::string find_application() {
  if (!Q_USEALIAS(xb::Value("apl"), xb::Value(), {std::string(kReadShared)}, std::nullopt))
    Q_END(Level::Fatal, startup_message::ApplicationsAccess);
  xb::DbfArea* table = selected_table();
  const std::string code = xb::rt().variables.text_of("Q_APPLCODE");
  table->go_top();
  while (!table->eof() && (table->deleted() || xb::trim_right(field_value(*table, "CODE").text()) != code))
    table->skip(1);
  if (table->eof()) Q_END(Level::Fatal, startup_message::ApplicationRefused);
  set_public("Q_APPLNAME", xb::Value(field_text(*table, "NAME")));
  std::string colours = field_text(*table, "COLOR");
  Q_CLOSEALIAS(xb::Value("apl"), xb::Value());
  return colours;
}

std::string database_folder(const std::optional<std::string>& folder) {
  if (!folder) return {};
  return Q_ADDSL(xb::Value(Q_OSPATH({std::string(xb::trim(*folder))}, {false}, xb::Out<std::string>(nullptr))));
}

void start(const std::optional<std::string>& folder, const std::optional<xb::BlockPtr>& first, bool banner,
           bool reinit) {
  set_public("Q_OSPATHS", xb::Value(std::string(1, build_rules().separator)));
  const std::string base = database_folder(folder);
  forget_previous_numbers();
  xb::Value first_screen;
  if (!reinit) {
    create_public_state();
    select_environment_code_pages();
    xb::rt().settings.file_case = xb::FileCase::Upper;
    start_console(base);
    keep_startup_record();
    if (first && *first) first_screen = xb::eval_block(xb::Value(*first));
    if (banner) show_banner();
    apply_runtime_settings();
  } else {
    reset_descriptor_table();
  }
  CatalogueResult catalogue = read_catalogues(base);
  startup_state().numbered = std::move(catalogue.numbered);
  check_required_entries();
  make_absolute("tmp", false);
  if (catalogue.relative_printer) make_absolute("prn", true);
  const std::string colours = find_application();
  if (!reinit) {
    const int applications = descriptor_number("apl").value();
    call_if_registered("Q_LOADCOLORS", {xb::Value(DescriptorTable()[applications].folder().get()), xb::Value(colours)});
    call_if_registered("Q_DEMOSCREEN", {first_screen, xb::Value(kOpen)});
  }
  Q_QKITSTARTED({true});
}

}  // namespace

StartupState& startup_state() { return xb::rt().state<StartupState>(); }

void Q_BEGIN(xb::Opt<std::string> folder, xb::Opt<xb::BlockPtr> first, xb::Opt<bool> banner, xb::OrEmpty<bool> reinit) {
  // Aliases that nobody declared are numbered in this frame, for the start-up only.
  xb::PrivateFrame frame(variables());
  xb::SelectedArea area(xb::rt().tables().selected());
  start(folder, first, banner.value_or(true), *reinit);
}

bool Q_QKITSTARTED(xb::OrEmpty<bool> set) {
  StartupState& state = startup_state();
  if (!state.started && *set) state.started = true;
  return state.started;
}

std::string Q_SCREENBUF() {
  const std::optional<StartupRecord>& record = startup_state().record;
  return record ? record->screen : std::string();
}

void register_startup(xb::FunctionTable& table) {
  table.add<Q_BEGIN>("Q_BEGIN");
  table.add<Q_QKITSTARTED>("Q_QKITSTARTED");
  table.add<Q_SCREENBUF>("Q_SCREENBUF");
}

XB_MODULE(register_startup);

}  // namespace qkit
