// The hooks through which the framework calls the application by name, and the framework
// start on a database folder with the updater's first screen.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace updater {

/// Starts the framework on a database folder with the first-screen hook and the banner.
void start_framework(const std::string& folder);

/// The end hook: ends the process with the code that Q_END set.
[[noreturn]] void X_END();
/// The first screen of every start-up: colour w/n, a clear screen, the cursor at 0,0.
void X_FIRSTSCREEN();
/// The header row: the program id at the left and the company name at the right of row 0.
void X_INFGEN();
/// Every access is granted in the updater.
bool X_ACCESTEST(xb::Value operation, xb::Value key);

void register_hooks(xb::FunctionTable& table);

}  // namespace updater
