// What the operators of the expression language do to values: arithmetic with the layout
// of numbers, texts and dates, and comparison. A wrong kind of operand is an argument error
// naming the operator; the error handler's value stands for the result.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/values/value.hpp"

namespace xb {

enum class BinaryOp : std::uint8_t {
  Add,
  Subtract,
  Multiply,
  Divide,
  Modulo,
  Power,
  Equal,       ///< "=": prefix comparison of texts unless exact comparison is on
  ExactEqual,  ///< "=="
  NotEqual,    ///< "!=", "<>", "#"
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Contains,  ///< "$"
};

enum class UnaryOp : std::uint8_t { Negate, Plus, Not };

/// The operator as scripts write it, for error messages.
std::string_view operator_symbol(BinaryOp op);
std::string_view operator_symbol(UnaryOp op);

Value apply_binary(BinaryOp op, const Value& left, const Value& right);
Value apply_unary(UnaryOp op, const Value& operand);

/// The value of a logical operand of `op` (.AND., .OR., conditions); another kind is an
/// argument error, and the handler's value decides when it is logical.
bool logical_operand(std::string_view op, const Value& operand);

/// A computed number: `integer_places` columns before the point at least (more when the
/// value needs them), `decimals` after it.
Value computed_number(double value, int integer_places, int decimals);

/// The columns before the point in a number's layout.
int integer_places(const Number& n);

}  // namespace xb
