/*
 * Turns dates into Romanian text and back, and measures the time between two dates or two moments.
 * The Q_ functions for text, weekdays and calendar differences settle their arguments and leave
 * the work to the plain C++ functions above them, which other C++ code can call directly. A text
 * that does not fit its template gives the empty date, not an error. Clock readings are repeated
 * until date and time belong to the same day. Between calls only the start of the stopwatch is
 * kept, in the runtime's module state.
 */
#include "base/dates.hpp"

#include <array>
#include <cmath>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/code_page.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr int kMonths = 12;
constexpr int kDaysOfWeek = 7;
constexpr int kSecondsPerDay = 86400;
constexpr int kCentury = 100;
constexpr std::string_view kDayFirst = "dd/mm/yyyy";
/// A date pushed past day 31 lies in the next month.
constexpr int kIntoNextMonth = 32;

// These must stay in lower case, because text_to_date compares them with lower-cased input. No
// name is the beginning of another, so the first match there is the only one.
constexpr std::array<std::string_view, kMonths> kMonthNames = {"ianuarie",   "februarie", "martie",    "aprilie",
                                                               "mai",        "iunie",     "iulie",     "august",
                                                               "septembrie", "octombrie", "noiembrie", "decembrie"};
constexpr std::array<std::string_view, kDaysOfWeek> kWeekdayNames = {"luni",   "marti",   "miercuri", "joi",
                                                                     "vineri", "simbata", "duminica"};

std::string lowered(std::string_view s) { return xb::host_code_page().to_lower(s); }

// Works in one pass and does not search inserted text again, so a replacement may contain the
// token. The token must not be empty, or the search would never advance.
std::string replace_all(std::string text, std::string_view token, std::string_view replacement) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
    result.append(text, from, at - from).append(replacement);
    from = at + token.size();
  }
  return result.append(text, from);
}

std::string two_digits(int n) {
  std::string s = std::to_string(n % kCentury);
  return s.size() < 2 ? "0" + s : s;
}

/// Day, month and year digits as the template walk collected them, read by the runtime's
/// date conversion in day-month-year order.
xb::Date collected_date(const std::string& day, const std::string& month, const std::string& year) {
  // The epoch setting settles the century when the template gave a two-digit year.
  return xb::text_to_date(day + "/" + month + "/" + year, kDayFirst, xb::rt().settings.epoch);
}

/// Today and the seconds since midnight, read so that no midnight falls between them.
std::pair<xb::Date, double> date_and_seconds() {
  xb::os::Clock& clock = xb::rt().clock();
  for (;;) {
    const xb::Date before = clock.today();
    const double seconds = clock.seconds_of_day();
    if (clock.today() == before) return {before, seconds};
  }
}

/// Year, month and day of a date, with the last day of a month read as day 0 of the next.
struct CalendarDay {
  int year;
  int month;
  int day;
};

// 31 December 2023 becomes day 0 of January 2024. Month ends thus compare as equal whatever their
// length: 28 February and 31 March 2023 are both day 0, one whole month apart.
CalendarDay calendar_day(xb::Date date) {
  CalendarDay c{date.year(), date.month(), date.day()};
  if (c.day == xb::days_in_month(c.year, c.month)) {
    c.day = 0;
    if (++c.month > kMonths) {
      c.month = 1;
      ++c.year;
    }
  }
  return c;
}

// An empty start means that the stopwatch is not running. The date is kept beside the seconds
// because these begin again at 0 each midnight.
struct TimerState {
  std::optional<std::pair<xb::Date, double>> start;
};

}  // namespace

std::string month_name(int month) {
  return month >= 1 && month <= kMonths ? std::string(kMonthNames[month - 1]) : std::string();
}

std::string date_to_text(xb::Date date, std::string_view date_template, const std::optional<std::string>& fill) {
  std::string s = date.dtos();
  if (fill) s = replace_all(s, " ", *fill);
  const auto part = [&s](std::size_t from, std::size_t length) {
    // An empty fill removes the blanks of an empty date and leaves nothing to cut; substr would
    // throw past the end.
    return from < s.size() ? s.substr(from, length) : "";
  };
  std::string text = lowered(date_template);
  // Longer tokens go first, since "aa" would match twice inside "aaaa". The month name can go in
  // before "ll" and "zz" because no name contains either. 5 March 2024 by "zz l..l aaaa" gives "05
  // martie 2024".
  text = replace_all(text, "aaaa", part(0, 4));
  text = replace_all(text, "aa", part(2, 2));
  text = replace_all(text, "l..l", date.empty() ? std::string() : month_name(date.month()));
  text = replace_all(text, "ll", part(4, 2));
  return replace_all(text, "zz", part(6, 2));
}

