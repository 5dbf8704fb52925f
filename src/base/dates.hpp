// Dates with Romanian names: date text by template and back, month and weekday names, the
// last day of a month, calendar differences and a stopwatch that survives midnight.
//
// A date template is lower-cased before use; its tokens are "aaaa" (year), "aa" (the
// year's last two digits), "l..l" (the month's name), "ll" (month) and "zz" (day); every
// other character is literal. Weekdays count from Monday (1) to Sunday (7).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// "ianuarie" to "decembrie" for 1 to 12; the empty text otherwise.
std::string month_name(int month);

/// The date by template; `fill` stands for each blank of an empty date's digits.
std::string date_to_text(xb::Date date, std::string_view date_template,
                         const std::optional<std::string>& fill = std::nullopt);
/// The date read by template; the empty date when the text does not fit.
xb::Date text_to_date(std::string_view text, std::string_view date_template);

/// Monday 1 to Sunday 7, 0 for the empty date.
int weekday_number(xb::Date date);

/// A calendar difference in whole years, months and days.
struct CalendarSpan {
  int years = 0;
  int months = 0;
  int days = 0;
};
/// later - earlier; nothing when either is empty or `later` is earlier.
std::optional<CalendarSpan> calendar_difference(xb::Date later, xb::Date earlier);

bool Q_DATETIME(xb::Out<xb::Date> date, xb::Out<std::string> time);
bool Q_GETDATESEC(xb::Out<xb::Date> date, xb::Out<double> seconds);
std::string Q_DTOC(xb::OrEmpty<xb::Date> date, xb::Value date_template, xb::Value fill);
xb::Date Q_CTOD(xb::Value text, xb::Value date_template);
std::string Q_CMONTH(xb::OrEmpty<xb::Date> date);
xb::Date Q_LDOM(xb::OrEmpty<xb::Date> date);
bool Q_DIFDATE(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<int> years, xb::Out<int> months,
               xb::Out<int> days);
int Q_DIFYEAR(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<int> years);
int Q_DIFMONTH(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<int> months);
long long Q_DIFDAY(xb::OrEmpty<xb::Date> later, xb::OrEmpty<xb::Date> earlier, xb::Out<long long> days);
int Q_DOW(xb::OrEmpty<xb::Date> date);
std::string Q_CDOW(xb::OrEmpty<xb::Date> date);
/// "<" starts the stopwatch, ">" clears it; anything else answers the seconds since the
/// start, or NIL when it is not running.
xb::Value Q_TIMER(xb::Value operation);

void register_dates(xb::FunctionTable& table);

}  // namespace qkit
