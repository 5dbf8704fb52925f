/*
 * Calls REGEXALL and REGEXREPLACE by name and checks their results, with `shown` flattening a
 * search result into short texts that are easy to compare. A search gives a list of matches, each
 * a list of groups starting with the whole match, and each group holds its text, start and end.
 * The two functions differ in two ways that the tests pin down: what a NUL in the text does, and
 * what a malformed pattern does.
 */
#include "runtime/library/regex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.hpp"

namespace xb {
namespace {

using namespace std::string_literals;

/// A match as "text@start-end" for the whole match and each group, separated by "|".
std::vector<std::string> shown(const Value& matches) {
  std::vector<std::string> out;
  for (const Value& match : matches.items()) {
    std::string s;
    for (const Value& group : match.items()) {
      // Each group adds at least "@" and two numbers, so s is empty only before the first one. A
      // whole match without text therefore still gets its separator.
      if (!s.empty()) s += "|";
      // The positions are held as doubles; without the cast to int, to_string would write
      // "3.000000" instead of "3".
      s += group.items()[0].text() + "@" + std::to_string(static_cast<int>(group.items()[1].num())) + "-" +
           std::to_string(static_cast<int>(group.items()[2].num()));
    }
    out.push_back(s);
  }
  return out;
}

using Shown = std::vector<std::string>;

class RegexTest : public ::testing::Test {
 protected:
  Runtime runtime;
};

TEST_F(RegexTest, AllMatchesWithGroupsAndPositions) {
  struct Case {
    std::string pattern;
    std::string text;
    Shown expected;
  };
  // Positions count from 1 and the end is inclusive, so "12-34" in "a 12-34 b 5-6" is 3-7. An
  // empty match ends one before its start, as in "@1-0", while a group that took no part gives
  // 0-0. After an empty match the search still moves on, and it tries once more behind the last
  // byte ("@4-3").
  const Case cases[] = {
      {R"((\d+)-(\d+))", "a 12-34 b 5-6", {"12-34@3-7|12@3-4|34@6-7", "5-6@11-13|5@11-11|6@13-13"}},
      {"(a)|(b)", "ba", {"b@1-1|@0-0|b@1-1", "a@2-2|a@2-2|@0-0"}},
      {"a*", "baa", {"@1-0", "aa@2-3", "@4-3"}},
      {"x", "abc", {}},
      {"a", "a\0a"s, {"a@1-1"}},                 // the search ends at the first NUL
      {"\\x8d\\n", "a\x8D\nb", {"\x8D\n@2-3"}},  // bytes above 127 match as bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown(call_function("REGEXALL", {Value(c.pattern), Value(c.text)})), c.expected) << c.pattern;

  // Case counts unless the third argument is false.
  EXPECT_EQ(shown(call_function("REGEXALL", {Value("AB"), Value("xaby")})), Shown{});
  EXPECT_EQ(shown(call_function("REGEXALL", {Value("AB"), Value("xaby"), Value(false)})), Shown{"ab@2-3"});
}

TEST_F(RegexTest, PageHeadersOfAListFile) {
  // The header search of the list-date change: group 2 is the date.
  const std::string pattern = R"(\f\r(\n)* *FIRMA.*LST01 (\d\d\/\d\d\/\d\d\d\d) Pag\. *\d*\n)";
  const std::string header1 = "\f\r\n FIRMA SRL   LST01 12/03/2024 Pag.  1\n";
  const std::string header2 = "\f\r\n FIRMA SRL   LST01 13/03/2024 Pag.  2\n";
  // The third header stands behind a NUL, so only two matches are expected. The first two also
  // show that ".*" stays within its line: otherwise one match would run from the first FIRMA to
  // the last LST01.
  const std::string text = header1 + "line\n" + header2 + "x" + std::string(1, '\0') + header2;
  const Value matches = call_function("REGEXALL", {Value(pattern), Value(text)});
  ASSERT_EQ(matches.items().size(), 2u);
  const Value& date = matches.items()[1].items()[2];
  EXPECT_EQ(date.items()[0].text(), "13/03/2024");
  // The start counts from 1 and substr from 0, hence the minus 1. The ten characters of the date
  // end at start + 9.
  const auto start = static_cast<std::size_t>(date.items()[1].num());
  EXPECT_EQ(text.substr(start - 1, 10), "13/03/2024");
  EXPECT_EQ(date.items()[2].num(), static_cast<double>(start + 9));
}

TEST_F(RegexTest, ReplaceKeepsEveryByteAndFillsInGroups) {
  // The Windows form of line ends: a LF after neither CR nor the soft break becomes CR LF.
  const std::string eol = R"((?<!(\x8d|\x0d))\x0a)";
  // The line feeds after CR and after 0x8D stay as they are. The one behind the NUL is still
  // replaced, so a replacement goes through the whole text where a search stops.
  const std::string text = "a\nb\r\nc\x8D\nd\n\0e\n"s;
  EXPECT_EQ(call_function("REGEXREPLACE", {Value(eol), Value(text), Value("\r\n")}).text(),
            "a\r\nb\r\nc\x8D\nd\r\n\0e\r\n"s);
  // "$2" and "${1}" insert groups and "$$" a single dollar sign, so "ab@cd" becomes "cd at ab$".
  EXPECT_EQ(call_function("REGEXREPLACE", {Value(R"((\w+)@(\w+))"), Value("x ab@cd y"), Value("$2 at ${1}$$")}).text(),
            "x cd at ab$ y");
  EXPECT_EQ(call_function("REGEXREPLACE", {Value("Q"), Value("aqa"), Value("-"), Value(false)}).text(), "a-a");
  // The result is twice as long as the input, after 100000 separate replacements.
  const std::string big(100000, 'a');
  EXPECT_EQ(call_function("REGEXREPLACE", {Value("a"), Value(big), Value("bb")}).text(), std::string(200000, 'b'));
}

TEST_F(RegexTest, BadPatterns) {
  // A search finds nothing: the caller reports that no header was found.
  EXPECT_EQ(shown(call_function("REGEXALL", {Value("FIRMA (SRL"), Value("FIRMA (SRL")})), Shown{});
  // A replacement raises an error for a bad pattern, because returning the text unchanged would
  // look like success.
  try {
    call_function("REGEXREPLACE", {Value("a(b"), Value("ab"), Value("")});
    FAIL() << "no error";
  } catch (const UnhandledError& e) {
    EXPECT_EQ(e.info.operation, "REGEXREPLACE");
    EXPECT_NE(e.info.description.find("missing closing parenthesis"), std::string::npos) << e.info.description;
  }
}

}  // namespace
}  // namespace xb
