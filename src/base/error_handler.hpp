// The framework's run-time error handler.
//
// In a multi-user setting some errors are expected: an open refused because another station
// holds the table sets the network-error flag and fails quietly, so that the caller's wait
// can show its messages; a refused lock is retried. A missing file or folder ends the program
// with a Romanian message (exit code 1); everything else ends it as a run-time error (exit
// code 3) with the callers from the function in which the error arose.
#pragma once

#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

/// Answers the platform: a value for the failed operation's result, false to take the
/// default (the operation fails), true to retry. Does not return in the fatal cases.
xb::Value Q_ERROR(xb::ObjectPtr error);

/// The handler that start-up installs: Q_ERROR inside the frame of the block that calls it,
/// as a script's error block would.
xb::ErrorHandler framework_error_handler();

void register_error_handler(xb::FunctionTable& table);

}  // namespace qkit
