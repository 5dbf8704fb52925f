/*
 * Checks how two values are put in order by `compare` and how `exactly_equal` tells them apart.
 * The first gives an optional signed number, empty when the values have no order, and the second a
 * plain yes or no. Every test constructs a Runtime before it compares, and one of them changes the
 * text order through that runtime's settings.
 */
#include "runtime/values/compare.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"

namespace xb {
namespace {

TEST(Compare, OrdersValuesOfOneKind) {
  Runtime runtime;
  struct Case {
    Value a, b;
    bool exact;
    std::optional<int> sign;  ///< nullopt: the values do not compare
  };
  // Without `exact` the right-hand text sets the length: "abc" equals "ab" and even "", yet "ab"
  // is below "abc". With `exact` the lengths count, apart from trailing blanks on either side.
  const Case cases[] = {
      {Value("abc"), Value("ab"), false, 0},
      {Value("ab"), Value("abc"), false, -1},
      {Value("abc"), Value(""), false, 0},
      {Value(""), Value("abc"), false, -1},
      {Value("abd"), Value("abc"), false, 1},
      {Value("abc"), Value("ab"), true, 1},
      {Value("abc  "), Value("abc"), true, 0},
      {Value("abc"), Value("abc "), true, 0},
      {Value(1), Value(2), false, -1},
      {Value(2.5), Value(2.5), true, 0},
      {Value(false), Value(true), false, -1},
      {Value(Date::from_ymd(2024, 1, 2)), Value(Date::from_ymd(2023, 12, 31)), false, 1},
      {Value(), Value(), false, 0},
      {Value(1), Value("1"), false, std::nullopt},
      {Value::array(), Value::array(), false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto order = compare(c.a, c.b, c.exact);
    ASSERT_EQ(order.has_value(), c.sign.has_value()) << c.a.type_letter() << c.b.type_letter();
    if (order) {
      // Reduces the order to -1, 0 or 1, so the test does not depend on its magnitude.
      EXPECT_EQ((*order > 0) - (*order < 0), *c.sign) << (c.a.is_text() ? c.a.text() + "/" + c.b.text() : "");
    }
  }
}

TEST(Compare, TextsFollowTheHostCodePage) {
  Runtime runtime;
  CodePage page = CodePage::ascii();
  page.weight['b'] = page.weight['z'] + 1;  // "b" after every other letter
  // The settings hold a pointer, so `page` has to live through the comparisons below.
  runtime.settings.code_page = &page;
  EXPECT_GT(*compare(Value("b"), Value("c"), true), 0);
  EXPECT_LT(*compare(Value("a"), Value("b"), true), 0);
}

TEST(Compare, ExactlyEqualComparesWholeTextsAndSharedValuesByIdentity) {
  Runtime runtime;
  const Value array = Value::array({Value(1)});
  EXPECT_TRUE(exactly_equal(array, array));
  EXPECT_FALSE(exactly_equal(array, Value::array({Value(1)})));
  EXPECT_FALSE(exactly_equal(Value("abc "), Value("abc")));
  // The explicit length keeps the bytes after the NUL; built from the bare literal, both texts
  // would end at "a".
  EXPECT_TRUE(exactly_equal(Value(std::string("a\0b", 3)), Value(std::string("a\0b", 3))));
  EXPECT_FALSE(exactly_equal(Value(std::string("a\0b", 3)), Value(std::string("a\0c", 3))));
  EXPECT_FALSE(exactly_equal(Value(1), Value("1")));
}

}  // namespace
}  // namespace xb
