#include "base/error_handler.hpp"

#include <gtest/gtest.h>

#include "alias_fixture.hpp"

namespace qkit::testing {
namespace {

xb::ErrorInfo file_error(xb::ErrorCode code, int os_code, std::string filename, bool can_default = true) {
  xb::ErrorInfo info = xb::ErrorInfo::file(code, "DBUSEAREA", filename, os_code);
  info.can_default = can_default;
  info.can_retry = true;
  return info;
}

xb::Value handle(const xb::ErrorInfo& info) {
  return call("Q_ERROR", {xb::Value(xb::ObjectPtr(std::make_shared<xb::ErrorObject>(info)))});
}

using ErrorTest = AliasTest;

TEST_F(ErrorTest, ExpectedErrorsAreAnsweredAndOthersEndTheProgram) {
  xb::ErrorInfo append = file_error(xb::ErrorCode::AppendLock, 0, "/d/JRN.DBF");
  xb::ErrorInfo lock = file_error(xb::ErrorCode::Lock, 33, "/d/JRN.DBF", false);
  xb::ErrorInfo printer = file_error(xb::ErrorCode::Print, 0, "");
  printer.subsystem = "TERM";
  printer.sub_code = 1;
  printer.description = "Printer error";
  printer.operation = "";
  printer.can_retry = false;  // a printer error that may be retried goes to the print engine
  struct Case {
    const char* what;
    xb::ErrorInfo info;
    bool net_error_before;
    xb::Value answer;  ///< when the program goes on
    bool net_error_after;
    int exit_code;  ///< when it ends
    std::string message;
  };
  const std::vector<Case> cases = {
      {"zero divisor", xb::ErrorInfo::zero_division("/", {}), false, xb::Value(0), false, -1, ""},
      {"held by another station", file_error(xb::ErrorCode::Open, 32, "/d/A.DBF"), false, xb::Value(false), true, -1,
       ""},
      {"network access denied", file_error(xb::ErrorCode::Open, 65, "/d/A.DBF"), false, xb::Value(false), true, -1, ""},
      {"access denied", file_error(xb::ErrorCode::Open, 5, "/d/A.DBF"), false, xb::Value(false), true, -1, ""},
      {"open after a network error", file_error(xb::ErrorCode::Open, 2, "/d/A.DBF"), true, xb::Value(false), true, -1,
       ""},
      {"append lock", append, false, xb::Value(false), true, -1, ""},
      {"lock", lock, false, xb::Value(true), false, -1, ""},
      {"missing file",
       file_error(xb::ErrorCode::Open, 2, "/d/a.dbf"),
       false,
       {},
       false,
       1,
       "Fisierul /D/A.DBF NU exista !"},
      {"missing file without name",
       file_error(xb::ErrorCode::Create, 2, ""),
       false,
       {},
       false,
       1,
       "Fisierul  NU exista !"},
      {"missing folder",
       file_error(xb::ErrorCode::Create, 3, "/nu/x.txt"),
       false,
       {},
       false,
       1,
       "Subdirectorul /NU/X.TXT NU exista !"},
      {"too many files",
       file_error(xb::ErrorCode::Open, 4, "/d/A.DBF"),
       false,
       {},
       false,
       1,
       "SET XBDIALECT=Fnn sau FILES=nn insuficient !"},
      {"access denied, no default",
       file_error(xb::ErrorCode::Create, 5, "/d/a.dbf", false),
       false,
       {},
       false,
       1,
       "Acces nepermis in retea. (/d/a.dbf)"},
      {"held, no default",
       file_error(xb::ErrorCode::Open, 32, "/d/a.dbf", false),
       false,
       {},
       false,
       3,
       " BASE/0  Open error: DBUSEAREA: /D/A.DBF  (Eroare DOS 32)"},
      {"undefined variable",
       xb::ErrorInfo::no_variable("nRand"),
       false,
       {},
       false,
       3,
       " BASE/1003  Variable does not exist: NRAND"},
      {"printer", printer, false, {}, false, 3, " TERM/1  Printer error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime.tables().set_net_error(c.net_error_before);
    xb::Value answer;
    const Ended ended = run_to_end([&] { answer = handle(c.info); });
    EXPECT_EQ(ended.exit_code, c.exit_code);
    if (c.exit_code < 0) {
      EXPECT_TRUE(answer.identical(c.answer) || (answer.is_number() && c.answer.is_number() && answer.num() == 0));
      EXPECT_EQ(runtime.tables().net_error(), c.net_error_after);
    } else {
      EXPECT_EQ(ended.message, "EROARE: " + c.message);
    }
  }
}

TEST_F(ErrorTest, ARunTimeErrorListsTheCallersFromWhereItArose) {
  runtime.call_stack.push("MAIN", 3);
  runtime.call_stack.push("COR_V87", 41);
  const Ended ended = run_to_end([] { xb::fail(xb::ErrorInfo::no_variable("X")); });
  EXPECT_EQ(ended.exit_code, 3);
  EXPECT_EQ(ended.lines, (std::vector<std::string>{"", "EROARE:  BASE/1003  Variable does not exist: X",
                                                   "Apelat din COR_V87(41)  ", "Apelat din MAIN(3)  ", ""}));
}

TEST_F(ErrorTest, ADivisionByZeroGivesZeroAndTheProgramGoesOn) {
  const xb::Value result = xb::raise_error(xb::ErrorInfo::zero_division("/", {xb::Value(1), xb::Value(0)}));
  ASSERT_TRUE(result.is_number());
  EXPECT_EQ(result.num(), 0);
}

TEST_F(ErrorTest, OpeningATableInAMissingPlaceEndsWithItsName) {
  const Ended ended = run_to_end([&] {
    call("DBUSEAREA", {xb::Value(true), xb::Value(), xb::Value(folder.file("lipsa/t.dbf"))});
  });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.message, "EROARE: Subdirectorul " + xb::ascii_upper(folder.file("lipsa/t.dbf")) + " NU exista !");
}

}  // namespace
}  // namespace qkit::testing
