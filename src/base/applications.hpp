// The applications table apl: one row per application installed for the database (CODE,
// NAME, V, COLOR, EXE_FILE, NB_UPD, OPT), looked up by code.
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Finds the first row whose CODE begins with `code` and leaves apl on it, handing back its
/// update counter and program file; not found: apl stays where it was and the answers are
/// 0 and blanks.
bool VF_APL(xb::TextOrEmpty code, xb::Out<xb::Value> exe_file, xb::Out<xb::Value> update_counter);

/// The running application's code (the public Q_APPLCODE); empty before it is set.
std::string application_code();
/// Whether a list of application codes offers something to the running application: a
/// blank list is for every application, otherwise the running code must stand in it.
bool offered_to_running_application(std::string_view codes);

void register_applications(xb::FunctionTable& table);

}  // namespace qkit
