// Text conversion for exported files, search keys and screens: line ends of the two
// systems, collapsed blanks, splitting into lists and fields, place-name search keys,
// transliteration of code-page letters to plain ASCII, HTML numeric character references,
// a markup test and an identifier reader.
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// "W...": every LF not after CR or the soft break 0x8D becomes CR LF; "L...": every CR LF
/// becomes LF; any other mode leaves the text.
std::string Q_EOLCONV(xb::TextOrEmpty mode, xb::TextOrEmpty text);
std::string Q_TRIMDBSPACE(xb::TextOrEmpty text);
/// A list split at a one-character separator; a trailing piece that is empty or blank is
/// dropped.
xb::Value Q_SEPLIST(std::string_view text, char separator);
/// Fields split at separators that each occur once, in their order; NIL otherwise.
xb::Value Q_SEPELEM(std::string_view text, std::string_view separators);
/// Q_SEPLIST, Q_SEPELEM or both (each element split into fields); NIL on bad arguments.
xb::Value Q_SPLITSTR(xb::Value text, xb::Value list_separator, xb::Value element_separators);
/// {text, key, positions}: the place-name key (plain capitals and digits, i read as a,
/// notes in parentheses left out) and the position in the text of each key character.
xb::Value Q_CVLOC(xb::Value text);
/// Transliterated text of the same length: a {from, to} pair, "852", "437", "1250", or the
/// Romanian diacritics of code page 852 by default.
std::string Q_CVCHAR(xb::Value text, xb::Value table);
/// Special characters and bytes above 127 as HTML numeric character references.
std::string Q_CVHTML(xb::Value text, xb::Value special, xb::Value code_page);
/// Whether the text holds an element followed by its closing tag.
bool Q_ISHTMXML(xb::TextOrEmpty text);
/// The identifier at the 1-based position (a letter or "_", then letters, digits, "_").
bool Q_GETATOM(xb::TextOrEmpty text, xb::Value position, xb::Out<std::string> atom);

void register_text_conversion(xb::FunctionTable& table);

}  // namespace qkit
