#include "runtime/screen/byte_input.hpp"

#include <algorithm>
#include <chrono>

#include "runtime/screen/glyphs.hpp"

namespace xb {

namespace {

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';

}  // namespace

ByteInput::Fill ByteInput::take_more(double timeout) {
  if (ended_) return Fill::Ended;
  std::string bytes;
  const Fill got = fill(timeout, bytes);
  if (got == Fill::Ended) ended_ = true;
  if (line_feed_is_enter_) {
    // A line end, LF or CR LF, is one Enter.
    std::string lines;
    for (char c : bytes) {
      const bool second_half = c == line_feed && after_carriage_return_;
      after_carriage_return_ = c == carriage_return;
      if (!second_half) lines += c == line_feed ? carriage_return : c;
    }
    bytes = std::move(lines);
  }
  pending_ += bytes;
  return got;
}

std::optional<ConsoleEvent> ByteInput::decode_pending() {
  while (!pending_.empty()) {
    DecodedInput d = decode_input(pending_, false);
    if (d.kind == DecodedInput::Kind::Incomplete) {
      if (take_more(escape_delay_seconds) == Fill::Bytes) continue;
      d = decode_input(pending_, true);
    }
    pending_.erase(0, d.length);
    switch (d.kind) {
      case DecodedInput::Kind::Key: return ConsoleEvent{ConsoleEvent::Kind::Key, d.key, {}};
      case DecodedInput::Kind::Mouse: return ConsoleEvent{ConsoleEvent::Kind::Mouse, 0, d.mouse};
      case DecodedInput::Kind::Character:
        if (auto byte = byte_of(glyphs_, d.character)) return ConsoleEvent{ConsoleEvent::Kind::Key, *byte, {}};
        break;
      case DecodedInput::Kind::Ignored:
      case DecodedInput::Kind::Incomplete: break;
    }
  }
  return std::nullopt;
}

std::optional<ConsoleEvent> ByteInput::read(double timeout) {
  const double deadline = now_seconds() + timeout;
  while (true) {
    if (auto event = decode_pending()) return event;
    if (ended_) return ConsoleEvent{ConsoleEvent::Kind::InputEnded, 0, {}};
    const double remaining = timeout < 0 ? -1 : std::max(deadline - now_seconds(), 0.0);
    switch (take_more(remaining)) {
      case Fill::Bytes:
      case Fill::Ended: break;  // an end is reported at the top, after the bytes before it
      case Fill::Interrupted: return std::nullopt;
      case Fill::TimedOut:
        if (timeout >= 0 && now_seconds() >= deadline) return std::nullopt;
        break;
    }
  }
}

}  // namespace xb
