/*
 * Runs scripted byte chunks through ByteInput and compares the key codes that come out. ChunkInput
 * takes the terminal's place by overriding fill, and keys_of reads events until none is left or
 * the input ends. It notes the end as -1 and a mouse event as 1000 plus its action, so one list of
 * numbers shows the whole outcome.
 */
#include "runtime/screen/byte_input.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace xb {
namespace {

// Input that comes in the chunks given, then times out (or ends, when told).
class ChunkInput : public ByteInput {
 public:
  ChunkInput(std::vector<std::string> chunks, bool lines, bool ends)
      : ByteInput(lines), chunks_(chunks.begin(), chunks.end()), ends_(ends) {}
  int reads = 0;

 protected:
  Fill fill(double, std::string& bytes) override {
    ++reads;
    // front() on an empty deque is undefined, so the end or time-out is answered first.
    if (chunks_.empty()) return ends_ ? Fill::Ended : Fill::TimedOut;
    bytes += chunks_.front();
    chunks_.pop_front();
    return Fill::Bytes;
  }

 private:
  std::deque<std::string> chunks_;
  bool ends_;
};

std::vector<int> keys_of(ByteInput& input) {
  std::vector<int> keys;
  while (auto event = input.read(0)) {
    if (event->kind == ConsoleEvent::Kind::InputEnded) {
      keys.push_back(-1);
      break;
    }
    keys.push_back(event->kind == ConsoleEvent::Kind::Key ? event->key : 1000 + static_cast<int>(event->mouse.action));
  }
  return keys;
}

TEST(ByteInput, JoinsASequenceSplitAcrossReadsAndTakesALoneEscAfterTheDelay) {
  // The empty chunk counts as bytes that came, not as a time-out, so the ESC before it still joins
  // the x to give Alt-X.
  ChunkInput input({"\x1b", "[1;5", "A\x1b", "", "x\x1b"}, false, false);
  EXPECT_EQ(keys_of(input), (std::vector<int>{key::CtrlUp, key::alt('x'), key::Esc}));
}

TEST(ByteInput, LineEndsAreOneEnterInLineInputAndTheEndComesAfterTheLastKey) {
  // The second "\r" and its "\n" come in separate chunks and still make one Enter.
  ChunkInput lines({"a\r\nb\n", "\r", "\nc"}, true, true);
  EXPECT_EQ(keys_of(lines), (std::vector<int>{'a', key::Enter, 'b', key::Enter, key::Enter, 'c', -1}));
  ChunkInput raw({"a\n"}, false, true);
  EXPECT_EQ(keys_of(raw), (std::vector<int>{'a', key::ctrl('j'), -1}));
}

TEST(ByteInput, TurnsUnicodeCharactersIntoTheirScreenBytesAndSkipsOthers) {
  ChunkInput input({"\xc3\xa9\xe2\x94\x80\xe2\x82\xac!"}, false, false);  // é, ─, €, !
  EXPECT_EQ(keys_of(input), (std::vector<int>{0x82, 0xC4, '!'}));
}

}  // namespace
}  // namespace xb
