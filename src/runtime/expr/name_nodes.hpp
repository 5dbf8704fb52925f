// Names: memory variables, block parameters, fields and aliases, and "@" references.
#pragma once

#include <string>

#include "runtime/expr/node.hpp"
#include "runtime/expr/variables.hpp"

namespace xb {
class WorkArea;
}

namespace xb::expr {

/// A bare name: a field of the current work area when it has one of that name, else the
/// memory variable. Assigning to a name that is neither declares a private.
class NameNode : public Node {
 public:
  explicit NameNode(Symbol* symbol) : symbol_(symbol) {}
  Value eval(Context& cx) const override;
  bool assignable() const override { return true; }
  void assign(Context& cx, Value value) const override;
  Value modify(Context& cx, const Modifier& modifier, Value* old) const override;
  bool referable() const override { return true; }
  Value reference(Context& cx) const override;
  /// Whether a field of the current work area or a variable has the name.
  bool defined() const;
  const std::string& name() const { return symbol_->name; }

 private:
  Symbol* symbol_;
};

/// "M->name" / "MEMVAR->name": the memory variable only.
class MemvarNode : public Node {
 public:
  explicit MemvarNode(Symbol* symbol) : symbol_(symbol) {}
  Value eval(Context& cx) const override;
  bool assignable() const override { return true; }
  void assign(Context& cx, Value value) const override;
  Value modify(Context& cx, const Modifier& modifier, Value* old) const override;
  bool referable() const override { return true; }
  Value reference(Context& cx) const override;

 private:
  Symbol* symbol_;
};

/// A parameter of an enclosing block: `depth` blocks out, at `index`.
class ParamNode : public Node {
 public:
  ParamNode(int depth, std::size_t index) : depth_(depth), index_(index) {}
  Value eval(Context& cx) const override { return slot(cx).deref(); }
  bool assignable() const override { return true; }
  void assign(Context& cx, Value value) const override;
  Value modify(Context& cx, const Modifier& modifier, Value* old) const override;
  bool referable() const override { return true; }
  Value reference(Context& cx) const override;

 private:
  /// The call of the block that declares the parameter.
  Env& env(const Context& cx) const;
  Value& slot(const Context& cx) const { return env(cx).params[index_]; }
  int depth_;
  std::size_t index_;
};

/// The work area that an alias names: by name ("cust->"), by an expression giving a
/// number or an alias ("(n)->"), or the current one ("FIELD->"). A bare name in parentheses,
/// "(cust)->", that no variable or field has is taken as the alias itself.
class AreaRef {
 public:
  static AreaRef current() { return AreaRef(); }
  static AreaRef named(std::string alias);
  static AreaRef computed(NodePtr expression);
  /// The work area; null when none is open there (the current one) or after the error
  /// handler has had the missing alias, whose answer is then in `substitute`.
  WorkArea* resolve(Context& cx, Value& substitute) const;
  bool is_current() const { return alias_.empty() && !expression_; }
  const Node* expression() const { return expression_.get(); }

 private:
  std::string alias_;  ///< upper case; empty for the current area
  NodePtr expression_;
  const NameNode* bare_name_ = nullptr;  ///< the expression, when it is a bare name
};

/// "alias->field", "FIELD->field", "(n)->field".
class FieldNode : public Node {
 public:
  FieldNode(AreaRef area, std::string field)
      : Node(height_over({area.expression()})), area_(std::move(area)), field_(std::move(field)) {}
  Value eval(Context& cx) const override;
  bool assignable() const override { return true; }
  void assign(Context& cx, Value value) const override;
  Value modify(Context& cx, const Modifier& modifier, Value* old) const override;

 private:
  /// The area and the field's position; null after the error handler has had the fault,
  /// its answer in `substitute`.
  WorkArea* locate(Context& cx, int& position, Value& substitute) const;
  AreaRef area_;
  std::string field_;
};

/// "alias->(expression)": evaluated with that work area selected, the previous one
/// selected again afterwards.
class AliasedNode : public Node {
 public:
  AliasedNode(AreaRef area, NodePtr expression)
      : Node(height_over({area.expression(), expression.get()})),
        area_(std::move(area)),
        expression_(std::move(expression)) {}
  Value eval(Context& cx) const override;

 private:
  AreaRef area_;
  NodePtr expression_;
};

/// "@name": the variable's cell, shared with the callee.
class ReferenceNode : public Node {
 public:
  explicit ReferenceNode(NodePtr target) : Node(height_over({target.get()})), target_(std::move(target)) {}
  Value eval(Context& cx) const override { return target_->reference(cx); }

 private:
  NodePtr target_;
};

}  // namespace xb::expr
