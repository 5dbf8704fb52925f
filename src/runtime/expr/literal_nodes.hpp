// Literals, lists, array and hash constructors, and blocks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/expr/node.hpp"

namespace xb::expr {

class LiteralNode : public Node {
 public:
  explicit LiteralNode(Value value) : value_(std::move(value)) {}
  Value eval(Context&) const override { return copy_of(value_); }

 private:
  Value value_;
};

/// "(a, b, c)" and a block's body: every item in order, the value of the last.
class ListNode : public Node {
 public:
  explicit ListNode(std::vector<NodePtr> items) : Node(height_over(items)), items_(std::move(items)) {}
  Value eval(Context& cx) const override;

 private:
  std::vector<NodePtr> items_;
};

/// "{a, b}"; an item left out is NIL.
class ArrayNode : public Node {
 public:
  explicit ArrayNode(std::vector<NodePtr> items) : Node(height_over(items)), items_(std::move(items)) {}
  Value eval(Context& cx) const override;

 private:
  std::vector<NodePtr> items_;
};

/// "{k => v, ...}" and "{=>}".
class HashNode : public Node {
 public:
  HashNode(std::vector<NodePtr> keys, std::vector<NodePtr> values);
  Value eval(Context& cx) const override;

 private:
  std::vector<NodePtr> keys_;
  std::vector<NodePtr> values_;
};

/// What a block literal compiles to; shared by every block value made from it.
struct BlockCode {
  std::string source;      ///< "{|a| ...}" as written
  std::size_t params = 0;  ///< number of parameters
  NodePtr body;            ///< null for an empty block
};

/// "{|a, b| x, y}": makes a closure over the parameters of the calls it stands in.
class BlockNode : public Node {
 public:
  explicit BlockNode(std::shared_ptr<const BlockCode> code)
      : Node(height_over({code->body.get()})), code_(std::move(code)) {}
  Value eval(Context& cx) const override;

 private:
  std::shared_ptr<const BlockCode> code_;
};

/// A block value compiled from text. Each call opens a frame (its privates end with it)
/// and gets fresh parameters; missing arguments are NIL, extra ones are dropped, and an
/// argument passed by reference makes the parameter stand for the caller's variable.
class CompiledBlock : public BlockData {
 public:
  CompiledBlock(std::shared_ptr<const BlockCode> code, std::shared_ptr<Env> outer)
      : code_(std::move(code)), outer_(std::move(outer)) {}
  Value call(Args args) override;
  std::string source() const override { return code_->source; }

 private:
  std::shared_ptr<const BlockCode> code_;
  std::shared_ptr<Env> outer_;
};

/// Whether a value can be a hash key: a text, number, date or logical.
bool is_hash_key(const Value& key);

/// Raises the limit error when the call stack is too deep for another frame; gives the
/// error handler's value, which then stands for the call's result.
std::optional<Value> call_depth_exceeded(std::string_view operation);

}  // namespace xb::expr
