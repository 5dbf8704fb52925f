// The text form of the ten stored scripts and the functions they call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "payloads/known_functions.hpp"
#include "payloads/payloads.hpp"
#include "payloads/script_text.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"

namespace payloads::testing {
namespace {

struct Payload {
  const char* name;
  std::string_view (*text)();
};

const Payload kPayloads[] = {
    {"E3_394", E3_394}, {"E3_XML", E3_XML}, {"X_MFPS", X_MFPS}, {"T1EXT5", T1EXT5}, {"T2EXT5", T2EXT5},
    {"E5_CER", E5_CER}, {"T1EXT2", T1EXT2}, {"T2EXT2", T2EXT2}, {"UX_UPD", UX_UPD}, {"PRINTL", PRINTL},
};

void PrintTo(const Payload& payload, std::ostream* out) { *out << payload.name; }

// The part of a logical line that the interpreter compiles: the whole of an expression
// line, the condition of a control line, nothing of the others.
std::string compiled_part(const std::string& line) {
  const std::string keyword = keyword_of(line);
  if (keyword.empty()) return line;
  if (keyword == "#IF" || keyword == "#ELSEIF" || keyword == "#WHILE" || keyword == "#SDO")
    return line.substr(keyword.size());
  return {};
}

bool is_scratch_of_interpreter(const std::string& name) {
  return name.size() == 2 && name[0] == 'V' && std::isdigit(static_cast<unsigned char>(name[1]));
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

class PayloadText : public ::testing::TestWithParam<Payload> {};

TEST_P(PayloadText, HasTheFormOfAStoredScript) {
  const std::string_view text = GetParam().text();
  const TextForm form = read_text(text);
  for (const std::string& fault : form.faults) ADD_FAILURE() << fault;
  for (const std::string& fault : block_faults(form.lines)) ADD_FAILURE() << fault;
  EXPECT_FALSE(form.lines.empty());
  EXPECT_EQ(text.find("@RV_"), std::string_view::npos) << "a build setting was not put in";
}

/// Whether this program has the function, as the application that runs the script carries it
/// too. The lazy IIF and IF are the compiler's own; the HTTP client object belongs to the
/// Windows program, the only one whose branch of the online update calls it.
bool registered(const xb::Runtime& runtime, const std::string& name) {
  if (name == "IIF" || name == "IF") return true;
  if (name == "HTTPCLIENT" && !xb::os::is_windows) return true;
  return runtime.functions.find(name) != nullptr;
}

TEST_P(PayloadText, CallsOnlyKnownFunctions) {
  const xb::Runtime runtime;
  const TextForm form = read_text(GetParam().text());
  for (const LogicalLine& line : form.lines) {
    const std::string expression = compiled_part(line.text);
    for (const std::string& fault : expression_faults(expression))
      ADD_FAILURE() << "line " << line.first_line << ": " << fault << ": " << line.text;
    for (const std::string& name : called_functions(expression)) {
      if (is_application_function(name)) continue;
      EXPECT_TRUE(is_runtime_function(name) || is_framework_function(name))
          << "line " << line.first_line << ": unknown function " << name;
      EXPECT_TRUE(registered(runtime, name)) << "line " << line.first_line << ": " << name << " is not in the program";
    }
    for (const std::string& name : names_used(expression))
      EXPECT_FALSE(is_scratch_of_interpreter(name)) << "line " << line.first_line << ": uses " << name;
  }
}

TEST_P(PayloadText, LeavesOutWhatTheScriptsDoNotUse) {
  const std::string text = lower(GetParam().text());
  // Marks of customised variants, which the updater never replaces.
  EXPECT_EQ(text.find("jc_ext"), std::string::npos);
  EXPECT_EQ(text.find("jv_ext"), std::string::npos);
  for (const LogicalLine& line : read_text(GetParam().text()).lines) {
    const std::string expression = compiled_part(line.text);
    std::string outside_strings;
    for (std::size_t i = 0; i < expression.size(); ++i) {
      const char c = expression[i];
      if (c == '"' || c == '\'')
        i = std::min(expression.find(c, i + 1), expression.size());
      else
        outside_strings.push_back(c);
    }
    EXPECT_EQ(outside_strings.find('&'), std::string::npos) << "line " << line.first_line << ": a macro";
  }
}

INSTANTIATE_TEST_SUITE_P(Payloads, PayloadText, ::testing::ValuesIn(kPayloads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PayloadText, CarriesTheAddressesOfTheBuild) {
  EXPECT_TRUE(update_server().starts_with("https://"));
  EXPECT_NE(UX_UPD().find(std::string(update_server()) + "/update/"), std::string_view::npos);
  EXPECT_NE(UX_UPD().find(maker_site()), std::string_view::npos);
  EXPECT_NE(X_MFPS().find(std::string(partner_server()) + "/qservice/mfinante.php"), std::string_view::npos);
}

// The reader itself must see each fault it is there for.
TEST(ScriptReader, FindsFaultsOfForm) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"a := 1", "does not end with CR LF"},
      {"a := \"x\tb\"\r\n", "outside printable ASCII"},
      {"a := 1 ;b := 2\r\n", "inside a logical line"},
      {"a := f(1,;\r\n// note\r\n2)\r\n", "a comment line ends a continued line"},
      {"a := f(1,;\r\n", "ends inside a continued line"},
      {"#IF a\r\n   b := 1\r\n#ENDIF\r\n", "indented by other than four blanks"},
  };
  for (const Case& c : cases) {
    const TextForm form = read_text(c.text);
    const bool found = std::any_of(form.faults.begin(), form.faults.end(),
                                   [&](const std::string& fault) { return fault.find(c.fault) != std::string::npos; });
    EXPECT_TRUE(found) << c.text;
  }
  EXPECT_FALSE(read_text(std::string(206, 'a') + "\r\n").faults.empty());
  EXPECT_TRUE(read_text(std::string(205, 'a') + "\r\n").faults.empty());
}

TEST(ScriptReader, JoinsContinuedLinesWithoutABlank) {
  const TextForm form = read_text("    x := f(1,;\r\n        2)\r\n// done\r\ny := 3\r\n");
  ASSERT_EQ(form.lines.size(), 2u);
  EXPECT_EQ(form.lines[0].text, "x := f(1,2)");
  EXPECT_EQ(form.lines[1].first_line, 4);
  EXPECT_TRUE(form.faults.empty());
}

TEST(ScriptReader, FindsFaultsOfBlocks) {
  const char* bad[] = {
      "#IF a\r\n", "#WHILE a\r\n#ENDIF\r\n", "#ELSE\r\n", "#EXIT\r\n",    "#IF a\r\n#ELSE\r\n#ELSE\r\n#ENDIF\r\n",
      "#DO x\r\n", "#IFa\r\n#ENDIF\r\n",     "#if a\r\n", "#ENDIF x\r\n",
  };
  for (const char* text : bad) EXPECT_FALSE(block_faults(read_text(text).lines).empty()) << text;
  EXPECT_TRUE(block_faults(read_text("#WHILE a\r\n#IF b\r\n#LOOP\r\n#ELSEIF c\r\n#EXIT\r\n#ENDIF\r\n#ENDDO\r\n").lines)
                  .empty());
}

TEST(ScriptReader, FindsCallsOutsideStringsAndMethods) {
  const std::vector<std::string> calls =
      called_functions("x := Q_MesErr(\"f(x)\" + 'g(y)', 0) + o:Open() + e3->(RECNO()) + IIF(.T., 1, 2)");
  EXPECT_EQ(calls, (std::vector<std::string>{"Q_MESERR", "RECNO", "IIF"}));
  EXPECT_FALSE(expression_faults("f(1, {2)}").empty());
  EXPECT_FALSE(expression_faults("f(\"a)").empty());
  EXPECT_TRUE(expression_faults("f(\"(\", {1, a[2]})").empty());
}

}  // namespace
}  // namespace payloads::testing
