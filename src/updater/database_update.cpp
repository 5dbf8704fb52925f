/*
 * Takes one database through the whole update: start of the framework, version check, opening of
 * the tables, question, corrections and closing. UpdateSession holds what is open, and its run
 * method sets the order. Refusals travel as xb::Break: refuse journals the reasons and throws, and
 * update_database catches the Break and counts the database as unresolved. A Break from the
 * corrections is caught earlier, in UpdateSession::update. COR_V87 is the entry for callers that
 * pass the counters by reference.
 */
#include "updater/database_update.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/descriptors.hpp"
#include "base/open_alias.hpp"
#include "base/paths.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "updater/confirmation.hpp"
#include "updater/corrections.hpp"
#include "updater/hooks.hpp"
#include "updater/open_table.hpp"
#include "updater/run_journal.hpp"
#include "updater/script_install.hpp"
#include "updater/version_checks.hpp"

namespace updater {

namespace {

/// The variables that the framework start-up and the called scripts fill, private to the
/// update of one database.
constexpr std::array<std::string_view, 12> kDatabaseVariables = {"FIL_STAT", "FIL_GCMD", "FIL_QLOG", "FIL_J_",
                                                                 "FIL_FAC",  "FIL_DICT", "FIL_CMPF", "FIL_E3",
                                                                 "FIL_P_",   "FIL_VAMA", "J_02A",    "DATAAPPL"};
constexpr std::string_view kWorkingDate = "DATAAPPL";

/// The tables an update opens, in this order, and the variants that need them.
struct TableGroup {
  // Unused places stay empty, and open_tables skips them.
  std::array<std::string_view, 6> aliases;
  std::string_view mode;
  std::string_view variants;
};
constexpr std::string_view kShared = "S";
constexpr std::string_view kDefaultMode;
// An alias may stand in several groups of one variant: variant 1 names file, dict, gcmd and cmpf
// twice, and both requests pass the same open state. A correction that needs another table must
// have it listed here for each of its variants.
constexpr std::array<TableGroup, 6> kTableGroups = {{
    {{"comp"}, kShared, "1234"},
    {{"apl", "j_"}, kDefaultMode, "1234"},
    {{"file", "fac", "e3", "dict", "gcmd", "cmpf"}, kDefaultMode, "1"},
    {{"gcmd"}, kDefaultMode, "2"},
    {{"p_", "cmpf"}, kDefaultMode, "123"},
    {{"vama", "dict", "gcmd", "file"}, kDefaultMode, "1234"},
}};

constexpr std::string_view kCatalogue = "file";
constexpr std::string_view kCompany = "comp";
constexpr std::string_view kApplications = "apl";
constexpr std::string_view kGoodsCommandsName = "Comenzi generale qGOODS";
constexpr int kIndexFields = 8;
/// The width that the new versions need.
constexpr int kVersionWidth = 7;
constexpr std::string_view kPlainColour = "w/n";
constexpr int kWaitForKey = 0;
constexpr std::string_view kDeclined = "Corectiile nu au fost efectuate";

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

/// Leaves the update of this database: the reasons go to the journal.
[[noreturn]] void refuse(const std::vector<std::string>& lines) {
  // The handler in update_database only counts the Break, so the reasons must be written before it
  // is thrown.
  for (const std::string& line : lines) journal_line(line);
  throw xb::Break{};
}

std::string trimmed_text(const OpenTable& table, std::string_view field) {
  return std::string(xb::trim(table.text(field)));
}

/// The tables of one update and the window of its question.
class UpdateSession {
 public:
  explicit UpdateSession(std::string path) : path_(std::move(path)) {}
  ~UpdateSession() {
    // Covers the ways out of run that skip its own closing. Nothing may leave a destructor: an
    // exception thrown while a Break unwinds the stack would end the program.
    try {
      close_tables();
    } catch (...) {
    }
  }
  UpdateSession(const UpdateSession&) = delete;
  UpdateSession& operator=(const UpdateSession&) = delete;

  /// Everything up to the end of the question; counts a decline.
  void run(Counters& counters);
  void close_tables();
  /// Removes the question and the background, whichever are open.
  void close_windows();

 private:
  void check_database();
  void open_tables();
  void open_goods_commands();
  void update(Counters& counters);
  void decline(Counters& counters, bool abandon);

