// The compiled form of an expression: a tree of nodes with every name already resolved.
//
// A node evaluates itself in a Context: the parameters of the block calls it runs inside,
// and whether TYPE() is probing it. Nodes that name a place (variables, fields, elements,
// members, macros) can also be assigned, modified in place and passed by reference.
#pragma once

#include <memory>
#include <vector>

#include "runtime/values/value.hpp"

namespace xb::expr {

/// The parameters of one call of a compiled block, and the environment of the call that
/// made the block: blocks are closures over the parameters of the blocks around them.
struct Env : std::enable_shared_from_this<Env> {
  Env(std::shared_ptr<Env> outer, std::size_t count) : parent(std::move(outer)), params(count) {}
  std::shared_ptr<Env> parent;
  std::vector<Value> params;  ///< fixed size: references to a parameter point into it
};

struct Context {
  Env* env = nullptr;
  /// TYPE() is evaluating: nothing with a side effect may run.
  bool probe = false;
  int macro_depth = 0;
};

/// Why TYPE()'s probe stopped before a value: something unknown, or something that it
/// may not run.
enum class ProbeStop { Unknown, Indeterminate };

/// What a compound assignment or an increment makes of the old value.
class Modifier {
 public:
  virtual Value apply(const Value& old) const = 0;

 protected:
  ~Modifier() = default;
};

class Node {
 public:
  /// `height` is the depth of the subtree, one for a leaf.
  explicit Node(int height = 1) : height_(height) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual Value eval(Context& cx) const = 0;

  /// Whether the node names a place that assign and modify reach.
  virtual bool assignable() const { return false; }
  virtual void assign(Context& cx, Value value) const;
  /// Stores the modifier's answer for the old value; returns the new value and, when
  /// `old` is given, the old one there.
  virtual Value modify(Context& cx, const Modifier& modifier, Value* old) const;

  /// Whether "@" may pass the place by reference.
  virtual bool referable() const { return false; }
  virtual Value reference(Context& cx) const;

  int height() const { return height_; }

 private:
  int height_;
};

using NodePtr = std::unique_ptr<Node>;

/// A copy of the value for a node to give. Numbers, what most nodes give, are copied as
/// numbers: much quicker than the general copy, which has to find out what it holds.
inline Value copy_of(const Value& value) {
  if (value.is_number()) return Value(value.number_layout());
  return value;
}

/// The height of a node over the given children (null children count as nothing).
int height_over(std::initializer_list<const Node*> children);
int height_over(const std::vector<NodePtr>& children);

/// Ends TYPE()'s probe for the reason given when the context is probing; does nothing
/// otherwise.
inline void stop_if_probing(const Context& cx, ProbeStop why) {
  if (cx.probe) throw why;
}

}  // namespace xb::expr
