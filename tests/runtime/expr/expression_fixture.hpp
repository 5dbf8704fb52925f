// What the expression tests share: a fresh runtime with a few functions of their own, a
// work area held in memory, and an error handler that records what it was given.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/text.hpp"

namespace xb::testing {

/// A work area over fields held in memory.
class MemoryArea : public WorkArea {
 public:
  MemoryArea(int number, std::string alias, std::vector<std::pair<std::string, Value>> fields)
      : number_(number), alias_(std::move(alias)), fields_(std::move(fields)) {}
  int number() const override { return number_; }
  const std::string& alias() const override { return alias_; }
  int field_position(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (iequals(fields_[i].first, name)) return static_cast<int>(i) + 1;
    return 0;
  }
  Value get_field(int position) override { return fields_[position - 1].second; }
  void put_field(int position, const Value& value) override { fields_[position - 1].second = value; }
  const Value& field(int position) const { return fields_[position - 1].second; }

 private:
  int number_;
  std::string alias_;
  std::vector<std::pair<std::string, Value>> fields_;
};

class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest();

  /// Opens a memory area under the number and alias; the pointer stays valid for the test.
  MemoryArea* open_area(int number, std::string alias, std::vector<std::pair<std::string, Value>> fields);

  /// Records every error and answers with `substitute`.
  void record_errors(Value substitute = Value()) {
    runtime.error_handler = [this, substitute](const ObjectPtr& error) {
      errors.push_back(static_cast<ErrorObject&>(*error).info());
      return substitute;
    };
  }

  /// The value of a public variable, NIL when there is none.
  Value variable(std::string_view name) {
    Cell cell = runtime.variables.find(name);
    return cell ? *cell : Value();
  }

  Runtime runtime;
  std::vector<ErrorInfo> errors;

 public:
  /// Times the impure test function COUNTER() ran.
  static inline int counter_calls = 0;
};

}  // namespace xb::testing
