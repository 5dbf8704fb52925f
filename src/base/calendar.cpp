#include "base/calendar.hpp"

#include <algorithm>
#include <bitset>
#include <string_view>

#include "base/dates.hpp"
#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/code_page.hpp"

namespace qkit {

namespace {

constexpr int kDaysOfWeek = 7;
/// Days from the Julian to the Gregorian calendar, 1900 to 2099.
constexpr int kJulianToGregorian = 13;
constexpr int kEasterToPentecost = 49;

struct Feast {
  std::string_view token;
  std::size_t day;  ///< index into the days of D_PASTE_RUSALII
};
constexpr Feast kFeasts[] = {{"past1", 0}, {"past2", 1}, {"rusa1", 2}, {"rusa2", 3}};

bool all_weekdays_marked(const std::vector<xb::Value>& non_working) {
  std::bitset<kDaysOfWeek + 1> marked;
  for (const xb::Value& v : non_working)
    if (v.is_number() && v.num() >= 1 && v.num() <= kDaysOfWeek && v.num() == static_cast<int>(v.num()))
      marked.set(static_cast<std::size_t>(v.num()));
  return marked.count() == kDaysOfWeek;
}

}  // namespace

std::array<xb::Date, 4> D_PASTE_RUSALII(int year) {
  const int a = year % 4;
  const int b = year % 7;
  const int c = year % 19;
  const int d = (19 * c + 15) % 30;
  const int e = (2 * a + 4 * b - d + 34) % 7;
  const int month = (d + e + 114) / 31;
  const int day = (d + e + 114) % 31 + 1;
  const std::int32_t easter = xb::Date::from_ymd(year, month, day).julian() + kJulianToGregorian;
  const std::int32_t pentecost = easter + kEasterToPentecost;
  return {xb::Date::from_julian(easter), xb::Date::from_julian(easter + 1), xb::Date::from_julian(pentecost),
          xb::Date::from_julian(pentecost + 1)};
}

bool Q_ZISARB(xb::Value date, xb::Value non_working, xb::Value holidays) {
  if (!date.is_date()) Q_END(Level::Fatal, "parametrul data nu este data calendaristica in q_ZiSarb()");
  const xb::Date day = date.date();
  if (day.empty()) Q_END(Level::Fatal, "parametrul data este vid in q_ZiSarb()");
  if (!non_working.is_array()) Q_END(Level::Fatal, "parametrul aZile_Neluc nu este vector in q_ZiSarb()");
  if (all_weekdays_marked(non_working.items()))
    Q_END(Level::Fatal, "toate zilele saptaminii sint marcate ca zile nelucr.in q_ZiSarb() !");
  if (!holidays.is_array()) Q_END(Level::Fatal, "parametrul aZile_Sarb nu este vector in q_ZiSarb()");

  const int weekday = weekday_number(day);
  const auto& weekdays = non_working.items();
  if (std::any_of(weekdays.begin(), weekdays.end(),
                  [&](const xb::Value& v) { return v.is_number() && v.num() == weekday; }))
    return true;

  const auto feasts = D_PASTE_RUSALII(day.year());
  const std::string year = date_to_text(day, "aaaa");
  for (const xb::Value& holiday : holidays.items()) {
    if (!holiday.is_text()) continue;
    const std::string text = xb::host_code_page().to_lower(holiday.text());
    const auto feast =
        std::find_if(std::begin(kFeasts), std::end(kFeasts), [&](const Feast& f) { return f.token == text; });
    if (feast != std::end(kFeasts)) {
      if (feasts[feast->day] == day) return true;
    } else if (text_to_date(text + "." + year, "ll.zz.aaaa") == day) {
      return true;
    }
  }
  return false;
}

void register_calendar(xb::FunctionTable& table) { table.add<Q_ZISARB>("Q_ZISARB"); }

XB_MODULE(register_calendar);

}  // namespace qkit
