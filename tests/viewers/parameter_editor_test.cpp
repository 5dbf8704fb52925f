#include "viewers/parameter_editor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/company_fixture.hpp"
#include "base/retries.hpp"
#include "base/table_fields.hpp"
#include "runtime/os/file.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit::testing {
namespace {

using xb::Value;
namespace key = xb::key;

constexpr std::string_view kStartText = "[A]\r\nK = 1\r\n";
/// Where the lock of record n of a table stands.
constexpr std::uint64_t kRecordLockBase = 1000000000;
/// Keys that come this much later are not yet typed ahead when a question clears the buffer.
constexpr double kLater = 0.5;
/// The key on which the other station saves its edit while this one edits.
constexpr int kOtherStationSaves = key::F12;

Value grant(xb::Args) { return Value(true); }
Value refuse_edits(xb::Args args) { return Value(args.empty() || !args[0].is_text() || args[0].text() != "E"); }

/// What stat's record holds: the parameter sub-memo and the update counter.
struct StateRecord {
  std::string parameters;
  double counter = -1;
};

StateRecord read_state_record(const std::string& file) {
  xb::Tables& tables = xb::rt().tables();
  const int selected = tables.selected();
  tables.select(0);
  xb::call_function("DBUSEAREA", {Value(false), Value(), Value(file), Value("STATECHECK"), Value(true), Value(true)});
  StateRecord record;
  const Value descr = xb::call_function("FIELDGET", {xb::call_function("FIELDPOS", {Value("DESCR")})});
  record.parameters = xb::call_function("Q_GETSUBMEMO", {descr, Value("S_PARAM")}).text();
  record.counter = xb::call_function("FIELDGET", {xb::call_function("FIELDPOS", {Value("NB_UPD")})}).num();
  xb::call_function("DBCLOSEAREA");
  tables.select(selected);
  return record;
}

/// Starts the framework on the company folder with the journal on and edits allowed; tables
/// are opened shared, as on a network.
void start_station(xb::Runtime& runtime, const std::string& base) {
  runtime.settings.exclusive = false;
  runtime.variables.declare_public("Q_APPLCODE", Value("M"));
  runtime.variables.declare_public("Q_APPLIDNT",
                                   Value::array({Value("VORAN"), Value("qGOODS"), Value("V 8.7B8"), Value()}));
  runtime.variables.declare_public("FIL_STAT");
  runtime.functions.add_native("X_ACCESTEST", grant);
  xb::call_function("Q_BEGIN", {Value(base), Value(), Value(false), Value(false)});
  xb::call_function("Q_LOGSTATE", {Value(true)});
}

/// A second workstation on the same company folder: a runtime of its own, current while it
/// lives, with its own console and its own open files and locks.
struct OtherStation {
  explicit OtherStation(const std::string& base) : console(xb::use_test_console()) {
    runtime.set_clock(std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2024, 3, 15), 11 * 3600.0));
    start_station(runtime, base);
  }
  ~OtherStation() { runtime.tables().close_all(); }
  xb::Runtime runtime;
  xb::TestConsole& console;
};

class ParameterEditorTest : public CompanyTest {
 protected:
  explicit ParameterEditorTest(double counter = 5) {
    make_company();
    write_state(parameter_memo(std::string(kStartText)), counter);
  }
  void start() { start_station(runtime, base()); }
  StateRecord state_record() const { return read_state_record(folder.file("STARE.DBF")); }
  static bool edit() { return call("OP_XPARAM", {Value("E"), Value("S_PARAM"), Value("Parametri")}).logical(); }
  /// The journal's entries for parameters.
  std::vector<Row> parameter_entries() const {
    std::vector<Row> found;
    for (const Row& row : journal_rows())
      if (text_of(row.at("SD03")) == "Parametri") found.push_back(row);
    return found;
  }
};

TEST_F(ParameterEditorTest, ASavedEditAdvancesTheCounterAndIsJournaled) {
  start();
  // The question clears the keys typed ahead: the answer comes a little later.
  // The editor starts in overwrite mode.
  console.type("[B]").key(key::CtrlW).after(kLater).key(key::Enter);  // the default answer D
  EXPECT_TRUE(edit());
  const StateRecord saved = state_record();
  EXPECT_EQ(saved.parameters, "[B]\r\nK = 1\r\n");
  EXPECT_EQ(saved.counter, 6);
  const std::vector<Row> entries = parameter_entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(text_of(entries[0].at("SD01")), "E");
  EXPECT_EQ(text_of(entries[0].at("SD02")), ">") << "the entry is marked as ended";
  EXPECT_FALSE(table_in_area(*number("stat"))) << "stat is closed again";
}

TEST_F(ParameterEditorTest, NothingIsStoredWithoutCtrlWAndD) {
  start();
  console.type("lost").key(key::CtrlW).after(kLater).type("N").key(key::Enter);
  edit();
  console.type("lost").key(key::Esc);
  edit();
  EXPECT_EQ(state_record().parameters, kStartText);
  EXPECT_EQ(state_record().counter, 5);
  EXPECT_TRUE(parameter_entries().empty());
}

