// Viewing and editing a parameter sub-memo of the state table in a memo window.
//
// The edit is optimistic: the update counter NB_UPD of stat's record is read with the
// text and compared again under the record lock when the edit is saved, so a station never
// overwrites what another one saved meanwhile. The text is stored under the record lock,
// between a start and an end entry of the operation journal. The working values live in
// private variables (STAT_DESCR, STAT_NB_UPD, PARAM_PARAM, X_OPER) that the functions
// called meanwhile may read.
#pragma once

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// "V" views, "E" edits the sub-memo of stat's DESCR, when the application's X_ACCESTEST
/// allows it; always true.
bool OP_XPARAM(xb::TextOrEmpty operation, xb::TextOrEmpty sub_memo, xb::Value title);
/// The view in a modal memo window without a title.
void XPARAM_VIEW(xb::TextOrEmpty sub_memo, xb::Value title);
/// The edit in a non-modal memo window; saved after Ctrl W and "D" to "Salvati ? [D/N] : ".
void XPARAM_EDIT(xb::TextOrEmpty sub_memo, xb::Value title);
/// Reads DESCR, NB_UPD and the sub-memo of the current stat record into the working variables.
void PARAM_READ(xb::TextOrEmpty sub_memo);
/// The memo window over PARAM_PARAM in mode "V" or "E".
xb::ArrayPtr PARAM_DESCRW(xb::TextOrEmpty mode, xb::Value title);
/// Puts PARAM_PARAM into the sub-memo of STAT_DESCR and both working values into the record.
void PARAM_WRITE(xb::TextOrEmpty sub_memo);

void register_parameter_editor(xb::FunctionTable& table);

}  // namespace qkit
