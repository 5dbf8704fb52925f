/*
 * Calls the array and hash functions by name, as a program would, and compares the results as
 * short texts. Arrays are shared handles: a test keeps one, passes it in the arguments and sees
 * the function's changes through its own handle. Failing calls go through error_of, which turns
 * the raised error into a code. The fixture's Runtime must exist before a call and is new for each
 * test, so a changed setting does not reach the next one.
 */
#include "runtime/library/arrays.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/values/code_pages.hpp"

namespace xb {
namespace {

Value list(std::vector<Value> items) { return Value::array(std::move(items)); }

/// The elements as text, "N" for NIL, nested arrays in braces: easy to compare.
std::string show(const Value& v) {
  // Numbers lose their fraction here, so 0.5 shows as "0"; compare num() where decimals matter.
  // Nested arrays are followed by recursion, so an array that contains itself must not be passed
  // in.
  switch (v.type()) {
    case Type::Nil: return "N";
    case Type::Number: return std::to_string(static_cast<long long>(v.num()));
    case Type::Text: return v.text();
    case Type::Logical: return v.logical() ? "T" : "F";
    case Type::Array: {
      std::string s = "{";
      for (std::size_t i = 0; i < v.items().size(); ++i) s += (i ? "," : "") + show(v.items()[i]);
      return s + "}";
    }
    default: return std::string(1, v.type_letter());
  }
}

// Gives the code of the error the call raised, or None when it returned normally, so a call that
// wrongly succeeds fails the comparison. Exceptions of other types pass through and fail the test.
ErrorCode error_of(std::string_view name, std::vector<Value> args) {
  try {
    call_function(name, std::move(args));
  } catch (const UnhandledError& e) {
    return e.info.code;
  }
  return ErrorCode::None;
}

class ArraysTest : public ::testing::Test {
 protected:
  Runtime runtime;
};

TEST_F(ArraysTest, ChangingFunctionsByPositionAndCount) {
  struct Case {
    const char* name;
    std::vector<Value> extra;  // the arguments after the array
    const char* before;        // digits of the array, N for NIL
    const char* after;
  };
  // Builds one element per character, so "1N3" becomes 1, NIL, 3. Only single digits can be
  // written this way.
  auto digits = [](std::string_view s) {
    std::vector<Value> items;
    for (char c : s) items.push_back(c == 'N' ? Value() : Value(c - '0'));
    return list(items);
  };
  // Positions count from 1. ADEL at 2 of "123" moves 3 down and puts NIL last, so the length stays
  // 3, while AINS at 2 pushes the 3 off the end. Positions outside the array change nothing, and a
  // count that is too large stops at the end. ASORT from 2 for 3 elements sorts only 5, 3, 1 in
  // "95318", giving 9, 1, 3, 5, 8.
  const Case cases[] = {
      {"ADEL", {Value(2)}, "123", "{1,3,N}"},
      {"ADEL", {Value(4)}, "123", "{1,2,3}"},
      {"ADEL", {Value(0)}, "123", "{1,2,3}"},
      {"AINS", {Value(2)}, "123", "{1,N,2}"},
      {"AINS", {Value(9)}, "123", "{1,2,3}"},
      {"AFILL", {Value(7)}, "123", "{7,7,7}"},
      {"AFILL", {Value(7), Value(2)}, "1234", "{1,7,7,7}"},
      {"AFILL", {Value(7), Value(2), Value(2)}, "1234", "{1,7,7,4}"},
      {"AFILL", {Value(7), Value(3), Value(99)}, "1234", "{1,2,7,7}"},
      {"AFILL", {Value(7), Value(9)}, "12", "{1,2}"},
      {"ASIZE", {Value(5)}, "12", "{1,2,N,N,N}"},
      {"ASIZE", {Value(1)}, "12", "{1}"},
      {"ASIZE", {Value(0)}, "12", "{}"},
      {"ASORT", {}, "31524", "{1,2,3,4,5}"},
      {"ASORT", {Value(2), Value(3)}, "95318", "{9,1,3,5,8}"},
      {"ASORT", {Value(4)}, "95318", "{9,5,3,1,8}"},
  };
  for (const Case& c : cases) {
    Value array = digits(c.before);
    // The argument list holds a second handle to the same elements, which is why the check below
    // can look at the local array instead of the result.
    std::vector<Value> args = {array};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Value result = call_function(c.name, args);
    EXPECT_EQ(show(array), c.after) << c.name << " " << c.before;
    EXPECT_TRUE(result.identical(array)) << c.name;  // each gives back the same array
  }
}

TEST_F(ArraysTest, AaddAtailAcopy) {
  // AADD returns the value it added, not the array, and ATAIL of an empty array is NIL rather than
  // an error.
  Value a = list({});
  EXPECT_EQ(call_function("AADD", {a, Value("x")}).text(), "x");
  call_function("AADD", {a, Value(2)});
  EXPECT_EQ(show(a), "{x,2}");
  EXPECT_EQ(call_function("ATAIL", {a}).num(), 2);
  EXPECT_TRUE(call_function("ATAIL", {list({})}).is_nil());

  struct Copy {
    std::vector<Value> extra;
    const char* after;
  };
  // The extra arguments are source start, count and target start. With 2, 2, 2 the elements 2 and
  // 3 land on positions 2 and 3, giving {0,2,3}. With 4, 5, 3 only one source element is left, so
  // just the 4 is copied. The target does not grow: with no extras, the fourth source element is
  // dropped.
  const Copy copies[] = {
      {{}, "{1,2,3}"},
      {{Value(2)}, "{2,3,4}"},
      {{Value(2), Value(2), Value(2)}, "{0,2,3}"},
      {{Value(4), Value(5), Value(3)}, "{0,0,4}"},
      {{Value(9)}, "{0,0,0}"},
  };
  for (const Copy& c : copies) {
    Value target = list({Value(0), Value(0), Value(0)});
    std::vector<Value> args = {list({Value(1), Value(2), Value(3), Value(4)}), target};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_TRUE(call_function("ACOPY", args).identical(target));
    EXPECT_EQ(show(target), c.after);
  }
  // Onto itself, overlapping: every element read before it is overwritten.
  Value self = list({Value(1), Value(2), Value(3), Value(4)});
  // Copies positions 1 to 3 onto 2 to 4. A plain forward loop would read the 1 it had just written
  // and end with {1,1,1,1}.
  call_function("ACOPY", {self, self, Value(1), Value(3), Value(2)});
  EXPECT_EQ(show(self), "{1,1,2,3}");
}

TEST_F(ArraysTest, ArrayMakesDimensionsAndRefusesAbsurdSizes) {
  // Two rows of three NILs. The rows must be separate arrays, or a write to one would show in
  // both.
  const Value grid = call_function("ARRAY", {Value(2), Value(3)});
  EXPECT_EQ(show(grid), "{{N,N,N},{N,N,N}}");
  EXPECT_FALSE(grid.items()[0].identical(grid.items()[1]));  // each row its own array
  EXPECT_EQ(show(call_function("ARRAY", {Value(0), Value(5)})), "{}");
  EXPECT_EQ(error_of("ARRAY", {Value(1e9)}), ErrorCode::Limit);
  EXPECT_EQ(error_of("ARRAY", {Value(-1)}), ErrorCode::Limit);
  // The limit holds for the product of the dimensions: none is above 1000, yet together they ask
  // for 1e9 innermost elements.
  EXPECT_EQ(error_of("ARRAY", {Value(1000), Value(1000), Value(1000)}), ErrorCode::Limit);
  // 1e300 fits no integer type, so the size has to be checked while it is still a double;
  // converting it first is undefined in C++.
  EXPECT_EQ(error_of("ARRAY", {Value(1e300)}), ErrorCode::Limit);
  EXPECT_EQ(error_of("ARRAY", {Value("3")}), ErrorCode::Argument);
  EXPECT_EQ(error_of("ASIZE", {list({}), Value(1e12)}), ErrorCode::Limit);
  EXPECT_EQ(error_of("ASIZE", {list({}), Value(-2)}), ErrorCode::Limit);
}

TEST_F(ArraysTest, AcloneCopiesNestedArraysAndRefusesCycles) {
  // The same inner array stands at positions 1 and 3, so the copy can be checked both for
  // independence from the source and for how it treats a shared element.
  Value inner = list({Value(1)});
  Value outer = list({inner, Value("t"), inner});
  const Value copy = call_function("ACLONE", {outer});
  EXPECT_EQ(show(copy), "{{1},t,{1}}");
  // Writes through the copy; the source still shows 1 only if the nested array was copied too.
  copy.items()[0].items()[0] = Value(9);
  EXPECT_EQ(show(outer), "{{1},t,{1}}");
  EXPECT_FALSE(copy.items()[0].identical(copy.items()[2]));  // each occurrence copied, as xBase does
  EXPECT_TRUE(call_function("ACLONE", {Value(3)}).is_nil());

  Value cyclic = list({Value(1), list({})});
  // Puts the outer array inside its own second element. A copy that simply followed the elements
  // would not end, so ACLONE has to notice the cycle and raise an argument error.
  AADD(cyclic.items()[1].array_ptr(), cyclic);
  EXPECT_EQ(error_of("ACLONE", {cyclic}), ErrorCode::Argument);
  cyclic.items()[1].items().clear();  // break the cycle so the test leaks nothing

  // A nested chain comes back whole, each level a new array.
  constexpr int kDepth = 1000;
  // Builds the chain from the outside in: each new array is appended to the one before, then the
  // handle moves on to it. Rebinding the handle leaves the stored element alone. The innermost
  // array holds only a number, which is where the walk below stops.
  Value deep = list({});
  Value at = deep;
  for (int i = 0; i < kDepth; ++i) {
    Value next = list({Value(i)});
    at.items().push_back(next);
    at = next;
  }
  Value walk = call_function("ACLONE", {deep});
  int depth = 0;
  Value from = deep;
  // Source and copy go down in step, so each level is compared with its own counterpart. The depth
  // count then proves that no level was cut off.
  while (!walk.items().empty() && walk.items().back().is_array()) {
    walk = walk.items().back();
    from = from.items().back();
    ASSERT_FALSE(walk.identical(from));
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
}

TEST_F(ArraysTest, AscanByValueAndByBlock) {
  const Value a = list({Value("abc"), Value(5), Value("ab"), Value(true), Value()});
  struct Case {
    Value wanted;
    std::vector<Value> extra;
    double position;
  };
  // The extras are start and count. Results are positions in the whole array, even when the search
  // starts later: "ab" from 2 is found at 3. Start 2 with count 1 looks only at the number 5 and
  // gives 0, the answer for not found.
  const Case cases[] = {
      {Value(5), {}, 2},
      {Value("ab"), {}, 1},  // "=" with exact comparison off: "abc" begins with "ab"
      {Value("ab"), {Value(2)}, 3},
      {Value("ab"), {Value(2), Value(1)}, 0},
      {Value("x"), {}, 0},
      {Value(true), {}, 4},
      {Value(), {}, 5},
  };
  for (const Case& c : cases) {
    std::vector<Value> args = {a, c.wanted};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(call_function("ASCAN", args).num(), c.position) << show(c.wanted);
  }
  // With exact comparison on, "abc" no longer equals "ab", so the search goes on to position 3.
  runtime.settings.exact = true;
  EXPECT_EQ(call_function("ASCAN", {a, Value("ab")}).num(), 3);
  // The kind is tested before num() because the block also receives the texts that stand ahead of
  // the 5.
  const Value is_five = make_block([](Args args) { return Value(args[0].is_number() && args[0].num() == 5); });
  EXPECT_EQ(call_function("ASCAN", {a, is_five}).num(), 2);
}

TEST_F(ArraysTest, AevalPassesElementAndPositionAndSurvivesAShrinkingArray) {
  Value a = list({Value(10), Value(20), Value(30)});
  std::string seen;
  // Each call removes the last element. After the first call two are left, so position 2 is still
  // visited; after the second only one is left, so position 3 is skipped. AEVAL must therefore
  // check the current length before each step.
  const Value block = make_block([&](Args args) {
    seen += show(args[0]) + "@" + show(args[1]) + " ";
    a.items().pop_back();
    return Value();
  });
  EXPECT_TRUE(call_function("AEVAL", {a, block}).identical(a));
  EXPECT_EQ(seen, "10@1 20@2 ");
  seen.clear();
  a = list({Value(1), Value(2), Value(3), Value(4)});
  // Start 2 and count 2 visit only the second and third of four elements.
  call_function("AEVAL", {a, make_block([&](Args args) {
                            seen += show(args[0]);
                            return Value();
                          }),
                          Value(2), Value(2)});
  EXPECT_EQ(seen, "23");
}

TEST_F(ArraysTest, AsortOrdersKindsTextsAndBlocks) {
  // Without a block, values of different kinds sort by kind first: NIL, logicals with false before
  // true, numbers, then texts.
  Value mixed = list({Value("b"), Value(2), Value(), Value("a"), Value(true), Value(1), Value(false)});
  call_function("ASORT", {mixed});
  EXPECT_EQ(show(mixed), "{N,F,T,1,2,a,b}");

  Value down = list({Value(1), Value(3), Value(2)});
  // NIL for start and count leaves them at their defaults so that the block can be given fourth.
  // The block answers true when its first argument belongs before the second, so ">" sorts
  // downwards.
  call_function("ASORT",
                {down, Value(), Value(), make_block([](Args args) { return Value(args[0].num() > args[1].num()); })});
  EXPECT_EQ(show(down), "{3,2,1}");

  // Romanian words under the selected host page.
  ASSERT_TRUE(select_code_pages("RO852"));
  // By byte value 0xAD would come after every ASCII letter and put this word last. The expected
  // place between "sa" and "ta" comes from the collation of the page selected above.
  const std::string sh = "\xAD";  // ş
  Value words = list({Value(sh + "a"), Value("ta"), Value("sa")});
  call_function("ASORT", {words});
  EXPECT_EQ(show(words), "{sa," + sh + "a,ta}");

  // A block that contradicts itself, or changes the array, gives some order and no fault.
  Value many = call_function("ARRAY", {Value(200)});
  // 7919 shares no factor with 200, so the products modulo 200 give each number from 0 to 199
  // once, in scattered order.
  for (std::size_t i = 0; i < 200; ++i) many.items()[i] = Value(static_cast<int>(i * 7919 % 200));
  unsigned seed = 1;
  // The block answers at random and resizes the array to between 0 and 299 elements during the
  // sort. ASORT must not rely on a consistent order or keep references into the live elements
  // while it compares. The fixed seed makes the sequence of answers repeatable.
  call_function("ASORT", {many, Value(), Value(), make_block([&](Args) {
                            seed = seed * 1103515245 + 12345;
                            many.items().resize(seed % 300);
                            return Value((seed >> 16) % 2 == 0);
                          })});
  EXPECT_LE(many.items().size(), 300u);
}

TEST_F(ArraysTest, Empty) {
  // An array counts by its length, so one that holds only NIL is not empty. Texts and memos made
  // of blanks, tabs or line ends are empty, while a block is not.
  const std::pair<Value, bool> cases[] = {
      {Value(), true},
      {Value(false), true},
      {Value(true), false},
      {Value(0), true},
      {Value(0.5), false},
      {Value(Date()), true},
      {Value(Date::from_ymd(2024, 1, 31)), false},
      {Value(" \t\r\n"), true},
      {Value(""), true},
      {Value(" x "), false},
      {Value::memo("  "), true},
      {list({}), true},
      {list({Value()}), false},
      {Value(std::make_shared<HashData>()), true},
      {make_block([](Args) { return Value(); }), false},
  };
  for (const auto& [value, empty] : cases) EXPECT_EQ(call_function("EMPTY", {value}).logical(), empty) << show(value);
}

TEST_F(ArraysTest, HashKeysAndKeyTest) {
  // Arguments come in pairs of key and value. The second "B" replaces the value 1 with 4 but keeps
  // the key's first place, so HKEYS gives B, a, 3.
  const Value h =
      call_function("HASH", {Value("B"), Value(1), Value("a"), Value(2), Value(3), Value("n"), Value("B"), Value(4)});
  ASSERT_TRUE(h.is_hash());
  EXPECT_EQ(show(call_function("HKEYS", {h})), "{B,a,3}");
  EXPECT_EQ(h.hash_ptr()->get(Value("B"))->num(), 4);
  EXPECT_TRUE(call_function("HHASKEY", {h, Value("a")}).logical());
  EXPECT_FALSE(call_function("HHASKEY", {h, Value("A")}).logical());  // keys keep their case
  EXPECT_TRUE(call_function("HHASKEY", {h, Value(3)}).logical());
  EXPECT_EQ(show(call_function("HKEYS", {call_function("HASH", {})})), "{}");
  // A key without a value and an array used as a key are both refused with an argument error.
  EXPECT_EQ(error_of("HASH", {Value("odd")}), ErrorCode::Argument);
  EXPECT_EQ(error_of("HASH", {list({}), Value(1)}), ErrorCode::Argument);
  EXPECT_EQ(error_of("HKEYS", {Value("x")}), ErrorCode::Argument);
}

}  // namespace
}  // namespace xb
