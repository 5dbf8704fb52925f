/*
 * Feeds keys to a test console and checks the button number that ALERT returns. Each test builds a
 * Runtime first, then queues its keys or ends the input before the call, because ALERT reads them
 * while it runs. Buttons count from 1, and 0 means that no choice was made.
 */
#include "runtime/library/alert.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/test_console.hpp"

namespace xb {
namespace {

Value alert(std::vector<Value> args) { return call_function("ALERT", std::move(args)); }

Value options(std::initializer_list<const char*> texts) {
  std::vector<Value> items;
  for (const char* t : texts) items.emplace_back(t);
  return Value::array(std::move(items));
}

TEST(Alert, ShowsTheLinesAndButtonsInTheMiddleAndRestoresTheScreen) {
  Runtime runtime;
  TestConsole& console = use_test_console();
  // Right moves from the first button to the second, so Enter answers 2.
  console.key(key::Right);
  console.key(key::Enter);
  EXPECT_EQ(alert({Value(";Incerc sa blochez fisierul X;"), options({" Reluare ", " Abandon "}), Value("w+/n")}).num(),
            2);
  EXPECT_EQ(console.row_text(12).find_first_not_of(' '), std::string::npos) << "the screen under it is back";
}

TEST(Alert, ChoosesByFirstLetterAndEscGivesZero) {
  Runtime runtime;
  TestConsole& console = use_test_console();
  // The letter alone answers, without Enter, and it matches " Abandon " despite the leading blank
  // and the capital.
  console.key('a');
  EXPECT_EQ(alert({Value("Mesaj"), options({" Reluare ", " Abandon "})}).num(), 2);
  console.key(key::Esc);
  EXPECT_EQ(alert({Value("Mesaj"), options({"Da", "Nu"})}).num(), 0);
  console.key(key::Enter);
  EXPECT_EQ(alert({Value("Fara butoane")}).num(), 1) << "one Ok button when none is given";
}

TEST(Alert, WhenInputHasEndedTheAnswerIsZero) {
  Runtime runtime;
  TestConsole& console = use_test_console();
  console.end_input();
  EXPECT_EQ(alert({Value("EROARE: mesaj..."), options({"Ok"})}).num(), 0);
}

}  // namespace
}  // namespace xb
