/*
 * Drives run_program with a start procedure of the tests' own, and at the end a separate helper
 * program, and checks exit codes, the error log and stderr. The first argument tells
 * ENTRY_TEST_START how to end; what it was given stays in `received` for the test to compare. The
 * fixture names it as the start procedure and enters a temporary folder, where the log is then
 * read, before each test, and puts "MAIN" back afterwards.
 */
#include "runtime/entry/entry_point.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/os/process.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace xb {
namespace {

constexpr const char* kTestStart = "ENTRY_TEST_START";

std::vector<std::string> received;

/// Acts on its first argument as a program would.
void ENTRY_TEST_START(Args args) {
  // The list outlives a run, so it is emptied first; a run that never gets here leaves the earlier
  // arguments in it.
  received.clear();
  for (const Value& a : args) received.push_back(a.deref().is_text() ? a.deref().text() : "<not text>");
  const std::string action = received.empty() ? "" : received[0];
  // "end" needs a second argument: without it `at` throws std::out_of_range, which escapes like
  // the "throw" action.
  if (action == "end") throw ProgramEnd{std::stoi(received.at(1))};
  if (action == "error") fail(ErrorInfo::file(ErrorCode::Open, "DBUSEAREA", "STOC.DBF", 2));
  if (action == "throw") throw std::runtime_error("broken invariant");
  if (action == "break") throw Break{};
}

void register_entry_test(FunctionTable& table) { table.add<ENTRY_TEST_START>(kTestStart); }

class EntryPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static is initialised once per process, so the module is added a single time although
    // SetUp runs before each test.
    static const bool registered = (add_module(register_entry_test), true);
    (void)registered;
    set_start_procedure(kTestStart);
    folder_.enter();
  }
  void TearDown() override { set_start_procedure("MAIN"); }
  int run(const std::vector<std::string>& arguments) {
    ::testing::internal::CaptureStderr();
    const int code = run_program(arguments);
    printed_ = ::testing::internal::GetCapturedStderr();
    return code;
  }
  test::TempFolder folder_;
  std::string printed_;
};

TEST_F(EntryPointTest, CallsTheStartProcedureWithTheArgumentsAsTexts) {
  EXPECT_EQ(run({"/S", "C:\\DATA"}), 0);
  EXPECT_EQ(received, (std::vector<std::string>{"/S", "C:\\DATA"}));
  EXPECT_EQ(folder_.read(kErrorLogName), "<missing>");
}

TEST_F(EntryPointTest, TheProgramsExitCodeComesBack) {
  // 2 and 3 are also the codes for a missing start procedure and an unhandled error; a program may
  // still end with them itself.
  for (int code : {0, 1, 2, 3, 250}) EXPECT_EQ(run({"end", std::to_string(code)}), code);
}

TEST_F(EntryPointTest, AnUnhandledErrorIsLoggedWithItsCallStackAndEndsWithCode3) {
  EXPECT_EQ(run({"error"}), 3);
  const std::string log = folder_.read(kErrorLogName);
  EXPECT_NE(log.find("Open error: DBUSEAREA: STOC.DBF (OS error 2)"), std::string::npos) << log;
  EXPECT_NE(log.find("Called from ENTRY_TEST_START(0)"), std::string::npos) << log;
  EXPECT_NE(printed_.find("Open error"), std::string::npos);
  // A second error is appended, the first kept.
  EXPECT_EQ(run({"error"}), 3);
  const std::string twice = folder_.read(kErrorLogName);
  EXPECT_EQ(twice.substr(0, log.size()), log);
  // Searching from the old length on finds the second entry, not the first again.
  EXPECT_NE(twice.find("Open error", log.size()), std::string::npos);
}

TEST_F(EntryPointTest, AnythingElseThatEscapesEndsWithCode3) {
  EXPECT_EQ(run({"throw"}), 3);
  EXPECT_NE(folder_.read(kErrorLogName).find("broken invariant"), std::string::npos);
  EXPECT_EQ(run({"break"}), 3);
}

TEST_F(EntryPointTest, AProgramWithoutItsStartProcedureEndsWithCode2) {
  set_start_procedure("NO_SUCH_START");
  EXPECT_EQ(run({}), 2);
}

// The real thing: a program that has no main of its own, started as another process.
TEST(EntryProgram, ExitCodesAndErrorLogReachTheCaller) {
  test::TempFolder folder;
  folder.enter();
  // The quotes keep a path with blanks together as one word of the command line.
  const std::string program = "\"" + test::helper_program("entry_program") + "\"";
  EXPECT_EQ(os::run_command(program), 0);
  EXPECT_EQ(os::run_command(program + " exit 7"), 7);
  EXPECT_EQ(os::run_command(program + " fail 2>" + folder.file("stderr.txt")), 3);
  EXPECT_NE(folder.read(kErrorLogName).find("Argument error: ENTRY_PROGRAM"), std::string::npos);
}

}  // namespace
}  // namespace xb
