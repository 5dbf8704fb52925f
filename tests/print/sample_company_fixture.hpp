// What the tests of the print dialog and of the listings share: the framework started on a
// sample company database (with its printer types, paper types and list catalogue) in a
// temporary folder, on a test console, and the files a job writes read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "print/print_object.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/test_console.hpp"
#include "support/temp_folder.hpp"

namespace qkit::testing {

using xb::Value;

class SampleCompanyTest : public ::testing::Test {
 protected:
  SampleCompanyTest();
  ~SampleCompanyTest() override;

  static Value call(std::string_view name, std::vector<Value> args = {});

  /// The sample's folder, with a trailing separator.
  std::string base() const { return base_; }
  /// A file of the sample's folder.
  std::string file(const std::string& name) const { return base_ + name; }
  static std::string read_file(const std::string& path);

  /// A print object (destination, code, name, page length, margins odd and even) made the
  /// private x_oPrint of the test's frame.
  PrintJob new_job(const std::string& destination, const std::string& code, int width, int page_length = 0,
                   int margin_odd = 10, int margin_even = 10);
  /// Sends printer devices to this file (a template without placeholders).
  void print_to_file(const std::string& path);

  /// Opens the printer and paper types as the listing does, filtered to the offered ones.
  void open_type_tables();

  /// The bottom screen row as it stands.
  static std::string bottom_row();

  xb::Runtime runtime;
  xb::TestConsole& console;
  xb::test::TempFolder folder;

 private:
  std::string base_;
  std::unique_ptr<xb::PrivateFrame> frame_;
};

}  // namespace qkit::testing
