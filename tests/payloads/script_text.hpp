// A reader of stored script texts for the tests: the physical and logical lines as the
// interpreter builds them, the control keywords and the functions an expression calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace payloads::testing {

/// One logical line: the physical lines it was joined from, without the continuations.
struct LogicalLine {
  int first_line = 0;  // 1-based number of its first physical line
  std::string text;
};

/// What the reader found wrong with the form of a text; empty when nothing.
struct TextForm {
  std::vector<LogicalLine> lines;
  std::vector<std::string> faults;
};

/// Splits a text at CR LF, checks every physical line (printable ASCII, length, indentation) and
/// joins continued lines as the interpreter does, noting a comment line inside a continuation.
TextForm read_text(std::string_view text);

/// The control keyword a logical line begins with, by the interpreter's rule (the first of
/// the thirteen, tested in their order, that the line begins with); empty for an expression.
std::string keyword_of(const std::string& line);

/// Faults of the block structure: every #IF closed by #ENDIF, every #WHILE by #ENDDO, no
/// #ELSE or #ELSEIF outside an #IF, no #EXIT or #LOOP outside a #WHILE.
std::vector<std::string> block_faults(const std::vector<LogicalLine>& lines);

/// Faults of one expression: an unclosed string, brackets that do not pair.
std::vector<std::string> expression_faults(const std::string& expression);

/// The upper-case names of the functions an expression calls: a name followed by "(", not a
/// method after ":" and nothing inside a string literal.
std::vector<std::string> called_functions(const std::string& expression);

/// The memory-variable and field names an expression uses outside string literals.
std::vector<std::string> names_used(const std::string& expression);

}  // namespace payloads::testing
