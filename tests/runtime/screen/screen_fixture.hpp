// A runtime with a test clock and a test console, for the screen's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/screen/test_console.hpp"

namespace xb {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    auto clock = std::make_unique<os::TestClock>(Date::from_ymd(2026, 1, 5));
    clock_ = clock.get();
    runtime.set_clock(std::move(clock));
  }

  Value call(std::string_view name, std::vector<Value> args = {}) { return call_function(name, std::move(args)); }
  int number(std::string_view name, std::vector<Value> args = {}) {
    return static_cast<int>(call(name, std::move(args)).num());
  }
  Attribute attribute_at(int row, int col) { return console.shown().at(row, col).attribute; }

  Runtime runtime;
  os::TestClock* clock_;
  TestConsole& console = use_test_console();
};

}  // namespace xb
