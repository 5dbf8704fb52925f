/*
 * Checks the text conversions: line ends, splitting, place name keys, transliteration, HTML
 * references, and the recognition of markup and identifiers. The functions are called by name
 * through the runtime, as a program would call them, and nested results are flattened into one
 * string so that a table of cases can state them. Bad parameters show in two ways: some functions
 * answer NIL or false, while others end the program with a message, which expect_end checks.
 */
#include "base/text_conversion.hpp"

#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using testing::expect_end;
using xb::Value;

Value list(std::vector<Value> items) { return Value::array(std::move(items)); }
Value pair(const char* a, const char* b) { return list({Value(a), Value(b)}); }

/// A list of texts (and lists of texts) as "{a,b}" for comparison.
std::string shown(const Value& v) {
  // NIL must look different from an empty list, "{}", because splitting uses NIL for a refusal and
  // {} for an empty text. Whatever is neither NIL nor text is taken for a list.
  if (v.is_nil()) return "NIL";
  if (v.is_text()) return v.text();
  std::string s = "{";
  for (std::size_t i = 0; i < v.items().size(); ++i) s += (i ? "," : "") + shown(v.items()[i]);
  return s + "}";
}

class TextConversionTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(TextConversionTest, ConvertsLineEnds) {
  // One text holds each kind of break: a lone LF, CR LF, 0x8D LF and a lone CR. Only the first two
  // are converted; 0x8D LF is a soft line break and has to survive, so an LF after 0x8D does not
  // count as a lone one.
  const std::string mixed = "a\nb\r\nc\x8D\nd\re";
  EXPECT_EQ(xb::call_function("Q_EOLCONV", {Value("W"), Value(mixed)}).text(), "a\r\nb\r\nc\x8D\nd\re");
  EXPECT_EQ(xb::call_function("Q_EOLCONV", {Value("Windows"), Value("\n\n")}).text(), "\r\n\r\n");
  EXPECT_EQ(xb::call_function("Q_EOLCONV", {Value("L"), Value(mixed)}).text(), "a\nb\nc\x8D\nd\re");
  EXPECT_EQ(xb::call_function("Q_EOLCONV", {Value("x"), Value(mixed)}).text(), mixed);
  // Runs of blanks shrink to one blank, also at the ends; nothing is trimmed away entirely.
  EXPECT_EQ(xb::call_function("Q_TRIMDBSPACE", {Value("    ")}).text(), " ");
  EXPECT_EQ(xb::call_function("Q_TRIMDBSPACE", {Value(" a  b   c ")}).text(), " a b c ");
}

TEST_F(TextConversionTest, SplitsTextsIntoListsAndFields) {
  struct Case {
    Value text, list_separator, element_separators;
    const char* result;
  };
  // A list separator may occur any number of times: an empty item in the middle stays, but a
  // separator at the end adds none, even with blanks after it. Element separators are different:
  // each is used once, in the given order, so ":;" splits "a:b;c" into three fields, while "a;b:c"
  // has them in the wrong order and gives NIL. With both given, every item must split fully, so
  // "a:1;b" fails on its second item.
  const Case cases[] = {
      {Value("a,,b"), Value(","), Value(), "{a,,b}"},
      {Value("a,b,"), Value(","), Value(), "{a,b}"},
      {Value("a,b,  "), Value(","), Value(), "{a,b}"},
      {Value(" ,b"), Value(","), Value(), "{ ,b}"},
      {Value(""), Value(","), Value(), "{}"},
      {Value("a:b;c"), Value(), Value(":;"), "{a,b,c}"},
      {Value("a:b:c"), Value(), Value(":"), "NIL"},
      {Value("a;b:c"), Value(), Value(":;"), "NIL"},
      {Value("a:1;b:2"), Value(";"), Value(":"), "{{a,1},{b,2}}"},
      {Value("a:1;b"), Value(";"), Value(":"), "NIL"},
      {Value("a;b"), Value(";"), Value(":;"), "NIL"},
      {Value("a;b"), Value(";;"), Value(), "NIL"},
      {Value("a;b"), Value(), Value(""), "NIL"},
      {Value("a;b"), Value(), Value(), "NIL"},
      {Value(5), Value(";"), Value(), "NIL"},
  };
  for (const Case& c : cases) {
    const Value r = xb::call_function("Q_SPLITSTR", {c.text, c.list_separator, c.element_separators});
    // The label uses text_or_empty because one case passes a number as its text.
    EXPECT_EQ(shown(r), c.result) << (c.text.text_or_empty());
  }
}

