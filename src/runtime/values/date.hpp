// Calendar dates as day numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xb {

/// A calendar date, or the empty date. Stored as a Julian day number (0 is empty), so that
/// the difference of two dates is a count of days and a date plus a number is a date.
class Date {
 public:
  Date() = default;
  static Date from_julian(std::int32_t jdn) { return Date(jdn); }
  /// The date, or the empty date when year, month and day name no real day.
  static Date from_ymd(int year, int month, int day);
  /// "YYYYMMDD" as DTOS writes it; blanks or an impossible date give the empty date.
  static Date from_dtos(std::string_view text);

  bool empty() const { return jdn_ == 0; }
  std::int32_t julian() const { return jdn_; }
  int year() const;
  int month() const;
  int day() const;
  /// 1 for Sunday to 7 for Saturday, as DOW counts; 0 for the empty date.
  int day_of_week() const;
  /// "YYYYMMDD", or eight blanks for the empty date.
  std::string dtos() const;

  auto operator<=>(const Date&) const = default;

 private:
  explicit Date(std::int32_t jdn) : jdn_(jdn) {}
  std::int32_t jdn_ = 0;
};

bool is_leap_year(int year);
int days_in_month(int year, int month);

}  // namespace xb
