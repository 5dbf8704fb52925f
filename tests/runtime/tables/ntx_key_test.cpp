// Key bytes of values, and their byte order matching the order of the values.
#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "runtime/tables/ntx_file.hpp"

namespace xb {
namespace {

// Checks that encode_key turns values into key bytes of a fixed size, and that comparing those
// bytes gives the order of the values. One test holds a table of values with their exact keys, the
// other two encode rising numbers and dates and compare neighbours.
struct KeyCase {
  Value value;
  int size;
  int decimals;
  std::string key;
};

TEST(NtxKey, EncodesEachKindOfValue) {
  Runtime runtime;
  // For a negative number each character of the zero-filled digits is replaced by the one whose
  // code is 92 minus its own. So '0' (48) becomes ',' (44), '9' (57) becomes '#' (35), and '.'
  // (46) stays. The replaced digits all lie below '0', and a larger digit gives a smaller code, so
  // -99 sorts before -9 and both before zero. The sign needs a place too: -99 fits into three,
  // -100 overflows.
  const KeyCase cases[] = {
      {Value("ABC"), 5, 0, "ABC  "},
      {Value("ABCDEF"), 4, 0, "ABCD"},
      {Value::memo("MEMO"), 6, 0, "MEMO  "},
      {Value(Date::from_ymd(2024, 3, 9)), 8, 0, "20240309"},
      {Value(Date()), 8, 0, "        "},
      {Value(true), 1, 0, "T"},
      {Value(false), 1, 0, "F"},
      {Value::number(12.5, 8, 2), 8, 2, "00012.50"},
      {Value::number(0, 5, 0), 5, 0, "00000"},
      {Value::number(1.005, 6, 2), 6, 2, "001.01"},  // half away from zero, as written
      {Value::number(2.675, 6, 2), 6, 2, "002.68"},
      {Value::number(0.001, 6, 2), 6, 2, "000.00"},
      {Value::number(-0.001, 6, 2), 6, 2, "000.00"},  // a negative that rounds to zero is zero
      {Value::number(9.999, 5, 2), 5, 2, "10.00"},
      {Value::number(123456, 5, 0), 5, 0, "*****"},    // STR's overflow
      {Value::number(-12.5, 8, 2), 8, 2, ",,,+*.',"},  // "  -12.50": blanks and sign count as 0
      {Value::number(-1, 3, 0), 3, 0, ",,+"},
      {Value::number(-9, 3, 0), 3, 0, ",,#"},
      {Value::number(-99, 3, 0), 3, 0, ",##"},
      {Value::number(-100, 3, 0), 3, 0, "***"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(encode_key(c.value, c.size, c.decimals), c.key) << c.key;
  // An empty value and an array have no key form, so they raise an error.
  EXPECT_THROW(encode_key(Value(), 4, 0), UnhandledError);
  EXPECT_THROW(encode_key(Value::array({Value(1)}), 4, 0), UnhandledError);
}

TEST(NtxKey, ByteOrderIsTheOrderOfNumbers) {
  Runtime runtime;
  const double ascending[] = {-9999.99, -1000, -999.99, -12.5, -12.49, -1.01, -1,   -0.99,  -0.01,
                              0,        0.01,  0.99,    1,     9.99,   10,    12.5, 999.99, 9999.99};
  // Comparing neighbours is enough, as the order carries over to every other pair.
  for (std::size_t i = 1; i < std::size(ascending); ++i) {
    const std::string lower = encode_key(Value::number(ascending[i - 1], 8, 2), 8, 2);
    const std::string higher = encode_key(Value::number(ascending[i], 8, 2), 8, 2);
    EXPECT_LT(lower, higher) << ascending[i - 1] << " before " << ascending[i];
  }
}

TEST(NtxKey, ByteOrderIsTheOrderOfDates) {
  Runtime runtime;
  // The empty date comes first because its key is all blanks, and a blank sorts below any digit.
  const Date ascending[] = {Date(),
                            Date::from_ymd(1899, 12, 31),
                            Date::from_ymd(1999, 12, 31),
                            Date::from_ymd(2000, 1, 1),
                            Date::from_ymd(2000, 2, 29),
                            Date::from_ymd(2024, 11, 5)};
  for (std::size_t i = 1; i < std::size(ascending); ++i)
    EXPECT_LT(encode_key(Value(ascending[i - 1]), 8, 0), encode_key(Value(ascending[i]), 8, 0)) << i;
}

}  // namespace
}  // namespace xb