TEST_F(TextConversionTest, PlaceNamesWithEitherCircumflexGiveOneKey) {
  const Value written_with_i = xb::call_function("Q_CVLOC", {Value("C\x8Cmpina (jud. Prahova)")});
  const Value written_with_a = xb::call_function("Q_CVLOC", {Value("C\x83mpina")});
  EXPECT_EQ(written_with_i.items()[1].text(), "CAMPANA");
  EXPECT_EQ(written_with_a.items()[1].text(), "CAMPANA");
  EXPECT_EQ(shown(written_with_i.items()[0]), "C\x8Cmpina (jud. Prahova)");
  const Value key = xb::call_function("Q_CVLOC", {Value("Sat-2 (x) B")});
  EXPECT_EQ(key.items()[1].text(), "SAT2B");
  std::vector<double> positions;
  for (const Value& p : key.items()[2].items()) positions.push_back(p.num());
  // Counted from 1 in "Sat-2 (x) B": S, a, t are 1 to 3, the dash at 4 is skipped, 2 is at 5, and
  // B comes at 11, after the parentheses.
  EXPECT_EQ(positions, (std::vector<double>{1, 2, 3, 5, 11}));
  EXPECT_EQ(shown(xb::call_function("Q_CVLOC", {Value(3)})), "{,,{}}");
}

TEST_F(TextConversionTest, TransliteratesCodePageLetters) {
  // The Romanian letters of code page 852.
  EXPECT_EQ(xb::call_function("Q_CVCHAR", {Value("\xC7\x8C\x83\xAD\xEE-\xC6\xD7\xB6\xB8\xDD")}).text(), "aiast-AIAST");
  // A pair of texts is a table of its own: each character of the first becomes the one at the same
  // place in the second, so the two must be equally long.
  EXPECT_EQ(xb::call_function("Q_CVCHAR", {Value("abc"), pair("ab", "xy")}).text(), "xyc");
  std::string frames, upper;
  for (int b = 0xB0; b <= 0xDF; ++b) frames += static_cast<char>(b);
  // The counter is an int because an unsigned char could never exceed 0xFF and the loop would not
  // end.
  for (int b = 0xE0; b <= 0xFF; ++b) upper += static_cast<char>(b);
  const std::string plain_frames = xb::call_function("Q_CVCHAR", {Value(frames), Value("437")}).text();
  EXPECT_EQ(plain_frames.find_first_not_of("|- "), std::string::npos);
  EXPECT_EQ(xb::call_function("Q_CVCHAR", {Value(upper), Value("437")}).text(), std::string(32, ' '));
  EXPECT_EQ(xb::call_function("Q_CVCHAR", {Value("\x80\xA9\xFD"), Value("852 RO")}).text(), "Cer");
  EXPECT_EQ(xb::call_function("Q_CVCHAR", {Value("\x8A\xAA\xDE\xFE"), Value("1250")}).text(), "SSTt");
  expect_end("Q_CVCHAR", {Value(1)}, 1, "tip parametru eronat in q_CvChar()");
  expect_end("Q_CVCHAR", {Value("a"), Value("850")}, 1, "tip parametru eronat in q_CvChar()");
  expect_end("Q_CVCHAR", {Value("a"), pair("abc", "x")}, 1, "tip parametru eronat in q_CvChar()");
}

