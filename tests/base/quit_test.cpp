/*
 * Ends programs on purpose and looks at what is left: the exit code, the closing lines, the end
 * hook, the printer and the call stack. An end leaves the called code as an xb::ProgramEnd
 * exception, which run_to_end turns into a code and lines to compare. Ends are started both by
 * name through Q_END in the runtime and by the C++ function with a Level. The stack of the current
 * runtime supplies the callers that are listed.
 */
#include "base/quit.hpp"

#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "support/temp_folder.hpp"

namespace qkit {
namespace {

using testing::Ended;
using testing::run_to_end;

// The name of this function is part of the expected output, because the caller is named from the
// source location; renaming it changes the listing.
void CHECK_SETTINGS() { Q_END(Level::Misuse, "Setare eronata"); }

class EndTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(EndTest, LevelAndMessageGiveTheExitCodeAndTheClosingLines) {
  struct Case {
    std::vector<xb::Value> args;
    int exit_code;
    std::vector<std::string> lines;
  };
  // Level 0 writes its message without the error prefix and without a blank line after it. Level 1
  // without a message leaves one blank line, and a nil level counts as 0.
  const Case cases[] = {
      {{}, 0, {}},
      {{xb::Value()}, 0, {}},
      {{xb::Value(0), xb::Value("Sfirsit")}, 0, {"", "Sfirsit"}},
      {{xb::Value(1)}, 1, {""}},
      {{xb::Value(1), xb::Value("Acces nereusit la FILES.DBF")}, 1, {"", "EROARE: Acces nereusit la FILES.DBF", ""}},
  };
  for (const Case& c : cases) {
    // Each case ends a runtime of its own, so nothing kept by one end reaches the next.
    xb::Runtime fresh;
    const Ended ended = run_to_end([&] { xb::call_function("Q_END", c.args); });
    EXPECT_EQ(ended.exit_code, c.exit_code);
    EXPECT_EQ(ended.lines, c.lines);
  }
}

TEST_F(EndTest, ProgrammingErrorsListTheCallersAndRunTimeErrorsSkipTheHandler) {
  // Callers are pushed from the outermost in, and the listing runs the other way. The two Q_ERROR
  // frames stand for the error handler and a block inside it, which level 3 leaves out.
  runtime.call_stack.push("MAIN", 12);
  runtime.call_stack.push("COR_V87", 40);
  runtime.call_stack.push("Q_ERROR", 7);
  runtime.call_stack.push("(b)Q_ERROR", 3);
  {
    // While this runtime lives it receives the calls; after the block they reach the fixture's
    // runtime again, with its four frames still in place.
    xb::Runtime misuse;
    misuse.call_stack.push("MAIN", 12);
    misuse.call_stack.push("COR_V87", 40);
    const Ended ended = run_to_end([] { xb::call_function("Q_END", {xb::Value(2), xb::Value("Apel eronat")}); });
    EXPECT_EQ(ended.exit_code, 2);
    EXPECT_EQ(ended.lines, (std::vector<std::string>{"", "EROARE: Apel eronat", "Apelat din COR_V87(40)  ",
                                                     "Apelat din MAIN(12)  ", ""}));
  }
  const Ended ended = run_to_end([] { xb::call_function("Q_END", {xb::Value(3), xb::Value("Eroare")}); });
  EXPECT_EQ(ended.exit_code, 3);
  EXPECT_EQ(ended.lines,
            (std::vector<std::string>{"", "EROARE: Eroare", "Apelat din COR_V87(40)  ", "Apelat din MAIN(12)  ", ""}));
}

TEST_F(EndTest, ACxxCallerWithoutAFrameIsNamedFromItsSourceLocation) {
  runtime.call_stack.push("MAIN", 5);
  const Ended ended = run_to_end([] { CHECK_SETTINGS(); });
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.lines, (std::vector<std::string>{"", "EROARE: Setare eronata", "Apelat din CHECK_SETTINGS(0)  ",
                                                   "Apelat din MAIN(5)  ", ""}));
}

TEST_F(EndTest, TheEndHookRunsInsideTheEndWithTheCodeKept) {
  // Static variables let the hook use them without a capture.
  static int code_seen = -1;
  static std::string operation_seen;
  runtime.functions.add_native("X_END", [](xb::Args) {
    code_seen = end_exit_code();
    operation_seen = xb::rt().variables.find("X_OPER")->text();
    return xb::Value();
  });
  const Ended ended = run_to_end([] { Q_END(Level::Fatal); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(code_seen, 1);
  EXPECT_EQ(operation_seen, "!");
  EXPECT_EQ(runtime.call_stack.depth(), 0u);
}

TEST_F(EndTest, TheEndClosesThePrintFileAndSendsOutputBackToTheScreen) {
  xb::test::TempFolder folder;
  const auto set = [](xb::SetNumber number, xb::Value value) {
    xb::call_function("SET", {xb::Value(static_cast<int>(number)), std::move(value)});
  };
  set(xb::SetNumber::PrintFile, xb::Value(folder.file("LISTA.PRN")));
  set(xb::SetNumber::Printer, xb::Value(true));
  set(xb::SetNumber::Device, xb::Value("PRINTER"));
  // With the file named, the printer on and the device set to it, this text goes to LISTA.PRN
  // instead of the screen.
  xb::call_function("DEVOUT", {xb::Value("pagina 1")});
  const Ended ended = run_to_end([] { Q_END(Level::Fatal, "Imprimanta"); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(xb::printer().file(), "");
  EXPECT_FALSE(xb::printer().switched_on());
  EXPECT_FALSE(xb::device().to_printer());
  // The file is read only after the end has closed it, and holds just the text sent, with nothing
  // added by the closing.
  EXPECT_EQ(folder.read("LISTA.PRN"), "pagina 1");
}

TEST_F(EndTest, AFailureWhileEndingKeepsTheFirstMessageAndCode) {
  // The hook fails and ends again: the first end's code stands.
  runtime.functions.add_native("X_END", [](xb::Args) -> xb::Value { Q_END(Level::RuntimeError, "a doua"); });
  std::vector<std::string> lines;
  // The second failure comes from the output itself: writing the error line starts another end,
  // with code 3. Neither that code nor the hook's may replace the 1 of the first end.
  runtime.state<EndState>().console = [&lines](std::string_view line) {
    lines.emplace_back(line);
    if (line.starts_with("EROARE")) xb::call_function("Q_END", {xb::Value(3), xb::Value("din consola")});
  };
  try {
    Q_END(Level::Fatal, "prima");
    FAIL() << "the program did not end";
  } catch (const xb::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 1);
  }
  // The step that failed is left; the closing line still comes.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "EROARE: prima", ""}));
}

}  // namespace
}  // namespace qkit
