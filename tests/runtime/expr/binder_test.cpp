/*
 * Calls C++ functions by name with lists of Values and checks how the arguments become the
 * parameter types, which error a bad one gives, and that frames and private variables are gone
 * afterwards. The fixture registers the four functions below in a fresh Runtime; call_function
 * takes no runtime, so it finds that one by itself, as CALLER does through rt(). The last test
 * needs no fixture: it builds and frees a very deep value.
 */
#include "runtime/expr/binder.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"

namespace xb {
namespace {

std::string JOIN(TextOrEmpty a, Opt<std::string> b, Out<int> length) {
  std::string r = *a + b.value_or("?");
  length = static_cast<int>(r.size());
  return r;
}

double HALF(double n) { return n / 2; }

int COUNT(Args args) { return static_cast<int>(args.size()); }

std::string CALLER() { return std::string(rt().call_stack.innermost_first().front().name); }

class BinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered in lower case and called as "JOIN" and "Join" too, to show that names ignore
    // case.
    runtime.functions.add<JOIN>("join");
    runtime.functions.add<HALF>("HALF");
    runtime.functions.add<COUNT>("COUNT");
    runtime.functions.add<CALLER>("CALLER");
  }
  Runtime runtime;
};

TEST_F(BinderTest, ConvertsArgumentsByTheirParameterTypes) {
  auto length = std::make_shared<Value>();
  EXPECT_EQ(call_function("JOIN", {Value("ab"), Value("c"), Value::reference(length)}).text(), "abc");
  EXPECT_EQ(length->num(), 3);
  // OrEmpty takes another type as empty, Opt takes NIL as missing; an unbound Out is ignored.
  EXPECT_EQ(call_function("join", {Value(5), Value()}).text(), "?");
  // With no arguments at all, both parameters take the same defaults as above.
  EXPECT_EQ(call_function("Join", {}).text(), "?");
}

TEST_F(BinderTest, FollowsReferencesForPlainParameters) {
  auto cell = std::make_shared<Value>(Value(8));
  EXPECT_EQ(call_function("HALF", {Value::reference(cell)}).num(), 4);
}

TEST_F(BinderTest, WrongTypeOfARequiredArgumentIsAnArgumentErrorNamingTheFunction) {
  try {
    call_function("HALF", {Value("x")});
    FAIL() << "no error";
  } catch (const UnhandledError& e) {
    EXPECT_EQ(e.info.code, ErrorCode::Argument);
    EXPECT_EQ(e.info.operation, "HALF");
  }
  // A required argument that is left out fails like one of the wrong type.
  EXPECT_THROW(call_function("HALF", {}), UnhandledError);
  EXPECT_THROW(call_function("OPT_NOT_THERE", {}), UnhandledError);
}

TEST_F(BinderTest, PassesTheWholeListAndPushesTheFrame) {
  // The NIL in the middle counts as an argument, hence 3.
  EXPECT_EQ(call_function("COUNT", {Value(1), Value(), Value("x")}).num(), 3);
  EXPECT_EQ(call_function("CALLER").text(), "CALLER");
  EXPECT_EQ(runtime.call_stack.depth(), 0u);
}

TEST_F(BinderTest, PrivatesDeclaredInsideAFunctionEndWithIt) {
  runtime.variables.declare_public("X", Value(1));
  {
    PrivateFrame frame(runtime.variables);
    runtime.variables.declare_private("x", Value(2));
    // "x" and "X" are one variable, declared twice in this frame. When the frame ends, the public
    // 1 must come back, not the 2 declared in between.
    runtime.variables.declare_private("X", Value(3));
    EXPECT_EQ(runtime.variables.find("X")->num(), 3);
    {
      PrivateFrame inner(runtime.variables);
      runtime.variables.declare_private("X", Value(4));
      EXPECT_EQ(runtime.variables.find("x")->num(), 4);
    }
    EXPECT_EQ(runtime.variables.find("X")->num(), 3);
  }
  EXPECT_EQ(runtime.variables.find("X")->num(), 1);
}

}  // namespace
}  // namespace xb

namespace xb {
namespace {

TEST(Values, DeeplyNestedArraysAndHashesAreFreedWithoutExhaustingTheStack) {
  Value outer = Value::array();
  for (int depth = 0; depth < 300000; ++depth) {
    // Each round wraps the value before it, so arrays and hashes alternate and both ways of
    // freeing are covered.
    if (depth % 2 == 0) {
      outer = Value::array({outer});
    } else {
      auto hash = std::make_shared<HashData>();
      hash->set(Value("k"), outer);
      outer = Value(std::move(hash));
    }
  }
  outer = Value();  // frees them all: far deeper than the stack would take recursively
  EXPECT_TRUE(outer.is_nil());
}

}  // namespace
}  // namespace xb
