// Macros: "&name" and "&(text)" compile a text at run time and stand for it.
#pragma once

#include <memory>

#include "runtime/expr/node.hpp"

namespace xb {
class Expression;
}

namespace xb::expr {

/// The macro's text comes from `source` (the variable of "&name", the expression of
/// "&(...)"); the compiled texts are kept in the runtime's cache. The expansion sees no
/// block parameters, only memory variables and fields. It can be assigned to and passed by
/// reference when its text names such a place.
class MacroNode : public Node {
 public:
  explicit MacroNode(NodePtr source) : Node(height_over({source.get()})), source_(std::move(source)) {}
  Value eval(Context& cx) const override;
  bool assignable() const override { return true; }
  void assign(Context& cx, Value value) const override;
  Value modify(Context& cx, const Modifier& modifier, Value* old) const override;
  bool referable() const override { return true; }
  Value reference(Context& cx) const override;

 private:
  /// The compiled text, or null after the error handler has had the fault (its answer in
  /// `substitute`).
  std::shared_ptr<const Expression> expand(Context& cx, Value& substitute) const;
  NodePtr source_;
};

}  // namespace xb::expr
