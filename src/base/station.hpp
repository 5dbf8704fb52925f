// The workstation: its id, used in per-station file names, and the names of the operating
// systems that the environment gives.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The last two characters of STATION, right-trimmed; a one-character id is followed by a
/// blank; "" when STATION is unset or blank.
std::string Q_STATID();
/// Q_OS, or OS when Q_OS is empty; right-trimmed, and lower-cased for "l", upper-cased for "u".
std::string Q_OS(xb::TextOrEmpty letter_case);
/// Q_STOS only, treated as Q_OS.
std::string Q_STOS(xb::TextOrEmpty letter_case);

void register_station(xb::FunctionTable& table);

}  // namespace qkit
