/*
 * Gives nodes their default place operations, which fail with a syntax error, and computes the
 * height of a subtree. Callers are expected to ask assignable() or referable() before using those
 * operations.
 */
#include "runtime/expr/node.hpp"

#include <algorithm>

#include "runtime/values/error.hpp"

namespace xb::expr {

namespace {

// Must not return: the defaults below that promise a Value rely on it.
[[noreturn]] void not_a_place() { fail(ErrorInfo::syntax("", "not a variable, field, element or member")); }

}  // namespace

void Node::assign(Context&, Value) const { not_a_place(); }

Value Node::modify(Context&, const Modifier&, Value*) const { not_a_place(); }

Value Node::reference(Context&) const { not_a_place(); }

int height_over(std::initializer_list<const Node*> children) {
  int height = 0;
  // Children of heights 1 and 3 give 4; no children, or only null ones, give 1, as for a leaf.
  for (const Node* child : children)
    if (child) height = std::max(height, child->height());
  return height + 1;
}

int height_over(const std::vector<NodePtr>& children) {
  int height = 0;
  for (const NodePtr& child : children)
    if (child) height = std::max(height, child->height());
  return height + 1;
}

}  // namespace xb::expr
