// What the tests of the descriptor table, the opens and the waits share: a runtime with the
// framework's error handler, a clock that counts its pauses, answers to the network wait
// question, the bottom-line messages, and tables defined by alias in a temporary folder.
//
// The index functions are replaced by a small recording double: these tests look at which
// index files an open asks for, the controlling order, and an index that another station
// holds; the index engine has tests of its own.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/descriptors.hpp"
#include "base/end_capture.hpp"
#include "base/error_handler.hpp"
#include "base/retries.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "support/temp_folder.hpp"

namespace qkit::testing {

/// A test clock that counts its pauses and can act at each one (another station letting go).
class CountingClock : public xb::os::TestClock {
 public:
  CountingClock() : TestClock(xb::Date::from_ymd(2024, 3, 15)) {}
  void sleep(double seconds) override {
    ++pauses;
    TestClock::sleep(seconds);
    if (on_pause) on_pause(pauses);
  }
  int pauses = 0;
  std::function<void(int pause)> on_pause;
};

/// What the bottom line showed and the index double saw, kept in the runtime.
struct Observed {
  std::vector<std::string> bottom_line;
  std::vector<std::string> indexes_opened;  ///< every index opened, in order
  int order = 0;
  /// Index files held by another station: how many more attempts they refuse (-1: all).
  std::map<std::string, int> held_indexes;
  /// The record that the next seek finds; none: the seek finds nothing.
  std::optional<std::uint32_t> seek_finds;
};

inline Observed& observed() { return xb::rt().state<Observed>(); }

inline xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

inline xb::Value texts(std::vector<std::string> items) {
  std::vector<xb::Value> values(items.begin(), items.end());
  return xb::Value::array(std::move(values));
}

inline xb::DbfArea* current_table() { return dynamic_cast<xb::DbfArea*>(xb::rt().tables().current()); }

class AliasTest : public ::testing::Test {
 protected:
  AliasTest() {
    auto counting = std::make_unique<CountingClock>();
    clock = counting.get();
    runtime.set_clock(std::move(counting));
    runtime.error_handler = framework_error_handler();
    runtime.state<RetryState>().question = [this](const std::string& message) {
      questions.push_back(message);
      if (answers.empty()) return false;
      const bool answer = answers.front();
      answers.pop_front();
      return answer;
    };
    install_doubles();
  }
  ~AliasTest() override { runtime.tables().close_all(); }

  /// Creates a table of CODE C(5) and NAME C(20) with the given codes, closed again.
  void make_table(const std::string& file, const std::vector<std::string>& codes = {}) {
    const auto field = [](const char* name, int width) {
      return xb::Value::array({xb::Value(name), xb::Value("C"), xb::Value(width), xb::Value(0)});
    };
    call("DBCREATE", {xb::Value(folder.file(file + ".DBF")), xb::Value::array({field("CODE", 5), field("NAME", 20)})});
    call("DBUSEAREA", {xb::Value(true), xb::Value(), xb::Value(folder.file(file + ".DBF"))});
    for (const std::string& code : codes) {
      call("DBAPPEND");
      call("FIELDPUT", {xb::Value(1), xb::Value(code)});
      call("FIELDPUT", {xb::Value(2), xb::Value("Nume " + code)});
    }
    call("DBCLOSEAREA");
  }

  /// Defines an alias for a table of the folder; its number is the next descriptor.
  void define(const std::string& alias, const std::string& file, const std::string& user,
              const std::vector<std::string>& indexes = {}) {
    call("Q_NEWALIAS", {xb::Value(alias), xb::Value(folder.path().string() + xb::os::path_separator), xb::Value(file),
                        xb::Value(user), indexes.empty() ? xb::Value() : texts(indexes),
                        indexes.empty() ? xb::Value() : xb::Value("CODE")});
  }

  int number_of(const std::string& alias) { return descriptor_number(alias).value(); }

  xb::Runtime runtime;
  xb::test::TempFolder folder;
  CountingClock* clock = nullptr;
  std::deque<bool> answers;  ///< the user's answers to the wait question, in order; then Abandon
  std::vector<std::string> questions;

 private:
  void install_doubles() {
    runtime.functions.add_native("Q_MESHLP", [](xb::Args args) {
      observed().bottom_line.push_back(args.empty() ? std::string() : args[0].deref().text());
      return xb::Value(" ");
    });
    runtime.functions.add_native("DBSETINDEX", [](xb::Args args) {
      const std::string name = args[0].deref().text();
      auto held = observed().held_indexes.find(name);
      if (held != observed().held_indexes.end() && held->second != 0) {
        if (held->second > 0) --held->second;
        xb::rt().tables().set_net_error(true);
      } else {
        observed().indexes_opened.push_back(name);
        if (observed().order == 0) observed().order = 1;
      }
      return xb::Value();
    });
    runtime.functions.add_native("DBCLEARINDEX", [](xb::Args) {
      observed().order = 0;
      return xb::Value();
    });
    runtime.functions.add_native("DBSETORDER", [](xb::Args args) {
      observed().order = static_cast<int>(args[0].deref().num());
      return xb::Value();
    });
    runtime.functions.add_native("INDEXORD", [](xb::Args) { return xb::Value(observed().order); });
    runtime.functions.add_native("DBSEEK", [](xb::Args) {
      xb::DbfArea* table = current_table();
      if (observed().seek_finds) {
        table->go_to(*observed().seek_finds);
      } else {
        table->go_bottom();
        table->skip(1);
      }
      table->set_found(!table->eof());
      return xb::Value(!table->eof());
    });
  }
};

}  // namespace qkit::testing
