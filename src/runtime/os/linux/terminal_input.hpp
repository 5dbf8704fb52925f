// Bytes from a file descriptor, waited for with poll(): the input of the terminal driver
// and of the console without a terminal.
#pragma once

#include "runtime/screen/byte_input.hpp"

namespace xb::os {

class TerminalInput : public ByteInput {
 public:
  TerminalInput(int fd, bool line_feed_is_enter) : ByteInput(line_feed_is_enter), fd_(fd) {}

 protected:
  Fill fill(double timeout, std::string& bytes) override;

 private:
  int fd_;
};

}  // namespace xb::os
