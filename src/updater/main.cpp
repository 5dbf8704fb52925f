// The program's start procedure: the identity the framework expects, the run journal, the
// command line, then one database or the walk over the sub-folders of the current folder.
#include <filesystem>
#include <string>

#include "base/named_calls.hpp"
#include "base/paths.hpp"
#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "updater/command_line.hpp"
#include "updater/database_update.hpp"
#include "updater/folder_walk.hpp"
#include "updater/hooks.hpp"
#include "updater/main.hpp"
#include "updater/run_journal.hpp"
#include "updater/updater_state.hpp"
#include "updater/version_checks.hpp"

namespace updater {

namespace {

constexpr int kCountWidth = 3;
/// A pause before the journal view, which a key ends early.
constexpr double kPauseBeforeView = 0.5;
constexpr int kFirstArea = 1;

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

// STR sets the number to the right in three columns: 7 becomes two blanks and "7", while 1000 no
// longer fits and shows as asterisks.
std::string count_line(std::string_view label, int count) {
  const xb::Value text = call("STR", {xb::Value(count), xb::Value(kCountWidth)});
  return std::string(label) + text.text() + "...";
}

void console_line(const std::string& line) { call("QOUT", {xb::Value(line)}); }

void report_counts(const Counters& counters) {
  console_line(program_title());
  const std::string processed = count_line("Baze de date parcurse:", counters.processed);
  console_line(processed);
  // The journal is opened only around these lines, since the framework's text output holds one
  // file at a time.
  open_journal();
  journal_line("");
  journal_line(processed);
  if (counters.unresolved > 0) {
    const std::string unresolved = count_line("Baze de date nerezolvate:", counters.unresolved);
    console_line(unresolved);
    journal_line(unresolved);
  }
  close_journal();
  console_line("");
}

bool is_folder(const std::string& name) {
  std::error_code error;
  // With the error_code overload, a name that cannot be examined counts as no folder instead of
  // throwing.
  return std::filesystem::is_directory(name, error);
}

}  // namespace

// Opens no frame of its own, so the private Q_APPLIDNT belongs to the caller's frame and lasts
// until MAIN is left. It also fills the two version lists that the folder walk tests against, and
// so must run before any walk.
void declare_identity() {
  xb::Variables& variables = xb::rt().variables;
  variables.declare_public("Q_APPLCODE", xb::Value(kComponentCode));
  variables.declare_private("Q_APPLIDNT", xb::Value::array({xb::Value("VORAN Soft SRL"), xb::Value("qGOODT"),
                                                            xb::Value("V 4.3"), xb::Value("")}));
  variables.declare_public("Q_OSPATHS", xb::Value(std::string(1, qkit::build_rules().separator)));
  state().goods_versions = accepted_versions(kGoodsVersionStem);
  state().component_versions = accepted_versions(kComponentVersionStem);
}

void MAIN(xb::TextOrEmpty first, xb::TextOrEmpty second) {
  // Must come before declare_identity, whose private variable is to live in this frame.
  xb::PrivateFrame frame(xb::rt().variables);
  declare_identity();
  use_update_settings();
  // start_journal and every later opening take the name from the state, so it is set first.
  state().journal_name = journal_file_name();
  start_journal();
  const CommandLine line = read_command_line(*first, *second, !qkit::build_rules().has_drives(), is_folder);
  state().silent = line.silent;

  Counters counters;
  WalkResult result;
  // A Break skips the rest of this block, in a walk the counts too, and the run goes on with the
  // closing of the tables below.
  try {
    if (line.mode == RunMode::Walk) {
      result = walk(line.target, counters);
      report_counts(counters);
    } else {
      // Set before the update, so that the journal view still follows when a Break ends it.
      result.handled = true;
      result.last_folder = line.target;
      update_database(line.target, counters);
    }
  } catch (const xb::Break&) {
  }

  // X_VIEWFILE starts the framework once more; closing all areas and going back to the first one
  // keeps that start clear of tables left open by the last update.
  xb::rt().tables().close_all();
  xb::rt().tables().select(kFirstArea);
  qkit::call_if_registered("__SETFORMAT");
  // After a walk in which no folder qualified, there is no folder on which to start the framework
  // for the view.
  if (!result.handled) return;
  call("INKEY", {xb::Value(kPauseBeforeView)});
  X_VIEWFILE({result.last_folder});
  qkit::Q_END(qkit::Level::Normal);
}

// Gathers the registrations of the other parts; functions that are to be called by name are found
// only if their register function is reached from here.
void register_updater(xb::FunctionTable& table) {
  table.add<MAIN>("MAIN");
  register_database_update(table);
  register_hooks(table);
  register_run_journal(table);
  register_version_checks(table);
}

XB_MODULE(register_updater);

}  // namespace updater
