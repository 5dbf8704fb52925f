// The Windows printer list, from the system's print spooler. The test installs two printers
// of its own (and the driver they need when the system has none of that name), makes one
// the default, and removes them again.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit::testing {
namespace {

constexpr const char* kDriver = "Wine PostScript Driver";
constexpr const char* kDriverFile = "wineps.drv";
const std::string kFirst = "RV Proba Laser";
const std::string kSecond = "RV Proba Birou";

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

class WindowsPrinterListTest : public ::testing::Test {
 protected:
  WindowsPrinterListTest() {
    DWORD size = sizeof previous_default_;
    if (!GetDefaultPrinterA(previous_default_, &size)) previous_default_[0] = '\0';
    install_driver();
  }
  ~WindowsPrinterListTest() override {
    for (const std::string& name : added_) {
      HANDLE printer = nullptr;
      if (OpenPrinterA(const_cast<char*>(name.c_str()), &printer, nullptr)) {
        DeletePrinter(printer);
        ClosePrinter(printer);
      }
    }
    if (previous_default_[0]) SetDefaultPrinterA(previous_default_);
  }

  static void install_driver() {
    DRIVER_INFO_3A driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>(kDriver);
    driver.pDriverPath = driver.pDataFile = driver.pConfigFile = const_cast<char*>(kDriverFile);
    AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver));  // already there is fine
  }

  bool add(const std::string& name, const char* port) {
    PRINTER_INFO_2A info{};
    info.pPrinterName = const_cast<char*>(name.c_str());
    info.pPortName = const_cast<char*>(port);
    info.pDriverName = const_cast<char*>(kDriver);
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    const HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!printer) return false;
    ClosePrinter(printer);
    added_.push_back(name);
    return true;
  }

  /// The row of the printer among the detailed ones, or NIL.
  static xb::Value row_of(const xb::Value& rows, const std::string& name) {
    for (const xb::Value& row : rows.items())
      if (row.items()[0].text() == name) return row;
    return xb::Value();
  }

  static bool listed(const xb::Value& names, const std::string& name) {
    for (const xb::Value& n : names.items())
      if (n.text() == name) return true;
    return false;
  }

  xb::Runtime runtime;
  char previous_default_[MAX_PATH] = {};
  std::vector<std::string> added_;
};

TEST_F(WindowsPrinterListTest, TheSpoolersPrintersWithPortTypeDriverAndTheDefault) {
  ASSERT_TRUE(add(kFirst, "LPT1:"));
  ASSERT_TRUE(add(kSecond, "LPT2:"));
  ASSERT_TRUE(SetDefaultPrinterA(kSecond.c_str()));

  const xb::Value names = call("GETPRINTERS");
  EXPECT_TRUE(listed(names, kFirst));
  EXPECT_TRUE(listed(names, kSecond));
  const xb::Value row = row_of(call("GETPRINTERS", {xb::Value(true), xb::Value(false)}), kFirst);
  ASSERT_TRUE(row.is_array());
  ASSERT_EQ(row.items().size(), 4u) << "name, port, type, driver";
  EXPECT_EQ(row.items()[1].text(), "LPT1:");
  EXPECT_EQ(row.items()[2].text(), "LOCAL");
  EXPECT_EQ(row.items()[3].text(), kDriver);
  EXPECT_TRUE(listed(call("GETPRINTERS", {xb::Value(false), xb::Value(true)}), kSecond)) << "a local printer";
  EXPECT_EQ(call("GETDEFAULTPRINTER").text(), kSecond);
  EXPECT_TRUE(call("GETPRINTERS", {xb::Value("yes"), xb::Value(1)}).items().at(0).is_text())
      << "arguments that are no logical count as false";
}

TEST_F(WindowsPrinterListTest, ShortFileNamesOfExistingFiles) {
  xb::test::TempFolder folder;
  folder.write("a rather long name.txt", "x");
  const std::string long_name = folder.file("a rather long name.txt");
  const std::string short_name = call("GETSHORTFILENAME", {xb::Value(long_name)}).text();
  EXPECT_EQ(short_name.find(' '), std::string::npos) << short_name;
  EXPECT_EQ(call("FILE", {xb::Value(short_name)}).logical(), true) << short_name;
  EXPECT_EQ(call("GETSHORTFILENAME", {xb::Value(folder.file("missing file.txt"))}).text(),
            folder.file("missing file.txt"));
  EXPECT_TRUE(call("GETSHORTFILENAME", {xb::Value(5)}).is_number());
}

}  // namespace
}  // namespace qkit::testing
