// What the tests of the updater share: fresh sample databases in a temporary current folder,
// a test console that types the user's answers, the records read back, and two observers
// that count the questions and keep the arguments of the journal view before handing the
// call on to the real dialog and viewer.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/error_handler.hpp"
#include "base/retries.hpp"
#include "examples/sample_databases.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/test_console.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "support/table_records.hpp"
#include "support/temp_folder.hpp"
#include "support/text_lines.hpp"
#include "updater/main.hpp"
#include "updater/updater_state.hpp"

namespace updater::testing {

/// One record read back: its fields by name, texts right-trimmed, and its deletion mark.
using Record = xb::test::TableRecord;

/// What the observers saw, kept in the runtime.
struct Seen {
  std::vector<std::vector<xb::Value>> views;  ///< the arguments of every file view
  int questions = 0;
  xb::NativeFunction run_window = nullptr;  ///< the real functions behind the observers
  xb::NativeFunction view_file = nullptr;
};

inline Seen& seen() { return xb::rt().state<Seen>(); }

inline xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() : console(xb::use_test_console()) {
    runtime.set_clock(std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2017, 1, 16)));
    runtime.error_handler = qkit::framework_error_handler();
    runtime.state<qkit::RetryState>().question = [](const std::string&) { return false; };
    observe_dialogs();
    folder.enter();
    examples::make_samples(folder.path());
  }
  ~UpdateTest() override { runtime.tables().close_all(); }

  /// Runs MAIN and gives the exit code of the end, or -1 when MAIN returned.
  int run_main(const std::string& first, const std::string& second = "") {
    try {
      call("MAIN", {xb::Value(first), xb::Value(second)});
    } catch (const xb::ProgramEnd& end) {
      runtime.tables().close_all();
      return end.exit_code;
    }
    return -1;
  }

  /// Every record of a table of the folder, in record order.
  std::vector<Record> records(const std::string& table) { return xb::test::read_records(folder.file(table)); }

  /// The records of a table whose field begins with a text.
  std::vector<Record> where(const std::string& table, const std::string& field, const std::string& prefix) {
    std::vector<Record> found;
    for (Record& r : records(table))
      if (!r.deleted && r.text(field).starts_with(prefix)) found.push_back(std::move(r));
    return found;
  }

  /// The journal's lines.
  std::vector<std::string> journal() { return xb::test::crlf_lines(folder.read(state().journal_name)); }

  xb::Runtime runtime;
  xb::TestConsole& console;
  xb::test::TempFolder folder;

 private:
  static xb::Value counted_question(xb::Args args) {
    ++seen().questions;
    return seen().run_window(args);
  }

  static xb::Value observed_view(xb::Args args) {
    seen().views.emplace_back(args.begin(), args.end());
    return seen().view_file(args);
  }

  void observe_dialogs() {
    seen().run_window = runtime.functions.find("Q_RUNWINDOW")->invoke;
    seen().view_file = runtime.functions.find("Q_VIEWFILE")->invoke;
    runtime.functions.add_native("Q_RUNWINDOW", counted_question);
    runtime.functions.add_native("Q_VIEWFILE", observed_view);
  }
};

}  // namespace updater::testing
