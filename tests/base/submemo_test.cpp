/*
 * Checks a text container that keeps named sections in one string: a signature line, one
 * fixed-width entry per section, then the bodies end to end. The fixture holds the memo in a
 * shared cell; writes go through a reference and change it, reads get its present value. Tests
 * compare the raw bytes as well as the sections read back, so a change of layout shows here.
 */
#include "base/submemo.hpp"

#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using testing::expect_end;
using xb::Value;

class SubmemoTest : public ::testing::Test {
 protected:
  /// Writes a section into the memo and gives the call's answer.
  bool put(const std::string& name, const std::string& body) {
    return xb::call_function("Q_PUTSUBMEMO", {Value::reference(memo), Value(name), Value(body)}).logical();
  }
  std::string get(const std::string& name) { return xb::call_function("Q_GETSUBMEMO", {*memo, Value(name)}).text(); }
  xb::Runtime runtime;
  xb::Cell memo = std::make_shared<Value>(Value(""));
};

// Starts count from 1. The signature takes 10 bytes and an entry 20 (name 8, start 5, sum 5, CR
// LF), so a lone body starts at 10 + 20 + 1 = 31. With two entries the first starts at 51 and the
// next at 51 + 3 = 54.
TEST_F(SubmemoTest, WritesTheLayoutAndReadsSectionsBack) {
  ASSERT_TRUE(put("S_PARAM", "abc"));
  EXPECT_EQ(memo->text(), "QSUBMEMO\r\nS_PARAM    31    0\r\nabc");
  EXPECT_EQ(memo->text().size(), 33u);
  EXPECT_EQ(get("S_PARAM"), "abc");
  EXPECT_EQ(get("OTHER"), "");

  // A second section moves the first body by one entry.
  ASSERT_TRUE(put("NOTE", "xy"));
  EXPECT_EQ(memo->text(), "QSUBMEMO\r\nS_PARAM    51    0\r\nNOTE       54    0\r\nabcxy");
  EXPECT_EQ(get("S_PARAM"), "abc");
  EXPECT_EQ(get("NOTE"), "xy");

  // Replacing keeps the place; an empty body removes the section.
  ASSERT_TRUE(put("S_PARAM", "long text"));
  EXPECT_EQ(memo->text(), "QSUBMEMO\r\nS_PARAM    51    0\r\nNOTE       60    0\r\nlong textxy");
  // Removing a section that does not exist succeeds and changes nothing.
  ASSERT_TRUE(put("GONE", ""));
  EXPECT_EQ(get("NOTE"), "xy");
  ASSERT_TRUE(put("S_PARAM", ""));
  ASSERT_TRUE(put("NOTE", ""));
  // Removing the last section leaves an empty text, not a bare signature.
  EXPECT_EQ(memo->text(), "");
}

TEST_F(SubmemoTest, LongNamesAddressTheirFirstEightCharacters) {
  ASSERT_TRUE(put("SECTIUNE1", "a"));
  EXPECT_EQ(get("SECTIUNE2"), "a");
  EXPECT_EQ(get("sectiune"), "");  // names compare case-sensitively
}

// The older form is an eight-character name followed by a body padded with blanks: 8 + 15 + 17 =
// 40. Reading drops the padding, and CHKFORMAT rewrites the value in place in the new layout.
TEST_F(SubmemoTest, ReadsTheOlderOneSectionForm) {
  const std::string legacy = "PgDescr:" + std::string("parametri vechi") + std::string(17, ' ');
  ASSERT_EQ(legacy.size(), 40u);
  EXPECT_EQ(xb::call_function("Q_GETSUBMEMO", {Value(legacy), Value("PgDescr:")}).text(), "parametri vechi");
  auto value = std::make_shared<Value>(Value(legacy));
  xb::call_function("CHKFORMAT", {Value::reference(value)});
  EXPECT_EQ(value->text(), "QSUBMEMO\r\nPgDescr:   31    0\r\nparametri vechi");
}

TEST_F(SubmemoTest, RefusesAValueThatWouldNotFitFiveDigitStarts) {
  const std::size_t room = 99999 - 10 - 20;  // one section: the value may be 99998 long
  ASSERT_FALSE(put("BIG", std::string(room, 'x')));
  EXPECT_EQ(memo->text(), "");
  ASSERT_TRUE(put("BIG", std::string(room - 1, 'x')));
  EXPECT_EQ(memo->text().size(), 99998u);
  const std::string before = memo->text();
  // A second entry would push its start to 50 + 99968 + 1 = 100019, six digits; the refusal must
  // leave the memo as it was.
  EXPECT_FALSE(put("MORE", "y"));
  EXPECT_EQ(memo->text(), before);
}

TEST_F(SubmemoTest, ADestroyedContainerEndsTheProgram) {
  expect_end("Q_GETSUBMEMO", {Value("abc"), Value("X")}, 1, "Submemo distrus");
  auto plain = std::make_shared<Value>(Value("abc"));
  expect_end("Q_PUTSUBMEMO", {Value::reference(plain), Value("X"), Value("b")}, 1, "Submemo distrus");
  // This start lies beyond the text. The next container has a valid start, 31, so only its sum
  // field, 7 instead of 0, can be the cause.
  expect_end("Q_GETSUBMEMO", {Value("QSUBMEMO\r\nX       99999    0\r\nab"), Value("X")}, 1, "Submemo distrus");
  expect_end("Q_GETSUBMEMO", {Value("QSUBMEMO\r\nX          31    7\r\nab"), Value("X")}, 1, "Submemo distrus");
  EXPECT_EQ(Q_MEMOCHKSUM({"anything"}), "    0");
}

}  // namespace
}  // namespace qkit
