// The update of one company database: the framework started on its folder, the checks of
// its versions and of its tables, the question, then the release's changes.
//
// Every outcome is in the run journal and in the counters: processed only when the whole
// update ran; unresolved for a refusal, a decline and a failure.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"
#include "updater/updater_state.hpp"

namespace updater {

/// The tables an update opens exclusively, the company table shared.
void update_database(const std::string& path, Counters& counters);

/// The same for scripts and callers by name, with the counters by reference.
void COR_V87(xb::TextOrEmpty path, xb::Out<double> processed, xb::Out<double> spare, xb::Out<double> unresolved,
             xb::Out<bool> abort);

/// The runtime settings of an update: exclusive opens, CONFIRM on, deleted records hidden.
void use_update_settings();

void register_database_update(xb::FunctionTable& table);

}  // namespace updater
