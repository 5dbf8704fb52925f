// What the table tests share: a temporary folder, a runtime whose error handler records the
// errors it sees, and short ways to call the table functions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "support/temp_folder.hpp"

namespace xb::testing {

using test::TempFolder;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline Value call(std::string_view name, std::vector<Value> args = {}) { return call_function(name, std::move(args)); }

/// A structure row for DBCREATE.
inline Value field(const char* name, const char* type, int width, int decimals = 0) {
  return Value::array({Value(name), Value(type), Value(width), Value(decimals)});
}

/// A runtime with a test clock and an error handler that records every error and answers as
/// the framework's does for what other stations cause: the network-error flag and the default.
class TableTest : public ::testing::Test {
 protected:
  TableTest() {
    runtime.set_clock(std::make_unique<os::TestClock>(Date::from_ymd(2024, 3, 15)));
    runtime.error_handler = [this](const ObjectPtr& error) -> Value {
      const auto code = static_cast<ErrorCode>(error->get("GENCODE").num());
      errors.push_back(code);
      os_codes.push_back(static_cast<int>(error->get("OSCODE").num()));
      filenames.push_back(error->get("FILENAME").text());
      if (code == ErrorCode::Open || code == ErrorCode::AppendLock) runtime.tables().set_net_error(true);
      return Value(false);
    };
  }
  ~TableTest() override { runtime.tables().close_all(); }

  void use(const std::string& name, bool shared = false, bool read_only = false, std::string alias = "") {
    call("DBUSEAREA",
         {Value(true), Value(), Value(name), alias.empty() ? Value() : Value(alias), Value(shared), Value(read_only)});
  }

  Runtime runtime;
  TempFolder folder;
  std::vector<ErrorCode> errors;
  std::vector<int> os_codes;
  std::vector<std::string> filenames;
};

}  // namespace xb::testing