// Reduces a month name to digits, then walks text and pattern side by side. "05 martie 2024" by
// "zz l..l aaaa" becomes "05 03 2024" by "zz ll aaaa", which yields day "05", month "03" and year
// "2024".
xb::Date text_to_date(std::string_view text, std::string_view date_template) {
  std::string t(text);
  std::string pattern = lowered(date_template);
  if (const std::size_t k = pattern.find("l..l"); k != std::string::npos) {
    // A text shorter than the template may end before the month's place, where substr would throw.
    const std::string rest = k <= t.size() ? lowered(t.substr(k)) : std::string();
    int month = 0;
    for (int m = 1; m <= kMonths && month == 0; ++m)
      if (rest.starts_with(kMonthNames[m - 1])) month = m;
    if (month == 0) return {};
    t.replace(k, kMonthNames[month - 1].size(), two_digits(month));
    pattern.replace(k, 4, "ll");
  }
  const bool has_year = pattern.find("aa") != std::string::npos;
  // Equal lengths let the loop below use one index for both strings.
  if (t.size() != pattern.size() || !has_year || pattern.find("ll") == std::string::npos ||
      pattern.find("zz") == std::string::npos)
    return {};
  std::string year, month, day;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char p = pattern[i], c = t[i];
    const bool digit_place = p == 'a' || p == 'l' || p == 'z';
    // An a, l or z in the pattern also matches itself through the next branch, so such letters may
    // appear in a template's literal words.
    if (digit_place && (c == ' ' || (c >= '0' && c <= '9'))) {
      (p == 'a' ? year : p == 'l' ? month : day) += c;
    } else if (p != c) {
      return {};
    }
  }
  // A part may begin with a blank but not end with one: " 5" passes as a day, "5 " does not.
  if (year.empty() || month.empty() || day.empty() || year.back() == ' ' || month.back() == ' ' || day.back() == ' ')
    return {};
  return collected_date(day, month, year);
}

int weekday_number(xb::Date date) {
  if (date.empty()) return 0;
  // The runtime counts from Sunday (1); the framework from Monday.
  const int sunday_first = date.day_of_week();
  return sunday_first == 1 ? kDaysOfWeek : sunday_first - 1;
}

// Subtracts days, then months, then years, borrowing as in written subtraction. For 1 March less
// 30 January 2023, February lends 28 days: day 1 becomes 29, day 30 is cut to 28, and the result
// is 1 month and 1 day.
std::optional<CalendarSpan> calendar_difference(xb::Date later, xb::Date earlier) {
  if (later.empty() || earlier.empty() || later < earlier) return std::nullopt;
  CalendarDay a = calendar_day(later);
  CalendarDay b = calendar_day(earlier);
  if (a.day < b.day) {
    // Borrow the month before the later date's month.
    if (--a.month < 1) {
      a.month = kMonths;
      --a.year;
    }
    const int borrowed = xb::days_in_month(a.year, a.month);
    a.day += borrowed;
    // From the 30th of January one month is the end of February: the earlier day counts at
    // most as the borrowed month's last, so that the days never turn negative.
    if (b.day > borrowed) b.day = borrowed;
  }
  // Twelve months are borrowed from the year: 10 February 2024 less 5 November 2023 counts month
  // 14 of 2023, giving 3 months and 5 days.
  if (a.month < b.month) {
    a.month += kMonths;
    --a.year;
  }
  return CalendarSpan{a.year - b.year, a.month - b.month, a.day - b.day};
}

bool Q_DATETIME(xb::Out<xb::Date> date, xb::Out<std::string> time) {
  xb::os::Clock& clock = xb::rt().clock();
  for (;;) {
    const double first = clock.seconds_of_day();
    const xb::Date today = clock.today();
    const double second = clock.seconds_of_day();
    // A second reading below the first means that midnight passed in between, so the date could
    // belong to either day and all is read again.
    if (first <= second) {
      date = today;
      time = xb::time_text(first);
      return true;
    }
  }
}

bool Q_GETDATESEC(xb::Out<xb::Date> date, xb::Out<double> seconds) {
  const auto [today, now] = date_and_seconds();
  date = today;
  seconds = now;
  return true;
}

