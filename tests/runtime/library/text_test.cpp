/*
 * Runs the text functions through tables of calls, each with a name, arguments and the expected
 * result or error. expect_calls compares results, and error_of gives the error that a failing call
 * raises. The fixture keeps a Runtime alive around each test, and tests that depend on the date
 * format or the code page change its settings first. Texts are treated as counted bytes, so NULs
 * and bytes above 127 appear among the cases.
 */
#include "runtime/library/text.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/runtime.hpp"
#include "support/calls.hpp"

namespace xb {
namespace {

using testing::Call;
using testing::error_of;
using testing::expect_calls;

class TextFunctions : public ::testing::Test {
 protected:
  Runtime runtime;
};

TEST_F(TextFunctions, SearchAndCodes) {
  // AT and RAT count from 1 and give 0 when the text is absent or the search text is empty. CHR
  // wraps its code at 256: 321 gives 65, "A", and -1 gives 255. LEN counts a NUL like any other
  // byte.
  expect_calls({
      {"AT", {"b", "abcb"}, 2},
      {"AT", {"", "abc"}, 0},
      {"AT", {"z", "abc"}, 0},
      {"RAT", {"b", "abcb"}, 4},
      {"RAT", {"", "abc"}, 0},
      {"ASC", {"A"}, 65},
      {"ASC", {""}, 0},
      {"ASC", {"\xC8x"}, 200},
      {"CHR", {65}, "A"},
      {"CHR", {321}, "A"},
      {"CHR", {-1}, "\xFF"},
      {"CHR", {0}, std::string(1, '\0')},
      {"LEN", {"abc"}, 3},
      {"LEN", {std::string("a\0b", 3)}, 3},
      {"LEN", {""}, 0},
      {"LEN", {Value::array({1, 2})}, 2},
  });
  auto hash = std::make_shared<HashData>();
  hash->set("k", 1);
  expect_calls({{"LEN", {Value(hash)}, 1}});
}

TEST_F(TextFunctions, DescendOrdersBackwards) {
  const Date d = Date::from_ymd(2024, 3, 5);
  // Each byte of a text becomes 256 minus itself, so "A" (65) gives 191, 0xBF, and a zero byte
  // stays zero. A number changes its sign but keeps its width and decimals.
  expect_calls({
      {"DESCEND", {"A"}, "\xBF"},
      {"DESCEND", {std::string(1, '\0')}, std::string(1, '\0')},
      {"DESCEND", {Value::number(2.5, 10, 1)}, Value::number(-2.5, 10, 1)},
      {"DESCEND", {true}, false},
      {"DESCEND", {d}, 5231808 - d.julian()},
      {"DESCEND", {Value()}, Value()},
  });
  // A later date gives a smaller number.
  EXPECT_GT(call_function("DESCEND", {d}).num(), call_function("DESCEND", {Date::from_julian(d.julian() + 1)}).num());
}

TEST_F(TextFunctions, CutsAndTrims) {
  // SUBSTR treats start 0 like 1 and counts a negative start from the end; -9 in a text of six
  // falls before the beginning and is moved up to it. Fractions are cut off, so 2.9 means 2. The
  // 1e300 cases need the number limited before it becomes an integer, as that conversion would
  // overflow.
  expect_calls({
      {"LEFT", {"abc", 2}, "ab"},          {"LEFT", {"abc", 5}, "abc"},
      {"LEFT", {"abc", -1}, ""},           {"RIGHT", {"abc", 2}, "bc"},
      {"RIGHT", {"abc", 9}, "abc"},        {"RIGHT", {"abc", 0}, ""},
      {"SUBSTR", {"abcdef", 2, 3}, "bcd"}, {"SUBSTR", {"abcdef", 0}, "abcdef"},
      {"SUBSTR", {"abcdef", -2}, "ef"},    {"SUBSTR", {"abcdef", -9, 2}, "ab"},
      {"SUBSTR", {"abc", 4}, ""},          {"SUBSTR", {"abc", 2, -1}, ""},
      {"SUBSTR", {"abc", 2, 1e300}, "bc"}, {"SUBSTR", {"abc", 1e300}, ""},
      {"SUBSTR", {"abc", 2.9, 1}, "b"},    {"ALLTRIM", {"  a b  "}, "a b"},
      {"LTRIM", {"  a "}, "a "},           {"RTRIM", {"  a "}, "  a"},
      {"TRIM", {"  a "}, "  a"},           {"ALLTRIM", {"   "}, ""},
  });
}

TEST_F(TextFunctions, BuildsAndReplaces) {
  // STRTRAN takes the first occurrence to replace and then how many, so 2, 1 changes only the
  // second X. It goes from left to right without overlap: "aaa" holds one "aa" and gives "ba". An
  // empty text repeated 1e12 times is still empty and raises no limit error. STUFF moves a start
  // outside the text to its nearest end.
  expect_calls({
      {"REPLICATE", {"ab", 3}, "ababab"},
      {"REPLICATE", {"ab", 0}, ""},
      {"REPLICATE", {"", 1e12}, ""},
      {"SPACE", {3}, "   "},
      {"SPACE", {-1}, ""},
      {"STRTRAN", {"aXbXc", "X"}, "abc"},
      {"STRTRAN", {"aXbXc", "X", "--"}, "a--b--c"},
      {"STRTRAN", {"aXbXcX", "X", "y", 2}, "aXbycy"},
      {"STRTRAN", {"aXbXcX", "X", "y", 2, 1}, "aXbycX"},
      {"STRTRAN", {"aXb", "X", "y", 1, 0}, "aXb"},
      {"STRTRAN", {"abc", "", "y"}, "abc"},
      {"STRTRAN", {"aaa", "aa", "b"}, "ba"},
      {"STUFF", {"ABCDEF", 2, 3, "xyz"}, "AxyzEF"},
      {"STUFF", {"ABC", 0, 0, "x"}, "xABC"},
      {"STUFF", {"ABC", 9, 2, "x"}, "ABCx"},
      {"STUFF", {"ABC", 2, 99}, "A"},
      {"STUFF", {5, 1, 1, "x"}, "x"},
  });
}

TEST_F(TextFunctions, PadsTextsNumbersAndDates) {
  // PADR writes a date in this format, so the expected text depends on it.
  runtime.settings.date_format = "dd/mm/yyyy";
  // PADC puts the odd space on the right: three spaces around "ab" split into one and two. Only
  // the first character of a longer fill is used. A text that is too long keeps its left end, even
  // with PADL. Numbers lose their leading spaces before padding, so 1.50 of width 12 fits into 6.
  expect_calls({
      {"PADC", {"ab", 5}, " ab  "},
      {"PADL", {"ab", 5, "*"}, "***ab"},
      {"PADR", {"ab", 5, "-="}, "ab---"},
      {"PADR", {"ab", 5, ""}, "ab   "},
      {"PADR", {"abcdef", 3}, "abc"},
      {"PADL", {"abcdef", 3}, "abc"},
      {"PADC", {"abcdef", 3}, "abc"},
      {"PADR", {12, 5}, "12   "},
      {"PADL", {Value::number(1.5, 12, 2), 6}, "  1.50"},
      {"PADR", {Date::from_ymd(2024, 3, 5), 12}, "05/03/2024  "},
      {"PADR", {Value(), 3}, "   "},
      {"PADR", {"ab", 0}, ""},
      {"PADR", {"ab"}, ""},
  });
}

TEST_F(TextFunctions, CaseAndLettersFollowTheHostCodePage) {
  // A code page with one letter beyond ASCII: 0xE3 lower, 0xC3 its upper form.
  CodePage page = CodePage::ascii();
  // The tables are separate, so a letter needs its alpha mark as well as the mapping in each
  // direction.
  page.alpha[0xE3] = page.alpha[0xC3] = true;
  page.upper[0xE3] = 0xC3;
  page.lower[0xC3] = 0xE3;
  // The settings keep a pointer to this local page, so it has to outlive the calls below.
  runtime.settings.code_page = &page;
  // The IS functions look at the first byte only, and they give false for an empty text or a
  // number instead of an error.
  expect_calls({
      {"UPPER", {"a\xE3z"}, "A\xC3Z"},
      {"LOWER", {"A\xC3Z"}, "a\xE3z"},
      {"UPPER", {std::string("a\0b", 3)}, std::string("A\0B", 3)},
      {"ISALPHA", {"\xE3"}, true},
      {"ISALPHA", {"1a"}, false},
      {"ISALPHA", {""}, false},
      {"ISALPHA", {5}, false},
      {"ISUPPER", {"\xC3"}, true},
      {"ISUPPER", {"\xE3"}, false},
      {"ISLOWER", {"\xE3"}, true},
      {"ISLOWER", {"1"}, false},
      {"ISUPPER", {"Ab"}, true},
      {"ISDIGIT", {"7x"}, true},
      {"ISDIGIT", {"x7"}, false},
      {"TRANSFORM", {"\xE3x", "@!"}, "\xC3X"},
  });
}

TEST_F(TextFunctions, TransformGoesThroughThePicture) {
  // "@E" swaps the point and the comma. With "@R" the dash is inserted without using up a
  // character, so "abcdef" gives "ab-cd" and the rest is dropped.
  expect_calls({
      {"TRANSFORM", {Value::number(1234.5, 12, 2), "@E 9,999.99"}, "1.234,50"},
      {"TRANSFORM", {"abcdef", "@R XX-XX"}, "ab-cd"},
      {"TRANSFORM", {Value(), "999"}, ""},
      {"TRANSFORM", {42, Value()}, "        42"},
  });
  EXPECT_EQ(error_of("TRANSFORM", {Value::array(), ""}).code, ErrorCode::Argument);
}

TEST_F(TextFunctions, AbsurdLengthsAreLimitErrors) {
  // The last field, the expected result, stays empty because only the error is examined. The limit
  // applies to the length of the result: 3e7 copies of "abc" would take 90 million bytes. Infinity
  // has to be refused before any conversion to an integer.
  const std::vector<Call> calls = {
      {"REPLICATE", {"x", 1e9}, {}},
      {"REPLICATE", {"abc", 3e7}, {}},
      {"SPACE", {1e9}, {}},
      {"PADR", {"a", 1e10}, {}},
      {"PADC", {"a", std::numeric_limits<double>::infinity()}, {}},
      {"PADL", {"a", 2e9}, {}},
  };
  for (const Call& call : calls) {
    const ErrorInfo e = error_of(call.name, call.args);
    EXPECT_EQ(e.code, ErrorCode::Limit) << call.name;
    EXPECT_EQ(e.operation, call.name);
  }
  // A replacement that would grow past the limit stops too.
  const std::string many(1 << 20, 'x');
  // The arguments are modest in size, but 1048576 replacements of 100 bytes each would give over
  // 104 million bytes.
  EXPECT_EQ(error_of("STRTRAN", {many, "x", std::string(100, 'y')}).code, ErrorCode::Limit);
}

TEST_F(TextFunctions, WrongKindsAreArgumentErrors) {
  // Texts such as "1" and "3" are not converted to numbers, and a missing start in SUBSTR counts
  // as a wrong argument too.
  const std::vector<Call> calls = {
      {"LEFT", {5, 1}, {}},    {"LEN", {5}, {}},
      {"LEN", {Value()}, {}},  {"UPPER", {Value()}, {}},
      {"SUBSTR", {"abc"}, {}}, {"SUBSTR", {"abc", "1"}, {}},
      {"AT", {1, "abc"}, {}},  {"REPLICATE", {"x", "3"}, {}},
  };
  for (const Call& call : calls) {
    const ErrorInfo e = error_of(call.name, call.args);
    EXPECT_EQ(e.code, ErrorCode::Argument) << call.name;
    EXPECT_EQ(e.operation, call.name);
  }
}

}  // namespace
}  // namespace xb
