/*
 * Checks the SET function and __SETCENTURY against the settings held by a live Runtime. SET
 * returns the value in force before the call and stores a new one only if it is given, so the
 * tests call it once to write and again to read. Some settings act outside the settings object,
 * which is why colour and cursor are checked through the screen.
 */
#include "runtime/library/settings.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"

namespace xb {
namespace {

Value set(std::vector<Value> args) { return call_function("SET", std::move(args)); }

TEST(Settings, SetGivesTheOldValueAndStoresTheNew) {
  Runtime runtime;
  struct Case {
    SetNumber number;
    Value value;
    Value expected_old;
  };
  // The third column is the default of a new Runtime, so each setting may appear only once.
  // Logical settings also take the text "ON", and "upper" is accepted in small letters.
  const Case cases[] = {
      {SetNumber::Exact, Value(true), Value(false)},
      {SetNumber::Deleted, Value("ON"), Value(false)},
      {SetNumber::Decimals, Value(4), Value(2)},
      {SetNumber::Epoch, Value(1920), Value(1950)},
      {SetNumber::DateFormat, Value("yyyy.mm.dd"), Value("dd/mm/yyyy")},
      {SetNumber::SoftSeek, Value(true), Value(false)},
      {SetNumber::FileCase, Value("upper"), Value("MIXED")},
      {SetNumber::Scoreboard, Value(false), Value()},
  };
  for (const Case& c : cases) {
    const Value n(static_cast<int>(c.number));
    EXPECT_TRUE(set({n, c.value}).identical(c.expected_old)) << static_cast<int>(c.number);
    // Without a value SET only reads, so this must now give something other than the old value.
    EXPECT_FALSE(set({n}).identical(c.expected_old)) << "changed: " << static_cast<int>(c.number);
  }
  EXPECT_TRUE(runtime.settings.exact);
  EXPECT_TRUE(runtime.settings.deleted);
  EXPECT_EQ(runtime.settings.file_case, FileCase::Upper);
  EXPECT_EQ(set({Value(static_cast<int>(SetNumber::Deleted))}).logical(), true) << "reading changes nothing";
}

TEST(Settings, ColourAndCursorReachTheScreen) {
  Runtime runtime;
  set({Value(static_cast<int>(SetNumber::Colour)), Value("W+/B,N/W")});
  // Only the first two colour pairs are compared; whatever SETCOLOR adds after them does not
  // matter.
  EXPECT_EQ(call_function("SETCOLOR").text().substr(0, 8), "W+/B,N/W");
  set({Value(static_cast<int>(SetNumber::Cursor)), Value(0)});
  EXPECT_EQ(screen().cursor_shape(), CursorShape::Hidden);
}

TEST(Settings, CenturyWidensAndNarrowsTheYear) {
  Runtime runtime;
  // The return value is the state before the call: true at first, as the default year has four
  // digits, then false after the narrowing.
  EXPECT_TRUE(call_function("__SETCENTURY", {Value(false)}).logical());
  EXPECT_EQ(runtime.settings.date_format, "dd/mm/yy");
  EXPECT_FALSE(call_function("__SETCENTURY", {Value("ON")}).logical());
  EXPECT_EQ(runtime.settings.date_format, "dd/mm/yyyy");
}

TEST(Settings, AWrongNumberIsAnArgumentError) {
  Runtime runtime;
  // No error handler is set, so the error leaves the call as an exception.
  EXPECT_THROW(set({Value("x")}), UnhandledError);
}

}  // namespace
}  // namespace xb
