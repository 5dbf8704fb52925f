#include "runtime/os/linux/terminal_input.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "runtime/screen/glyphs.hpp"

namespace xb::os {

namespace {

/// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr double escape_delay_seconds = 0.05;
constexpr int read_chunk = 256;
constexpr int milliseconds_per_second = 1000;

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int poll_timeout(double seconds) {
  if (seconds < 0) return -1;
  // Round up, so that a short wait does not become a poll that returns at once.
  return static_cast<int>(seconds * milliseconds_per_second + 0.999);
}

}  // namespace

bool TerminalInput::fill(double timeout) {
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, poll_timeout(timeout));
  if (ready < 0) {
    if (errno == EINTR)
      interrupted_ = true;
    else
      ended_ = true;
    return false;
  }
  if (ready == 0) return false;
  if (p.revents & POLLNVAL) {
    ended_ = true;
    return false;
  }
  char buffer[read_chunk];
  const ssize_t got = ::read(fd_, buffer, sizeof buffer);
  if (got > 0) {
    constexpr char line_feed = '\n';
    constexpr char carriage_return = '\r';
    if (line_feed_is_enter_)
      for (ssize_t i = 0; i < got; ++i)
        if (buffer[i] == line_feed) buffer[i] = carriage_return;
    pending_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    interrupted_ = errno == EINTR;
    return false;
  }
  ended_ = true;  // end of file, or a read that cannot succeed again
  return false;
}

std::optional<ConsoleEvent> TerminalInput::decode_pending() {
  while (!pending_.empty()) {
    DecodedInput d = decode_input(pending_, false);
    if (d.kind == DecodedInput::Kind::Incomplete) {
      if (fill(escape_delay_seconds)) continue;
      d = decode_input(pending_, true);
    }
    pending_.erase(0, d.length);
    switch (d.kind) {
      case DecodedInput::Kind::Key: return ConsoleEvent{ConsoleEvent::Kind::Key, d.key, {}};
      case DecodedInput::Kind::Mouse: return ConsoleEvent{ConsoleEvent::Kind::Mouse, 0, d.mouse};
      case DecodedInput::Kind::Character:
        if (auto byte = cp437_byte(d.character)) return ConsoleEvent{ConsoleEvent::Kind::Key, *byte, {}};
        break;
      case DecodedInput::Kind::Ignored:
      case DecodedInput::Kind::Incomplete: break;
    }
  }
  return std::nullopt;
}

std::optional<ConsoleEvent> TerminalInput::read(double timeout) {
  const double deadline = now_seconds() + timeout;
  while (true) {
    if (auto event = decode_pending()) return event;
    if (ended_) return ConsoleEvent{ConsoleEvent::Kind::InputEnded, 0, {}};
    const double remaining = timeout < 0 ? -1 : std::max(deadline - now_seconds(), 0.0);
    interrupted_ = false;
    if (!fill(remaining)) {
      if (ended_) return ConsoleEvent{ConsoleEvent::Kind::InputEnded, 0, {}};
      if (interrupted_ || (timeout >= 0 && now_seconds() >= deadline)) return std::nullopt;
    }
  }
}

}  // namespace xb::os
