// The parser: expression text to a tree of nodes, names resolved.
#pragma once

#include <string_view>

#include "runtime/expr/node.hpp"

namespace xb::expr {

/// Parses a text: one expression or a comma-separated list of them (worth the last).
/// Throws SyntaxError (lexer.hpp) for a fault, also for a text nested or long beyond the
/// limits.
NodePtr parse(std::string_view text);

}  // namespace xb::expr
