#include "runtime/values/date_text.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/runtime.hpp"

namespace xb {

namespace {

constexpr int kFullYearDigits = 4;
constexpr int kTwoDigits = 2;
constexpr int kYearsInCentury = 100;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

enum class Part { Day, Month, Year, Literal };

/// A run of one letter of the format, or one literal character.
struct Field {
  Part part;
  int width;
  char literal;
};

Part part_of(char c) {
  switch (c) {
    case 'd':
    case 'D': return Part::Day;
    case 'm':
    case 'M': return Part::Month;
    case 'y':
    case 'Y': return Part::Year;
    default: return Part::Literal;
  }
}

std::vector<Field> fields_of(std::string_view format) {
  std::vector<Field> fields;
  for (std::size_t i = 0; i < format.size();) {
    const Part part = part_of(format[i]);
    std::size_t end = i + 1;
    if (part != Part::Literal)
      while (end < format.size() && part_of(format[end]) == part) ++end;
    fields.push_back({part, static_cast<int>(end - i), format[i]});
    i = end;
  }
  return fields;
}

/// The number in `width` digits with leading zeros; a wider number keeps its last digits.
std::string digits(int number, int width) {
  std::string text = std::to_string(number);
  if (text.size() < static_cast<std::size_t>(width)) return std::string(width - text.size(), '0') + text;
  return text.substr(text.size() - static_cast<std::size_t>(width));
}

int full_year(int year, int digits_read, int epoch) {
  if (digits_read > kTwoDigits) return year;
  int full = epoch - epoch % kYearsInCentury + year;
  if (full < epoch) full += kYearsInCentury;
  return full;
}

}  // namespace

std::string date_to_text(Date date, std::string_view format) {
  std::string text;
  for (const Field& field : fields_of(format)) {
    if (field.part == Part::Literal) {
      text += field.literal;
    } else if (date.empty()) {
      text.append(static_cast<std::size_t>(field.width), ' ');
    } else {
      const int number = field.part == Part::Day ? date.day() : field.part == Part::Month ? date.month() : date.year();
      // A day or month run of one letter still shows both digits of 10 to 31.
      const int width = field.part == Part::Year ? field.width : std::max(field.width, kTwoDigits);
      text += digits(number, width);
    }
  }
  return text;
}

Date text_to_date(std::string_view text, std::string_view format, int epoch) {
  int values[3] = {0, 0, 0};
  int read[3] = {0, 0, 0};
  std::size_t pos = 0;
  for (const Field& field : fields_of(format)) {
    if (field.part == Part::Literal) continue;
    const auto index = static_cast<std::size_t>(field.part);
    if (read[index] > 0) continue;  // a letter written twice counts once
    while (pos < text.size() && (text[pos] < '0' || text[pos] > '9')) ++pos;
    const int most = field.part == Part::Year ? kFullYearDigits : kTwoDigits;
    while (pos < text.size() && read[index] < most && text[pos] >= '0' && text[pos] <= '9') {
      values[index] = values[index] * 10 + (text[pos++] - '0');
      ++read[index];
    }
  }
  for (int count : read)
    if (count == 0) return Date();
  const int year = full_year(values[2], read[2], epoch);
  return Date::from_ymd(year, values[1], values[0]);
}

std::string british_format(std::string_view format) {
  int year_width = 0;
  for (const Field& field : fields_of(format))
    if (field.part == Part::Year) year_width = std::max(year_width, field.width);
  return year_width >= kFullYearDigits ? "dd/mm/yyyy" : "dd/mm/yy";
}

std::string time_text(double seconds_of_day) {
  const auto total = static_cast<long long>(std::floor(std::max(seconds_of_day, 0.0)));
  const auto hours = static_cast<int>(total / kSecondsPerHour);
  const auto minutes = static_cast<int>(total % kSecondsPerHour / kSecondsPerMinute);
  const auto seconds = static_cast<int>(total % kSecondsPerMinute);
  return digits(hours, kTwoDigits) + ":" + digits(minutes, kTwoDigits) + ":" + digits(seconds, kTwoDigits);
}

std::string date_text(Date date) { return date_to_text(date, rt().settings.date_format); }

Date date_from_text(std::string_view text) {
  return text_to_date(text, rt().settings.date_format, rt().settings.epoch);
}

}  // namespace xb
