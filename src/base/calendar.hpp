// The working-day test of the Romanian calendar, with the Orthodox movable feasts.
#pragma once

#include <array>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Easter Sunday, Easter Monday, Pentecost Sunday and Pentecost Monday of a year, by the
/// Orthodox reckoning (the Julian Easter carried into the Gregorian calendar).
std::array<xb::Date, 4> D_PASTE_RUSALII(int year);

/// True for a non-working day: one of the weekdays (Monday 1 to Sunday 7) in
/// `non_working`, a fixed holiday "ll.zz" (month.day) or a movable feast "past1", "past2"
/// (Easter Sunday and Monday), "rusa1", "rusa2" (Pentecost Sunday and Monday) of `holidays`.
bool Q_ZISARB(xb::Value date, xb::Value non_working, xb::Value holidays);

void register_calendar(xb::FunctionTable& table);

}  // namespace qkit