// Without a text template the runtime's own date format applies, and `fill` plays no part.
std::string Q_DTOC(xb::OrEmpty<xb::Date> date, xb::Value date_template, xb::Value fill) {
  if (!date_template.is_text()) return xb::date_text(*date);
  return date_to_text(*date, date_template.text(), fill.is_text() ? std::optional(fill.text()) : std::nullopt);
}

xb::Date Q_CTOD(xb::Value text, xb::Value date_template) {
  if (!text.is_text()) return {};
  if (!date_template.is_text()) return xb::date_from_text(text.text());
  return text_to_date(text.text(), date_template.text());
}

std::string Q_CMONTH(xb::OrEmpty<xb::Date> date) { return date->empty() ? std::string() : month_name(date->month()); }

xb::Date Q_LDOM(xb::OrEmpty<xb::Date> date) {
  const xb::Date d = *date;
  if (d.empty()) return {};
  // Day 32 counted from any month's start falls in the next month, and taking off its day number
  // steps back to the last day wanted. For 10 February 2024 it is 3 March, and three days earlier
  // is 29 February.
  const xb::Date next_month = xb::Date::from_julian(d.julian() - d.day() + kIntoNextMonth);
  return xb::Date::from_julian(next_month.julian() - next_month.day());
}

// When there is no difference to give, the three parts are set to 0 and the answer is false; two
// equal dates also give zeros, but true.
bool Q_DIFDATE(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<int> years, xb::Out<int> months,
               xb::Out<int> days) {
  const auto span = calendar_difference(*later, *earlier);
  const CalendarSpan found = span.value_or(CalendarSpan{});
  years = found.years;
  months = found.months;
  days = found.days;
  return span.has_value();
}

int Q_DIFYEAR(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<int> years) {
  const int found = calendar_difference(*later, *earlier).value_or(CalendarSpan{}).years;
  years = found;
  return found;
}

// Whole months only, with leftover days dropped: 2 years, 3 months and 20 days give 27.
int Q_DIFMONTH(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<int> months) {
  const CalendarSpan span = calendar_difference(*later, *earlier).value_or(CalendarSpan{});
  const int found = span.years * kMonths + span.months;
  months = found;
  return found;
}

// Subtracts day numbers without regard to months: 1 March less 28 February 2024 is 2.
long long Q_DIFDAY(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<long long> days) {
  if (*later < *earlier) return 0;
  const long long found = later->julian() - earlier->julian();
  days = found;
  return found;
}

int Q_DOW(xb::OrEmpty<xb::Date> date) { return weekday_number(*date); }

std::string Q_CDOW(xb::OrEmpty<xb::Date> date) {
  const int weekday = weekday_number(*date);
  // Weekday 0, the empty date, must be caught before it is used as an index.
  return weekday == 0 ? std::string() : std::string(kWeekdayNames[weekday - 1]);
}

// Only the first character of the operation counts. A second "<" starts the count afresh, and
// reading the time leaves the stopwatch running.
xb::Value Q_TIMER(xb::Value operation) {
  TimerState& timer = xb::rt().state<TimerState>();
  const std::string op = operation.text_or_empty();
  if (op.starts_with('<')) {
    timer.start = date_and_seconds();
    return {};
  }
  if (op.starts_with('>')) {
    timer.start.reset();
    return {};
  }
  if (!timer.start) return {};
  const auto [today, seconds] = date_and_seconds();
  const double days = today.julian() - timer.start->first.julian();
  // Started at second 86390 and read at second 20 of the next day, this gives 20 + 86400 - 86390 =
  // 30.
  return xb::Value(seconds + days * kSecondsPerDay - timer.start->second);
}

void register_dates(xb::FunctionTable& table) {
  table.add<Q_DATETIME>("Q_DATETIME");
  table.add<Q_GETDATESEC>("Q_GETDATESEC");
  table.add<Q_DTOC>("Q_DTOC");
  table.add<Q_CTOD>("Q_CTOD");
  table.add<Q_CMONTH>("Q_CMONTH");
  table.add<Q_LDOM>("Q_LDOM");
  table.add<Q_DIFDATE>("Q_DIFDATE");
  table.add<Q_DIFYEAR>("Q_DIFYEAR");
  table.add<Q_DIFMONTH>("Q_DIFMONTH");
  table.add<Q_DIFDAY>("Q_DIFDAY");
  table.add<Q_DOW>("Q_DOW");
  table.add<Q_CDOW>("Q_CDOW");
  table.add<Q_TIMER>("Q_TIMER");
}

XB_MODULE(register_dates);

}  // namespace qkit
