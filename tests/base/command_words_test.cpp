#include "base/command_words.hpp"

#include <gtest/gtest.h>

namespace qkit::testing {
namespace {

TEST(CommandWordsTest, AValueBecomesOneWordForEitherInterpreter) {
  const struct {
    const char* value;
    const char* posix;
    const char* windows;
  } cases[] = {
      {"C:\\LST\\A$B.LST", "'C:\\LST\\A$B.LST'", "\"C:\\LST\\A$B.LST\""},
      {"/l/it's (1)&2.LST", "'/l/it'\\''s (1)&2.LST'", "\"/l/it's (1)&2.LST\""},
      {"a%PATH%b", "'a%PATH%b'", "\"a\"^%\"PATH\"^%\"b\""},
      {"no\"quote", "'no\"quote'", "\"noquote\""},
      {"", "''", "\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(posix_shell_word(c.value), c.posix) << c.value;
    EXPECT_EQ(windows_command_word(c.value), c.windows) << c.value;
  }
}

}  // namespace
}  // namespace qkit::testing
