// The init string of a printer type: bytes stored as hexadecimal text ("1B,45"), which may
// begin with the kind of system the printer is driven through (ESC "DOS", ESC "WIN" or
// ESC "WIS") and a printer name (after ESC "d" or ESC "p", ended by 00), followed by the
// control codes sent to the printer. The readable form writes the byte 1B as "Esc", the
// bytes 20 to 7E as their characters (the comma excepted, which stays 2C) and any other
// byte as its two digits.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Hex text to its readable form; false (and the input unchanged) when malformed.
bool X_SHEX2SCAR(xb::TextOrEmpty hex, xb::Out<std::string> readable);
/// Readable text to hex text; false (and the input unchanged) when malformed.
bool X_SCAR2SHEX(xb::TextOrEmpty readable, xb::Out<std::string> hex);
/// Splits a stored string into system type (3), printer name (50), control codes (200, in
/// readable form for mode "M") and the p flag.
void X_SPLIT_SINI(xb::TextOrEmpty mode, xb::TextOrEmpty stored, xb::Out<std::string> type, xb::Out<std::string> name,
                  xb::Out<std::string> codes, xb::Out<bool> p_flag);
/// Joins the parts into the stored string.
void X_MERGE_SINI(xb::TextOrEmpty mode, xb::Out<std::string> stored, xb::TextOrEmpty type, xb::TextOrEmpty name,
                  xb::TextOrEmpty codes, xb::OrEmpty<bool> p_flag);

/// The conversions with their results as values, for C++ callers.
bool hex_to_readable(std::string_view hex, std::string& readable);
bool readable_to_hex(std::string_view readable, std::string& hex);

void register_init_string(xb::FunctionTable& table);

}  // namespace qkit
