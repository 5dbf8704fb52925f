/*
 * Does month arithmetic on period texts: each text becomes one running count of months, which is
 * shifted or subtracted. period_months is the shared gate, and its empty result turns into empty
 * text in Q_ADDPERIOADA and into an error message in Q_DIFPERIOADE. Only the shift splits a count
 * back into year and month.
 */
#include "base/periods.hpp"

#include <cmath>

#include "base/dates.hpp"
#include "base/rounding.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

constexpr long long kMonths = 12;
constexpr int kYearDigits = 4;
constexpr int kMonthDigits = 2;
constexpr std::string_view kPeriodTemplate = "aaaa.ll";
constexpr std::string_view kFirstDayTemplate = "aaaa.ll.zz";
constexpr std::string_view kFirstDay = ".01";

bool blank_without_dots(std::string_view text) {
  for (char c : text)
    if (c != '.' && c != ' ') return false;
  return true;
}

}  // namespace

std::optional<long long> period_months(std::string_view period) {
  const xb::Date first = text_to_date(std::string(period) + std::string(kFirstDay), kFirstDayTemplate);
  if (date_to_text(first, kPeriodTemplate) != period) return std::nullopt;
  // Months run from 1 to 12 here, so "2024.03" counts as 24291 and December lands on a multiple of
  // 12.
  return first.year() * kMonths + first.month();
}

std::string Q_ADDPERIOADA(xb::Value period, xb::Value months) {
  if (!period.is_text()) return {};
  // Tested ahead of the count, so a blank period comes back even when months is not a number.
  if (blank_without_dots(period.text())) return period.text();
  if (!months.is_number()) return {};
  const auto start = period_months(period.text());
  if (!start) return {};
  const long long total = *start + static_cast<long long>(std::trunc(months.num()));
  long long year = total / kMonths;
  long long month = total % kMonths;
  // Remainder 0 is December of the year before: "2024.11" plus 1 is 24300, which divides to 2025
  // and becomes "2024.12".
  if (month == 0) {
    month = kMonths;
    --year;
  }
  return str_zero(static_cast<double>(year), kYearDigits, 0) + "." +
         str_zero(static_cast<double>(month), kMonthDigits, 0);
}

long long Q_DIFPERIOADE(xb::Value from, xb::Value to, xb::Out<std::string> error) {
  const auto first = from.is_text() ? period_months(from.text()) : std::nullopt;
  const auto last = to.is_text() ? period_months(to.text()) : std::nullopt;
  if (!first || !last) {
    error = std::string("Tip parametrii incorecti!");
    return 0;
  }
  // Two equal periods also give 0, so the cleared text is what marks success.
  error = std::string();
  return *last - *first;
}

void register_periods(xb::FunctionTable& table) {
  table.add<Q_ADDPERIOADA>("Q_ADDPERIOADA");
  table.add<Q_DIFPERIOADE>("Q_DIFPERIOADE");
}

XB_MODULE(register_periods);

}  // namespace qkit
