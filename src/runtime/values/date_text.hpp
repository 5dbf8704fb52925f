// Dates and times as text: DTOC and CTOD by a date format, and the time of day.
//
// A date format holds runs of the letters d, m and y (any case) for the day, the month and
// the year; every other character is kept as it stands. "dd/mm/yyyy" writes 05/03/2024.
#pragma once

#include <string>
#include <string_view>

#include "runtime/values/date.hpp"

namespace xb {

/// The date by the format; an empty date keeps the literal characters and blanks the digits.
/// A run of y shorter than four gives the last digits of the year.
std::string date_to_text(Date date, std::string_view format);

/// Reads day, month and year in the order that the format names them: each is a group of
/// digits, and anything else between them separates. A year of one or two digits falls in
/// epoch .. epoch + 99. Blank text, a missing part or an impossible date give the empty date.
Date text_to_date(std::string_view text, std::string_view format, int epoch);

/// The day-first format that the picture function E shows dates in: "dd/mm/yyyy", or
/// "dd/mm/yy" when `format` writes the year in fewer than four digits.
std::string british_format(std::string_view format);

/// "hh:mm:ss" of a count of seconds since midnight (hundredths dropped).
std::string time_text(double seconds_of_day);

/// DTOC and CTOD by the current runtime's date format and epoch.
std::string date_text(Date date);
Date date_from_text(std::string_view text);

}  // namespace xb
