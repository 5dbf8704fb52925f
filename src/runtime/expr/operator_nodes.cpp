/*
 * Evaluates operator nodes by running their operands and passing the values to apply_binary or
 * logical_operand. Compound assignments and increments instead hand the target node a Modifier:
 * the target finds its place once, reads the old value, applies the modifier and stores the
 * answer.
 */
#include "runtime/expr/operator_nodes.hpp"

#include "runtime/values/error.hpp"

namespace xb::expr {

namespace {

constexpr int kSubCodeIncrement = 1086;
constexpr int kSubCodeDecrement = 1087;

class CompoundModifier final : public Modifier {
 public:
  // Keeps references only, so it must not outlive the modify call it is made for.
  CompoundModifier(BinaryOp op, const Node& value, Context& cx) : op_(op), value_(value), cx_(cx) {}
  // The right side is evaluated after the place has been read, as xBase does.
  Value apply(const Value& old) const override { return apply_binary(op_, old, value_.eval(cx_)); }

 private:
  BinaryOp op_;
  const Node& value_;
  Context& cx_;
};

class StepModifier final : public Modifier {
 public:
  explicit StepModifier(bool up) : up_(up) {}
  Value apply(const Value& old) const override {
    const Value& v = old.deref();
    const int step = up_ ? 1 : -1;
    if (v.is_number()) {
      const Number& n = v.number_layout();
      // A 9 that is one column wide steps to 10, and computed_number widens the layout to two.
      return computed_number(n.value + step, integer_places(n), n.decimals);
    }
    // A date moves by one day, under the same range check as date + number.
    if (v.is_date()) return apply_binary(BinaryOp::Add, v, Value(step));
    ErrorInfo e = ErrorInfo::argument(up_ ? "++" : "--", {v});
    e.sub_code = up_ ? kSubCodeIncrement : kSubCodeDecrement;
    return raise_error(std::move(e));
  }

 private:
  bool up_;
};

}  // namespace

Value BinaryNode::eval(Context& cx) const {
  // Evaluated in a statement of its own, because C++ leaves the order of function arguments open.
  const Value left = left_->eval(cx);
  return apply_binary(op_, left, right_->eval(cx));
}

Value LogicalNode::eval(Context& cx) const {
  const std::string_view name = is_and_ ? ".AND." : ".OR.";
  const bool left = logical_operand(name, left_->eval(cx));
  // A false left side settles .AND. and a true one settles .OR.; in both cases it differs from
  // is_and_ and is itself the result.
  if (left != is_and_) return left;
  return logical_operand(name, right_->eval(cx));
}

Value AssignNode::eval(Context& cx) const {
  // Evaluated before the target is looked up, the reverse of a compound assignment.
  Value value = value_->eval(cx);
  target_->assign(cx, value);
  return value;
}

Value CompoundAssignNode::eval(Context& cx) const {
  return target_->modify(cx, CompoundModifier(op_, *value_, cx), nullptr);
}

Value IncrementNode::eval(Context& cx) const {
  Value old;
  // With x = 5 both forms store 6; "++x" gives 6 and "x++" gives 5.
  Value updated = target_->modify(cx, StepModifier(up_), prefix_ ? nullptr : &old);
  return prefix_ ? updated : old;
}

}  // namespace xb::expr
