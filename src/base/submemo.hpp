// The sub-memo container: several named texts (sections) in one memo value.
//
// A container is the header line "QSUBMEMO" CR LF, a directory of 20-byte entries (name
// padded to 8, start position in 5 columns, check field in 5, CR LF) and the bodies back to
// back in directory order. The empty text holds no sections, and a container without
// sections is written as the empty text. A value of exactly 40 characters that begins with
// "PgDescr:" is the older form, read as the one section "PgDescr:". A value that is no
// container, or a section whose check field does not match, ends the program with
// "Submemo distrus".
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The body of the section, or the empty text.
std::string Q_GETSUBMEMO(xb::TextOrEmpty value, xb::TextOrEmpty name);
/// Sets, adds or (for an empty body) removes the section; false, with the value left as it
/// was, when the result would not be shorter than 99999 characters.
bool Q_PUTSUBMEMO(xb::Out<std::string> value, xb::TextOrEmpty name, xb::TextOrEmpty body);
/// Converts the older form in place; ends the program for a value that is no container.
void CHKFORMAT(xb::Out<std::string> value);
/// The check field of a body.
std::string Q_MEMOCHKSUM(xb::TextOrEmpty body);

void register_submemo(xb::FunctionTable& table);

}  // namespace qkit
