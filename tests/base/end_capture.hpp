// Running framework code that must end the program, for tests of its messages and codes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"

namespace qkit::testing {

struct Ended {
  int exit_code = -1;              ///< -1 when the program did not end
  std::string message;             ///< the message line of the console output
  std::vector<std::string> lines;  ///< every console line
};

/// Runs `work` in a fresh runtime's end state and gives how the program ended.
template <class F>
Ended run_to_end(F work) {
  Ended ended;
  xb::rt().state<EndState>() = EndState{};
  xb::rt().state<EndState>().console = [&ended](std::string_view line) { ended.lines.emplace_back(line); };
  try {
    work();
  } catch (const xb::ProgramEnd& end) {
    ended.exit_code = end.exit_code;
  }
  if (ended.lines.size() > 1) ended.message = ended.lines[1];
  return ended;
}

/// Calls a registered function that must end the program at `level` with `message`.
inline void expect_end(std::string_view function, std::vector<xb::Value> args, int level, std::string_view message) {
  const Ended ended = run_to_end([&] { xb::call_function(function, args); });
  EXPECT_EQ(ended.exit_code, level) << function;
  EXPECT_EQ(ended.message, "EROARE: " + std::string(message)) << function;
}

}  // namespace qkit::testing
