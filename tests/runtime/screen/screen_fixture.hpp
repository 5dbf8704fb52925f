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
  static os::TestClock* install_test_clock(Runtime& runtime) {
    auto clock = std::make_unique<os::TestClock>(Date::from_ymd(2026, 1, 5));
    os::TestClock* made = clock.get();
    runtime.set_clock(std::move(clock));
    return made;
  }

  Value call(std::string_view name, std::vector<Value> args = {}) { return call_function(name, std::move(args)); }
  int number(std::string_view name, std::vector<Value> args = {}) {
    return static_cast<int>(call(name, std::move(args)).num());
  }
  Attribute attribute_at(int row, int col) { return console.shown().at(row, col).attribute; }

  Runtime runtime;
  os::TestClock* clock_ = install_test_clock(runtime);  // before the console, which reads it
  TestConsole& console = use_test_console();
};

}  // namespace xb
