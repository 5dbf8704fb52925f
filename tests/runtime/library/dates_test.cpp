/*
 * Runs the date and clock functions through tables of name, arguments and expected result. The
 * fixture fixes the clock at one Tuesday afternoon, so DATE, TIME and SECONDS have known answers.
 */
#include "runtime/library/dates.hpp"

#include <gtest/gtest.h>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "support/calls.hpp"

namespace xb {
namespace {

using testing::Call;
using testing::error_of;
using testing::expect_calls;

// 13:07:09.25, or 47229.25 seconds since midnight. The quarter second shows that SECONDS keeps
// fractions while TIME drops them.
constexpr double kAfternoon = 13 * 3600 + 7 * 60 + 9.25;

class DateFunctions : public ::testing::Test {
 protected:
  // SetUp runs after the members are constructed, so the date declared below the Runtime is ready
  // for the clock.
  void SetUp() override { runtime.set_clock(std::make_unique<os::TestClock>(tuesday, kAfternoon)); }
  Runtime runtime;
  const Date tuesday = Date::from_ymd(2024, 3, 5);
};

TEST_F(DateFunctions, PartsAndTexts) {
  // DOW counts from Sunday as 1, so Tuesday is 3. An empty date gives 0 for its parts and blanks
  // of full width as text. CTOD turns an impossible day such as 31/02 into an empty date, not an
  // error.
  expect_calls({
      {"DAY", {tuesday}, 5},
      {"MONTH", {tuesday}, 3},
      {"YEAR", {tuesday}, 2024},
      {"DOW", {tuesday}, 3},
      {"DAY", {Date()}, 0},
      {"DOW", {Date()}, 0},
      {"DTOC", {tuesday}, "05/03/2024"},
      {"DTOC", {Date()}, "  /  /    "},
      {"DTOS", {tuesday}, "20240305"},
      {"DTOS", {Date()}, "        "},
      {"STOD", {"20240305"}, tuesday},
      {"STOD", {""}, Date()},
      {"STOD", {5}, Date()},
      {"CTOD", {"05/03/2024"}, tuesday},
      {"CTOD", {"5/3/24"}, tuesday},
      {"CTOD", {"31/02/2024"}, Date()},
      {"CTOD", {""}, Date()},
  });
}

TEST_F(DateFunctions, FollowTheDateFormatAndEpoch) {
  runtime.settings.date_format = "yyyy-mm-dd";
  // A two-digit year falls in the hundred years from the epoch, so 24 becomes 1924 here.
  runtime.settings.epoch = 1900;
  expect_calls({
      {"DTOC", {tuesday}, "2024-03-05"},
      {"CTOD", {"2024-03-05"}, tuesday},
      {"CTOD", {"24-03-05"}, Date::from_ymd(1924, 3, 5)},
  });
}

TEST_F(DateFunctions, ClockFunctions) {
  expect_calls({
      {"DATE", {}, tuesday},
      {"TIME", {}, "13:07:09"},
      {"SECONDS", {}, Value::number(kAfternoon, 10, 2)},
  });
}

TEST_F(DateFunctions, WrongKindsAreArgumentErrors) {
  // The expected result is left blank because only the error code is compared.
  for (const Call& call : std::vector<Call>{{"DAY", {"x"}, {}},
                                            {"DTOC", {Value()}, {}},
                                            {"CTOD", {5}, {}},
                                            {"YEAR", {2024}, {}},
                                            {"DTOS", {"20240305"}, {}}})
    EXPECT_EQ(error_of(call.name, call.args).code, ErrorCode::Argument) << call.name;
}

}  // namespace
}  // namespace xb
