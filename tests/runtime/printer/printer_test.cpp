/*
 * Drives the printer through the functions a program would call: SET chooses the file and switches
 * output to it, then the DEV, QOUT and eject functions write, and the tests compare the exact
 * bytes. The printer keeps a count of its row and column, and moving to a position is turned into
 * line ends, carriage returns and spaces from that count. Failures go to the error handler of the
 * Runtime.
 */
#include "runtime/printer/printer.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "support/temp_folder.hpp"

namespace xb {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  Value call(std::string_view name, std::vector<Value> args = {}) { return call_function(name, std::move(args)); }
  void set(int number, std::vector<Value> values) {
    // The setting number goes in front of the values, so set(24, {name, true}) becomes SET(24,
    // name, true).
    values.insert(values.begin(), Value(number));
    call("SET", std::move(values));
  }
  Runtime runtime;
  test::TempFolder folder;
};

TEST_F(PrinterTest, RowsColumnsAndEjectsBecomeTheBytesOfThePrinterFile) {
  const std::string list = folder.file("LIST.PRN");
  set(24, {Value(list)});
  set(20, {Value("PRINTER")});
  // From row 0, column 0 this writes one "\r\n" and three spaces; "ab" then brings the column to
  // 5.
  call("DEVPOS", {Value(1), Value(3)});
  call("DEVOUT", {Value("ab")});
  // Column 2 lies behind column 5 on the same row, so a carriage return and two spaces are
  // written. The picture turns 7.5 into " 7.50", which makes three spaces in all.
  call("DEVPOS", {Value(1), Value(2)});
  call("DEVOUTPICT", {Value(7.5), Value("99.99")});
  // Writes no bytes. The count is now row 5, column 0, so moving to column 1 of that row adds a
  // single space before "x".
  call("SETPRC", {Value(5), Value(0)});
  call("DEVPOS", {Value(5), Value(1)});
  call("DEVOUT", {Value("x")});
  call("__EJECT");
  EXPECT_EQ(call("PROW").num(), 0);
  EXPECT_EQ(call("PCOL").num(), 0);
  call("DEVPOS", {Value(0), Value(1)});
  call("DEVOUT", {Value("y")});
  EXPECT_EQ(call("SET", {Value(24)}).text(), list);
  set(24, {Value("")});
  EXPECT_EQ(folder.read("LIST.PRN"), "\r\n   ab\r   7.50 x\f\r y")
      << "SETPRC moves the count, not the head; an eject leaves the head at the start of the line";
}

TEST_F(PrinterTest, APrinterFileOpenedToAppendKeepsWhatItHeld) {
  folder.write("OUT.TXT", "old");
  set(24, {Value(folder.file("OUT.TXT")), Value(true)});
  set(23, {Value(true)});
  // QQOUT writes the text alone, while QOUT puts a line end before it. That is why "new" follows
  // "old" directly and "line" starts a new line.
  call("QQOUT", {Value("new")});
  call("QOUT", {Value("line")});
  set(23, {Value(false)});
  call("QQOUT", {Value("screen only")});
  set(24, {Value("")});
  EXPECT_EQ(folder.read("OUT.TXT"), "oldnew\r\nline");
}

TEST_F(PrinterTest, LinesEndAsTheEndOfLineSettingSays) {
  set(24, {Value(folder.file("OUT.TXT"))});
  set(23, {Value(true)});
  call("QOUT", {Value("a")});
  set(101, {Value("\n")});
  // The line end is looked up at each call: the first QOUT still wrote "\r\n", this one writes
  // "\n" before "b".
  call("QOUT", {Value("b")});
  set(24, {Value("")});
  EXPECT_EQ(folder.read("OUT.TXT"), "\r\na\nb");
}

TEST_F(PrinterTest, TheNullDeviceTakesEverything) {
  set(24, {Value("nul")});
  EXPECT_EQ(printer().file(), "nul");
  set(20, {Value("PRINTER")});
  // There is no error handler here, so a refused write would end the test with an exception.
  call("DEVOUT", {Value("lost")});
  EXPECT_TRUE(call("ISPRINTER").logical()) << "an open file or device takes output";
  EXPECT_TRUE(printer().close());
  EXPECT_EQ(printer().file(), "");
}

TEST_F(PrinterTest, AWriteWithoutAPrinterFileOrAFailedOpenIsAnError) {
  std::vector<ErrorInfo> seen;
  // Answering false means no retry, so each failure is recorded once and the test goes on.
  runtime.error_handler = [&seen](const ObjectPtr& error) {
    seen.push_back(static_cast<ErrorObject&>(*error).info());
    return Value(false);
  };
  set(24, {Value(folder.file("missing/LIST.PRN"))});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, ErrorCode::Create);
  // The folder itself is absent, which has a different code from a missing file.
  EXPECT_EQ(seen[0].os_code, os_error::PathNotFound);
  EXPECT_EQ(printer().file(), "");
  set(20, {Value("PRINTER")});
  call("DEVOUT", {Value("x")});
  // The failed open left no printer file behind, so the write has nowhere to go and raises its own
  // error.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].code, ErrorCode::Print);
}

TEST_F(PrinterTest, PortNamesAndDevices) {
  struct Case {
    const char* name;
    int port;
    bool null;
  };
  // Port names ignore case and take exactly one digit after LPT, so "LPT01" and "LPT10" are
  // ordinary file names. Port 0 means that the name is no port.
  for (const Case& c :
       {Case{"PRN", 1, false}, Case{"lpt1", 1, false}, Case{"LPT9", 9, false}, Case{"LPT01", 0, false},
        Case{"LPT", 0, false}, Case{"LPT10", 0, false}, Case{"Nul", 0, true}, Case{"X.LST", 0, false}}) {
    EXPECT_EQ(os::printer_port_number(c.name), c.port) << c.name;
    EXPECT_EQ(os::is_null_device(c.name), c.null) << c.name;
  }
}

}  // namespace
}  // namespace xb
