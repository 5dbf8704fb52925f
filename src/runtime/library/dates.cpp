/*
 * Gives scripts the runtime's clock and the conversions of the Date type. DATE, SECONDS and TIME
 * ask rt().clock() afresh on each call and keep nothing between calls; the others work on the date
 * or text they are given.
 */
#include "runtime/library/dates.hpp"

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/number_text.hpp"

namespace xb {

namespace {
constexpr int kSecondsDecimals = 2;
}  // namespace

Date CTOD(std::string text) { return date_from_text(text); }

Date DATE() { return rt().clock().today(); }

int DAY(Date date) { return date.day(); }

int DOW(Date date) { return date.day_of_week(); }

std::string DTOC(Date date) { return date_text(date); }

std::string DTOS(Date date) { return date.dtos(); }

int MONTH(Date date) { return date.month(); }

Number SECONDS() { return computed_number(rt().clock().seconds_of_day(), kSecondsDecimals); }

Date STOD(TextOrEmpty text) { return Date::from_dtos(*text); }

std::string TIME() { return time_text(rt().clock().seconds_of_day()); }

int YEAR(Date date) { return date.year(); }

void register_dates(FunctionTable& table) {
  // DATE, SECONDS and TIME go without this mark, because the same call can answer differently a
  // moment later. A new function that reads the clock must be left unmarked too.
  constexpr FunctionTraits pure{.pure = true};
  table.add<CTOD>("CTOD", pure);
  table.add<DATE>("DATE");
  table.add<DAY>("DAY", pure);
  table.add<DOW>("DOW", pure);
  table.add<DTOC>("DTOC", pure);
  table.add<DTOS>("DTOS", pure);
  table.add<MONTH>("MONTH", pure);
  table.add<SECONDS>("SECONDS");
  table.add<STOD>("STOD", pure);
  table.add<TIME>("TIME");
  table.add<YEAR>("YEAR", pure);
}

}  // namespace xb
