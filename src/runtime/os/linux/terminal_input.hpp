// Keys from a file descriptor: bytes read with poll() and time-outs, decoded into console
// events. Shared by the terminal driver and the console without a terminal.
#pragma once

#include <optional>
#include <string>

#include "runtime/screen/console.hpp"

namespace xb::os {

class TerminalInput {
 public:
  /// `line_feed_is_enter`: input comes in lines (a pipe, a terminal in line mode), so a
  /// line feed is the Enter key rather than Ctrl-J.
  TerminalInput(int fd, bool line_feed_is_enter) : fd_(fd), line_feed_is_enter_(line_feed_is_enter) {}

  /// Waits up to `timeout` seconds (negative: without limit) for the next event. A signal
  /// that interrupts the wait gives nothing, so that the caller can look at its flags.
  std::optional<ConsoleEvent> read(double timeout);

 private:
  /// Waits for bytes and appends them; false when none came in time.
  bool fill(double timeout);
  /// The next event in the bytes already read; nothing when they hold none yet.
  std::optional<ConsoleEvent> decode_pending();

  int fd_;
  bool line_feed_is_enter_;
  std::string pending_;
  bool ended_ = false;
  bool interrupted_ = false;
};

}  // namespace xb::os
