// The parameter store: settings of a company database kept as text in the state table.
//
// The sub-memo S_PARAM of the memo DESCR of stat's first record is divided into sections,
// "[NAME]" each, whose lines assign an xBase expression to a key (KEY = expr or
// KEY := expr; "//" starts a note). A section is read into a list of {key, value} pairs,
// the values evaluated as they are read; the same syntax is read from .INI files. Nothing
// is cached: each request reopens stat and reads the section again.
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The lines of a parameter text are cut at this width, as the memo-line functions cut them.
inline constexpr int kParameterLineWidth = 254;

/// Reads the section of `text` (NIL: the lines before the first section) into `set`,
/// replacing the values of keys it holds and appending new keys.
void read_section(const std::string& text, const xb::Value& section, const xb::ArrayPtr& set);
/// Parses one line into key and value; false when the line holds no assignment.
bool GETATOMVAL(xb::TextOrEmpty line, xb::Out<std::string> key, xb::Out<xb::Value> value);

bool XPARAM_SSCT(xb::Value sub_memo, xb::Value section, xb::Out<xb::Value> set, xb::Value text);
bool XPARAM_SCT(xb::TextOrEmpty sub_memo, xb::Value section, xb::Out<xb::Value> set);
bool XPARAM_ISCT(xb::Value sub_memo, xb::Value section, xb::Out<xb::Value> set, xb::Value ini_file);
xb::Value XPARAM_SGM(xb::TextOrEmpty sub_memo);
bool XPARAM_GV(xb::Value set, xb::Value key, xb::Out<xb::Value> value);
xb::Value XPARAM_V(xb::TextOrEmpty section, xb::TextOrEmpty key, xb::Value fallback);
bool XPARAM_GDANU(xb::TextOrEmpty section, xb::TextOrEmpty key, xb::Value fallback);
xb::Value XPARAM_LIST(xb::TextOrEmpty section, xb::TextOrEmpty prefix);
xb::Value XPARAM_EV(xb::TextOrEmpty section, xb::TextOrEmpty prefix, xb::TextOrEmpty key, xb::Value fallback);

void register_parameters(xb::FunctionTable& table);

}  // namespace qkit
