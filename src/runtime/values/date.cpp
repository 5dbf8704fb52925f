#include "runtime/values/date.hpp"

#include <cstdio>

namespace xb {

namespace {

struct Ymd {
  int year, month, day;
};

// Day numbers of the proleptic Gregorian calendar (Fliegel and Van Flandern).
std::int32_t to_julian(int y, int m, int d) {
  const int a = (14 - m) / 12;
  const int yy = y + 4800 - a;
  const int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

Ymd from_julian_number(std::int32_t jdn) {
  const int a = jdn + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  return {100 * b + d - 4800 + m / 10, m + 3 - 12 * (m / 10), e - (153 * m + 2) / 5 + 1};
}

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

Date Date::from_ymd(int year, int month, int day) {
  if (year < 1 || year > 9999 || day < 1 || day > days_in_month(year, month)) return Date();
  return Date(to_julian(year, month, day));
}

Date Date::from_dtos(std::string_view text) {
  if (text.size() < 8) return Date();
  int parts[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < widths[i]; ++k, ++pos) {
      const char c = text[pos];
      if (c < '0' || c > '9') return Date();
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  return from_ymd(parts[0], parts[1], parts[2]);
}

int Date::year() const { return empty() ? 0 : from_julian_number(jdn_).year; }
int Date::month() const { return empty() ? 0 : from_julian_number(jdn_).month; }
int Date::day() const { return empty() ? 0 : from_julian_number(jdn_).day; }

int Date::day_of_week() const { return empty() ? 0 : (jdn_ + 1) % 7 + 1; }

std::string Date::dtos() const {
  if (empty()) return std::string(8, ' ');
  const Ymd d = from_julian_number(jdn_);
  // Room for any int fields, so that the compiler can see that nothing is cut.
  char buffer[3 * sizeof "-2147483648"];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", d.year, d.month, d.day);
  return buffer;
}

}  // namespace xb
