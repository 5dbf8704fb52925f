// The start procedure of the updater and the registration of its functions.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace updater {

/// The variables the framework expects of its application, and the accepted versions.
void declare_identity();

/// The program: MAIN(arg1, arg2) with the first two command-line arguments. Returns only when
/// no database was handled; otherwise the program ends in Q_END.
void MAIN(xb::TextOrEmpty first, xb::TextOrEmpty second);

void register_updater(xb::FunctionTable& table);

}  // namespace updater
