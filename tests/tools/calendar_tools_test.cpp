#include "tools/calendar_tools.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/company_fixture.hpp"
#include "runtime/screen/keys.hpp"
#include "script/script_interpreter.hpp"

namespace qkit {
namespace {

using testing::CompanyTest;
using testing::Ended;
using testing::run_to_end;
using xb::Value;

/// Weekends off; New Year, 1 May and the Orthodox Easter Sunday and Monday are holidays.
constexpr std::string_view kCalendar =
    "[CALENDAR]\r\nZILE_NELUC = {6, 7}\r\nZILE_SARB = {\"01.01\", \"05.01\", \"past1\", \"past2\"}\r\n";

/// The errors shown through Q_MESERR, when a test records them.
struct ShownErrors {
  std::vector<std::string> lines;
};

class CalendarToolsTest : public CompanyTest {
 protected:
  CalendarToolsTest() {
    make_company();
    runtime.variables.declare_public("RESULT");
  }

  /// Runs a script text of one line and gives what it left in RESULT.
  Value run(const std::string& line) {
    xb::Value code;
    EXPECT_TRUE(PRG_EXEC({line + "\r\n"}, xb::Out<std::string>(&code))) << line;
    return *runtime.variables.find("RESULT");
  }

  /// The due date as DTOS writes it.
  std::string due(const std::string& start, int days) {
    return run("RESULT := DTOS(X_CALCSCAD(STOD(\"" + start + "\"), " + std::to_string(days) + "))").text();
  }
};

TEST_F(CalendarToolsTest, DueDatesPassOverWeekendsFixedHolidaysAndEaster) {
  write_state(parameter_memo(std::string(kCalendar)));
  begin();
  EXPECT_TRUE(run("RESULT := X_INIZISARB()").logical());
  struct Case {
    const char* start;
    int days;
    const char* due;
  };
  const Case cases[] = {
      {"20150102", 0, "20150105"},  // Friday + 1 is Saturday: on past the weekend
      {"20141230", 0, "20141231"},  // an ordinary working day
      {"20141231", 0, "20150102"},  // New Year
      {"20150429", 1, "20150504"},  // 1 May is a Friday, then the weekend
      {"20150409", 0, "20150410"},  // the Friday before Orthodox Easter (12 April 2015)
      {"20150410", 0, "20150414"},  // Saturday, Easter Sunday, Easter Monday
      {"20150105", 10, "20150116"},
  };
  for (const Case& c : cases) EXPECT_EQ(due(c.start, c.days), c.due) << c.start << " + " << c.days;
  EXPECT_TRUE(run("RESULT := X_ZISARB(STOD(\"20150413\"))").logical());
  EXPECT_FALSE(run("RESULT := X_ZISARB(STOD(\"20150414\"))").logical());
}

TEST_F(CalendarToolsTest, WithoutTheSectionEveryDayIsWorked) {
  write_state(parameter_memo("[ALTA]\r\nX = 1\r\n"));
  begin();
  EXPECT_TRUE(run("RESULT := X_INIZISARB()").logical());
  EXPECT_EQ(due("20150102", 0), "20150103");
  EXPECT_EQ(due("20141231", 5), "20150106");
}

TEST_F(CalendarToolsTest, AnUnreadableStoreKeepsTheListsLoadedBefore) {
  write_state(parameter_memo(std::string(kCalendar)));
  begin();
  EXPECT_TRUE(run("RESULT := X_INIZISARB()").logical());
  runtime.variables.declare_public("FIL_STAT");  // the state table is no longer reachable
  runtime.functions.add_native("Q_MESERR", [](xb::Args args) {
    xb::rt().state<ShownErrors>().lines.push_back(args[0].deref().text() +
                                                  (args[1].deref().num() == 0 ? " (waits for a key)" : ""));
    return Value();
  });
  EXPECT_FALSE(run("RESULT := X_INIZISARB()").logical());
  EXPECT_EQ(runtime.state<ShownErrors>().lines,
            std::vector<std::string>{"Citire nereusita sectiune CALENDAR din Parametri ! (waits for a key)"});
  EXPECT_EQ(due("20150102", 0), "20150105") << "the weekend is still off";
}

TEST_F(CalendarToolsTest, WrongArgumentsAndListsNotLoadedEndTheProgram) {
  write_state(parameter_memo(std::string(kCalendar)));
  begin();
  const Ended before_loading = run_to_end([this] { due("20150102", 0); });
  EXPECT_EQ(before_loading.exit_code, 1) << "the working-day test refuses lists that are not lists";
  struct Case {
    const char* call;
    const char* message;
  };
  const Case cases[] = {
      {"X_CALCSCAD(\"02/01/2015\", 1)",
       "EROARE: parametrul data_inc nu este de tip data calendaristica in x_CalcScad() !"},
      {"X_CALCSCAD(STOD(\"20150102\"), \"1\")", "EROARE: parametrul nrzile nu este de tip numeric in x_CalcScad() !"},
  };
  for (const Case& c : cases) {
    const Ended ended = run_to_end([this, &c] { run(std::string("RESULT := ") + c.call); });
    EXPECT_EQ(ended.exit_code, 1) << c.call;
    EXPECT_EQ(ended.message, c.message);
  }
}

TEST_F(CalendarToolsTest, MonthNames) {
  struct Case {
    const char* call;
    const char* name;
  };
  const Case cases[] = {
      {"X_LUNA(3)", "martie"},
      {"X_LUNA(\"12\")", "decembrie"},
      {"X_LUNA(\"1\")", "ianuarie"},
      {"X_LUNAAN(STOD(\"20150102\"))", "ianuarie 2015"},
      {"X_LUNAAN(CTOD(\"\"))", "Neinitializat !"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(std::string("RESULT := ") + c.call).text(), c.name) << c.call;
}

// Called directly: the script interpreter reads pending keys between its lines.
TEST_F(CalendarToolsTest, TheMonthPickerTypesTheChosenMonthIntoTheField) {
  struct Case {
    Value current;
    bool enter;
    std::vector<int> pressed;
    bool chosen;
    std::vector<int> typed;  ///< the keys the field then reads
  };
  const Case cases[] = {
      {Value("07"), true, {xb::key::Enter}, true, {537, '0', '7', xb::key::Enter, 0}},
      {Value(), false, {xb::key::Down, xb::key::Down, xb::key::Enter}, true, {537, '0', '3', 0}},
      {Value("12"), true, {xb::key::Esc}, false, {0}},
  };
  for (const Case& c : cases) {
    for (int k : c.pressed) console.key(k);
    const Value chosen = call("X_HLUNA", {Value(3), Value(10), c.current, Value(c.enter)});
    EXPECT_EQ(chosen.logical(), c.chosen);
    std::vector<int> typed;
    for (std::size_t i = 0; i < c.typed.size(); ++i) typed.push_back(static_cast<int>(call("INKEY").num()));
    EXPECT_EQ(typed, c.typed);
  }
}

}  // namespace
}  // namespace qkit
