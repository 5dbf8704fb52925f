// Accounting periods written "aaaa.ll": a period is valid when reading it as the first of
// its month and writing that date back gives the same text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Year × 12 + month of a valid period.
std::optional<long long> period_months(std::string_view period);

/// The period moved by a number of months; blank periods come back unchanged, malformed
/// ones (and a non-numeric count) give the empty text.
std::string Q_ADDPERIOADA(xb::Value period, xb::Value months);
/// The months from `from` to `to`; 0 with the message in `error` when either is not a valid
/// period.
long long Q_DIFPERIOADE(xb::Value from, xb::Value to, xb::Out<std::string> error);

void register_periods(xb::FunctionTable& table);

}  // namespace qkit
