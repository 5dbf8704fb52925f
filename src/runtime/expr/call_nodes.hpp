// Calls and access: functions, the lazy IF()/IIF(), subscripts, members and methods.
#pragma once

#include <string>

#include "runtime/expr/node.hpp"

namespace xb {
struct Function;
}

namespace xb::expr {

/// "name(a, , c)": the function is looked up on the first call that finds it and kept;
/// an argument left out is NIL.
class CallNode : public Node {
 public:
  CallNode(std::string name, std::vector<NodePtr> args)
      : Node(height_over(args)), name_(std::move(name)), args_(std::move(args)) {}
  Value eval(Context& cx) const override;

 private:
  std::string name_;  ///< upper case
  std::vector<NodePtr> args_;
  mutable const Function* function_ = nullptr;
};

/// Evaluates the arguments in order into `out`; skipped ones are NIL.
void eval_arguments(Context& cx, const std::vector<NodePtr>& args, Value* out);

/// "IF(c, a, b)" / "IIF(c, a, b)": only the branch taken is evaluated.
class IfNode : public Node {
 public:
  IfNode(NodePtr condition, NodePtr then, NodePtr otherwise)
      : Node(height_over({condition.get(), then.get(), otherwise.get()})),
        condition_(std::move(condition)),
        then_(std::move(then)),
        otherwise_(std::move(otherwise)) {}
  Value eval(Context& cx) const override;

 private:
  NodePtr condition_, then_, otherwise_;  ///< a branch may be null (left out: NIL)
};

/// "a[i]" on arrays (from 1) and hashes (by key).
class IndexNode : public Node {
 public:
  IndexNode(NodePtr container, NodePtr index)
      : Node(height_over({container.get(), index.get()})), container_(std::move(container)), index_(std::move(index)) {}
  Value eval(Context& cx) const override;
  bool assignable() const override { return true; }
  void assign(Context& cx, Value value) const override;
  Value modify(Context& cx, const Modifier& modifier, Value* old) const override;

 private:
  NodePtr container_, index_;
};

/// "o:member" on objects, "h:KEY" on hashes.
class MemberNode : public Node {
 public:
  MemberNode(NodePtr object, std::string member)
      : Node(height_over({object.get()})), object_(std::move(object)), member_(std::move(member)) {}
  Value eval(Context& cx) const override;
  bool assignable() const override { return true; }
  void assign(Context& cx, Value value) const override;
  Value modify(Context& cx, const Modifier& modifier, Value* old) const override;

 private:
  NodePtr object_;
  std::string member_;  ///< upper case
};

/// "o:method(args)".
class MethodNode : public Node {
 public:
  MethodNode(NodePtr object, std::string method, std::vector<NodePtr> args)
      : Node(std::max(height_over({object.get()}), height_over(args))),
        object_(std::move(object)),
        method_(std::move(method)),
        args_(std::move(args)) {}
  Value eval(Context& cx) const override;

 private:
  NodePtr object_;
  std::string method_;  ///< upper case
  std::vector<NodePtr> args_;
};

}  // namespace xb::expr
