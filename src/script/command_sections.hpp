// Named sections inside a script text.
//
// A section begins with a line "#" + name at the very start of the text or right after a
// CR LF, and ends before the next CR LF followed by "#SFIRSIT_" (or at the end of the text).
// Its text starts right after the name: the rest of the heading line, then the body. Names
// match headings as prefixes: PRINT finds the heading of PRINT1.
#pragma once

#include <string>
#include <string_view>

namespace qkit {

/// The text of section `name` ("" when the text has none). The names of the old DOC_RIND and
/// DOC_URM sections and their PAC_ successors find each other: looking one of them up first
/// rewrites the text's "#DOC_" headings of that kind to "#PAC_".
std::string section_text(std::string& text, std::string_view name);

}  // namespace qkit
