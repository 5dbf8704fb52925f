// Calendar tools of the tool kit: a month picker for month fields of forms, the Romanian
// month names, and due dates that pass over holidays and non-working days.
//
// The holidays and the non-working weekdays come from section CALENDAR of the database's
// parameter text (keys ZILE_SARB and ZILE_NELUC); X_INIZISARB loads them once and they stay
// loaded for the rest of the run.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The month picker, meant as the F1 block of a month field: true when a month was chosen,
/// which is then typed into the active field (and confirmed when `enter` is true).
bool X_HLUNA(xb::Value top, xb::Value left, xb::Value current, xb::Value enter);
/// The Romanian name of a month given as a number 1 to 12 or as its text "1" to "12".
std::string X_LUNA(xb::Value month);
/// Month name, a blank and the four-digit year; "Neinitializat !" for an empty date.
std::string X_LUNAAN(xb::OrEmpty<xb::Date> date);
/// Loads the holiday and non-working-weekday lists; true when both were loaded.
bool X_INIZISARB();
/// True when the date is a holiday or a non-working day by the loaded lists.
bool X_ZISARB(xb::Value date);
/// The due date: the day after start + days, moved on past holidays and non-working days.
xb::Date X_CALCSCAD(xb::Value start, xb::Value days);

void register_calendar_tools(xb::FunctionTable& table);

}  // namespace qkit