  std::string path_;
  DatabaseVersions versions_;
  Variant variant_ = Variant::Fourth;
  xb::Value open_state_ = xb::Value::array();
  // Kept apart from open_state_ because Q_NETUSE opens this table without that state; close_tables
  // closes it by its area number.
  std::optional<int> goods_commands_area_;
  std::optional<ConfirmationWindow> dialog_;
  bool asked_ = false;  ///< the question is open
  std::optional<xb::Value> background_;
};

void UpdateSession::check_database() {
  start_framework(path_);
  // The applications table gets a state of its own and is closed before the refusal is looked at,
  // so a refused version does not leave it open.
  const xb::Value applications_state = xb::Value::array();
  if (!qkit::Q_USEALIAS(xb::Value(kApplications), applications_state, {""}, std::nullopt))
    refuse({"BD: " + path_, "*** Acces nereusit !"});
  const VersionCheck check = check_versions(path_);
  qkit::Q_CLOSEALIAS(xb::Value(kApplications), applications_state);
  if (!check.refusal.empty()) refuse(check.refusal);
  versions_ = check.versions;

  // The variable must exist by now: update_database declares it before the session starts, and
  // X_CITESTE receives it by reference.
  xb::Cell working_date = xb::rt().variables.find(kWorkingDate);
  const xb::Value read = call("X_CITESTE", {xb::Value(), xb::Value::reference(working_date)});
  if (!read.is_logical() || !read.logical()) refuse({"*** Acces nereusit !"});
  variant_ = variant_of(versions_.goods, versions_.component);
}

void UpdateSession::open_tables() {
  for (const TableGroup& group : kTableGroups) {
    if (!runs_for(group.variants, variant_)) continue;
    std::vector<xb::Value> aliases;
    for (std::string_view alias : group.aliases)
      if (!alias.empty()) aliases.emplace_back(alias);
    if (!qkit::Q_USEALIAS(xb::Value::array(std::move(aliases)), open_state_, {std::string(group.mode)}, std::nullopt))
      refuse({"*** Deschidere fisiere de date nereusita!"});
  }
}

void UpdateSession::open_goods_commands() {
  const OpenTable catalogue(kCatalogue);
  // The row wanted has the alias of the component's commands; its OPEN field, blank or with the
  // goods code, marks it as usable by the goods application. The table is opened below under an
  // alias of its own, kGoodsCommands, which install_script is given for the goods scripts.
  const bool defined = catalogue.locate([&] {
    const std::string open = catalogue.text("OPEN");
    return begins_with(catalogue.text("ALIAS"), kComponentCommands) &&
           (xb::trim(open).empty() || contains(open, kGoodsCode));
  });
  if (!defined) refuse({"*** Fisiere Comenzi generale qGOODS nedefinita!"});

  const std::string database_folder = qkit::DescriptorTable()[1].folder();
  const auto in_database = [&](const std::string& name) {
    const std::string joined = qkit::Q_ADDPATH({name}, {trimmed_text(catalogue, "PATH")}, {false});
    return qkit::Q_ADDPATH({qkit::Q_OSPATH({joined}, {false}, xb::Out<std::string>(nullptr))}, {database_folder},
                           {false});
  };
  const std::string table = in_database(trimmed_text(catalogue, "NAME"));
  std::vector<std::string> indexes;
  // The first blank field ends the list: with INDF1, INDF2 and INDF4 filled, only the first two
  // are used.
  for (int i = 1; i <= kIndexFields; ++i) {
    const std::string index = trimmed_text(catalogue, "INDF" + std::to_string(i));
    if (index.empty()) break;
    indexes.push_back(in_database(index));
  }

  // A new area is selected first so that the open does not take the place of a table already in
  // use. Its number is stored only after success, so a failed open leaves close_tables nothing to
  // close by number.
  xb::rt().tables().select(qkit::Q_NEWSELECT());
  if (!qkit::Q_NETUSE({table}, {""}, std::nullopt, {std::string(kGoodsCommandsName)}, std::string(kGoodsCommands)))
    refuse({"*** Deschidere fisiere Comenzi generale qGOODS nereusita!"});
  goods_commands_area_ = xb::rt().tables().selected();
  // The commands added below must reach the indexes that the goods application keeps.
  for (const std::string& index : indexes) call("DBSETINDEX", {xb::Value(index)});
}

void UpdateSession::run(Counters& counters) {
  check_database();
  // Has to come before open_tables, because the corrections rely on tables opened exclusively.
  use_update_settings();
  background_ = open_background();
  if (qkit::global_access_mode() == qkit::access_mode::ReadOnly)
    refuse({"*** Setati baza de date Actualizabila si relansati !"});
  open_tables();
  open_goods_commands();
  const OpenTable apl(kApplications);
  apl.select();
  // Checked before the question and the corrections, so a database with too narrow a field is
  // refused while its data is still uncorrected.
  if (apl.width("V") < kVersionWidth) refuse({"*** Structura fisierului Aplicatii nu este corespunzatoare !"});
  X_INFGEN();

  const OpenTable comp(kCompany);
  dialog_ = confirmation_window(
      confirmation_lines(path_, versions_, std::string(xb::trim_right(comp.text("SH_NAME"))), variant_));
  // A silent run opens no question and keeps this answer.
  Answer answer = Answer::Update;
  if (state().silent) {
    call("Q_MESHLP", {xb::Value("BD: " + path_)});
  } else {
    // Set before the window opens, so that close_windows also removes it when ask is left by a
    // Break.
    asked_ = true;
    answer = ask(*dialog_);
  }
  switch (answer) {
    case Answer::Update: update(counters); break;
    case Answer::NextDatabase: decline(counters, false); break;
    case Answer::Abandon: decline(counters, true); break;
  }
  close_tables();
  close_windows();
}

void UpdateSession::update(Counters& counters) {
  // Catching the Break here lets run go on to close the tables and windows, and the failure is
  // counted once.
  try {
    call("Q_MESHLP", {xb::Value("Asteptati ...")});
    state().log_text.clear();
    XLOG(program_title());
    XLOG("Versiune BD: qGOODS: " + versions_.goods);
    XLOG("Versiune BD: qGOODT: " + versions_.component);
    apply_release(variant_);
    // Closing comes before the count: a Break raised here makes the database unresolved instead of
    // processed.
    qkit::Q_CLOSEALIAS(xb::Value(), open_state_);
    ++counters.processed;
  } catch (const xb::Break&) {
    ++counters.unresolved;
  }
}

// Either way the database counts as unresolved; abandoning also sets abort, which tells the caller
// to end the walk.
void UpdateSession::decline(Counters& counters, bool abandon) {
  call("Q_MESHLP", {xb::Value(kDeclined), xb::Value(kWaitForKey)});
  journal_line(kDeclined);
  if (abandon) counters.abort = true;
  ++counters.unresolved;
}

void UpdateSession::close_tables() {
  qkit::Q_CLOSEALIAS(xb::Value(), open_state_);
  // The destructor calls close_tables again after a normal run. Emptying the number before the
  // close keeps that second call from closing the same area twice.
  if (goods_commands_area_) xb::rt().tables().close(std::exchange(goods_commands_area_, std::nullopt).value());
  xb::rt().tables().close_all();
}

void UpdateSession::close_windows() {
  // The question goes before the background it stands on. Both marks are cleared as they are used,
  // so the second call from update_database does nothing after a normal run.
  if (std::exchange(asked_, false)) close_confirmation(*dialog_);
  if (background_) close_background(std::exchange(background_, std::nullopt).value());
}

}  // namespace

void use_update_settings() {
  xb::Settings& settings = xb::rt().settings;
  settings.exclusive = true;
  settings.deleted = true;
  settings.others[static_cast<int>(xb::SetNumber::Confirm)] = xb::Value(true);
}

void update_database(const std::string& path, Counters& counters) {
  // The variables declared below end with this frame, so the next database does not see the values
  // of this one.
  xb::PrivateFrame frame(xb::rt().variables);
  for (std::string_view name : kDatabaseVariables) xb::rt().variables.declare_private(name);

  open_journal();
  journal_line("");
  journal_line("Baza de date: " + path);
  {
    UpdateSession session(path);
    try {
      session.run(counters);
    } catch (const xb::Break&) {
      // Reached by refusals and other Breaks outside the corrections, whose own Breaks are already
      // counted in UpdateSession::update.
      ++counters.unresolved;
    }
    // The journal stays open until here so that it takes the reasons of a refusal. The windows
    // follow because a Break leaves run before its own close_windows.
    close_journal();
    session.close_windows();
  }
  call("SETCOLOR", {xb::Value(kPlainColour)});
  call("SCROLL");
  call("SETPOS", {xb::Value(0), xb::Value(0)});
}

void COR_V87(xb::TextOrEmpty path, xb::Out<double> processed, xb::Out<double> spare, xb::Out<double> unresolved,
             xb::Out<bool> abort) {
  // The counters go in and come back: a caller that passes 4 processed gets 5 after a successful
  // update. A value that is not a number starts at 0, and spare is read but not written back.
  const auto number = [](const xb::Value& v) { return v.is_number() ? static_cast<int>(v.num()) : 0; };
  Counters counters;
  counters.processed = number(processed.current());
  counters.spare = number(spare.current());
  counters.unresolved = number(unresolved.current());
  counters.abort = abort.current().is_logical() && abort.current().logical();
  update_database(*path, counters);
  processed = counters.processed;
  unresolved = counters.unresolved;
  abort = counters.abort;
}

void register_database_update(xb::FunctionTable& table) { table.add<COR_V87>("COR_V87"); }

}  // namespace updater
