// Text functions that never make a text longer than asked, the line cutter used for
// wrapping, and the type test of expressions that name table fields.
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Cuts the next line of at most `width` characters off `text`: at a CR LF or CR within the
/// width, else at the last separator within it, else at the width.
std::string cut_line(std::string& text, std::size_t width, std::string_view separators);

std::string Q_PADC(xb::Value value, int width, xb::TextOrEmpty fill);
std::string Q_PADL(xb::Value value, int width, xb::TextOrEmpty fill);
/// Left-aligned and cut; a list is joined with the fill and its first line taken, breaking
/// at the last of the characters of `breaks`.
std::string Q_PADR(xb::Value value, int width, xb::TextOrEmpty fill, xb::Opt<std::string> breaks);
std::string Q_PADM(xb::TextOrEmpty left, xb::TextOrEmpty right, int width);
/// The next line of the text, which keeps the rest.
std::string Q_STRLINE(xb::Out<std::string> text, int width, xb::Opt<std::string> separators);
xb::Value Q_MLPOS(xb::Args args);
/// The type of an expression text with alias names before "->" put in parentheses.
xb::Value Q_TYPE(xb::TextOrEmpty expression);

/// The expression with every alias name before "->" in parentheses ("STAT->X" gives
/// "(STAT)->X"); work-area numbers stay.
std::string parenthesised_aliases(std::string_view expression);

void register_safe_text(xb::FunctionTable& table);

}  // namespace qkit
