#include "expression_fixture.hpp"

#include <algorithm>

#include "runtime/expr/limits.hpp"

namespace xb::testing {

namespace {

int COUNTER() { return ++ExpressionTest::counter_calls; }

double TWICE(double n) { return 2 * n; }

/// The type letters of the arguments as passed: "NUN" for (1, , 3).
std::string KINDS(Args args) {
  std::string kinds;
  for (const Value& a : args) kinds += a.is_reference() ? '@' : a.type_letter();
  return kinds;
}

void SETREF(Out<int> target, Opt<int> value) { target = value.value_or(42); }

/// Half the longest text an operator may build, and one byte more.
std::string HALFMAX() { return std::string(kMaxTextLength / 2 + 1, 'x'); }

}  // namespace

ExpressionTest::ExpressionTest() {
  counter_calls = 0;
  runtime.functions.add<COUNTER>("COUNTER");
  runtime.functions.add<TWICE>("TWICE", {.pure = true});
  runtime.functions.add<KINDS>("KINDS");
  runtime.functions.add<SETREF>("SETREF");
  runtime.functions.add<HALFMAX>("HALFMAX");
}

MemoryArea* ExpressionTest::open_area(int number, std::string alias,
                                      std::vector<std::pair<std::string, Value>> fields) {
  auto area = std::make_unique<MemoryArea>(number, std::move(alias), std::move(fields));
  MemoryArea* raw = area.get();
  runtime.tables().install(number, std::move(area));
  return raw;
}

}  // namespace xb::testing
