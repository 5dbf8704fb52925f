#include "base/dates.hpp"

#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using xb::Date;
using xb::Value;

Value date(int y, int m, int d) { return Value(Date::from_ymd(y, m, d)); }

class DatesTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(DatesTest, WritesDatesByTemplate) {
  struct Case {
    Value date;
    Value date_template;
    Value fill;
    const char* text;
  };
  const Case cases[] = {
      {date(2024, 3, 5), Value("zz l..l aaaa"), Value(), "05 martie 2024"},
      {date(2024, 3, 5), Value("ZZ.LL.AA"), Value(), "05.03.24"},
      {date(2024, 12, 31), Value("aaaa.ll"), Value(), "2024.12"},
      {date(2024, 3, 5), Value("Data: zz"), Value(), "data: 05"},
      {Value(Date()), Value("zz.ll.aaaa"), Value("0"), "00.00.0000"},
      {Value(Date()), Value("zz.ll.aaaa"), Value(), "  .  .    "},
      {Value(Date()), Value("l..l"), Value(), ""},
      {date(2024, 3, 5), Value(), Value(), "05/03/2024"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xb::call_function("Q_DTOC", {c.date, c.date_template, c.fill}).text(), c.text) << c.text;
}

TEST_F(DatesTest, ReadsDatesByTemplate) {
  struct Case {
    Value text;
    Value date_template;
    Date date;
  };
  const Case cases[] = {
      {Value("05 martie 2024"), Value("zz l..l aaaa"), Date::from_ymd(2024, 3, 5)},
      {Value("05 Martie 2024"), Value("zz l..l aaaa"), Date::from_ymd(2024, 3, 5)},
      {Value("5 martie 2024"), Value("zz l..l aaaa"), Date()},
      {Value("2024.02.30"), Value("aaaa.ll.zz"), Date()},
      {Value("2024.02.29"), Value("AAAA.LL.ZZ"), Date::from_ymd(2024, 2, 29)},
      {Value("05.01.2024"), Value("ll.zz.aaaa"), Date::from_ymd(2024, 5, 1)},
      {Value("01/02/49"), Value("zz/ll/aa"), Date::from_ymd(2049, 2, 1)},
      {Value("01/02/50"), Value("zz/ll/aa"), Date::from_ymd(1950, 2, 1)},
      {Value(" 1/ 2/2024"), Value("zz/ll/aaaa"), Date::from_ymd(2024, 2, 1)},
      {Value("1 /02/2024"), Value("zz/ll/aaaa"), Date()},  // the day's last place is blank
      {Value("01-02-2024"), Value("zz/ll/aaaa"), Date()},  // the literal differs
      {Value("01/02"), Value("zz/ll"), Date()},            // no year in the template
      {Value("mai"), Value("l..l"), Date()},
      {Value(5), Value("zz"), Date()},
      {Value("07/08/2023"), Value(), Date::from_ymd(2023, 8, 7)},
  };
  for (const Case& c : cases) {
    const Value r = xb::call_function("Q_CTOD", {c.text, c.date_template});
    EXPECT_EQ(r.date(), c.date) << (c.text.text_or_empty());
  }
}

TEST_F(DatesTest, NamesMonthsAndWeekdaysAndFindsTheLastDay) {
  EXPECT_EQ(xb::call_function("Q_CMONTH", {date(2024, 9, 1)}).text(), "septembrie");
  EXPECT_EQ(xb::call_function("Q_CMONTH", {Value(Date())}).text(), "");
  EXPECT_EQ(xb::call_function("Q_DOW", {date(2024, 3, 10)}).num(), 7);  // a Sunday
  EXPECT_EQ(xb::call_function("Q_DOW", {date(2024, 3, 11)}).num(), 1);
  EXPECT_EQ(xb::call_function("Q_DOW", {Value(Date())}).num(), 0);
  EXPECT_EQ(xb::call_function("Q_CDOW", {date(2024, 3, 9)}).text(), "simbata");
  EXPECT_EQ(xb::call_function("Q_CDOW", {Value(Date())}).text(), "");
  EXPECT_EQ(xb::call_function("Q_LDOM", {date(2024, 2, 10)}).date(), Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(xb::call_function("Q_LDOM", {date(2023, 12, 31)}).date(), Date::from_ymd(2023, 12, 31));
  EXPECT_TRUE(xb::call_function("Q_LDOM", {Value(Date())}).date().empty());
}

TEST_F(DatesTest, CalendarDifferencesNeverGoNegative) {
  struct Case {
    Date later, earlier;
    bool ok;
    int years, months, days;
  };
  const Case cases[] = {
      {Date::from_ymd(2023, 2, 28), Date::from_ymd(2023, 1, 31), true, 0, 1, 0},
      {Date::from_ymd(2023, 5, 31), Date::from_ymd(2023, 4, 30), true, 0, 1, 0},
      {Date::from_ymd(2023, 3, 31), Date::from_ymd(2023, 2, 28), true, 0, 1, 0},
      {Date::from_ymd(2023, 3, 10), Date::from_ymd(2023, 1, 15), true, 0, 1, 23},
      {Date::from_ymd(2023, 3, 1), Date::from_ymd(2023, 1, 30), true, 0, 1, 1},
      {Date::from_ymd(2024, 3, 1), Date::from_ymd(2024, 1, 31), true, 0, 1, 1},
      {Date::from_ymd(2023, 3, 31), Date::from_ymd(2023, 1, 15), true, 0, 2, 16},
      {Date::from_ymd(2024, 1, 10), Date::from_ymd(2022, 12, 20), true, 1, 0, 21},
      {Date::from_ymd(2024, 1, 10), Date::from_ymd(2024, 1, 10), true, 0, 0, 0},
      {Date::from_ymd(2024, 1, 9), Date::from_ymd(2024, 1, 10), false, 0, 0, 0},
      {Date(), Date::from_ymd(2024, 1, 10), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto y = std::make_shared<Value>(Value(9)), m = std::make_shared<Value>(Value(9)),
         d = std::make_shared<Value>(Value(9));
    const Value ok = xb::call_function(
        "Q_DIFDATE", {Value(c.later), Value(c.earlier), Value::reference(y), Value::reference(m), Value::reference(d)});
    EXPECT_EQ(ok.logical(), c.ok) << c.later.dtos() << " " << c.earlier.dtos();
    EXPECT_EQ(y->num(), c.years) << c.later.dtos() << " " << c.earlier.dtos();
    EXPECT_EQ(m->num(), c.months) << c.later.dtos() << " " << c.earlier.dtos();
    EXPECT_EQ(d->num(), c.days) << c.later.dtos() << " " << c.earlier.dtos();
  }
  const Value later = date(2024, 5, 20), earlier = date(2022, 3, 10);
  EXPECT_EQ(xb::call_function("Q_DIFYEAR", {later, earlier}).num(), 2);
  EXPECT_EQ(xb::call_function("Q_DIFMONTH", {later, earlier}).num(), 26);
  auto days = std::make_shared<Value>(Value(-1));
  EXPECT_EQ(xb::call_function("Q_DIFDAY", {date(2024, 3, 1), date(2024, 2, 1), Value::reference(days)}).num(), 29);
  EXPECT_EQ(days->num(), 29);
  EXPECT_EQ(xb::call_function("Q_DIFDAY", {date(2024, 2, 1), date(2024, 3, 1), Value::reference(days)}).num(), 0);
  EXPECT_EQ(days->num(), 29);  // unchanged when the first date is earlier
}

TEST_F(DatesTest, ClockPairsAndTheStopwatchSpanMidnight) {
  auto* clock = new xb::os::TestClock(Date::from_ymd(2024, 3, 5), 3723.5);
  runtime.set_clock(std::unique_ptr<xb::os::Clock>(clock));
  auto d = std::make_shared<Value>(), t = std::make_shared<Value>();
  EXPECT_TRUE(xb::call_function("Q_DATETIME", {Value::reference(d), Value::reference(t)}).logical());
  EXPECT_EQ(d->date(), Date::from_ymd(2024, 3, 5));
  EXPECT_EQ(t->text(), "01:02:03");
  EXPECT_TRUE(xb::call_function("Q_GETDATESEC", {Value::reference(d), Value::reference(t)}).logical());
  EXPECT_EQ(t->num(), 3723.5);

  EXPECT_TRUE(xb::call_function("Q_TIMER", {Value("x")}).is_nil());
  EXPECT_TRUE(xb::call_function("Q_TIMER", {Value("<")}).is_nil());
  clock->advance(86400.0 - 3723.5 + 10);  // past midnight, 10 seconds into the next day
  EXPECT_EQ(xb::call_function("Q_TIMER", {}).num(), 86400.0 - 3723.5 + 10);
  EXPECT_TRUE(xb::call_function("Q_TIMER", {Value(">>")}).is_nil());
  EXPECT_TRUE(xb::call_function("Q_TIMER", {}).is_nil());
}

}  // namespace
}  // namespace qkit
