// Console events from a stream of bytes as terminals send them: a terminal, a pipe, a file.
//
// The bytes are decoded with decode_input; a sequence that has begun waits a short escape
// delay for its rest, after which a lone ESC is the Esc key. Each platform supplies the
// waiting read of its streams.
#pragma once

#include <optional>
#include <string>

#include "runtime/screen/console.hpp"

namespace xb {

/// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
inline constexpr double escape_delay_seconds = 0.05;

class ByteInput {
 public:
  /// `line_feed_is_enter`: input comes in lines (a pipe, a file, a terminal in line mode),
  /// so a line end is the Enter key rather than Ctrl-J.
  explicit ByteInput(bool line_feed_is_enter) : line_feed_is_enter_(line_feed_is_enter) {}
  virtual ~ByteInput() = default;

  /// Waits up to `timeout` seconds (negative: without limit) for the next event. A signal
  /// that interrupts the wait gives nothing, so that the caller can look at its flags.
  std::optional<ConsoleEvent> read(double timeout);
  /// What typed characters stand for: the byte whose glyph they are.
  void set_glyphs(const GlyphTable& glyphs) { glyphs_ = glyphs; }

 protected:
  enum class Fill { Bytes, TimedOut, Interrupted, Ended };
  /// Waits up to `timeout` seconds (negative: without limit) for bytes and appends them.
  virtual Fill fill(double timeout, std::string& bytes) = 0;

 private:
  Fill take_more(double timeout);
  std::optional<ConsoleEvent> decode_pending();

  bool line_feed_is_enter_;
  GlyphTable glyphs_ = cp437_glyphs();
  std::string pending_;
  bool after_carriage_return_ = false;  ///< the last byte read was CR (of a CR LF, perhaps)
  bool ended_ = false;
};

}  // namespace xb