// The second argument picks the special characters: NIL the five of markup, true also control
// characters such as the line feed, false none, a list its own pairs. The third picks the code
// page for the high bytes in the same manner; NIL or an empty text leaves them alone.
TEST_F(TextConversionTest, WritesHtmlReferences) {
  struct Case {
    Value special, code_page;
    const char* text;
    const char* result;
  };
  // Bytes are numbered by their Unicode value: 0x80 in page 437 is 199, and 0x8A in page 1250 is
  // 352. 0x81 has no character in page 1250 and becomes a blank. Replacements are not converted
  // again, or the "&" of "&amp;" would grow.
  const Case cases[] = {
      {Value(), Value(), "a&b<c>\"'", "a&#38;b&#60;c&#62;&#34;&#39;"},
      {Value(true), Value("852"), "\xC7\n", "&#259;&#10;"},
      {Value(false), Value(), "&\xC7", "&\xC7"},
      {Value(false), Value("437"), "&\x80\xFE", "&&#199;&#9632;"},
      {Value(false), Value("1250"), "\x8A\x81", "&#352; "},
      {list({pair("&", "&amp;")}), Value(), "&<", "&amp;<"},
      {Value(false), list({pair("\xC7", "&#259;")}), "\xC7\xC6", "&#259;\xC6"},
      {Value(), Value(""), "\xC7", "\xC7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xb::call_function("Q_CVHTML", {Value(c.text), c.special, c.code_page}).text(), c.result) << c.result;
  const char* error = "tip parametru eronat in q_CvHtml()";
  expect_end("Q_CVHTML", {Value(1)}, 1, error);
  expect_end("Q_CVHTML", {Value("a"), Value(1)}, 1, error);
  expect_end("Q_CVHTML", {Value("a"), list({})}, 1, error);
  expect_end("Q_CVHTML", {Value("a"), list({Value("&")})}, 1, error);
  expect_end("Q_CVHTML", {Value("a"), Value(), Value(1)}, 1, error);
  expect_end("Q_CVHTML", {Value("a"), Value(), Value("850")}, 1, error);
  expect_end("Q_CVHTML", {Value("a"), Value(), list({pair("a", "b"), Value("c")})}, 1, error);
}

TEST_F(TextConversionTest, FindsMarkupAndIdentifiers) {
  // One opening tag with a matching closing tag after it is enough. Blanks around the name are
  // allowed, but the whole name must agree and may not start with a digit.
  const std::pair<const char*, bool> cases[] = {{"<a>x</a>", true},   {"< A >x</ a >", true}, {"<ab>x</a>", false},
                                                {"<a>x</ab>", false}, {"x</a><a>", false},    {"<1>x</1>", false},
                                                {"", false},          {"<r><b/></r>", true}};
  for (const auto& [text, result] : cases)
    EXPECT_EQ(xb::call_function("Q_ISHTMXML", {Value(text)}).logical(), result) << text;

  auto atom = std::make_shared<Value>();
  // Position 3, counted from 1, is the underscore; the identifier runs up to the dash. Position 0
  // below reads from the start, and a position past the end answers false.
  EXPECT_TRUE(xb::call_function("Q_GETATOM", {Value("x+_ab1-c"), Value(3), Value::reference(atom)}).logical());
  EXPECT_EQ(atom->text(), "_ab1");
  EXPECT_TRUE(xb::call_function("Q_GETATOM", {Value("ab"), Value(0), Value::reference(atom)}).logical());
  EXPECT_EQ(atom->text(), "ab");
  EXPECT_FALSE(xb::call_function("Q_GETATOM", {Value("1ab"), Value(), Value::reference(atom)}).logical());
  EXPECT_FALSE(xb::call_function("Q_GETATOM", {Value("ab"), Value(9), Value::reference(atom)}).logical());
}

}  // namespace
}  // namespace qkit
