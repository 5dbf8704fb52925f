// Compiling and evaluating expression texts.
//
// A text compiles once to a tree with its names resolved (memory variables to their
// symbols, functions looked up on first call and kept), so evaluating it again costs no
// look-up by name. Compiled texts are kept in the runtime's cache: compiling the same text
// again, as a script line run in a loop or a macro does, finds the first compilation.
//
// A syntax error, like every fault found while evaluating, is a run-time error handed to
// the error handler with a description.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/values/value.hpp"

namespace xb {

namespace expr {
class Node;
}

/// An expression compiled from a text.
class Expression {
 public:
  Expression(std::string source, std::unique_ptr<expr::Node> root);
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  Value evaluate() const;
  const std::string& source() const { return source_; }
  const expr::Node& root() const { return *root_; }

 private:
  std::string source_;
  std::unique_ptr<expr::Node> root_;
};

using ExpressionPtr = std::shared_ptr<const Expression>;

/// The compiled text. A syntax error is a run-time error that allows no recovery.
ExpressionPtr compile(std::string_view text);

/// The compiled text, or null when it has a syntax error; `fault` then says what is wrong.
ExpressionPtr try_compile(std::string_view text, std::string* fault = nullptr);

/// Compiles and evaluates a text. For a syntax error the error handler's value stands for
/// the result.
Value evaluate(std::string_view text);

/// A block from "{|params| ...}", or from a bare expression, which becomes "{|| text}"
/// (index keys, filters). A syntax error allows no recovery.
BlockPtr compile_block(std::string_view text);

/// TYPE(): the type letter of the text's value, found without side effects: "UE" for a
/// syntax error, "U" for an unknown variable or function (or any other fault), "UI" when
/// the value needs a function that is not pure, an assignment or a method call.
std::string type_of(std::string_view text);

}  // namespace xb
