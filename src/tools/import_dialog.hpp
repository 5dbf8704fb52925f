// The dialog that asks for an existing file to import, with the file picker on F1; the name
// typed last is offered again at the next call.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// X_READEXTFILE with the title "IMPORT " + what + "DIN FISIER EXTERN".
bool X_READIMPFILE(xb::Out<xb::Value> target, xb::TextOrEmpty what, xb::Value default_name,
                   xb::OrEmpty<bool> name_only);
/// Asks for an existing file: true when one was accepted, and then `target` holds its whole
/// text or, with `name_only`, its trimmed name; false on Esc.
bool X_READEXTFILE(xb::Out<xb::Value> target, xb::TextOrEmpty title, xb::Value default_name,
                   xb::OrEmpty<bool> name_only);
/// The F1 help of a path field: the path chosen in the file picker is typed into the active
/// field; always true.
bool X_GPATHHELP(xb::TextOrEmpty path);

void register_import_dialog(xb::FunctionTable& table);

}  // namespace qkit
