#include "base/calendar.hpp"

#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using testing::expect_end;
using xb::Date;
using xb::Value;

Value list(std::vector<Value> items) { return Value::array(std::move(items)); }
Value date(int y, int m, int d) { return Value(Date::from_ymd(y, m, d)); }

class CalendarTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(CalendarTest, FindsTheOrthodoxFeasts) {
  struct Case {
    int year;
    Date easter;
    Date pentecost;
  };
  const Case cases[] = {
      {2024, Date::from_ymd(2024, 5, 5), Date::from_ymd(2024, 6, 23)},
      {2025, Date::from_ymd(2025, 4, 20), Date::from_ymd(2025, 6, 8)},
      {2023, Date::from_ymd(2023, 4, 16), Date::from_ymd(2023, 6, 4)},
  };
  for (const Case& c : cases) {
    const auto days = D_PASTE_RUSALII(c.year);
    EXPECT_EQ(days[0], c.easter) << c.year;
    EXPECT_EQ(days[1].julian(), c.easter.julian() + 1) << c.year;
    EXPECT_EQ(days[2], c.pentecost) << c.year;
    EXPECT_EQ(days[3].julian(), c.pentecost.julian() + 1) << c.year;
  }
}

TEST_F(CalendarTest, TellsNonWorkingDays) {
  const Value weekend = list({Value(6), Value(7)});
  const Value holidays = list({Value("05.01"), Value("12.01"), Value("PAST2"), Value("rusa1"), Value(3)});
  struct Case {
    Value day;
    Value non_working;
    bool result;
  };
  const Case cases[] = {
      {date(2024, 3, 9), weekend, true},     // Saturday
      {date(2024, 3, 11), weekend, false},   // Monday
      {date(2024, 5, 1), weekend, true},     // 1 May, "05.01"
      {date(2024, 1, 5), weekend, false},    // not 5 January
      {date(2024, 12, 1), list({}), true},   // a Sunday holiday without weekend
      {date(2024, 5, 6), weekend, true},     // Easter Monday
      {date(2024, 5, 5), list({}), false},   // Easter Sunday is not listed
      {date(2024, 6, 23), list({}), true},   // Pentecost Sunday
      {date(2024, 6, 24), list({}), false},  // Pentecost Monday is not listed
  };
  for (const Case& c : cases)
    EXPECT_EQ(xb::call_function("Q_ZISARB", {c.day, c.non_working, holidays}).logical(), c.result)
        << c.day.date().dtos();
}

TEST_F(CalendarTest, WrongArgumentsEndTheProgram) {
  const Value week = list({Value(1), Value(2), Value(3), Value(4), Value(5), Value(6), Value(7)});
  struct Case {
    std::vector<Value> args;
    const char* message;
  };
  const Case cases[] = {
      {{Value("x"), list({}), list({})}, "parametrul data nu este data calendaristica in q_ZiSarb()"},
      {{Value(Date()), list({}), list({})}, "parametrul data este vid in q_ZiSarb()"},
      {{date(2024, 1, 1), Value(6), list({})}, "parametrul aZile_Neluc nu este vector in q_ZiSarb()"},
      {{date(2024, 1, 1), week, list({})}, "toate zilele saptaminii sint marcate ca zile nelucr.in q_ZiSarb() !"},
      {{date(2024, 1, 1), list({}), Value()}, "parametrul aZile_Sarb nu este vector in q_ZiSarb()"},
  };
  for (const Case& c : cases) expect_end("Q_ZISARB", c.args, 1, c.message);
}

}  // namespace
}  // namespace qkit
