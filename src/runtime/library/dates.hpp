// The standard functions of dates and the time of day, by the runtime's date format, epoch
// and clock.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

Date CTOD(std::string text);
Date DATE();
int DAY(Date date);
/// 1 for Sunday to 7 for Saturday; 0 for the empty date.
int DOW(Date date);
std::string DTOC(Date date);
/// "YYYYMMDD", eight blanks for the empty date.
std::string DTOS(Date date);
int MONTH(Date date);
/// Seconds since midnight, with hundredths.
Number SECONDS();
/// The date of a "YYYYMMDD" text; anything else gives the empty date.
Date STOD(TextOrEmpty text);
/// "hh:mm:ss"
std::string TIME();
int YEAR(Date date);

void register_dates(FunctionTable& table);

}  // namespace xb