TEST_F(ParameterEditorTest, TheViewShowsTheTextWithoutATitle) {
  start();
  std::vector<std::string> shown;
  call("SETKEY", {Value(key::F11), xb::make_block([this, &shown](xb::Args) {
                    for (int r = 1; r <= 3; ++r) shown.push_back(console.row_text(r));
                    return Value();
                  })});
  console.key(key::F11).type("x").key(key::Esc);
  EXPECT_TRUE(call("OP_XPARAM", {Value("V"), Value("S_PARAM"), Value("Parametri")}).logical());
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].find("Parametri"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1].substr(1, 3), "[A]");
  EXPECT_EQ(shown[2].substr(1, 5), "K = 1");
  EXPECT_EQ(state_record().counter, 5);
  EXPECT_TRUE(parameter_entries().empty());
}

TEST_F(ParameterEditorTest, TheApplicationMayRefuseAnEdit) {
  start();
  runtime.functions.add_native("X_ACCESTEST", refuse_edits);
  console.type("x").key(key::CtrlW).key(key::Enter);
  EXPECT_TRUE(edit());
  EXPECT_FALSE(console.script_used_up()) << "no window read the keys";
  EXPECT_EQ(state_record().counter, 5);
}

class CounterAtTheTopTest : public ParameterEditorTest {
 protected:
  CounterAtTheTopTest() : ParameterEditorTest(999) {}
};

TEST_F(CounterAtTheTopTest, TheCounterGoesRoundToZero) {
  start();
  console.type("Z").key(key::CtrlW).after(kLater).type("D").key(key::Enter);
  edit();
  EXPECT_EQ(state_record().counter, 0);
  EXPECT_EQ(state_record().parameters, "ZA]\r\nK = 1\r\n");
}

TEST_F(ParameterEditorTest, AnEditSavedMeanwhileByAnotherStationIsNotOverwritten) {
  start();
  // While this station edits, the other one edits the same record and saves first.
  const Value other_edit = xb::make_block([this](xb::Args) {
    OtherStation other(base());
    other.console.type("[B]").key(key::CtrlW).after(kLater).type("D").key(key::Enter);
    edit();
    EXPECT_TRUE(other.console.script_used_up());
    return Value();
  });
  call("SETKEY", {Value(kOtherStationSaves), other_edit});
  console.type("[C]")
      .key(kOtherStationSaves)
      .key(key::CtrlW)
      .after(kLater)
      .type("D")
      .key(key::Enter)
      .after(kLater)
      .type("x");
  edit();
  // The other station's text stands, with its counter; this one was told and stored nothing.
  const StateRecord saved = state_record();
  EXPECT_EQ(saved.parameters, "[B]\r\nK = 1\r\n");
  EXPECT_EQ(saved.counter, 6);
  EXPECT_EQ(parameter_entries().size(), 1u);
  EXPECT_TRUE(console.script_used_up()) << "the message waited for a key";
}

TEST_F(ParameterEditorTest, WhileAnotherStationHoldsTheRecordNothingIsSaved) {
  start();
  // Another station takes the record's lock while this one edits and keeps it: the save
  // waits its ten seconds, asks, and is told to give up.
  std::unique_ptr<xb::os::File> holder;
  const Value lock_record = xb::make_block([this, &holder](xb::Args) {
    int error = 0;
    holder = xb::os::File::open(folder.file("STARE.DBF"), xb::os::Access::ReadWrite, xb::os::Share::Shared, error);
    EXPECT_TRUE(holder && holder->lock(kRecordLockBase + 1, 1, xb::os::LockKind::Exclusive));
    return Value();
  });
  call("SETKEY", {Value(kOtherStationSaves), lock_record});
  int questions = 0;
  runtime.state<RetryState>().question = [&questions](const std::string&) {
    ++questions;
    return false;
  };
  console.type("A ").key(kOtherStationSaves).key(key::CtrlW).after(kLater).type("D").key(key::Enter);
  edit();
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(state_record().counter, 5);
  EXPECT_EQ(state_record().parameters, kStartText);
  EXPECT_TRUE(parameter_entries().empty());
}

class FullContainerTest : public ParameterEditorTest {
 protected:
  /// A DESCR so full that ten more characters of S_PARAM do not fit.
  FullContainerTest() {
    const auto container = [](std::size_t other) {
      xb::Cell cell;
      call("Q_PUTSUBMEMO", {reference(cell, Value(parameter_memo(std::string(kStartText)))), Value("ALTA"),
                            Value(std::string(other, 'o'))});
      return cell->text();
    };
    const std::size_t base = container(1).size();
    write_state(container(1 + kNearlyFull - base), 5);
  }
  static constexpr std::size_t kNearlyFull = 99992;
};

TEST_F(FullContainerTest, ATextThatDoesNotFitIsReportedAndTheOldOneKept) {
  start();
  console.key(key::CtrlPgDn).key(key::End).type("0123456789").key(key::CtrlW).after(kLater).type("D").key(key::Enter);
  console.after(kLater).type("x");  // the message waits for a key
  edit();
  const StateRecord saved = state_record();
  EXPECT_EQ(saved.parameters, kStartText);
  EXPECT_EQ(saved.counter, 6) << "the counter advances all the same";
  EXPECT_TRUE(console.script_used_up());
}

}  // namespace
}  // namespace qkit::testing
