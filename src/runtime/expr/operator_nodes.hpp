// Operators: arithmetic and comparison, the short-circuit logicals, assignments and
// increments.
#pragma once

#include "runtime/expr/node.hpp"
#include "runtime/expr/operators.hpp"

namespace xb::expr {

class BinaryNode : public Node {
 public:
  BinaryNode(BinaryOp op, NodePtr left, NodePtr right)
      : Node(height_over({left.get(), right.get()})), op_(op), left_(std::move(left)), right_(std::move(right)) {}
  Value eval(Context& cx) const override;

 private:
  BinaryOp op_;
  NodePtr left_, right_;
};

class UnaryNode : public Node {
 public:
  UnaryNode(UnaryOp op, NodePtr operand) : Node(height_over({operand.get()})), op_(op), operand_(std::move(operand)) {}
  Value eval(Context& cx) const override { return apply_unary(op_, operand_->eval(cx)); }

 private:
  UnaryOp op_;
  NodePtr operand_;
};

/// ".AND." and ".OR.": the right operand is evaluated only when it decides.
class LogicalNode : public Node {
 public:
  LogicalNode(bool is_and, NodePtr left, NodePtr right)
      : Node(height_over({left.get(), right.get()})),
        is_and_(is_and),
        left_(std::move(left)),
        right_(std::move(right)) {}
  Value eval(Context& cx) const override;

 private:
  bool is_and_;
  NodePtr left_, right_;
};

/// "place := value": gives the value assigned.
class AssignNode : public Node {
 public:
  AssignNode(NodePtr target, NodePtr value)
      : Node(height_over({target.get(), value.get()})), target_(std::move(target)), value_(std::move(value)) {}
  Value eval(Context& cx) const override;

 private:
  NodePtr target_, value_;
};

/// "place += value" and the other compound assignments: gives the new value.
class CompoundAssignNode : public Node {
 public:
  CompoundAssignNode(BinaryOp op, NodePtr target, NodePtr value)
      : Node(height_over({target.get(), value.get()})), op_(op), target_(std::move(target)), value_(std::move(value)) {}
  Value eval(Context& cx) const override;

 private:
  BinaryOp op_;
  NodePtr target_, value_;
};

/// "++x", "x++", "--x", "x--" on numbers (keeping their layout) and dates.
class IncrementNode : public Node {
 public:
  IncrementNode(NodePtr target, bool up, bool prefix)
      : Node(height_over({target.get()})), target_(std::move(target)), up_(up), prefix_(prefix) {}
  Value eval(Context& cx) const override;

 private:
  NodePtr target_;
  bool up_;
  bool prefix_;
};

}  // namespace xb::expr
