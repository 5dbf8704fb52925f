#include "runtime/os/linux/terminal_input.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace xb::os {

namespace {

constexpr int read_chunk = 256;
constexpr int milliseconds_per_second = 1000;

int poll_timeout(double seconds) {
  if (seconds < 0) return -1;
  // Round up, so that a short wait does not become a poll that returns at once.
  return static_cast<int>(seconds * milliseconds_per_second + 0.999);
}

}  // namespace

ByteInput::Fill TerminalInput::fill(double timeout, std::string& bytes) {
  pollfd p{fd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, poll_timeout(timeout));
  if (ready < 0) return errno == EINTR ? Fill::Interrupted : Fill::Ended;
  if (ready == 0) return Fill::TimedOut;
  if (p.revents & POLLNVAL) return Fill::Ended;  // no input at all: a closed descriptor
  char buffer[read_chunk];
  const ssize_t got = ::read(fd_, buffer, sizeof buffer);
  if (got > 0) {
    bytes.append(buffer, static_cast<std::size_t>(got));
    return Fill::Bytes;
  }
  if (got < 0 && errno == EINTR) return Fill::Interrupted;
  if (got < 0 && errno == EAGAIN) return Fill::TimedOut;
  return Fill::Ended;  // end of file, or a read that cannot succeed again
}

}  // namespace xb::os
